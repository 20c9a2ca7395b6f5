// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-day pages: a grid of cells, each framed and holding the picture
// of one day, the days following each other row by row from the program's
// day (or the first day given). The days are values made one after the
// other; the program's date, record and text are only read.
#include "charts/charts.h"
#include "draw/frame.h"
#include "draw/views.h"
#include "engine/oracle.h"
#include "print/page_styles.h"

namespace {

struct DayGrid {
  int16_t columns, rows;
  bool moonPanelFirst;  // the first cell holds the unframed thirteen-moon panel
  DayPainter dayPainter;
};

// Style 2: 4 x 4 on a page strictly taller than wide, else 5 x 3.
DayGrid NextTwoWeeksGrid(int16_t width, int16_t height) {
  if (height > width) return {4, 4, true, PaintNormalViewOf};
  return {5, 3, true, PaintNormalViewOf};
}

int PrintDayGrid(Dc& dc, const DayGrid& grid, const Day& first) {
  const int16_t cellWidth = DeviceExtent(dc, 1) / grid.columns;
  const int16_t cellHeight = DeviceExtent(dc, 2) / grid.rows;
  Day day = first;

  for (int16_t row = 0; row < grid.rows; ++row) {
    for (int16_t column = 0; column < grid.columns; ++column) {
      const int16_t left = column * cellWidth;
      const int16_t top = row * cellHeight;
      if (grid.moonPanelFirst && row == 0 && column == 0) {
        PaintMoonPageOf(day, dc, 1, left, top, cellWidth, cellHeight);
        continue;
      }
      // The frame in the context's current pen and brush.
      dc.Rectangle(left, top, (column + 1) * cellWidth, (row + 1) * cellHeight);
      grid.dayPainter(day, dc, 1, left, top, cellWidth, cellHeight);
      MakeDay(DayAfter(day.date), day);
    }
  }
  return 1;
}

}  // namespace

int PageNextTwoWeeksOf(const Day& first, Dc& dc) {
  return PrintDayGrid(dc, NextTwoWeeksGrid(DeviceExtent(dc, 1), DeviceExtent(dc, 2)), first);
}

int PageAdvanced3x3Of(const Day& first, Dc& dc) {
  return PrintDayGrid(dc, {3, 3, false, PaintAdvancedViewOf}, first);
}

int PageAdvanced5x3Of(const Day& first, Dc& dc) {
  return PrintDayGrid(dc, {5, 3, false, PaintAdvancedViewOf}, first);
}

int PageNextTwoWeeks(Dc& dc) { return PageNextTwoWeeksOf(CurrentDay(), dc); }
int PageAdvanced3x3(Dc& dc) { return PageAdvanced3x3Of(CurrentDay(), dc); }
int PageAdvanced5x3(Dc& dc) { return PageAdvanced5x3Of(CurrentDay(), dc); }
