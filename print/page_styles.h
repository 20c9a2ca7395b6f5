// SPDX-License-Identifier: GPL-3.0-or-later
// Page styles: what one printed page shows, and the page routine that draws
// it into a printer (or file) page.
#pragma once
#include <cstdint>
#include <span>

#include "draw/frame.h"
#include "draw/views.h"
#include "engine/oracle.h"
#include "platform/dc/gdi.h"

// Draws the page of one style for day (the first of a multi-day page) into
// the context's page: the day and the context are all it reads.
using PageRoutine = void (*)(const Day& day, PaintContext& pc);

// Where a style stands in the print options list. The list is unsorted and
// holds the listed styles in the table's order, so an item's index is its
// style number: the listed styles are 0, 1, 2, ... with no gap.
enum class StyleListing {
  Basic,     // always listed
  Extended,  // listed when the Extended setting is on
  Unlisted,  // reached only through the settings file or the command line
};

struct PageStyle {
  int16_t style;       // the number PrintPageStyle, PrintFormat and --style hold
  const char* name;    // its name in the print options list and in --help (a
                       // message: translated where it is shown)
  StyleListing listing;
  PageRoutine routine;
  // The sheet the page's area fills by default: the shape of what the
  // routine draws (two portrait charts side by side, the wavespell chart,
  // two planners side by side and five columns of views are wider than high).
  PageOrientation orientation;
};

// Every page style, in increasing numbers. A new style is one row of this
// table (print/page_styles.cpp); the print options list, --help, the manual
// and the bash completion are made from it.
std::span<const PageStyle> PageStyles();

// The page routine of a style of the table, or nullptr: no page routine.
PageRoutine FindPageRoutine(int style);
// The print options list's text of a listed style, or nullptr.
const char* PageStyleName(int style);
// The orientation of the sheet a style's page fills by default; portrait
// for a style without a page routine.
PageOrientation PageStyleOrientation(int style);

// The pages of one day in one style.
struct PrintPages {
  Day day = MakeDay({1, 1, 1995});  // the day printed (the first of a multi-day page)
  int style = 0;        // page style; one without a routine gives blank pages
  int copies = 1;       // at least 1
  PaintOptions paint;   // the colours and the planners' notes
};

// The painter on the whole printable page of the context.
void PaintWholePage(PaintContext& pc, Painter painter);
// The same for a painter of day.
void PaintWholePage(const Day& day, PaintContext& pc, DayPainter painter);

// 1: the page width, 2: the page height, in device units; 0 otherwise.
int16_t DeviceExtent(Dc& dc, int which);

struct PageArea {
  int16_t x = 0, y = 0, width = 0, height = 0;
};
// The largest area of the ratio that fits in the page, centred.
PageArea FitPageArea(int16_t pageWidth, int16_t pageHeight, int16_t ratioWidth,
                     int16_t ratioHeight);

// The page routines of the styles, by number. The chart pages and the peace
// symbol draw no date: the same page for every day.
void PageNormal(const Day& day, PaintContext& pc);             // 0
void PageAdvanced(const Day& day, PaintContext& pc);           // 1
void PageNextTwoWeeks(const Day& day, PaintContext& pc);       // 2
void PageGlyphOnly(const Day& day, PaintContext& pc);          // 3
void PageGalacticSignature(const Day& day, PaintContext& pc);  // 4
void PagePlanner8x11(const Day& day, PaintContext& pc);        // 5
void PagePlanner5x8(const Day& day, PaintContext& pc);         // 6
void PageTzolkin(const Day& day, PaintContext& pc);            // 7
void PageKinDays(const Day& day, PaintContext& pc);            // 8
void PageTzolkinAndKinDays(const Day& day, PaintContext& pc);  // 9
void PageWavespell(const Day& day, PaintContext& pc);          // 10
void PagePeaceSymbol(const Day& day, PaintContext& pc);        // 11
void PageCycles(const Day& day, PaintContext& pc);             // 12
void PageAdvanced3x3(const Day& day, PaintContext& pc);        // 100
void PageAdvanced5x3(const Day& day, PaintContext& pc);        // 101
