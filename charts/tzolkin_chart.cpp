// SPDX-License-Identifier: GPL-3.0-or-later
// The two 13 x 20 charts of the 260-day count: the Sacred Tzolk'in chart
// (each square numbered by its place in the 13-day galactic cycle) and the
// Kin Days chart (each square numbered 1..260). One drawing; the variants
// differ only in the title, the numbering and its font, and the explanation.
// Reference space 800 x 1050. Kin index i sits in column i / 20 and in the
// row of its seal, i mod 20.
#include <algorithm>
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

int PaintKinChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height,
                  const KinChartVariant& chart) {
  Dc& dc = pc.dc;
  const int forPrinter = pc.forPrinter;
  const FrameSaver frame = FitFrame(pc, width, height, 800, 1050);
  const Color* glyphColors = SelectColorTable(pc);

  const int16_t gridLeft = x + pc.ScaleX(250);
  const int16_t gridTop = y + pc.ScaleY(100);
  const int16_t cellWidth = pc.ScaleW(40);
  const int16_t cellHeight = pc.ScaleH(40);
  const int16_t columnLeft = x + pc.ScaleX(40);
  const int16_t columnRight = x + pc.ScaleX(240);
  const int16_t smallStep = pc.ScaleH(18);

  const ChartObjects objects(pc, SquareFills);
  const ChartStyleObjects& styles = objects.styles;

  // What text keeps from the target's edges (at least 2 units) and from
  // the rules around it.
  const int16_t titleHeight = pc.ScaleH(50);
  const ChartText titleText = MakeChartText(pc, titleHeight, pc.ScaleW(2));
  const ChartText smallText = MakeChartText(pc, smallStep, pc.ScaleW(5));
  const int16_t rightEdge =
      int16_t(x + width - TextClearance(dc, forPrinter, smallStep, pc.ScaleW(2)));
  dc.SelectObject(objects.titleFont);
  const FittedLine title = FitLine(dc, chart.title, titleHeight,
                                   int16_t(width - 2 * titleText.clearance - 1), titleText.floor);
  DrawFittedLine(pc, title, TextAlign::CentredOn, int16_t(x + pc.ScaleX(400)),
                 int16_t(gridTop - pc.ScaleH(75)), title.height, titleHeight);

  HGdiObj squareFont =
      chart.squareFont == SquareFont::Small ? objects.smallFont : objects.nameFont;
  dc.SelectObject(squareFont);

  // The numbers stand as one set: one size for all, the largest at which
  // every number keeps the clearance from both sides of its square.
  const int16_t numberHeight = chart.squareFont == SquareFont::Small ? smallStep : pc.ScaleH(25);
  const ChartText numberText = MakeChartText(pc, numberHeight, 0);
  std::vector<std::string> numbers;
  for (int kin = 0; kin < 260; ++kin) numbers.push_back(std::to_string(chart.number(kin)));
  const int16_t numberRoom = int16_t(cellWidth - 2 * numberText.clearance);
  int16_t fittedHeight =
      FitSet(dc, numbers, std::vector<int16_t>(260, numberRoom), numberHeight, numberText.floor)
          .front()
          .height;
  // Where the widest number does not keep its clearance even at the floor
  // (small squares), the numbers stay at the floor as long as they fit inside
  // their squares' outlines: a number near its square's sides still reads,
  // one below the floor does not.
  if (fittedHeight < numberText.floor) {
    const ScopedTextFont atFloor(dc, numberText.floor, numberHeight);
    int16_t widest = 0;
    for (const std::string& number : numbers) widest = std::max(widest, TextWidth(dc, number));
    if (widest <= cellWidth - 4) fittedHeight = numberText.floor;
  }
  // A shrunk number keeps its line's middle.
  const int16_t numberTop = int16_t(pc.ScaleH(chart.numberTop) + (numberHeight - fittedHeight) / 2);
  {
    const ScopedTextFont fittedNumbers(dc, fittedHeight, numberHeight);
    for (int kin = 0; kin < 260; ++kin) {
      const int style = ChartCellStyle(kin);
      SelectChartStyle(dc, styles, style);
      dc.SetTextColor(NumberColors[style]);
      const int16_t left = gridLeft + (kin / 20) * cellWidth;
      const int16_t top = gridTop + (kin % 20) * cellHeight;
      dc.Rectangle(left, top, left + cellWidth, top + cellHeight);
      const std::string& number = numbers[kin];
      dc.TextOut(left + (cellWidth - TextWidth(dc, number)) / 2, top + numberTop, number);
    }
  }

  SelectChartStyle(dc, styles, 0);
  dc.SetTextColor(Black);
  if (squareFont != objects.nameFont) dc.SelectObject(objects.nameFont);

  // The seal column: a white name box, then the seal's glyph in the last
  // cell-width before the grid. The names share one size.
  // The boxes may grow into the 40 units left of them, short of the
  // clearance from the target's edge.
  const RowLabels names =
      FitRowLabels(pc, SealNames, 20,
                   int16_t(columnLeft - x - TextClearance(dc, forPrinter, 0, pc.ScaleW(2))));
  for (int seal = 0; seal < 20; ++seal) {
    const int16_t rowTop = gridTop + seal * cellHeight;
    dc.Rectangle(columnLeft - names.widen, rowTop, columnRight - cellWidth, rowTop + cellHeight);
    DrawRowLabel(pc, columnRight - cellWidth, rowTop, names, seal);
    DrawSealGlyph(dc, columnRight - cellWidth + pc.ScaleW(2), rowTop + pc.ScaleH(2),
                  cellWidth - pc.ScaleW(4), cellHeight - pc.ScaleH(4), seal, glyphColors[seal % 4]);
  }

  // The legend in grid column 6, after one empty row below the grid.
  dc.SelectObject(objects.smallFont);
  const int16_t legendLeft = int16_t(gridLeft + 6 * cellWidth);
  DrawChartLegend(pc, styles, legendLeft, gridTop + 21 * cellHeight, cellWidth, cellHeight,
                  smallText, rightEdge);

  // The explanation, level with the legend and to its left; its four lines
  // share one size, ending the clearance before the legend's boxes.
  const std::vector<std::string> explanation(chart.explanation, chart.explanation + 4);
  const int16_t explanationRoom = int16_t(legendLeft - smallText.clearance - columnLeft);
  const std::vector<FittedLine> lines = FitSet(
      dc, explanation, std::vector<int16_t>(4, explanationRoom), smallStep, smallText.floor);
  int16_t lineTop = int16_t(gridTop + 21 * cellHeight);
  for (const FittedLine& line : lines)
    lineTop = int16_t(lineTop + smallStep * DrawFittedLine(pc, line, TextAlign::Left, columnLeft,
                                                             lineTop, smallStep, smallStep));
  return 1;
}

}  // namespace

int PaintTzolkinChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height) {
  return PaintKinChart(pc, x, y, width, height, TzolkinChart);
}

int PaintKinDaysChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height) {
  return PaintKinChart(pc, x, y, width, height, KinDaysChart);
}
