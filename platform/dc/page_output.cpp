// SPDX-License-Identifier: GPL-3.0-or-later
// The part of page output that needs no GUI library: the printable area.
#include "platform/dc/page_output.h"

PrintableArea PrintableAreaOf(int sheetWidth, int sheetHeight, int margin) {
  PrintableArea area;
  if (margin < 0 || 2 * margin >= sheetWidth || 2 * margin >= sheetHeight) return area;
  area.left = margin;
  area.top = margin;
  area.width = sheetWidth - 2 * margin;
  area.height = sheetHeight - 2 * margin;
  return area;
}
