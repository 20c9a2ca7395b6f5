// SPDX-License-Identifier: GPL-3.0-or-later
// The chart pages: styles 7, 8, 9, 10 and 12. None depends on the day.
#include "charts/charts.h"
#include "draw/frame.h"
#include "print/page_styles.h"

namespace {

// part / 10 of length, rounded.
int16_t Tenths(int16_t length, int part) { return int16_t(MulDiv(length, part, 10)); }

}  // namespace

void PageTzolkin(const Day&, PaintContext& pc) { PaintWholePage(pc, PaintTzolkinChart); }

void PageKinDays(const Day&, PaintContext& pc) { PaintWholePage(pc, PaintKinDaysChart); }

void PageWavespell(const Day&, PaintContext& pc) { PaintWholePage(pc, PaintWavespellChart); }

// The Sacred Tzolk'in chart on the left half, the Kin Days chart on the
// right half; an odd last column of pixels stays empty. On a sheet so tall
// that the charts come out larger one above the other (A4 portrait), the
// Tzolk'in takes the top half and the Kin Days the bottom half, so that
// their numbers keep the floor's size and their clearance in the squares.
void PageTzolkinAndKinDays(const Day&, PaintContext& pc) {
  const int16_t width = DeviceExtent(pc.dc, 1);
  const int16_t height = DeviceExtent(pc.dc, 2);
  const int16_t half = width / 2;
  const int16_t halfHeight = height / 2;
  if (FitAspect(width, halfHeight, 800, 1050).width > FitAspect(half, height, 800, 1050).width) {
    PaintTzolkinChart(pc, 0, 0, width, halfHeight);
    PaintKinDaysChart(pc, 0, halfHeight, width, halfHeight);
    return;
  }
  PaintTzolkinChart(pc, 0, 0, half, height);
  PaintKinDaysChart(pc, half, 0, half, height);
}

// The solar chart above the galactic chart, both placed in the largest
// 8 x 10.5 portrait area of the page.
void PageCycles(const Day&, PaintContext& pc) {
  const PageArea area = FitPageArea(DeviceExtent(pc.dc, 1), DeviceExtent(pc.dc, 2), 800, 1050);
  const int16_t left = area.x + Tenths(area.width, 2);
  const int16_t chartWidth = Tenths(area.width, 6);
  PaintSolarCycleChart(pc, left, area.y + Tenths(area.height, 1), chartWidth,
                       Tenths(area.height, 6));
  PaintGalacticCycleChart(pc, left, area.y + Tenths(area.height, 6), chartWidth,
                          Tenths(area.height, 3));
}
