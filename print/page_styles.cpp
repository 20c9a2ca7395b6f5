// SPDX-License-Identifier: GPL-3.0-or-later
// The page styles: which page routine draws each style, the printable page
// size, the fitting of a fixed-ratio area into the page, and the routines
// that put one picture of the current date on the whole page.
#include "print/page_styles.h"

#include "draw/frame.h"
#include "draw/views.h"

namespace {

using enum StyleListing;
using enum PageOrientation;

constexpr PageStyle kPageStyles[] = {
    {0, "Normal", Basic, PageNormal, Portrait},
    {1, "Advanced", Basic, PageAdvanced, Portrait},
    {2, "Next 2 Weeks", Basic, PageNextTwoWeeks, Portrait},
    {3, "Full Size Glyph Only", Basic, PageGlyphOnly, Portrait},
    {4, "Full Size Galactic Signature", Basic, PageGalacticSignature, Portrait},
    {5, "Weekly Planner, 8 x 11", Extended, PagePlanner8x11, Portrait},
    {6, "Weekly Planner, 5 x 8", Extended, PagePlanner5x8, Landscape},
    {7, "Sacred Tzolk'in", Extended, PageTzolkin, Portrait},
    {8, "260 Kin Days", Extended, PageKinDays, Portrait},
    {9, "Both Tzolk'in and Kin Days", Extended, PageTzolkinAndKinDays, Landscape},
    {10, "Wavespell Chart", Extended, PageWavespell, Landscape},
    {11, "Peace Symbol", Extended, PagePeaceSymbol, Portrait},
    {12, "20 & 13 Day Cycles", Extended, PageCycles, Portrait},
    {100, "Advanced, 3 x 3 days", Unlisted, PageAdvanced3x3, Portrait},
    {101, "Advanced, 5 x 3 days", Unlisted, PageAdvanced5x3, Landscape},
};

const PageStyle* FindStyle(int style) {
  for (const PageStyle& s : kPageStyles)
    if (s.style == style) return &s;
  return nullptr;
}

// A page that draws no date is the same page for every day.
template <PageRoutine page>
int AnyDay(const Day&, Dc& dc) {
  return page(dc);
}

// The day-taking form of each style's routine, the styles of kPageStyles.
struct DayPageStyle {
  int style;
  DayPageRoutine routine;
};

constexpr DayPageStyle kDayPageStyles[] = {
    {0, PageNormalOf},
    {1, PageAdvancedOf},
    {2, PageNextTwoWeeksOf},
    {3, PageGlyphOnlyOf},
    {4, PageGalacticSignatureOf},
    {5, PagePlanner8x11Of},
    {6, PagePlanner5x8Of},
    {7, AnyDay<PageTzolkin>},
    {8, AnyDay<PageKinDays>},
    {9, AnyDay<PageTzolkinAndKinDays>},
    {10, AnyDay<PageWavespell>},
    {11, AnyDay<PagePeaceSymbol>},
    {12, AnyDay<PageCycles>},
    {100, PageAdvanced3x3Of},
    {101, PageAdvanced5x3Of},
};

}  // namespace

std::span<const PageStyle> PageStyles() { return kPageStyles; }

int PaintWholePage(Dc& dc, Painter painter) {
  painter(dc, 1, 0, 0, DeviceExtent(dc, 1), DeviceExtent(dc, 2));
  return 1;
}

PageRoutine FindPageRoutine(int style) {
  const PageStyle* s = FindStyle(style);
  return s != nullptr ? s->routine : nullptr;
}

DayPageRoutine FindDayPageRoutine(int style) {
  for (const DayPageStyle& s : kDayPageStyles)
    if (s.style == style) return s.routine;
  return nullptr;
}

int PaintWholePageOf(const Day& day, Dc& dc, DayPainter painter) {
  painter(day, dc, 1, 0, 0, DeviceExtent(dc, 1), DeviceExtent(dc, 2));
  return 1;
}

const char* PageStyleName(int style) {
  const PageStyle* s = FindStyle(style);
  return s != nullptr && s->listing != StyleListing::Unlisted ? s->name : nullptr;
}

PageOrientation PageStyleOrientation(int style) {
  const PageStyle* s = FindStyle(style);
  return s != nullptr ? s->orientation : PageOrientation::Portrait;
}

int16_t DeviceExtent(Dc& dc, int which) {
  switch (which) {
    case 1: return int16_t(dc.DeviceWidth());
    case 2: return int16_t(dc.DeviceHeight());
    default: return 0;
  }
}

PageArea FitPageArea(int16_t pageWidth, int16_t pageHeight, int16_t ratioWidth,
                     int16_t ratioHeight) {
  // The drawing frame's fitting rule, applied to the page.
  FittedBox box = FitAspect(pageWidth, pageHeight, ratioWidth, ratioHeight);
  return {box.offsetX, box.offsetY, box.width, box.height};
}

int PageNormalOf(const Day& day, Dc& dc) { return PaintWholePageOf(day, dc, PaintNormalViewOf); }
int PageAdvancedOf(const Day& day, Dc& dc) {
  return PaintWholePageOf(day, dc, PaintAdvancedViewOf);
}
int PageGlyphOnlyOf(const Day& day, Dc& dc) {
  return PaintWholePageOf(day, dc, PaintFullSizeGlyphPageOf);
}
int PageGalacticSignatureOf(const Day& day, Dc& dc) {
  return PaintWholePageOf(day, dc, PaintGalacticSignaturePageOf);
}

int PageNormal(Dc& dc) { return PageNormalOf(CurrentDay(), dc); }
int PageAdvanced(Dc& dc) { return PageAdvancedOf(CurrentDay(), dc); }
int PageGlyphOnly(Dc& dc) { return PageGlyphOnlyOf(CurrentDay(), dc); }
int PageGalacticSignature(Dc& dc) { return PageGalacticSignatureOf(CurrentDay(), dc); }
int PagePeaceSymbol(Dc& dc) { return PaintWholePage(dc, PaintPeaceSymbol); }
