// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/icon.h"

#include "draw/views.h"

// Paints the peace symbol through a temporary context with default options.
int PaintMayanIcon(Dc& dc, int16_t x, int16_t y, int16_t size) {
  PaintContext pc{dc};
  return PaintPeaceSymbol(pc, x, y, size, size);
}
