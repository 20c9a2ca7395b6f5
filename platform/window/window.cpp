// SPDX-License-Identifier: GPL-3.0-or-later
// Forwards every call of platform/window/window.h to the installed backend.
#include "platform/window/window.h"

#include <utility>

#include "platform/i18n/messages.h"
#include "platform/window/window_backend.h"

namespace {

// The one process-wide hook the calls go through (set by the program's entry
// point or a test fixture).
WindowBackend*& Installed() {
  // The static is made on the first call, so a backend can be installed even from another file's
  // static initialiser. It starts null, and it is returned by reference so that SetWindowBackend
  // can assign through it.
  static WindowBackend* backend = nullptr;
  return backend;
}

// Dereferences the hook without a check: a non-null backend must be installed before any forwarded
// call below.
WindowBackend& B() { return *Installed(); }

}  // namespace

// Swaps the hook and hands back what was there, null the first time, so a caller can put it back
// afterwards. Nothing is deleted here; ownership of both backends stays outside.
WindowBackend* SetWindowBackend(WindowBackend* backend) {
  WindowBackend* previous = Installed();
  Installed() = backend;
  return previous;
}

// May be called before any backend is installed, and then gives null.
WindowBackend* CurrentWindowBackend() { return Installed(); }

bool RegisterIcon(const char* name, IconPainter painter) { return B().RegisterIcon(name, painter); }
bool RegisterWindowClass(const WindowClass& windowClass) { return B().RegisterWindowClass(windowClass); }
Hwnd CreateAppWindow(const char* className, const char* title, int clientWidth, int clientHeight) { return B().CreateAppWindow(className, title, clientWidth, clientHeight); }
Hwnd MainWindow() { return B().MainWindow(); }
void ShowWindow(Hwnd window) { B().ShowWindow(window); }
bool DestroyWindow(Hwnd window) { return B().DestroyWindow(window); }
bool IsWindow(Hwnd window) { return B().IsWindow(window); }
std::string GetWindowText(Hwnd window) { return B().GetWindowText(window); }
Rect GetWindowRect(Hwnd window) { return B().GetWindowRect(window); }
Rect GetClientRect(Hwnd window) { return B().GetClientRect(window); }
void MoveWindow(Hwnd window, int x, int y) { B().MoveWindow(window, x, y); }
Rect GetScreenRect() { return B().GetScreenRect(); }
bool EnableWindow(Hwnd window, bool enable) { return B().EnableWindow(window, enable); }
bool IsWindowEnabled(Hwnd window) { return B().IsWindowEnabled(window); }
LParam DefWindowProc(Hwnd window, Msg message, WParam wParam, LParam lParam) { return B().DefWindowProc(window, message, wParam, lParam); }
bool CheckMenuItem(Hwnd window, int id, bool checked) { return B().CheckMenuItem(window, id, checked); }
void SetAccessibleText(Hwnd window, const AccessibleText& text) { B().SetAccessibleText(window, text); }
bool SetClipboardText(const std::string& text) { return B().SetClipboardText(text); }
void InvalidateRect(Hwnd window, bool erase) { B().InvalidateRect(window, erase); }
void UpdateWindow(Hwnd window) { B().UpdateWindow(window); }
Dc& BeginPaint(Hwnd window) { return B().BeginPaint(window); }
void EndPaint(Hwnd window) { B().EndPaint(window); }
bool PostMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) { return B().PostMessage(window, message, wParam, lParam); }
LParam SendMessage(Hwnd window, Msg message, WParam wParam, LParam lParam) { return B().SendMessage(window, message, wParam, lParam); }
void PostQuitMessage(int exitCode) { B().PostQuitMessage(exitCode); }
bool PeekMessage(Message& message) { return B().PeekMessage(message); }
bool WaitMessage(Message& message, int timeoutMs) { return B().WaitMessage(message, timeoutMs); }
LParam DispatchMessage(const Message& message) { return B().DispatchMessage(message); }
int PumpPendingMessages() { return B().PumpPendingMessages(); }
int ModalDepth() { return B().ModalDepth(); }
LParam RunPrintPreview(Hwnd owner, const PreviewRequest& request) { return B().RunPrintPreview(owner, request); }
LParam DialogBox(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure) { return B().DialogBox(dialog, owner, procedure); }
Hwnd CreateDialog(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure) { return B().CreateDialog(dialog, owner, procedure); }
void EndDialog(Hwnd dialog, LParam result) { B().EndDialog(dialog, result); }
Hwnd GetDlgItem(Hwnd dialog, int id) { return B().GetDlgItem(dialog, id); }
bool SetDlgItemText(Hwnd dialog, int id, const std::string& text) { return B().SetDlgItemText(dialog, id, text); }
std::string GetDlgItemText(Hwnd dialog, int id) { return B().GetDlgItemText(dialog, id); }
void CheckRadioButton(Hwnd dialog, int first, int last, int check) { B().CheckRadioButton(dialog, first, last, check); }
bool IsDlgButtonChecked(Hwnd dialog, int id) { return B().IsDlgButtonChecked(dialog, id); }
void ListBoxResetContent(Hwnd dialog, int id) { B().ListBoxResetContent(dialog, id); }
int ListBoxAddString(Hwnd dialog, int id, const std::string& text) { return B().ListBoxAddString(dialog, id, text); }
void ListBoxSetCurSel(Hwnd dialog, int id, int index) { B().ListBoxSetCurSel(dialog, id, index); }
int ListBoxGetCurSel(Hwnd dialog, int id) { return B().ListBoxGetCurSel(dialog, id); }
void EditSetSel(Hwnd dialog, int id, int start, int end) { B().EditSetSel(dialog, id, start, end); }
void SetFocus(Hwnd window) { B().SetFocus(window); }
Hwnd GetFocus() { return B().GetFocus(); }
bool IsKeyDown(Key key) { return B().IsKeyDown(key); }
uint32_t GetTickCount() { return B().GetTickCount(); }
void SetCursor(Cursor cursor) { B().SetCursor(cursor); }
void MessageBeep() { B().MessageBeep(); }
void BringToFront(Hwnd window, const std::string& activationToken) {
  B().BringToFront(window, activationToken);
}
std::string TakeActivationToken() { return B().TakeActivationToken(); }
bool WindowSystemEndCanHang() { return B().WindowSystemEndCanHang(); }
// The callback came in by value, so it is moved on rather than copied again with its captures.
void WatchReadable(int fd, std::function<void()> onReadable) {
  B().WatchReadable(fd, std::move(onReadable));
}

