// SPDX-License-Identifier: GPL-3.0-or-later
// The window side of the platform layer: one application with one main
// window, a message-shaped event stream into window and dialog procedures,
// painting through Dc, menus and dialogs built from templates
// (platform/window/templates.h), the message box, key state, tick count, cursors and
// the beep. Every call here forwards to the backend in use (WindowBackend,
// platform/window/window_backend.h): the Qt one for the real program, the headless
// one (platform/window/headless_window.h) for tests. Program code calls only these
// functions; none of them is safe to call before a backend is installed.
//
// Text is code page 1252 everywhere, as inside the rest of the program.
// Geometry (positions, window, screen and client sizes, paint contexts) is
// in screen units: pixels on a screen of scale 1; on a scaled screen the
// backend renders each unit with as many device pixels as the scale asks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/dc/gdi.h"
#include "platform/window/templates.h"

// A window or dialog item; 0 is "no window". Handles are never reused
// within a run.
using Hwnd = uint32_t;
using WParam = uintptr_t;
using LParam = intptr_t;

// The messages the program handles. Only these are ever delivered.
enum class Msg : uint16_t {
  Paint = 1,    // the client area needs painting: BeginPaint .. EndPaint
  Size,         // the client area changed size; wParam 0, lParam width | height << 16
  Close,        // the user asked to close (close button, Alt+F4); default: DestroyWindow
  EndSession,   // the session ends (logout, SIGTERM, SIGHUP); wParam 1. The backend
                //   destroys the window after the procedure returns.
  Destroy,      // the window is being destroyed
  KeyDown,      // wParam: the Key code; repeats while held
  Command,      // wParam: the command or control id (menu item, accelerator, button)
  MouseMove,    // lParam: x | y << 16 in the client area
  LButtonDown,  // lParam: x | y << 16 in the client area
  MouseWheel,   // wParam: whole notches turned, as a signed value (int(wParam)):
                //   positive away from the user, negative toward; lParam: x | y << 16
  InitDialog,   // first message to a dialog procedure, before the dialog shows
  Quit,         // only from PeekMessage/WaitMessage: leave the loop; wParam the exit code
};

// Virtual-key codes, with the values the keyboard tables are written in.
enum Key : uint16_t {
  KeyShift = 16,
  KeyControl = 17,
  KeyEscape = 27,
  KeyPageUp = 33,
  KeyPageDown = 34,
  KeyEnd = 35,
  KeyHome = 36,
  KeyLeft = 37,
  KeyRight = 39,
  KeyInsert = 45,
  KeyDelete = 46,
  KeyC = 67,
  KeyP = 80,
  KeyQ = 81,
  KeyT = 84,
  KeyF1 = 112,
};

struct Message {
  Hwnd window = 0;
  Msg message = Msg::Quit;
  WParam wParam = 0;
  LParam lParam = 0;
};

// A window procedure: returns the message's result. Messages it does not
// handle go to DefWindowProc.
using WndProc = LParam (*)(Hwnd window, Msg message, WParam wParam, LParam lParam);
// A dialog procedure: returns non-zero when it handled the message
// (InitDialog: zero when it set the focus itself).
using DlgProc = LParam (*)(Hwnd dialog, Msg message, WParam wParam, LParam lParam);
// Paints an icon into the square (x, y, size, size) of dc; returns 1.
using IconPainter = int (*)(Dc& dc, int16_t x, int16_t y, int16_t size);

struct Rect { int left = 0, top = 0, right = 0, bottom = 0; };
constexpr int Width(const Rect& r) { return r.right - r.left; }
constexpr int Height(const Rect& r) { return r.bottom - r.top; }

enum class Cursor : uint8_t { Arrow, Wait };

struct WindowClass {
  const char* name = nullptr;            // "MayanClass"
  WndProc procedure = nullptr;
  const char* icon = nullptr;            // a name given to RegisterIcon
  const MenuTemplate* menu = nullptr;    // the menu bar of its windows; nullptr: none
  Color background = Rgb(255, 255, 255); // erases the client area before Paint
};

// --- Application and main window ------------------------------------------

