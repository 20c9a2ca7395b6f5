// SPDX-License-Identifier: GPL-3.0-or-later
// The chart pages: styles 7, 8, 9, 10 and 12. None depends on the current
// date.
#include "charts/charts.h"
#include "draw/frame.h"
#include "print/page_styles.h"

namespace {

// part / 10 of length, rounded.
int16_t Tenths(int16_t length, int part) { return int16_t(MulDiv(length, part, 10)); }

}  // namespace

int PageTzolkin(Dc& dc) { return PaintWholePage(dc, PaintTzolkinChart); }

int PageKinDays(Dc& dc) { return PaintWholePage(dc, PaintKinDaysChart); }

int PageWavespell(Dc& dc) { return PaintWholePage(dc, PaintWavespellChart); }

// The Sacred Tzolk'in chart on the left half, the Kin Days chart on the
// right half; an odd last column of pixels stays empty.
int PageTzolkinAndKinDays(Dc& dc) {
  const int16_t height = DeviceExtent(dc, 2);
  const int16_t half = DeviceExtent(dc, 1) / 2;
  PaintTzolkinChart(dc, 1, 0, 0, half, height);
  PaintKinDaysChart(dc, 1, half, 0, half, height);
  return 1;
}

// The solar chart above the galactic chart, both placed in the largest
// 8 x 10.5 portrait area of the page.
int PageCycles(Dc& dc) {
  const PageArea area = FitPageArea(DeviceExtent(dc, 1), DeviceExtent(dc, 2), 800, 1050);
  const int16_t left = area.x + Tenths(area.width, 2);
  const int16_t chartWidth = Tenths(area.width, 6);
  PaintSolarCycleChart(dc, 1, left, area.y + Tenths(area.height, 1), chartWidth,
                       Tenths(area.height, 6));
  PaintGalacticCycleChart(dc, 1, left, area.y + Tenths(area.height, 6), chartWidth,
                          Tenths(area.height, 3));
  return 1;
}
