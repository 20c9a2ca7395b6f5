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

// Draws one page into dc and returns 1.
using PageRoutine = int (*)(Dc& dc);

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
  const char* name;    // its name in the print options list and in --help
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

// Draws the page of one style for day (the first of a multi-day page) into
// dc and returns 1; reads no date, record or text of the program's.
using DayPageRoutine = int (*)(const Day& day, Dc& dc);
// The day-taking form of a style's page routine (the same styles as
// FindPageRoutine), or nullptr. FindPageRoutine(style)(dc) draws
// FindDayPageRoutine(style)(CurrentDay(), dc).
DayPageRoutine FindDayPageRoutine(int style);

// The painter on the whole printable page, with printing colours. Returns 1.
int PaintWholePage(Dc& dc, Painter painter);
// The same for a painter of day.
int PaintWholePageOf(const Day& day, Dc& dc, DayPainter painter);

// 1: the page width, 2: the page height, in device units; 0 otherwise.
int16_t DeviceExtent(Dc& dc, int which);

struct PageArea {
  int16_t x = 0, y = 0, width = 0, height = 0;
};
// The largest area of the ratio that fits in the page, centred.
PageArea FitPageArea(int16_t pageWidth, int16_t pageHeight, int16_t ratioWidth,
                     int16_t ratioHeight);

int PageNormal(Dc& dc);             // 0
int PageAdvanced(Dc& dc);           // 1
int PageNextTwoWeeks(Dc& dc);       // 2
int PageGlyphOnly(Dc& dc);          // 3
int PageGalacticSignature(Dc& dc);  // 4
int PagePlanner8x11(Dc& dc);        // 5
int PagePlanner5x8(Dc& dc);         // 6
int PageTzolkin(Dc& dc);            // 7
int PageKinDays(Dc& dc);            // 8
int PageTzolkinAndKinDays(Dc& dc);  // 9
int PageWavespell(Dc& dc);          // 10
int PagePeaceSymbol(Dc& dc);        // 11
int PageCycles(Dc& dc);             // 12
int PageAdvanced3x3(Dc& dc);        // 100
int PageAdvanced5x3(Dc& dc);        // 101

// The page routines above that draw a date, for day; each plain one draws
// CurrentDay() through its form here. The chart pages and the peace symbol
// draw no date.
int PageNormalOf(const Day& day, Dc& dc);
int PageAdvancedOf(const Day& day, Dc& dc);
int PageNextTwoWeeksOf(const Day& day, Dc& dc);
int PageGlyphOnlyOf(const Day& day, Dc& dc);
int PageGalacticSignatureOf(const Day& day, Dc& dc);
int PagePlanner8x11Of(const Day& day, Dc& dc);
int PagePlanner5x8Of(const Day& day, Dc& dc);
int PageAdvanced3x3Of(const Day& day, Dc& dc);
int PageAdvanced5x3Of(const Day& day, Dc& dc);