// Makes painter the picture of the icon name (the window icon at every size
// the desktop asks for, and Icon items of dialogs). Returns true.
bool RegisterIcon(const char* name, IconPainter painter);
// Registers a class; false when a class of that name exists or a field is
// missing.
bool RegisterWindowClass(const WindowClass& windowClass);
// Creates the program's one top-level window of a registered class, hidden.
// Its client area is clientWidth x clientHeight screen units before the menu
// bar, which takes its height out of clientHeight. The first window created
// becomes MainWindow(). Returns 0 on failure (unknown class, second window).
Hwnd CreateAppWindow(const char* className, const char* title, int clientWidth,
                     int clientHeight);
Hwnd MainWindow();
void ShowWindow(Hwnd window);
// Destroys a window (or a modeless dialog): sends Msg::Destroy first.
bool DestroyWindow(Hwnd window);
bool IsWindow(Hwnd window);
std::string GetWindowText(Hwnd window);
// The window's outer rectangle (frame included) in screen units.
Rect GetWindowRect(Hwnd window);
// The client area: (0, 0) to its size (below the menu bar).
Rect GetClientRect(Hwnd window);
// Moves the window's top-left corner, keeping its size and stacking order.
void MoveWindow(Hwnd window, int x, int y);
// The size of the screen the window is on (or the primary screen), in
// screen units: the system metrics CenterWindow reads.
Rect GetScreenRect();
// Enables or disables input to a window (a disabled main window takes no
// keys, clicks or menu commands). Returns true when it was disabled before.
bool EnableWindow(Hwnd window, bool enable);
bool IsWindowEnabled(Hwnd window);
// The default processing: Close destroys the window; everything else 0.
LParam DefWindowProc(Hwnd window, Msg message, WParam wParam, LParam lParam);

// The check mark of the window's menu item id (the item stays checkable from
// then on; choosing it changes the mark only through this call). False when
// the window's menu has no such item.
bool CheckMenuItem(Hwnd window, int id, bool checked);

// What assistive technology (a screen reader) reads of a client area that is
// painted only. Code page 1252; text's lines are ended by '\n'.
struct AccessibleText {
  std::string name;         // what it shows, in one line
  std::string description;  // what kind of picture it is
  std::string text;         // the longer text it shows
};
// Sets what the client area reads as; each part that differs from what was
// set before is announced to assistive technology as changed.
void SetAccessibleText(Hwnd window, const AccessibleText& text);

// --- Painting ---------------------------------------------------------------

// Marks the whole client area for painting; erase: clear it to the class
// background first. Coalesces: several calls before the next paint give one
// Paint message.
void InvalidateRect(Hwnd window, bool erase);
// Delivers a pending Paint at once (inside this call), if any.
void UpdateWindow(Hwnd window);
// Inside Msg::Paint only: the context on the client area (a back buffer; the
// window shows it after EndPaint, so painting never flickers). Its
// DeviceWidth and DeviceHeight are the client area's device size. At a
// screen scale above 1 it renders vectors and text at the screen's real
// resolution.
Dc& BeginPaint(Hwnd window);
void EndPaint(Hwnd window);

// --- Messages and loops -------------------------------------------------------

// Queues a message for a window; false when the window does not exist.
bool PostMessage(Hwnd window, Msg message, WParam wParam, LParam lParam);
// Calls the window's (or dialog's) procedure at once and returns its result.
LParam SendMessage(Hwnd window, Msg message, WParam wParam, LParam lParam);
// Queues Msg::Quit with the exit code; it is taken after the messages queued
// before it.
void PostQuitMessage(int exitCode);
// Takes the next message without waiting; false when none is queued.
bool PeekMessage(Message& message);
// Takes the next message, waiting up to timeoutMs milliseconds (-1: as long
// as it takes) and using no processor while it waits. False on timeout;
// with -1, false only when no message can ever come (a headless backend
// with nothing queued).
bool WaitMessage(Message& message, int timeoutMs);
// Hands a message to its window's or dialog's procedure; Quit is not
// dispatched (returns 0).
LParam DispatchMessage(const Message& message);
// Dispatches every message already waiting (window-system input included)
// and returns how many; never waits, never runs the program's idle work, and
// leaves a Quit queued for the loop that owns it. For loops that must keep
// the window alive while they work (a print job's abort procedure).
int PumpPendingMessages();
// The number of modal loops open (DialogBox, message boxes): the program's
// idle work runs only at 0.
int ModalDepth();

// --- Dialogs --------------------------------------------------------------------

