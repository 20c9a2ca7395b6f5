// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings as the rest of the program reads them. The shell
// fills them from zentrik.ini at start-up (shell/settings.h) and writes four of
// them back when the main window closes; the painters read the print colours
// and the colour choice, the print job the style and the copies.
#pragma once
#include <cstdint>

// The copies a print job makes, as the settings file, --copies and the
// print options dialog hold them.
inline constexpr int kMinCopies = 1, kMaxCopies = 999;

using Color = uint32_t;  // RGB, red in the low byte, then green, then blue

// The print colours when the settings name none: red, white, blue, yellow, green.
inline constexpr Color DefaultPrintColors[5] = {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FFFF, 0x00FF00};

struct Settings {
  int16_t ViewMode = 1;        // 1 Normal, 2 Advanced, 3 thirteen-moon page; other values Normal
  int16_t Animate = 0;         // non-zero: the start-up animation plays
  int16_t PrintPageStyle = 0;  // a style of the page-style table (print/); others print nothing
  int16_t Copies = 1;          // copies printed
  int16_t Color = 1;           // non-zero: printed pages use PrintColors, else black and white
  int16_t Extended = 0;        // non-zero: File > Print opens the print options dialog
  uint32_t PrintColors[5] = {DefaultPrintColors[0], DefaultPrintColors[1], DefaultPrintColors[2],
                             DefaultPrintColors[3], DefaultPrintColors[4]};  // red..green
};

extern Settings AppSettings;
