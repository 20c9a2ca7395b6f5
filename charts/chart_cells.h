// What the kin charts share: the six square styles of a kin, and the brush
// and pen of each style.
#pragma once
#include "platform/gdi.h"

// Square styles, 0..5: 0..3 an ordinary day (its seal colour, kin index mod
// 4), 4 a Galactic Activation Portal day, 5 a core day.
constexpr int ChartStyleCount = 6;
constexpr int PortalStyle = 4;
constexpr int CoreStyle = 5;

// The style of kin index 0..259: core (120..139) before portal, portal
// before the seal colour.
int ChartCellStyle(int kin);

// One solid brush (the square's fill) and one black pen of width 1 per style.
struct ChartStyleObjects {
  HGdiObj brush[ChartStyleCount];
  HGdiObj pen[ChartStyleCount];
};
ChartStyleObjects CreateChartStyleObjects(const Color (&fills)[ChartStyleCount]);
// Deletes every brush and pen; none may still be selected.
void DeleteChartStyleObjects(ChartStyleObjects& objects);
// Selects the style's brush and pen into dc.
void SelectChartStyle(Dc& dc, const ChartStyleObjects& objects, int style);