// Writes plain decimal digits. GetDlgItemInt reads back only values up to 65535; a larger one set
// here comes back as 0, not translated.
bool SetDlgItemInt(Hwnd dialog, int id, unsigned value) {
  return B().SetDlgItemText(dialog, id, std::to_string(value));
}

// Accepts blanks, digits, blanks and nothing else: " 42 " gives 42, while "", "-5" and "4 2" give
// 0. As "0" also gives 0, only translated tells a real zero from a refusal.
unsigned GetDlgItemInt(Hwnd dialog, int id, bool* translated) {
  const std::string text = B().GetDlgItemText(dialog, id);
  std::size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t digits = i;
  unsigned long value = 0;
  // The limit is tested before each further digit, so value is at most 65535 when multiplied and
  // never exceeds 655359, however long the text. "655360" stops at 65536 with its last digit
  // unread.
  while (digits < n && text[digits] >= '0' && text[digits] <= '9' && value <= 65535) {
    value = value * 10 + unsigned(text[digits] - '0');
    ++digits;
  }
  std::size_t end = digits;
  while (end < n && (text[end] == ' ' || text[end] == '\t')) ++end;
  // The three tests catch different input: no digit at all, something left over as in "12a", and a
  // number such as "65536" that is read to its end but is too large.
  const bool ok = digits > i && end == n && value <= 65535;
  if (translated != nullptr) *translated = ok;
  return ok ? unsigned(value) : 0;
}

void ShowMessage(const std::string& text) {
  B().MessageBox(B().MainWindow(), text, "Zoroz Idizuzivur");
}

void CenterWindow(Hwnd window) {
  const Rect w = B().GetWindowRect(window);
  const Rect s = B().GetScreenRect();
  // The screen's own left and top are added because its rectangle need not start at 0. On a screen
  // 1024 wide a window of 300 lands 362 from the left; one of 1100 gets -38 and overhangs both
  // sides equally.
  B().MoveWindow(window, s.left + (Width(s) - Width(w)) / 2, s.top + (Height(s) - Height(w)) / 2);
}

DialogRect DialogUnitsToPixels(int x, int y, int cx, int cy, int baseX, int baseY) {
  // Each value is rounded by itself, so edges can differ by a pixel from a scaled sum: with baseY
  // 13, y = 1 and cy = 1 both become 2 and end at 4, while 2 units alone give 3.
  auto scale = [](int v, int base, int div) { return MulDiv(v, base, div); };
  return {scale(x, baseX, 4), scale(y, baseY, 8), scale(cx, baseX, 4), scale(cy, baseY, 8)};
}

int AcceleratorCommand(const MenuTemplate& menu, uint32_t key) {
  // 0 marks an item without an accelerator, so without this test key 0 would match the first such
  // item.
  if (key == 0) return 0;
  for (const MenuPopup& popup : menu.popups)
    for (const MenuItem& item : popup.items)
      if (item.accelerator == key) return item.id;
  // The whole value is compared, modifier bits included: 'N' (78) does not match AccelControl +
  // 'N' (65614). When two items share a key, the earlier in the table wins.
  return 0;
}

std::string ControlLabel(const DialogTemplate& dialog, int id) {
  std::string label;
  for (const DialogItem& item : dialog.items) {
    // labelFor 0 ties a label to nothing, so id 0 yields an empty string instead of the first
    // unattached item's text. A matching item with null text is passed over and the search goes
    // on.
    if (item.labelFor == 0 || item.labelFor != id || item.text == nullptr) continue;
    for (const char* c = Tr(item.text); *c != '\0'; ++c) {
      // "&Year" becomes "Year" and "A && B" becomes "A & B". A '&' at the very end is kept:
      // skipping it would put c on the terminator, and the loop's own step would then run past it.
      if (*c == '&' && c[1] != '\0') ++c;  // "&&" stands for one '&'
      label += *c;
    }
    // Only the first matching label counts; without the break, later ones would be appended to it.
    break;
  }
  return label;
}
