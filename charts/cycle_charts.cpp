// SPDX-License-Identifier: GPL-3.0-or-later
// The two cycles of the 260-day count as small charts: the 20-day solar cycle
// (the seal glyphs with their names, 4 rows of 5) and the 13-day galactic
// cycle (the tone glyphs with their names, 3 rows of 5, the last holding 3).
// One drawing; a table gives what differs.
#include <string>
#include <vector>

#include "charts/charts.h"
#include "draw/frame.h"
#include "draw/glyphs.h"
#include "engine/names.h"

namespace {

struct CycleChart {
  int16_t referenceWidth, referenceHeight;
  const char* title;
  int items;                 // drawn as item = 5 * row + col, 0 .. items - 1
  int rows;
  int16_t rowPitch;          // reference units from one row's glyph top to the next
  int16_t glyphHeight;       // the glyph box is 100 wide
  const char* const* names;  // by item
  bool sealGlyphs;           // seal glyphs in the seal's colour, else tone glyphs
};

const CycleChart SolarCycle = {
    580, 560, "The 20 Day Solar Cycle of the Zentrik Calendar", 20, 4, 140, 100, SealNames, true,
};

const CycleChart GalacticCycle = {
    580, 248, "The 13 Day Galactic Cycle of the Zentrik Calendar", 13, 3, 76, 36, ToneNames, false,
};

constexpr int Columns = 5;
constexpr int16_t ColumnPitch = 120;
constexpr int16_t GlyphWidth = 100;
constexpr int16_t FontHeight = 25;
constexpr int16_t TitleRise = 50;  // the title's top above the frame's top
// A name may take the column pitch less a small gap to its neighbour.
constexpr int16_t NameRoom = ColumnPitch - 6;

int PaintCycleChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height,
                    const CycleChart& chart) {
  Dc& dc = pc.dc;
  const int forPrinter = pc.forPrinter;
  const FrameSaver frame = FitFrame(pc, width, height, chart.referenceWidth, chart.referenceHeight);
  const Color* glyphColors = chart.sealGlyphs ? SelectColorTable(pc) : nullptr;

  const SelectedObject font(dc, CreateArialBold(pc.ScaleH(FontHeight)));
  dc.SetBkMode(BkMode::Transparent);

  const int16_t fontHeight = pc.ScaleH(FontHeight);
  const int16_t floor = TextFloor(dc, forPrinter);
  // The title is centred over the frame; it keeps the clearance (at least 2
  // units) from the target's sides.
  const int16_t edge = TextClearance(dc, forPrinter, fontHeight, pc.ScaleW(2));
  const FittedLine title =
      FitLine(dc, chart.title, fontHeight, int16_t(width - 2 * edge - 1), floor);
  // A name stands under its glyph, the clearance below the glyph's box, so
  // that it keeps off the glyph's frame or lowest bar.
  const int16_t nameGap = TextClearance(dc, forPrinter, fontHeight, 0);
  DrawFittedLine(pc, title, TextAlign::Centred, x, y + pc.ScaleY(0) - pc.ScaleH(TitleRise),
                 title.height, fontHeight);

  // The names stand as a set: one size for all, the one the widest needs.
  const std::vector<std::string> names(chart.names, chart.names + chart.items);
  const std::vector<FittedLine> labels =
      FitSet(dc, names, std::vector<int16_t>(names.size(), pc.ScaleW(NameRoom)), fontHeight, floor);
  // Names that had to be wrapped hang from their place below the glyph, so
  // that their last line keeps off the row below; names on one line keep
  // their line's middle.
  bool wrapped = false;
  for (const FittedLine& label : labels) wrapped = wrapped || label.lines.size() > 1;
  const int16_t hang = wrapped ? int16_t((fontHeight - labels.front().height) / 2) : int16_t(0);

  for (int row = 0; row < chart.rows; ++row) {
    for (int col = 0; col < Columns; ++col) {
      const int item = Columns * row + col;
      if (item >= chart.items) continue;
      const int16_t left = x + pc.ScaleX(ColumnPitch * col);
      const int16_t top = y + pc.ScaleY(chart.rowPitch * row);
      if (chart.sealGlyphs)
        DrawSealGlyph(dc, left, top, pc.ScaleW(GlyphWidth), pc.ScaleH(chart.glyphHeight), item,
                      glyphColors[item % 4]);
      else
        DrawToneGlyph(dc, left, top, pc.ScaleW(GlyphWidth), pc.ScaleH(chart.glyphHeight), item);
      DrawFittedLine(pc, labels[item], TextAlign::CentredOn,
                     int16_t(left + pc.ScaleW(GlyphWidth / 2)),
                     int16_t(top + pc.ScaleH(chart.glyphHeight) + nameGap - hang),
                     labels[item].height,
                     fontHeight);
    }
  }
  return 1;
}

}  // namespace

int PaintSolarCycleChart(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height) {
  return PaintCycleChart(pc, x, y, width, height, SolarCycle);
}

int PaintGalacticCycleChart(PaintContext& pc, int16_t x, int16_t y, int16_t width,
                            int16_t height) {
  return PaintCycleChart(pc, x, y, width, height, GalacticCycle);
}
