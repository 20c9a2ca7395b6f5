// SPDX-License-Identifier: GPL-3.0-or-later
// The wavespell chart: the 260-day count as 20 wavespells (columns) by 13
// tones (rows), each day a square holding its seal glyph, portal and core
// days shaded in two greys. Reference space 1050 x 800 (landscape). Kin index
// i sits in column i / 13 and in the row of its tone, i mod 13, and shows
// seal i mod 20.
#include "charts/chart_cells.h"
#include "charts/charts.h"
#include "draw/frame.h"
#include "draw/glyphs.h"
#include "engine/names.h"
#include "engine/app_settings.h"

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
const Color* WavespellGlyphColors(int forPrinter) {
  if (!forPrinter) return WindowGlyphColors;
  return AppSettings.Color ? WavespellPrintColors : SquareFills;
}

}  // namespace

int PaintWavespellChart(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                        int16_t height) {
  FitDrawingFrame(width, height, 1050, 800);
  const Color* glyphColors = WavespellGlyphColors(forPrinter);

  const int16_t gridLeft = x + ScaleX(235);
  const int16_t gridTop = y + ScaleY(100);
  const int16_t cellWidth = ScaleW(40);
  const int16_t cellHeight = ScaleH(40);
  const int16_t toneColumnLeft = x + ScaleX(25);
  const int16_t toneColumnRight = x + ScaleX(225);

  const ChartObjects objects(dc, SquareFills);
  const ChartStyleObjects& styles = objects.styles;

  const char* title = "The Wavespells of the Tzolk'in";
  dc.SelectObject(objects.titleFont);
  dc.TextOut(x + ScaleX(525) - TextWidth(dc, title) / 2, gridTop - ScaleH(75), title);
  dc.SelectObject(objects.nameFont);

  for (int kin = 0; kin < 260; ++kin) {
    const int style = ChartCellStyle(kin);
    SelectChartStyle(dc, styles, style);
    const int16_t left = gridLeft + (kin / 13) * cellWidth;
    const int16_t top = gridTop + (kin % 13) * cellHeight;
    dc.Rectangle(left, top, left + cellWidth, top + cellHeight);
    DrawSealGlyph(dc, left + ScaleW(2), top + ScaleH(2), cellWidth - ScaleW(4),
                  cellHeight - ScaleH(4), kin % 20, glyphColors[style]);
  }

  SelectChartStyle(dc, styles, 0);
  dc.SetTextColor(Black);

  // The tone column: one white box per row spanning the name and, in its
  // last cell-width, the tone glyph.
  const RowLabels names = FitRowLabels(dc, forPrinter, ToneNames, 13);
  for (int tone = 0; tone < 13; ++tone) {
    const int16_t rowTop = gridTop + tone * cellHeight;
    dc.Rectangle(toneColumnLeft, rowTop, toneColumnRight, rowTop + cellHeight);
    DrawRowLabel(dc, toneColumnRight - cellWidth, rowTop, names, tone);
    DrawToneGlyph(dc, toneColumnRight - cellWidth + ScaleW(2), rowTop + ScaleH(11),
                  cellWidth - ScaleW(4), cellHeight - ScaleH(27), tone);
  }

  // The legend in grid column 11, after one empty row below the grid.
  dc.SelectObject(objects.smallFont);
  const int16_t smallHeight = ScaleH(18);
  DrawChartLegend(dc, styles, gridLeft + 11 * cellWidth, gridTop + 14 * cellHeight, cellWidth,
                  cellHeight, MakeChartText(dc, forPrinter, smallHeight, ScaleW(5)),
                  int16_t(x + width - TextClearance(dc, forPrinter, smallHeight, ScaleW(2))));
  return 1;
}
