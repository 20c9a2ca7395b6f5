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
  ChartObjects(Dc& dc, const Color (&fills)[ChartStyleCount]);
  ~ChartObjects();
  ChartObjects(const ChartObjects&) = delete;
  ChartObjects& operator=(const ChartObjects&) = delete;

  HGdiObj titleFont, nameFont, smallFont;
  ChartStyleObjects styles;

 private:
  Dc& dc_;
  HGdiObj oldFont_, oldBrush_, oldPen_;
};

// The two-entry legend below a grid, in the selected font (cell height
// fontHeight) with black text: a portal box at (boxLeft, boxTop) and a core
// box one row lower, each one cell in size, each label 5 units to the right
// of its box. The two labels share one size, fitted to end before
// labelRight. Leaves the core style's brush and pen selected.
void DrawChartLegend(Dc& dc, const ChartStyleObjects& objects, int16_t boxLeft, int16_t boxTop,
                     int16_t cellWidth, int16_t cellHeight, int16_t fontHeight, int16_t labelRight,
                     int16_t floor);

// The row labels of a chart's label column in the name font (cell height
// ScaleH(25), selected): one size for all, the largest at which each fits the
// 150-unit room of its label box.
std::vector<FittedLine> FitRowLabels(Dc& dc, const char* const* names, int count, int16_t floor);
// A row label right-aligned to end 5 units before nameRight, 7 units below
// the row's top (lowered to keep the line's middle when it was shrunk).
void DrawRowLabel(Dc& dc, int16_t nameRight, int16_t rowTop, const FittedLine& label);
