// SPDX-License-Identifier: GPL-3.0-or-later
// The headless window backend: every call of platform/window/window.h without a
// display, for tests. Windows and dialogs are records; painting goes to a
// RecordingDc of the client size; the clock is injected; message boxes,
// beeps, cursors and windows brought to the front are recorded; modal dialogs answer from
// scripts the test queues by template name, print previews from scripts of their own.
//
// Implements: classes, the one main window, messages and both loops (with
// the Qt backend's queue, MessageQueue: posted messages in order, Quit after
// what was queued before it; and one coalesced Paint after them), modal
// and modeless dialogs with every item call, focus, enable state, the key
// state, the print preview (its pages drawn on recording contexts, its keys
// and buttons pressed by the script), SIGTERM/SIGHUP through the session
// pipe (platform/window/session.h),
// descriptors watched with poll(2) whenever a loop looks for a message.
// Does not implement: pixels, fonts (items are laid out with fixed dialog
// base units 6 x 13), menus as widgets (menu commands are posted as
// Msg::Command by the test), real time (WaitMessage advances the injected
// clock by its timeout instead of waiting).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc/recording.h"
#include "platform/window/window_backend.h"

struct HeadlessItem {
  DialogItem item;
  Hwnd handle = 0;
  std::string text;
  std::vector<std::string> listItems;
  int listSelection = -1;
  bool checked = false;
  bool enabled = true;
  int selectionStart = 0, selectionEnd = 0;
};

struct HeadlessWindow {
  Hwnd handle = 0;
  bool isDialog = false;
  bool modal = false;
  const WindowClass* windowClass = nullptr;  // main window
  const DialogTemplate* dialog = nullptr;    // dialogs
  WndProc procedure = nullptr;               // main window
  DlgProc dialogProcedure = nullptr;         // dialogs
  Hwnd owner = 0;
  std::string title;
  Rect rect;                // outer, screen units
  int clientWidth = 0, clientHeight = 0;
  bool visible = false;
  bool enabled = true;
  bool invalid = false, erase = false;
  bool ended = false;       // dialogs: EndDialog was called
  LParam result = 0;
  std::vector<HeadlessItem> items;
  std::map<int, bool> menuChecks;  // main window: the check marks set, by command id
  AccessibleText accessible;       // main window: what its client area reads as
  int accessibleChanges = 0;       // announcements of a changed part (one per part)
};

class HeadlessWindowBackend;

// What a script sees of a modal dialog while it is open.
class HeadlessDialog {
 public:
  HeadlessDialog(HeadlessWindowBackend& backend, Hwnd handle) : backend_(backend), handle_(handle) {}
  Hwnd Handle() const { return handle_; }
  std::string Name() const;  // the template's name
  // Types text into an edit field (replacing its text).
  void Type(int id, const std::string& text);
  std::string Text(int id) const;
  // Clicks a button: Command with its id to the procedure (radio buttons
  // are checked first, as an auto radio button is).
  void Press(int id);
  void Select(int listId, int index);
  bool Ended() const;
  HeadlessItem* Item(int id) const;
  // What assistive technology reads as the item's name: the text of the
  // label tied to it, else its own text ('&' marks kept).
  std::string AccessibleName(int id) const;

 private:
  HeadlessWindowBackend& backend_;
  Hwnd handle_;
};

using DialogScript = std::function<void(HeadlessDialog&)>;

// What a script sees of an open print preview, and the user's hands on it.
class HeadlessPreview {
 public:
  HeadlessPreview(const PreviewRequest& request, Hwnd owner);
  // The pages shown now.
  const PreviewPages& Pages() const { return pages_; }
  int Page() const { return page_; }  // the page shown, 0-based
  std::string PageLabel() const;      // its label, as the window shows it
  bool HasOptions() const { return bool(request_.options); }
  // A key pressed in the preview: the pages turn as the window's do;
  // Escape closes it.
  void PressKey(Key key);
  // What page index holds: its drawing on a recording context of the
  // printable area at the pages' resolution.
  std::vector<Primitive> Draw(int index) const;
  // The buttons: Options runs the print options over the owner and shows
  // the pages anew (or prints, when they ask to); Print and Close end the
  // preview.
  void Options();
  void Print() { result_ = PreviewPrint; }
  void Close() { result_ = PreviewClosed; }
  bool Ended() const { return result_ >= 0; }
  LParam Result() const { return result_; }

 private:
  const PreviewRequest& request_;
  Hwnd owner_;
  PreviewPages pages_;
  int page_ = 0;
  LParam result_ = -1;
};
using PreviewScript = std::function<void(HeadlessPreview&)>;

class HeadlessWindowBackend : public WindowBackend {
 public:
  HeadlessWindowBackend();
  ~HeadlessWindowBackend() override;

  // --- the test's side ---
  // The screen (screen units) and the frame added around a client area:
  // border on each side, caption above; the menu bar's height.
  int screenWidth = 1024, screenHeight = 768;
  int frameBorder = 4, frameCaption = 20, menuBarHeight = 20;
  uint32_t clock = 1000;  // GetTickCount
  std::vector<std::string> messageBoxes;  // texts, in order
  std::vector<std::string> messageBoxCaptions;
  std::vector<Hwnd> broughtToFront;  // BringToFront, in order
  std::vector<std::string> frontTokens;  // the activation token of each, as given
  std::string activationToken;  // what TakeActivationToken gives, once
  // Calls the WatchReadable callback of each descriptor that can be read now
  // (the loops do too, before they look at the queue); returns how many.
  int RunReadableWatches();
  int beeps = 0;
  std::string clipboard;  // what SetClipboardText put there, as UTF-8
  Cursor cursor = Cursor::Arrow;
  int paints = 0;                     // Paint messages delivered to the main window
  std::vector<Primitive> lastPaint;   // what the last one drew
  bool lastPaintErased = false;
  bool waitedForever = false;         // WaitMessage(-1) found nothing to wait for
  std::map<Key, bool> keys;

