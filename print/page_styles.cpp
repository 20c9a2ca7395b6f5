// The page styles: which page routine draws each style, the printable page
// size, the fitting of a fixed-ratio area into the page, and the routines
// that put one picture of the current date on the whole page.
#include "print/page_styles.h"

#include "draw/frame.h"
#include "draw/views.h"

namespace {

constexpr PageOrientation Portrait = PageOrientation::Portrait;
constexpr PageOrientation Landscape = PageOrientation::Landscape;

struct PageStyle {
  int style;
  const char* name;  // the print options list's item; nullptr: no item
  PageRoutine routine;
  // The sheet the page's area fills: the shape of what the routine draws
  // (two portrait charts side by side, the wavespell chart, two planners
  // side by side and five columns of views are wider than high).
  PageOrientation orientation;
};

constexpr PageStyle PageStyles[] = {
    {0, "Normal", PageNormal, Portrait},
    {1, "Advanced", PageAdvanced, Portrait},
    {2, "Next 2 Weeks", PageNextTwoWeeks, Portrait},
    {3, "Full Size Glyph Only", PageGlyphOnly, Portrait},
    {4, "Full Size Galactic Signature", PageGalacticSignature, Portrait},
    {5, "Weekly Planner, 8 x 11", PagePlanner8x11, Portrait},
    {6, "Weekly Planner, 5 x 8", PagePlanner5x8, Landscape},
    {7, "Sacred Tzolk'in", PageTzolkin, Portrait},
    {8, "260 Kin Days", PageKinDays, Portrait},
    {9, "Both Tzolk'in and Kin Days", PageTzolkinAndKinDays, Landscape},
    {10, "Wavespell Chart", PageWavespell, Landscape},
    {11, "Peace Symbol", PagePeaceSymbol, Portrait},
    {12, "20 & 13 Day Cycles", PageCycles, Portrait},
    {100, nullptr, PageAdvanced3x3, Portrait},
    {101, nullptr, PageAdvanced5x3, Landscape},
};

const PageStyle* FindStyle(int style) {
  for (const PageStyle& s : PageStyles)
    if (s.style == style) return &s;
  return nullptr;
}

}  // namespace

int PaintWholePage(Dc& dc, Painter painter) {
  painter(dc, 1, 0, 0, DeviceExtent(dc, 1), DeviceExtent(dc, 2));
  return 1;
}

PageRoutine FindPageRoutine(int style) {
  const PageStyle* s = FindStyle(style);
  return s != nullptr ? s->routine : nullptr;
}

const char* PageStyleName(int style) {
  const PageStyle* s = FindStyle(style);
  return s != nullptr ? s->name : nullptr;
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

int PageNormal(Dc& dc) { return PaintWholePage(dc, PaintNormalView); }
int PageAdvanced(Dc& dc) { return PaintWholePage(dc, PaintAdvancedView); }
int PageGlyphOnly(Dc& dc) { return PaintWholePage(dc, PaintFullSizeGlyphPage); }
int PageGalacticSignature(Dc& dc) { return PaintWholePage(dc, PaintGalacticSignaturePage); }
int PagePeaceSymbol(Dc& dc) { return PaintWholePage(dc, PaintPeaceSymbol); }
