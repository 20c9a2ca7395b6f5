// SPDX-License-Identifier: GPL-3.0-or-later
// The wavespell chart: the 260-day count as 20 wavespells (columns) by 13
// tones (rows), each day a square holding its seal glyph, portal and core
// days shaded in two greys. Reference space 1050 x 800 (landscape). Kin index
// i sits in column i / 13 and in the row of its tone, i mod 13, and shows
// seal i mod 20.
#include <algorithm>

#include "charts/chart_cells.h"
#include "charts/charts.h"
#include "draw/frame.h"
#include "draw/glyphs.h"
#include "engine/names.h"

const Color WavespellPrintColors[6] = {
    Rgb(255, 64, 64),   Rgb(255, 255, 255), Rgb(96, 96, 255),
    Rgb(255, 255, 64),  Rgb(128, 128, 128), Rgb(192, 192, 192),
};

namespace {

constexpr Color White = Rgb(255, 255, 255);
constexpr Color Black = Rgb(0, 0, 0);
constexpr Color MidGrey = Rgb(128, 128, 128);
constexpr Color LightGrey = Rgb(192, 192, 192);

// Square fills by style; the same on every device and in every colour mode.
constexpr Color SquareFills[ChartStyleCount] = {White, White, White, White, MidGrey, LightGrey};
// Glyph colours in the window. Black and white printing uses SquareFills, so
// a portal or core glyph takes the grey of its own square.
constexpr Color WindowGlyphColors[ChartStyleCount] = {
    Rgb(255, 0, 0), Rgb(255, 255, 255), Rgb(0, 0, 255), Rgb(255, 255, 0), MidGrey, LightGrey};

// The glyph colours by style: the window's, the fixed colour-printing table
// (the settings' Print Colors do not apply), or the square fills.
const Color* WavespellGlyphColors(const PaintContext& pc) {
  if (!pc.forPrinter) return WindowGlyphColors;
  return pc.options.color ? WavespellPrintColors : SquareFills;
}

}  // namespace

int PaintWavespellChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height) {
  Dc& dc = pc.dc;
  const int forPrinter = pc.forPrinter;
  const FrameSaver frame = FitFrame(pc, width, height, 1050, 800);
  const Color* glyphColors = WavespellGlyphColors(pc);

  const int16_t gridLeft = x + pc.ScaleX(235);
  const int16_t gridTop = y + pc.ScaleY(100);
  const int16_t cellWidth = pc.ScaleW(40);
  const int16_t cellHeight = pc.ScaleH(40);
  const int16_t toneColumnLeft = x + pc.ScaleX(25);
  const int16_t toneColumnRight = x + pc.ScaleX(225);

  const ChartObjects objects(pc, SquareFills);
  const ChartStyleObjects& styles = objects.styles;

  const char* title = "The Wavespells of the Tzolk'in";
  dc.SelectObject(objects.titleFont);
  dc.TextOut(x + pc.ScaleX(525) - TextWidth(dc, title) / 2, gridTop - pc.ScaleH(75), title);
  dc.SelectObject(objects.nameFont);

  for (int kin = 0; kin < 260; ++kin) {
    const int style = ChartCellStyle(kin);
    SelectChartStyle(dc, styles, style);
    const int16_t left = gridLeft + (kin / 13) * cellWidth;
    const int16_t top = gridTop + (kin % 13) * cellHeight;
    dc.Rectangle(left, top, left + cellWidth, top + cellHeight);
    DrawSealGlyph(dc, left + pc.ScaleW(2), top + pc.ScaleH(2), cellWidth - pc.ScaleW(4),
                  cellHeight - pc.ScaleH(4), kin % 20, glyphColors[style]);
  }

  SelectChartStyle(dc, styles, 0);
  dc.SetTextColor(Black);

  // The tone column: one white box per row spanning the name and, in its
  // last cell-width, the tone glyph.
  // The boxes may grow into the 25 units left of them, short of the
  // clearance from the target's edge.
  const RowLabels names =
      FitRowLabels(pc, ToneNames, 13,
                   int16_t(toneColumnLeft - x - TextClearance(dc, pc.forPrinter, 0, pc.ScaleW(2))));
  // The tone glyph keeps the drawing's clearance (2 units, 1 mm on paper)
  // from the box's side, past its one-unit outline, and its proportions: a
  // glyph narrowed for it is as much lower, about the same middle.
  const int16_t toneInset = int16_t(TextClearance(dc, pc.forPrinter, 0, pc.ScaleW(2)) + 1);
  const int16_t toneWidth = int16_t(cellWidth - 2 * toneInset);
  const int16_t fullHeight = int16_t(cellHeight - pc.ScaleH(27));
  const int16_t toneHeight =
      int16_t(MulDiv(fullHeight, toneWidth, std::max(1, cellWidth - pc.ScaleW(4))));
  for (int tone = 0; tone < 13; ++tone) {
    const int16_t rowTop = gridTop + tone * cellHeight;
    dc.Rectangle(toneColumnLeft - names.widen, rowTop, toneColumnRight, rowTop + cellHeight);
    DrawRowLabel(pc, toneColumnRight - cellWidth, rowTop, names, tone);
    DrawToneGlyph(dc, toneColumnRight - cellWidth + toneInset,
                  rowTop + pc.ScaleH(11) + (fullHeight - toneHeight) / 2, toneWidth, toneHeight,
                  tone);
  }

  // The legend in grid column 11, after one empty row below the grid.
  dc.SelectObject(objects.smallFont);
  const int16_t smallHeight = pc.ScaleH(18);
  DrawChartLegend(pc, styles, gridLeft + 11 * cellWidth, gridTop + 14 * cellHeight, cellWidth,
                  cellHeight, MakeChartText(pc, smallHeight, pc.ScaleW(5)),
                  int16_t(x + width - TextClearance(dc, forPrinter, smallHeight, pc.ScaleW(2))));
  return 1;
}
