// SPDX-License-Identifier: GPL-3.0-or-later
// The page styles: which page routine draws each style, the printable page
// size, the fitting of a fixed-ratio area into the page, and the routines
// that put one picture of a day on the whole page.
#include "print/page_styles.h"

#include "draw/frame.h"
#include "draw/views.h"
#include "platform/i18n/messages.h"

namespace {

using enum StyleListing;
using enum PageOrientation;

// Maps a style number to the routine that draws its page, with the name, listing and sheet
// orientation that go with it. The lookups by number go through FindStyle, and each turns a
// missing row into its own fallback. The one-picture routines at the end hand a painter to
// PaintWholePage, which stretches its area over the page size read from the context.
constexpr PageStyle kPageStyles[] = {
    {0, N_("Normal"), Basic, PageNormal, Portrait},
    {1, N_("Advanced"), Basic, PageAdvanced, Portrait},
    {2, N_("Next 2 Weeks"), Basic, PageNextTwoWeeks, Portrait},
    {3, N_("Full Size Glyph Only"), Basic, PageGlyphOnly, Portrait},
    {4, N_("Full Size Galactic Signature"), Basic, PageGalacticSignature, Portrait},
    {5, N_("Weekly Planner, 8 x 11"), Extended, PagePlanner8x11, Portrait},
    {6, N_("Weekly Planner, 5 x 8"), Extended, PagePlanner5x8, Landscape},
    {7, N_("Sacred Tzolk'in"), Extended, PageTzolkin, Portrait},
    {8, N_("260 Kin Days"), Extended, PageKinDays, Portrait},
    {9, N_("Both Tzolk'in and Kin Days"), Extended, PageTzolkinAndKinDays, Landscape},
    {10, N_("Wavespell Chart"), Extended, PageWavespell, Landscape},
    {11, N_("Peace Symbol"), Extended, PagePeaceSymbol, Portrait},
    {12, N_("20 & 13 Day Cycles"), Extended, PageCycles, Portrait},
    {100, N_("Advanced, 3 x 3 days"), Unlisted, PageAdvanced3x3, Portrait},
    {101, N_("Advanced, 5 x 3 days"), Unlisted, PageAdvanced5x3, Landscape},
};

// Matches the number stored in the row, not the row's position: style 100 sits at index 13. The
// pointer leads into the constant table, so it stays valid for the whole run.
const PageStyle* FindStyle(int style) {
  for (const PageStyle& s : kPageStyles)
    if (s.style == style) return &s;
  return nullptr;
}

}  // namespace

std::span<const PageStyle> PageStyles() { return kPageStyles; }

void PaintWholePage(PaintContext& pc, Painter painter) {
  // The size is read from the context on each call, so one painter serves pages of different
  // sizes.
  painter(pc, 0, 0, DeviceExtent(pc.dc, 1), DeviceExtent(pc.dc, 2));
}

void PaintWholePage(const Day& day, PaintContext& pc, DayPainter painter) {
  painter(day, pc, 0, 0, DeviceExtent(pc.dc, 1), DeviceExtent(pc.dc, 2));
}

PageRoutine FindPageRoutine(int style) {
  const PageStyle* s = FindStyle(style);
  return s != nullptr ? s->routine : nullptr;
}

const char* PageStyleName(int style) {
  const PageStyle* s = FindStyle(style);
  // An unlisted style has a name in its row but gives nullptr here: for 100 this returns nullptr,
  // while FindPageRoutine(100) returns PageAdvanced3x3.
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
  // Filled by position: x, y, width, height. All four are int16_t, so a changed field order in
  // PageArea would swap values without a compile error.
  return {box.offsetX, box.offsetY, box.width, box.height};
}

void PageNormal(const Day& day, PaintContext& pc) { PaintWholePage(day, pc, PaintNormalView); }
void PageAdvanced(const Day& day, PaintContext& pc) {
  PaintWholePage(day, pc, PaintAdvancedView);
}
void PageGlyphOnly(const Day& day, PaintContext& pc) {
  PaintWholePage(day, pc, PaintFullSizeGlyphPage);
}
void PageGalacticSignature(const Day& day, PaintContext& pc) {
  PaintWholePage(day, pc, PaintGalacticSignaturePage);
}
// The unused day stays in the signature because the table holds plain PageRoutine pointers.
void PagePeaceSymbol(const Day&, PaintContext& pc) { PaintWholePage(pc, PaintPeaceSymbol); }
