// SPDX-License-Identifier: GPL-3.0-or-later
// The thirteen-moon title panel: the calendar's title, then the day's
// moon's name and totem, "Moon" and the year the 13-moon year began. Text
// only, in the context's current colours, in the 320 x 381 date-view space.
#include <cstdio>

#include "charts/charts.h"
#include "draw/frame.h"
#include "engine/names.h"
#include "engine/oracle.h"

namespace {

constexpr int16_t HeadingHeight = 56;  // heading font and line step
constexpr int16_t MoonHeight = 36;     // moon font and line step
constexpr int16_t FirstTop = 20;
constexpr int16_t MoonBlockGap = 10;   // between "----" and the moon name
constexpr int FreeDay = 13;            // moon 13: the day out of time

const char* const HeadingLines[3] = {"Zentrik", "Calendar", "----"};

}  // namespace

int PaintMoonPage(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                  int16_t height) {
  Dc& dc = pc.dc;  // the panel draws no colour
  const FrameSaver frame = FitFrame(pc, width, height, 320, 381);

  int16_t top = y + pc.ScaleY(FirstTop);
  {
    const SelectedObject headingFont(dc, CreateArialBold(pc.ScaleH(HeadingHeight)));
    for (int line = 0; line < 3; ++line) {
      if (line > 0) top = top + pc.ScaleH(HeadingHeight);
      TextOutCentred(pc, x, top, HeadingLines[line]);
    }
  }

  const SelectedObject moonFont(dc, CreateArialBold(pc.ScaleH(MoonHeight)));
  const int moon = day.record.moon;
  char year[16];
  std::snprintf(year, sizeof year, "%d", day.record.moonYear);
  const char* const moonLines[4] = {moon < FreeDay ? ToneNames[moon] : "Free Day",
                                    MoonTotems[moon], "Moon", year};
  top = top + pc.ScaleH(HeadingHeight) + pc.ScaleH(MoonBlockGap);
  for (int line = 0; line < 4; ++line) {
    if (line > 0) top = top + pc.ScaleH(MoonHeight);
    TextOutCentred(pc, x, top, moonLines[line]);
  }
  return 1;
}
