// SPDX-License-Identifier: GPL-3.0-or-later
// The part of page output that needs no GUI library: the sheet and its
// printable area.
#include "platform/dc/page_output.h"

#include <cmath>

// Turns page options into a sheet and a printable area in whole device units: the sheet in inches,
// sides swapped for landscape, is multiplied by dpi and rounded, and then loses a margin on every
// side. US Letter at 300 dpi is 2550 x 3300; a 0.25 inch margin is 75 units, leaving 2400 x 3150
// at (75, 75).
PrintableArea PrintableAreaOf(int sheetWidth, int sheetHeight, int margin) {
  PrintableArea area;
  // A negative margin, or one that uses up either dimension, yields the all-zero area.
  if (margin < 0 || 2 * margin >= sheetWidth || 2 * margin >= sheetHeight) return area;
  area.left = margin;
  area.top = margin;
  area.width = sheetWidth - 2 * margin;
  area.height = sheetHeight - 2 * margin;
  return area;
}

SheetInches PageSheetInches(const PageOutputOptions& options) {
  const SheetInches sheet = options.a4 ? SheetInches{210 / 25.4, 297 / 25.4} : SheetInches{8.5, 11};
  return options.landscape ? SheetInches{sheet.height, sheet.width} : sheet;
}

GSize PageSheetSize(const PageOutputOptions& options) {
  const SheetInches inches = PageSheetInches(options);
  return {int(std::lround(inches.width * options.dpi)), int(std::lround(inches.height * options.dpi))};
}

PrintableArea PagePrintableArea(const PageOutputOptions& options) {
  const GSize sheet = PageSheetSize(options);
  return PrintableAreaOf(sheet.cx, sheet.cy, int(std::lround(options.marginInches * options.dpi)));
}
