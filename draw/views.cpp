// SPDX-License-Identifier: GPL-3.0-or-later
// The Normal and Advanced views and the full-size pages of a day, on their
// reference pages, for the window and for printed pages.
#include "draw/views.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "draw/glyphs.h"
#include "engine/names.h"
#include "engine/oracle.h"

namespace {

constexpr int16_t ViewWidth = 320;
constexpr int16_t ViewHeight = 381;

// Where one view puts its glyphs, in reference units: left, top, width, height.
struct GlyphBox {
  int16_t x, y, w, h;
};
struct ViewGlyphs {
  GlyphBox tone, seal, guide;
};

// The tone, seal and guide glyphs of the record, the seal and guide in the
// colour table's entry for the record's colour (the guide always shares the
// seal's colour).
void DrawDateGlyphs(PaintContext& pc, const MayanDate& m, int16_t x, int16_t y,
                    const ViewGlyphs& g, const Color* table) {
  Dc& dc = pc.dc;
  DrawToneGlyph(dc, int16_t(x + pc.ScaleX(g.tone.x)), int16_t(y + pc.ScaleY(g.tone.y)), pc.ScaleW(g.tone.w),
                pc.ScaleH(g.tone.h), m.tone);
  DrawSealGlyph(dc, int16_t(x + pc.ScaleX(g.seal.x)), int16_t(y + pc.ScaleY(g.seal.y)), pc.ScaleW(g.seal.w),
                pc.ScaleH(g.seal.h), m.seal, table[m.color]);
  DrawSealGlyph(dc, int16_t(x + pc.ScaleX(g.guide.x)), int16_t(y + pc.ScaleY(g.guide.y)),
                pc.ScaleW(g.guide.w), pc.ScaleH(g.guide.h), m.guide, table[m.color]);
}

// The window's glyph-only picture: the seal glyph alone, its ink (the
// frame's stroke included) in a square of the smaller side less 10, centred
// in the client area whatever the target's origin, so that the frame keeps
// at least 5 pixels from the client area's edges (the menu bar, the
// window's sides) and as much above as below, left as right.
void DrawGlyphOnly(Dc& dc, const MayanDate& m, int16_t width, int16_t height) {
  const int16_t ink = int16_t(std::min(width, height) - 10);
  const int16_t box = SealBoxWithin(ink);
  const int16_t inset = int16_t((ink - box + 1) / 2);
  DrawSealGlyph(dc, int16_t((width - ink) / 2 + inset), int16_t((height - ink) / 2 + inset), box,
                box, m.seal, SealColors[m.seal % 4]);
}

// Where a view's text may go: the target's width less a margin on each
// side, so that no line comes near a cell's frame (on paper 2 reference
// units, in the window the view's own margin, and never less than
// TextClearance); a centred line has the same room on both sides of the
// frame's middle.
struct TextRoom {
  PaintContext& pc;   // what it is drawn with
  const Day& day;     // what is drawn
  int16_t x, width;   // the painter's target
  int16_t height;     // the view font's cell height
  int16_t floor;      // TextFloor
  int16_t margin;     // what text keeps from the target's sides
  ViewSheet* sheet;   // the sheet the view is on; null: a view alone
  int16_t Centred() const { return int16_t(width - 2 * margin - 1); }
  int16_t RightOf(int16_t referenceX) const {
    return int16_t(width - margin - pc.ScaleX(referenceX));
  }
  bool Measuring() const { return sheet != nullptr && !sheet->drawing; }
};

TextRoom MakeTextRoom(PaintContext& pc, const Day& day, int16_t x, int16_t width, int16_t height,
                      ViewSheet* sheet = nullptr, int16_t windowMargin = 2) {
  const int16_t margin = pc.forPrinter != 0 ? pc.ScaleW(2) : pc.ScaleW(windowMargin);
  return {pc,     day, x, width, height, TextFloor(pc.dc, pc.forPrinter),
          TextClearance(pc.dc, pc.forPrinter, height, margin), sheet};
}

// The lines of one role (a set: FitSet) in the room's font: as the view fits
// them alone, or at the size of the role on the room's sheet, which a
// measuring pass lowers to what this view needs.
std::vector<FittedLine> FitRole(const TextRoom& room, int16_t ViewSheet::*role,
                                const std::vector<std::string>& texts,
                                const std::vector<int16_t>& rooms) {
  Dc& dc = room.pc.dc;
  std::vector<FittedLine> lines = FitSet(dc, texts, rooms, room.height, room.floor);
  if (room.sheet == nullptr || lines.empty()) return lines;
  int16_t& size = room.sheet->*role;
  if (!room.sheet->drawing) {
    size = size == 0 ? lines.front().height : std::min(size, lines.front().height);
    return lines;
  }
  if (size != lines.front().height)
    for (std::size_t i = 0; i < lines.size(); ++i)
      lines[i] = FitLineAt(dc, texts[i], size, room.height, rooms[i]);
  return lines;
}

// A centred line of one role fitted into the room; returns the lines it took
// (none drawn while measuring).
int CentredLine(const TextRoom& room, int16_t top, int16_t step, const std::string& text,
                int16_t ViewSheet::*role) {
  const FittedLine fitted = FitRole(room, role, {text}, {room.Centred()}).front();
  if (room.Measuring()) return int(fitted.lines.size());
  return DrawFittedLine(room.pc, fitted, TextAlign::Centred, room.x, top, step, room.height);
}

// Centred lines that read as one block, one step apart from top: they share
// one size (FitSet), and a wrapped line moves the ones after it down.
void CentredBlock(const TextRoom& room, int16_t top, int16_t step,
                  const std::vector<std::string>& texts) {
  const std::vector<FittedLine> block = FitRole(
      room, &ViewSheet::sentences, texts, std::vector<int16_t>(texts.size(), room.Centred()));
  if (room.Measuring()) return;
  for (const FittedLine& line : block)
    top = int16_t(top + step * DrawFittedLine(room.pc, line, TextAlign::Centred, room.x, top,
                                              step, room.height));
}

// The day's oracle lines from..to as one block.
void CentredOracleLines(const TextRoom& room, int16_t top, int16_t step, int from, int to) {
  std::vector<std::string> texts;
  for (int line = from; line <= to; ++line) texts.push_back(DayLineText(room.day, line));
  CentredBlock(room, top, step, texts);
}

// "Kin : %d%s": the kin number and its mark.
void FormatKinLabel(char* text, std::size_t size, const MayanDate& m) {
  std::snprintf(text, size, "Kin : %d%s", m.kin + 1, KinMarkOf(m));
}

// The Normal view's middle: the kin label right of the seal glyph.
void DrawKinLabel(const TextRoom& room, int16_t y) {
  PaintContext& pc = room.pc;
  char kinLabel[OracleLineBuffer];
  FormatKinLabel(kinLabel, sizeof kinLabel, room.day.record);
  const FittedLine label =
      FitRole(room, &ViewSheet::middle, {kinLabel}, {room.RightOf(215)}).front();
  if (room.Measuring()) return;
  DrawFittedLine(pc, label, TextAlign::Left, int16_t(room.x + pc.ScaleX(215)),
                 int16_t(y + pc.ScaleY(105)), room.height, room.height);
}

// The Advanced view's middle: seven labels one line apart, three beside the
// seal glyph, four to the right of the guide glyph. They read as one column,
// so they share one size: the one the tightest of them needs. A label that
// cannot fit even at the floor is wrapped, and the labels below it move down
// a line: the column has two spare lines above the sentences. A line of the
// first three that would come nearer the guide glyph's top than the margin
// moves right of the glyph.
void DrawCycleLabels(const TextRoom& room, int16_t y) {
  PaintContext& pc = room.pc;
  Dc& dc = pc.dc;
  const int16_t x = room.x;
  const int16_t lineHeight = room.height;
  const std::vector<std::string> labels = AdvancedViewLabels(room.day.record);
  constexpr int16_t BesideSeal = 140, BesideGuide = 207, GuideTop = 150, GuideRight = 190;
  auto labelX = [](std::size_t k) -> int16_t { return k < 3 ? BesideSeal : BesideGuide; };
  std::vector<int16_t> rooms;
  for (std::size_t k = 0; k < labels.size(); ++k) rooms.push_back(room.RightOf(labelX(k)));
  const std::vector<FittedLine> column = FitRole(room, &ViewSheet::middle, labels, rooms);
  if (room.Measuring()) return;
  int16_t top = int16_t(y + pc.ScaleY(84));
  bool belowGuide = false;  // a line has moved right of the guide glyph
  for (std::size_t k = 0; k < column.size(); ++k) {
    ScopedTextFont font(dc, column[k].height, lineHeight);
    const int16_t drop = int16_t((lineHeight - column[k].height) / 2);
    for (const std::string& line : column[k].lines) {
      belowGuide = belowGuide || top + lineHeight + room.margin > y + pc.ScaleY(GuideTop);
      int16_t left = int16_t(x + pc.ScaleX(k < 3 && !belowGuide ? BesideSeal : BesideGuide));
      // A line of the first three moved right of the guide glyph was fitted
      // for the wider room beside the seal: it moves left as far as it must
      // to keep its clearance, but not onto the guide glyph.
      // Wider than even that, it is wrapped there at its size.
      if (k < 3 && belowGuide) {
        const int16_t end = int16_t(x + room.width - room.margin);
        const int16_t least = int16_t(x + pc.ScaleX(GuideRight) + room.margin);
        const FittedLine there =
            FitLine(dc, line, column[k].height, int16_t(end - least), column[k].height);
        for (const std::string& piece : there.lines) {
          dc.TextOut(std::max(least, std::min<int16_t>(left, int16_t(end - TextWidth(dc, piece)))),
                     int16_t(top + drop), piece);
          top = int16_t(top + lineHeight);
        }
        continue;
      }
      dc.TextOut(left, int16_t(top + drop), line);
      top = int16_t(top + lineHeight);
    }
  }
}

// What the Normal and Advanced views differ in; the rest of their page is
// one drawing. Reference units.
struct DateView {
  int16_t lineHeight;                // the font's cell height and the line step
  OracleLine firstLine, secondLine;  // centred at y 10 and 28
  void (*middle)(const TextRoom& room, int16_t y);  // beside the glyphs
  int16_t sentencesTop;              // the sentences, then the date at y 361
  ViewGlyphs glyphs;
  // What the text keeps from the window's sides: the Advanced view's larger
  // font would set its longest sentences 5 pixels from them; it keeps the
  // room the Normal view's longest sentences leave at that view's size.
  int16_t windowMargin;
};

constexpr DateView NormalView = {
    15, LineNames, LineMoonDay, DrawKinLabel, 250,
    {{45, 58, 110, 39}, {35, 105, 130, 130}, {205, 155, 80, 80}}, 2};
constexpr DateView AdvancedView = {
    16, LineMoonWeekday, LineNames, DrawCycleLabels, 230,
    {{30, 63, 80, 29}, {20, 100, 100, 100}, {140, 150, 50, 50}}, 15};

int PaintDateView(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                  int16_t height, const DateView& view, ViewSheet* sheet = nullptr) {
  Dc& dc = pc.dc;
  const Color* table = SelectColorTable(pc);
  const FrameSaver frame = FitFrame(pc, width, height, ViewWidth, ViewHeight);
  if (pc.options.glyphOnly && pc.forPrinter == 0) {
    DrawGlyphOnly(dc, day.record, width, height);
    return 1;
  }

  // A view drawn too small for the floor takes its lines at the floor.
  const int16_t lineHeight =
      std::max(pc.ScaleH(view.lineHeight), TextFloor(pc.dc, pc.forPrinter));
  const SelectedObject font(dc, CreateArialBold(lineHeight));

  const TextRoom room = MakeTextRoom(pc, day, x, width, lineHeight, sheet, view.windowMargin);
  // The two heading lines are a pair: one size for both.
  const std::vector<FittedLine> heading =
      FitRole(room, &ViewSheet::heading,
              {DayLineText(day, view.firstLine), DayLineText(day, view.secondLine)},
              {room.Centred(), room.Centred()});
  if (!room.Measuring()) {
    DrawFittedLine(pc, heading[0], TextAlign::Centred, x, int16_t(y + pc.ScaleY(10)), lineHeight,
                   lineHeight);
    DrawFittedLine(pc, heading[1], TextAlign::Centred, x, int16_t(y + pc.ScaleY(28)), lineHeight,
                   lineHeight);
  }
  view.middle(room, y);
  CentredOracleLines(room, int16_t(y + pc.ScaleY(view.sentencesTop)), lineHeight, LineSentence1,
                     LinePortal);
  // The date line keeps its clearance from the target's bottom edge, the
  // frame a grid cell has there: it rises from y 361 when it must.
  const int16_t bottomMargin = TextClearance(dc, pc.forPrinter, lineHeight, pc.ScaleW(2));
  const int16_t dateTop = int16_t(std::min<int>(y + pc.ScaleY(361),
                                                y + height - 1 - bottomMargin - lineHeight));
  CentredLine(room, dateTop, lineHeight, DayLineText(day, LineGregorian), &ViewSheet::date);
  if (room.Measuring()) return 1;
  DrawDateGlyphs(pc, day.record, x, y, view.glyphs, table);
  return 1;
}

}  // namespace