  // Queues an answer for the next modal dialog of that template name. The
  // script runs after InitDialog; a dialog the script leaves open is ended
  // with -1 and its name is recorded in unanswered.
  void ScriptDialog(const std::string& name, DialogScript script);
  std::vector<std::string> dialogsShown;  // template names, modal and modeless
  std::vector<std::string> unanswered;
  // Queues an answer for the next print preview; a preview the script
  // leaves open (or one with no script) is closed, and "PrintPreview" is
  // recorded in unanswered. previewsShown holds the pages of every preview
  // as it opened.
  void ScriptPreview(PreviewScript script);
  std::vector<PreviewPages> previewsShown;

  // Posts the input messages a user's action gives (keys updates the key
  // state for the message's time). A key that is a menu item's accelerator
  // gives that item's Command instead of KeyDown, as the window system's
  // menu does.
  void PressKey(Key key, bool control = false, bool shift = false);
  void Click(int x, int y);
  // The wheel turned notches over (x, y): positive away from the user.
  void Wheel(int notches, bool control = false, bool shift = false, int x = 160, int y = 160);
  void Resize(int clientWidth, int clientHeight);
  void Close();
  // Dispatches until the queue is empty (no idle work); returns how many.
  int Drain();
  // Whether a message is queued or a window waits for its paint.
  bool Pending();
  HeadlessWindow* Find(Hwnd window);
  HeadlessWindow* FindDialog(const std::string& name);  // the newest open one

  // --- WindowBackend ---
  bool RegisterIcon(const char* name, IconPainter painter) override;
  bool RegisterWindowClass(const WindowClass& windowClass) override;
  Hwnd CreateAppWindow(const char* className, const char* title, int clientWidth,
                       int clientHeight) override;
  Hwnd MainWindow() override;
  void ShowWindow(Hwnd window) override;
  bool DestroyWindow(Hwnd window) override;
  bool IsWindow(Hwnd window) override;
  std::string GetWindowText(Hwnd window) override;
  Rect GetWindowRect(Hwnd window) override;
  Rect GetClientRect(Hwnd window) override;
  void MoveWindow(Hwnd window, int x, int y) override;
  Rect GetScreenRect() override;
  bool EnableWindow(Hwnd window, bool enable) override;
  bool IsWindowEnabled(Hwnd window) override;
  LParam DefWindowProc(Hwnd window, Msg message, WParam wParam, LParam lParam) override;
  bool CheckMenuItem(Hwnd window, int id, bool checked) override;
  void SetAccessibleText(Hwnd window, const AccessibleText& text) override;
  void InvalidateRect(Hwnd window, bool erase) override;
  void UpdateWindow(Hwnd window) override;
  Dc& BeginPaint(Hwnd window) override;
  void EndPaint(Hwnd window) override;
  bool PostMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) override;
  LParam SendMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) override;
  void PostQuitMessage(int exitCode) override;
  bool PeekMessage(Message& message) override;
  bool WaitMessage(Message& message, int timeoutMs) override;
  LParam DispatchMessage(const Message& message) override;
  int PumpPendingMessages() override;
  int ModalDepth() override;
  LParam DialogBox(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure) override;
  Hwnd CreateDialog(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure) override;
  void EndDialog(Hwnd dialog, LParam result) override;
  Hwnd GetDlgItem(Hwnd dialog, int id) override;
  bool SetDlgItemText(Hwnd dialog, int id, const std::string& text) override;
  std::string GetDlgItemText(Hwnd dialog, int id) override;
  void CheckRadioButton(Hwnd dialog, int first, int last, int check) override;
  bool IsDlgButtonChecked(Hwnd dialog, int id) override;
  void ListBoxResetContent(Hwnd dialog, int id) override;
  int ListBoxAddString(Hwnd dialog, int id, const std::string& text) override;
  void ListBoxSetCurSel(Hwnd dialog, int id, int index) override;
  int ListBoxGetCurSel(Hwnd dialog, int id) override;
  void EditSetSel(Hwnd dialog, int id, int start, int end) override;
  void SetFocus(Hwnd window) override;
  Hwnd GetFocus() override;
  void MessageBox(Hwnd owner, const std::string& text, const std::string& caption) override;
  LParam RunPrintPreview(Hwnd owner, const PreviewRequest& request) override;
  bool IsKeyDown(Key key) override;
  uint32_t GetTickCount() override;
  void SetCursor(Cursor cursor) override;
  bool SetClipboardText(const std::string& text) override;
  void MessageBeep() override;
  void BringToFront(Hwnd window, const std::string& activationToken) override;
  std::string TakeActivationToken() override;
  bool WindowSystemEndCanHang() override { return false; }
  void WatchReadable(int fd, std::function<void()> onReadable) override;

 private:
  friend class HeadlessDialog;
  struct State;
  std::unique_ptr<State> state_;
};

// Installs a headless backend for the lifetime of the object and restores
// the previous one after.
class ScopedHeadlessWindows {
 public:
  ScopedHeadlessWindows() : previous_(SetWindowBackend(&backend)) {}
  ~ScopedHeadlessWindows() { SetWindowBackend(previous_); }
  HeadlessWindowBackend backend;

 private:
  WindowBackend* previous_;
};
