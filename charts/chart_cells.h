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

// The two-entry legend below a grid, in the selected font with black text: a
// portal box at (boxLeft, boxTop) and a core box one row lower, each one cell
// in size, each label 5 units to the right of its box. Leaves the core
// style's brush and pen selected.
void DrawChartLegend(Dc& dc, const ChartStyleObjects& objects, int16_t boxLeft, int16_t boxTop,
                     int16_t cellWidth, int16_t cellHeight);

// A row label in the name font: right-aligned to end 5 units before
// nameRight, 7 units below the row's top, shrunk when it is wider than the
// 150-unit room of a label box.
void DrawRowLabel(Dc& dc, int16_t nameRight, int16_t rowTop, const char* name);