// Runs a modal dialog built from the template, owned by owner (whose input is
// disabled meanwhile), in a nested loop; returns the value given to
// EndDialog, or -1 when it cannot be built. The procedure gets InitDialog
// first, then Command with each button's id.
LParam DialogBox(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure);
// Creates and shows a modeless dialog; returns its handle or 0. It lives
// until DestroyWindow; its messages arrive through the ordinary loop (and
// PumpPendingMessages).
Hwnd CreateDialog(const DialogTemplate& dialog, Hwnd owner, DlgProc procedure);
// Ends a modal dialog: DialogBox returns result once the procedure returns.
void EndDialog(Hwnd dialog, LParam result);
// The item with the control id; 0 when there is none.
Hwnd GetDlgItem(Hwnd dialog, int id);
bool SetDlgItemText(Hwnd dialog, int id, const std::string& text);
std::string GetDlgItemText(Hwnd dialog, int id);
bool SetDlgItemInt(Hwnd dialog, int id, unsigned value);
// The item's text as an unsigned number 0..65535 (surrounding blanks
// allowed); 0 and translated false for anything else.
unsigned GetDlgItemInt(Hwnd dialog, int id, bool* translated);
// Checks check and clears the other radio buttons with ids first..last.
void CheckRadioButton(Hwnd dialog, int first, int last, int check);
bool IsDlgButtonChecked(Hwnd dialog, int id);
// List boxes. AddString appends and returns the new index (-1 on failure);
// GetCurSel returns -1 when nothing is selected.
void ListBoxResetContent(Hwnd dialog, int id);
int ListBoxAddString(Hwnd dialog, int id, const std::string& text);
void ListBoxSetCurSel(Hwnd dialog, int id, int index);
int ListBoxGetCurSel(Hwnd dialog, int id);
// Edit fields: selects the characters start..end - 1 (end past the text:
// to its end).
void EditSetSel(Hwnd dialog, int id, int start, int end);
void SetFocus(Hwnd window);
Hwnd GetFocus();

// --- Small services ---------------------------------------------------------------

// A modal message box with text (shown as given: the caller translates it),
// the caption "Zoroz Idizuzivur", the
// information icon and an OK button, owned by the main window (none before
// it exists); returns when the user closes it.
void ShowMessage(const std::string& text);
// Moves window so that its top-left corner lies at ((screen width - window
// width) / 2, (screen height - window height) / 2), truncated toward zero.
void CenterWindow(Hwnd window);
// Whether the key is held down now (as the last input message left it).
bool IsKeyDown(Key key);
// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t GetTickCount();
// The cursor over the program's windows.
void SetCursor(Cursor cursor);
// Puts text (code page 1252, lines ended by '\n') on the desktop's clipboard,
// where other programs read it as Unicode text (UTF-8). Returns true.
bool SetClipboardText(const std::string& text);
// The short warning sound.
void MessageBeep();
// Brings window to the front: shown, restored when minimized, raised and
// given the focus (a window system that keeps the focus where the user is
// may only mark it as asking for attention). activationToken, when it is
// one (IsActivationToken, platform/window/session.h), is what the window
// system gave another start of the program for this (xdg-activation on
// Wayland, where a window cannot take the focus without one); on a window
// system without tokens it is not used.
void BringToFront(Hwnd window, const std::string& activationToken = {});
// A token with which another client's window may come to the front, for a
// later start to hand on to the running window: the one this process was
// started with (XDG_ACTIVATION_TOKEN, which this process then no longer has
// to spend on a window of its own), else one asked of the window system at
// this moment. Empty where the window system has none (X11, a compositor
// without xdg-activation, one that does not answer within 500 ms).
std::string TakeActivationToken();
// Whether ending the window system's side of the process (closing its
// connection, stopping its threads) can hang once the program is done with
// it, so that the program ends without that teardown (EndWithoutAnyTeardown,
// platform/dc/app.h): true on Qt 6.4's Wayland platform, whose two event
// threads can each wait for the other for good as they stop.
bool WindowSystemEndCanHang();
// Calls onReadable from the message loops, modal ones included, whenever fd
// can be read; onReadable must take what waits there. An empty onReadable
// ends the watch of fd (before fd is closed).
void WatchReadable(int fd, std::function<void()> onReadable);
