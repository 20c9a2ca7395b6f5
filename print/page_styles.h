// Page styles: what one printed page shows, and the page routine that draws
// it into a printer (or file) page.
#pragma once
#include <cstdint>

#include "draw/frame.h"
#include "platform/gdi.h"

// Draws one page into dc and returns 1.
using PageRoutine = int (*)(Dc& dc);

// The page routine of a style (0..12, 100, 101), or nullptr: no page routine.
PageRoutine FindPageRoutine(int style);
// The print options list's text of a style 0..12, or nullptr.
const char* PageStyleName(int style);
// The orientation of the sheet a style's page fills by default; portrait
// for a style without a page routine.
PageOrientation PageStyleOrientation(int style);

// The painter on the whole printable page, with printing colours. Returns 1.
int PaintWholePage(Dc& dc, Painter painter);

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
