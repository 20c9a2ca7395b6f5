// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon "MayanIcon": the peace symbol, drawn by the same painter
// as the printed page, so the window, the About box and the installed icon
// files all show one picture.
#pragma once
#include <cstdint>

#include "platform/dc/gdi.h"

// Paints the icon into the square (x, y, size, size) of dc, in device units;
// size from 1 to 32767. Returns 1.
int PaintMayanIcon(Dc& dc, int16_t x, int16_t y, int16_t size);
