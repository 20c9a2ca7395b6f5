// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard and menu commands of the main window and its two dialogs.
#pragma once
#include <cstdint>
#include <string>

#include "engine/oracle.h"
#include "platform/window/window.h"

// Steps (PageDown and Right forward, PageUp and Left back), the
// glyph-only toggle, the text export (Insert with a modifier: Insert alone
// is a menu item's key), Escape, the list-file keys and Ctrl+C (the day's
// text to the clipboard), by virtual-key code; the modifiers are read as
// the key is handled. Returns 1.
int HandleKeyDown(int key);
// The wheel turned notches (positive away from the user): each notch steps
// as a key does, StepCount days with the modifiers held now.
void HandleWheel(int notches);
// The command table: Exit, Keys, About, Calculate, Today (the system's
// date), Print, the text export (File > Write Day's Text and its key,
// Insert), the two views.
void HandleCommand(int id);
// File > Print Preview: the pages File > Print prints now, over window;
// its Print button prints them as File > Print does (with Extended on, its
// Options button runs the print options, whose choice it then shows).
void RunPrintPreviewCommand(Hwnd window);
// The date dialog "MayanDateSelectSpanish", the About box (it only closes)
// and the keys box (its list filled with KeyHelpRows, the first row
// selected and focused; it only closes).
LParam MAYANDLGPROC(Hwnd dialog, Msg message, WParam wParam, LParam lParam);
LParam ABOUTDLGPROC(Hwnd dialog, Msg message, WParam wParam, LParam lParam);
LParam KEYSDLGPROC(Hwnd dialog, Msg message, WParam wParam, LParam lParam);
// A row of the keys box: "<keys>: <what they do>".
struct KeyHelpRow;
std::string KeyHelpLine(const KeyHelpRow& row);

// The days one key press steps: 1; 13 with Ctrl; times 20 with Shift.
constexpr int StepCount(bool control, bool shift) { return (control ? 13 : 1) * (shift ? 20 : 1); }
// The days the wheel steps: a notch toward the user (down) goes forward as
// PageDown does, one away from it (up) back, as a list scrolls down to what
// comes later. Forward when positive.
constexpr int WheelDays(int notches, int count) { return -notches * count; }
static_assert(WheelDays(-1, 1) == 1 && WheelDays(2, 13) == -26);
// Moves CurrentDate days on (back when negative) a day at a time, then
// rebuilds the text once and repaints.
void StepShownDate(int days);
// The date dialog's correction of what was typed (each value 0..65535):
// month into 1..12, day into 1..the month's length (February 28), a year
// below 100 gets 1900 added, one above 2999 becomes 2999.
GregorianDate ClampDialogDate(unsigned month, unsigned day, unsigned year);
// Invalidates the whole client area (erasing) and paints it at once.
void RepaintMainWindow();
