// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings. The shell fills them from zentrik.ini at start-up
// (shell/settings.h) and writes four of them back when the main window
// closes; it hands what a picture or a print job needs down as values
// (shell/paint_state.h).
#pragma once
#include <cstdint>

#include "draw/frame.h"
#include "print/print_job.h"

struct Settings {
  int16_t ViewMode = 1;        // 1 Normal, 2 Advanced, 3 thirteen-moon page; other values Normal
  int16_t Animate = 0;         // non-zero: the start-up animation plays
  int16_t PrintPageStyle = 0;  // a style of the page-style table (print/); others print nothing
  int16_t Copies = 1;          // copies printed
  int16_t Color = 1;           // non-zero: printed pages use PrintColors, else black and white
  int16_t Extended = 0;        // non-zero: File > Print opens the print options dialog
  int16_t ServerTimeout = 5;   // seconds the print server may stay silent in a wait, 1..300
  uint32_t PrintColors[5] = {DefaultPrintColors[0], DefaultPrintColors[1], DefaultPrintColors[2],
                             DefaultPrintColors[3], DefaultPrintColors[4]};  // red..green
};

extern Settings AppSettings;