std::vector<std::string> AdvancedViewLabels(const MayanDate& m) {
  char text[OracleLineBuffer];
  std::vector<std::string> labels;
  std::snprintf(text, sizeof text, "Castle : %s", CastleNames[m.castle]);
  labels.emplace_back(text);
  std::snprintf(text, sizeof text, "Wavespell : %s", SealNames[m.waveSeal]);
  labels.emplace_back(text);
  std::snprintf(text, sizeof text, "Harmonic : %s", ToneNames[m.harmonicTone]);
  labels.emplace_back(text);
  labels.emplace_back(CellNames[m.cell]);
  FormatKinLabel(text, sizeof text, m);
  labels.emplace_back(text);
  std::snprintf(text, sizeof text, "Number: %d", m.tone + 1);
  labels.emplace_back(text);
  std::snprintf(text, sizeof text, "Sun: %s", MayaDayNames[m.seal]);
  labels.emplace_back(text);
  return labels;
}

int PaintNormalViewOnSheet(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                           int16_t height, ViewSheet& sheet) {
  return PaintDateView(day, pc, x, y, width, height, NormalView, &sheet);
}

int PaintAdvancedViewOnSheet(const Day& day, PaintContext& pc, int16_t x, int16_t y,
                             int16_t width, int16_t height, ViewSheet& sheet) {
  return PaintDateView(day, pc, x, y, width, height, AdvancedView, &sheet);
}

