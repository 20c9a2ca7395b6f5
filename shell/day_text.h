// SPDX-License-Identifier: GPL-3.0-or-later
// The current day as text outside the picture: what Ctrl+C puts on the
// clipboard and what the main window's client area reads as to assistive
// technology (a screen reader). Both are made from CurrentMayan and
// OracleText as the last BuildOracleText left them; code page 1252.
#pragma once
#include <string>

#include "platform/window/window.h"

// The text export's lines (0 to 8) with the kin line "Kin : %d%s" after
// line 0, each ended by '\n' (line 1's own line feed ends it); no trailing
// blanks.
std::string DayClipboardText();
// name: "<Gregorian date>, Kin <n>, <seal tone colour>, <13-moon date with
// its weekday>"; description: the view shown (viewMode as ViewMode, with
// the glyph-only flag and the start-up animation); text: the six sentences
// that are not empty, one a line, after the Advanced view's labels
// (AdvancedViewLabels) where the whole Advanced view is shown.
AccessibleText DayAccessibleText(int viewMode, bool glyphOnly, bool animating);
// Tells the main window what it shows: its accessible text, and the check
// mark of the View menu's item of the view shown (none on the thirteen-moon
// page). The main window asks for it when what it shows has changed
// (DescribeMainWindowWhenChanged), so the animation's frames do not remake
// it.
void DescribeMainWindow(Hwnd window);
