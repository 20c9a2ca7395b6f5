// SPDX-License-Identifier: GPL-3.0-or-later
// What a window-system backend implements: one virtual per call of
// platform/window/window.h, which forwards to the backend installed here. The Qt
// backend (platform/qt/window/qt_window.cpp) and the headless one
// (platform/window/headless_window.h) are the two.
#pragma once
#include <functional>
#include <memory>

#include "platform/window/print_preview.h"
#include "platform/window/window.h"

// The lParam of Size, MouseMove, LButtonDown and MouseWheel: x in the low
// 16 bits, y in the next 16.
inline LParam PackPoint(int x, int y) { return LParam((x & 0xFFFF) | ((y & 0xFFFF) << 16)); }

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  virtual bool RegisterIcon(const char* name, IconPainter painter) = 0;
  virtual bool RegisterWindowClass(const WindowClass& windowClass) = 0;
  virtual Hwnd CreateAppWindow(const char* className, const char* title, int clientWidth,
                               int clientHeight) = 0;
  virtual Hwnd MainWindow() = 0;
  virtual void ShowWindow(Hwnd window) = 0;
  virtual bool DestroyWindow(Hwnd window) = 0;
  virtual bool IsWindow(Hwnd window) = 0;
  virtual std::string GetWindowText(Hwnd window) = 0;
  virtual Rect GetWindowRect(Hwnd window) = 0;
  virtual Rect GetClientRect(Hwnd window) = 0;
  virtual void MoveWindow(Hwnd window, int x, int y) = 0;
  virtual Rect GetScreenRect() = 0;
  virtual bool EnableWindow(Hwnd window, bool enable) = 0;
  virtual bool IsWindowEnabled(Hwnd window) = 0;
  virtual LParam DefWindowProc(Hwnd window, Msg message, WParam wParam, LParam lParam) = 0;
  virtual bool CheckMenuItem(Hwnd window, int id, bool checked) = 0;
  virtual void SetAccessibleText(Hwnd window, const AccessibleText& text) = 0;

  virtual void InvalidateRect(Hwnd window, bool erase) = 0;
  virtual void UpdateWindow(Hwnd window) = 0;
  virtual Dc& BeginPaint(Hwnd window) = 0;
  virtual void EndPaint(Hwnd window) = 0;

  virtual bool PostMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) = 0;
  virtual LParam SendMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) = 0;
  virtual void PostQuitMessage(int exitCode) = 0;
  virtual bool PeekMessage(Message& message) = 0;
  virtual bool WaitMessage(Message& message, int timeoutMs) = 0;
  virtual LParam DispatchMessage(const Message& message) = 0;
  virtual int PumpPendingMessages() = 0;
  virtual int ModalDepth() = 0;

  virtual LParam DialogBox(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure) = 0;
  virtual Hwnd CreateDialog(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure) = 0;
  virtual void EndDialog(Hwnd dialog, LParam result) = 0;
  virtual Hwnd GetDlgItem(Hwnd dialog, int id) = 0;
  virtual bool SetDlgItemText(Hwnd dialog, int id, const std::string& text) = 0;
  virtual std::string GetDlgItemText(Hwnd dialog, int id) = 0;
  virtual void CheckRadioButton(Hwnd dialog, int first, int last, int check) = 0;
  virtual bool IsDlgButtonChecked(Hwnd dialog, int id) = 0;
  virtual void ListBoxResetContent(Hwnd dialog, int id) = 0;
  virtual int ListBoxAddString(Hwnd dialog, int id, const std::string& text) = 0;
  virtual void ListBoxSetCurSel(Hwnd dialog, int id, int index) = 0;
  virtual int ListBoxGetCurSel(Hwnd dialog, int id) = 0;
  virtual void EditSetSel(Hwnd dialog, int id, int start, int end) = 0;
  virtual void SetFocus(Hwnd window) = 0;
  virtual Hwnd GetFocus() = 0;

  virtual void MessageBox(Hwnd owner, const std::string& text, const std::string& caption) = 0;
  virtual LParam RunPrintPreview(Hwnd owner, const PreviewRequest& request) = 0;
  virtual bool IsKeyDown(Key key) = 0;
  virtual uint32_t GetTickCount() = 0;
  virtual void SetCursor(Cursor cursor) = 0;
  virtual bool SetClipboardText(const std::string& text) = 0;
  virtual void MessageBeep() = 0;
  virtual void BringToFront(Hwnd window, const std::string& activationToken) = 0;
  virtual std::string TakeActivationToken() = 0;
  virtual bool WindowSystemEndCanHang() = 0;
  virtual void WatchReadable(int fd, std::function<void()> onReadable) = 0;
};

// Installs the backend the calls of platform/window/window.h go to (nullptr: none)
// and returns the one it replaces. The caller keeps ownership.
WindowBackend* SetWindowBackend(WindowBackend* backend);
WindowBackend* CurrentWindowBackend();

// The Qt backend over the display (platform/qt/); nullptr when no display
// can be opened or an application object exists already. With
// QT_QPA_PLATFORM set, that platform is used even without a display (the
// off-screen one serves tests). Creates the application object; one per
// process.
std::unique_ptr<WindowBackend> CreateQtWindowBackend(int& argc, char** argv);