int PaintNormalView(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                    int16_t height) {
  return PaintDateView(day, pc, x, y, width, height, NormalView);
}

int PaintAdvancedView(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                      int16_t height) {
  return PaintDateView(day, pc, x, y, width, height, AdvancedView);
}

int PaintFullSizeGlyphPage(const Day& day, PaintContext& pc, int16_t x, int16_t y, int16_t width,
                           int16_t height) {
  const Color* table = SelectColorTable(pc);
  const FrameSaver frame = FitFrame(pc, width, height, 320, 320);
  DrawSealGlyph(pc.dc, int16_t(x + pc.ScaleX(5)), int16_t(y + pc.ScaleY(5)), pc.ScaleW(310),
                pc.ScaleH(310), day.record.seal, table[day.record.color]);
  return 1;
}

int PaintGalacticSignaturePage(const Day& day, PaintContext& pc, int16_t x, int16_t y,
                               int16_t width, int16_t height) {
  const Color* table = SelectColorTable(pc);
  const FrameSaver frame = FitFrame(pc, width, height, ViewWidth, ViewHeight);
  const int16_t titleHeight = std::max(pc.ScaleH(22), TextFloor(pc.dc, pc.forPrinter));
  const SelectedObject font(pc.dc, CreateArialBold(titleHeight));

  const TextRoom room = MakeTextRoom(pc, day, x, width, titleHeight);
  CentredLine(room, int16_t(y + pc.ScaleY(60)), titleHeight, DayLineText(day, LineNames),
              &ViewSheet::heading);
  // The seal and guide glyphs end on the same line, reference y 340.
  static constexpr ViewGlyphs Glyphs = {
      {28, 95, 144, 50}, {10, 160, 180, 180}, {220, 250, 90, 90}};
  DrawDateGlyphs(pc, day.record, x, y, Glyphs, table);
  return 1;
}
