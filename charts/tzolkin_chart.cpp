// The two 13 x 20 charts of the 260-day count: the Sacred Tzolk'in chart
// (each square numbered by its place in the 13-day galactic cycle) and the
// Kin Days chart (each square numbered 1..260). One drawing; the variants
// differ only in the title, the numbering and its font, and the explanation.
// Reference space 800 x 1050. Kin index i sits in column i / 20 and in the
// row of its seal, i mod 20.
#include <cstdio>
#include <string>
#include <vector>

#include "charts/chart_cells.h"
#include "charts/charts.h"
#include "draw/frame.h"
#include "draw/glyphs.h"
#include "engine/names.h"

namespace {

constexpr Color White = Rgb(255, 255, 255);
constexpr Color Black = Rgb(0, 0, 0);
constexpr Color LightGrey = Rgb(192, 192, 192);

// Square fills and number colours by style: ordinary days white with black
// numbers, portal days black with white numbers, core days light grey.
constexpr Color SquareFills[ChartStyleCount] = {White, White, White, White, Black, LightGrey};
constexpr Color NumberColors[ChartStyleCount] = {Black, Black, Black, Black, White, Black};

enum class SquareFont { Number, Small };

struct KinChartVariant {
  const char* title;
  int (*number)(int kin);  // the number written in the square of kin index 0..259
  SquareFont squareFont;
  int16_t numberTop;       // reference units from the square's top to its number's top
  const char* explanation[4];
};

const KinChartVariant TzolkinChart = {
    "The Sacred Mayan Tzolk'in",
    [](int kin) { return kin % 13 + 1; },
    SquareFont::Number,
    7,
    {"The number in each square indicates the position in",
     "the 13 day galactic cycle of each of the 260 days of",
     "the Tzolk'in. There are 13 solar cycles of 20 days.",
     "There are 20 galactic cycles of 13 days."},
};

const KinChartVariant KinDaysChart = {
    "The Kin Days of the Tzolk'in",
    [](int kin) { return kin + 1; },
    SquareFont::Small,
    11,
    {"The number in each square indicates the position in",
     "the 260 days of the Tzolk'in. The days are numbered",
     "sequentially starting at the upper left. As each column",
     "is completed, it continues at the top of the next one."},
};

int PaintKinChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width, int16_t height,
                  const KinChartVariant& chart) {
  FitDrawingFrame(width, height, 800, 1050);
  const Color* glyphColors = SelectColorTable(forPrinter);

  const int16_t gridLeft = x + ScaleX(250);
  const int16_t gridTop = y + ScaleY(100);
  const int16_t cellWidth = ScaleW(40);
  const int16_t cellHeight = ScaleH(40);
  const int16_t columnLeft = x + ScaleX(40);
  const int16_t columnRight = x + ScaleX(240);
  const int16_t smallStep = ScaleH(18);

  const ChartObjects objects(dc, SquareFills);
  const ChartStyleObjects& styles = objects.styles;

  const int16_t floor = TextFloor(dc, forPrinter);
  // What text may reach: the target's edges less 2 reference units.
  const int16_t rightEdge = int16_t(x + width - ScaleW(2));
  dc.SelectObject(objects.titleFont);
  const int16_t titleHeight = ScaleH(50);
  const FittedLine title =
      FitLine(dc, chart.title, titleHeight, int16_t(width - 2 * ScaleW(2) - 1), floor);
  DrawFittedLine(dc, title, TextAlign::CentredOn, int16_t(x + ScaleX(400)),
                 int16_t(gridTop - ScaleH(75)), title.height, titleHeight);

  HGdiObj squareFont =
      chart.squareFont == SquareFont::Small ? objects.smallFont : objects.nameFont;
  dc.SelectObject(squareFont);

  const int16_t numberTop = ScaleH(chart.numberTop);
  for (int kin = 0; kin < 260; ++kin) {
    const int style = ChartCellStyle(kin);
    SelectChartStyle(dc, styles, style);
    dc.SetTextColor(NumberColors[style]);
    const int16_t left = gridLeft + (kin / 20) * cellWidth;
    const int16_t top = gridTop + (kin % 20) * cellHeight;
    dc.Rectangle(left, top, left + cellWidth, top + cellHeight);
    char number[8];
    std::snprintf(number, sizeof number, "%d", chart.number(kin));
    dc.TextOut(left + (cellWidth - TextWidth(dc, number)) / 2, top + numberTop, number);
  }

  SelectChartStyle(dc, styles, 0);
  dc.SetTextColor(Black);
  if (squareFont != objects.nameFont) dc.SelectObject(objects.nameFont);

  // The seal column: a white name box, then the seal's glyph in the last
  // cell-width before the grid. The names share one size.
  const std::vector<FittedLine> names = FitRowLabels(dc, SealNames, 20, floor);
  for (int seal = 0; seal < 20; ++seal) {
    const int16_t rowTop = gridTop + seal * cellHeight;
    dc.Rectangle(columnLeft, rowTop, columnRight - cellWidth, rowTop + cellHeight);
    DrawRowLabel(dc, columnRight - cellWidth, rowTop, names[seal]);
    DrawSealGlyph(dc, columnRight - cellWidth + ScaleW(2), rowTop + ScaleH(2),
                  cellWidth - ScaleW(4), cellHeight - ScaleH(4), seal, glyphColors[seal % 4]);
  }

  // The legend in grid column 6, after one empty row below the grid.
  dc.SelectObject(objects.smallFont);
  const int16_t legendLeft = int16_t(gridLeft + 6 * cellWidth);
  DrawChartLegend(dc, styles, legendLeft, gridTop + 21 * cellHeight, cellWidth, cellHeight,
                  smallStep, rightEdge, floor);

  // The explanation, level with the legend and to its left; its four lines
  // share one size, ending before the legend's boxes.
  const std::vector<std::string> explanation(chart.explanation, chart.explanation + 4);
  const int16_t explanationRoom = int16_t(legendLeft - ScaleW(5) - columnLeft);
  const std::vector<FittedLine> lines = FitSet(
      dc, explanation, std::vector<int16_t>(4, explanationRoom), smallStep, floor);
  int16_t lineTop = int16_t(gridTop + 21 * cellHeight);
  for (const FittedLine& line : lines)
    lineTop = int16_t(lineTop + smallStep * DrawFittedLine(dc, line, TextAlign::Left, columnLeft,
                                                             lineTop, smallStep, smallStep));
  return 1;
}

}  // namespace

int PaintTzolkinChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                      int16_t height) {
  return PaintKinChart(dc, forPrinter, x, y, width, height, TzolkinChart);
}

int PaintKinDaysChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                      int16_t height) {
  return PaintKinChart(dc, forPrinter, x, y, width, height, KinDaysChart);
}
