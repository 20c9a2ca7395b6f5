// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/print_preview.h"

#include <utility>

// Describes a print request as preview pages: PreviewOfRequest takes sheet size and printable area
// from the sheet PreviewSheet chooses, and adds a draw function that keeps its own copy of the
// request's pages.
PageOutputOptions PreviewSheet(const PrintRequest& request) {
  PageOutputOptions sheet;
  const PageOrientation orientation =
      request.orientation.value_or(PageStyleOrientation(request.pages.style));
  sheet.landscape = orientation == PageOrientation::Landscape;
  return sheet;
}

PreviewPages PreviewOfRequest(const PrintRequest& request, std::string summary) {
  const PageOutputOptions sheet = PreviewSheet(request);
  const GSize size = PageSheetSize(sheet);
  const PrintableArea area = PagePrintableArea(sheet);
  const PageRoutine routine = FindPageRoutine(request.pages.style);
  PreviewPages pages;
  // A style without a routine, or copies of 0 or less, gives a count of 0, never a negative one.
  pages.count = routine != nullptr && request.pages.copies > 0 ? request.pages.copies : 0;
  pages.sheetWidth = size.cx;
  pages.sheetHeight = size.cy;
  pages.areaLeft = area.left;
  pages.areaTop = area.top;
  pages.areaWidth = area.width;
  pages.areaHeight = area.height;
  pages.dpi = sheet.dpi;
  pages.summary = std::move(summary);
  // Every copy is the same page, drawn anew as the job draws each.
  pages.draw = [routine, printed = request.pages](int, Dc& dc) {
    PaintContext pc{dc, 1, printed.paint};
    if (routine != nullptr) routine(printed.day, pc);
  };
  return pages;
}
