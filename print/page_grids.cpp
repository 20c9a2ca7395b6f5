// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-day pages: a grid of cells, each framed and holding the picture
// of one day, the days following each other row by row from the first day
// given, each a value made from the one before.
#include "charts/charts.h"
#include "draw/frame.h"
#include "draw/views.h"
#include "engine/oracle.h"
#include "print/page_styles.h"

namespace {

struct DayGrid {
  int16_t columns, rows;
  bool moonPanelFirst;  // the first cell holds the unframed thirteen-moon panel
  SheetDayPainter dayPainter;
};

// Style 2: 4 x 4 on a page strictly taller than wide, else 5 x 3.
DayGrid NextTwoWeeksGrid(int16_t width, int16_t height) {
  if (height > width) return {4, 4, true, PaintNormalViewOnSheet};
  return {5, 3, true, PaintNormalViewOnSheet};
}

void PrintDayGrid(PaintContext& pc, const DayGrid& grid, const Day& first) {
  Dc& dc = pc.dc;
  const int16_t cellWidth = DeviceExtent(dc, 1) / grid.columns;
  const int16_t cellHeight = DeviceExtent(dc, 2) / grid.rows;
  // The days' views are one sheet's: measured first, then drawn at the
  // sizes they share.
  ViewSheet sheet;
  Day day = first;
  for (int16_t row = 0; row < grid.rows; ++row) {
    for (int16_t column = 0; column < grid.columns; ++column) {
      if (grid.moonPanelFirst && row == 0 && column == 0) continue;
      grid.dayPainter(day, pc, int16_t(column * cellWidth), int16_t(row * cellHeight), cellWidth,
                      cellHeight, sheet);
      MakeDay(DayAfter(day.date), day);
    }
  }
  sheet.drawing = true;
  day = first;

  for (int16_t row = 0; row < grid.rows; ++row) {
    for (int16_t column = 0; column < grid.columns; ++column) {
      const int16_t left = column * cellWidth;
      const int16_t top = row * cellHeight;
      if (grid.moonPanelFirst && row == 0 && column == 0) {
        PaintMoonPage(day, pc, left, top, cellWidth, cellHeight);
        continue;
      }
      // The frame in the context's current pen and brush.
      dc.Rectangle(left, top, (column + 1) * cellWidth, (row + 1) * cellHeight);
      grid.dayPainter(day, pc, left, top, cellWidth, cellHeight, sheet);
      MakeDay(DayAfter(day.date), day);
    }
  }
}

}  // namespace

void PageNextTwoWeeks(const Day& first, PaintContext& pc) {
  PrintDayGrid(pc, NextTwoWeeksGrid(DeviceExtent(pc.dc, 1), DeviceExtent(pc.dc, 2)), first);
}

void PageAdvanced3x3(const Day& first, PaintContext& pc) {
  PrintDayGrid(pc, {3, 3, false, PaintAdvancedViewOnSheet}, first);
}

void PageAdvanced5x3(const Day& first, PaintContext& pc) {
  PrintDayGrid(pc, {5, 3, false, PaintAdvancedViewOnSheet}, first);
}
