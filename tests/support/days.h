// SPDX-License-Identifier: GPL-3.0-or-later
// Days and paint contexts for the tests of painters and pages: painters read
// nothing but what they are handed, so a test makes the day and the options
// it paints with.
#pragma once
#include <cstdint>

#include "draw/frame.h"
#include "draw/views.h"
#include "engine/oracle.h"

namespace test_support {

// The day of month/day/year, its record and text made.
inline Day DayOf(int month, int day, int year) {
  return MakeDay({int16_t(month), int16_t(day), int16_t(year)});
}

// painter on dc, for the window (forPrinter 0) or a printed page (1), with
// options; returns what the painter returns.
inline int PaintOn(Painter painter, Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                   int16_t height, const PaintOptions& options = {}) {
  PaintContext pc{dc, forPrinter, options};
  return painter(pc, x, y, width, height);
}
inline int PaintOn(DayPainter painter, const Day& day, Dc& dc, int forPrinter, int16_t x,
                   int16_t y, int16_t width, int16_t height, const PaintOptions& options = {}) {
  PaintContext pc{dc, forPrinter, options};
  return painter(day, pc, x, y, width, height);
}
// A page routine's page of day on the page dc, with options.
template <typename Routine>
void PageOn(Routine routine, const Day& day, Dc& dc, const PaintOptions& options = {}) {
  PaintContext pc{dc, 1, options};
  routine(day, pc);
}

}  // namespace test_support
