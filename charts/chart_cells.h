// SPDX-License-Identifier: GPL-3.0-or-later
// What the kin charts share: the six square styles of a kin, and the brush
// and pen of each style.
#pragma once
#include <vector>

#include "draw/frame.h"
#include "platform/dc/gdi.h"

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

// What a kin chart draws with, for the life of the object: Arial bold title
// (ScaleH(50)), name (ScaleH(25)) and small (ScaleH(18)) fonts and the style
// objects of fills, with the name font and style 0 selected and the
// background transparent. The frame must be fitted first. Selects back what
// it replaced, then deletes the fonts and the styles.
class ChartObjects {
 public:
  ChartObjects(PaintContext& pc, const Color (&fills)[ChartStyleCount]);
  ~ChartObjects();
  ChartObjects(const ChartObjects&) = delete;
  ChartObjects& operator=(const ChartObjects&) = delete;

  HGdiObj titleFont, nameFont, smallFont;
  ChartStyleObjects styles;

 private:
  Dc& dc_;
  HGdiObj oldFont_, oldBrush_, oldPen_;
};

// The text of a chart: the cell height of its font, the printed floor, and
// what it keeps from the rules and the edges around it (TextClearance of
// that height, never below the chart's own margin of minimum units).
struct ChartText {
  int16_t height;
  int16_t floor;
  int16_t clearance;
};
ChartText MakeChartText(const PaintContext& pc, int16_t height, int16_t minimum);

// The two-entry legend below a grid, in the selected font (text.height) with
// black text: a portal box at (boxLeft, boxTop) and a core box one row
// lower, each one cell in size, each label text.clearance to the right of
// its box. The two labels share one size, fitted to end before labelRight.
// Leaves the core style's brush and pen selected.
void DrawChartLegend(PaintContext& pc, const ChartStyleObjects& objects, int16_t boxLeft, int16_t boxTop,
                     int16_t cellWidth, int16_t cellHeight, const ChartText& text,
                     int16_t labelRight);

// The row labels of a chart's label column in the name font (cell height
// ScaleH(25), selected): one size for all, the largest at which each keeps
// the clearance (at least 5 units) from both sides of its 160-unit box.
// Where a label would not fit its box on one line even at the floor (a box
// one line high cannot take a wrapped label), the boxes grow to the left by
// what it lacks, into the spare device units the chart leaves there.
struct RowLabels {
  std::vector<FittedLine> lines;
  int16_t clearance;  // from the box's sides
  int16_t widen;      // device units the boxes grow to the left, 0..spare
};
RowLabels FitRowLabels(PaintContext& pc, const char* const* names, int count, int16_t spare);
// Row label i right-aligned to end the clearance before nameRight, 7 units
// below the row's top (lowered to keep the line's middle when it was shrunk).
void DrawRowLabel(PaintContext& pc, int16_t nameRight, int16_t rowTop, const RowLabels& labels, int i);
