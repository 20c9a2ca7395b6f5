// The Normal and Advanced views of the current date, on the 320 x 381
// reference page, for the window and for printed pages.
#include "draw/views.h"

#include <algorithm>
#include <cstdio>

#include "draw/frame.h"
#include "draw/glyphs.h"
#include "engine/names.h"
#include "engine/oracle.h"

bool GlyphOnlyView = false;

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

// The tone, seal and guide glyphs of the current date, the seal and guide
// in the colour table's entry for the date's colour (the guide always shares
// the seal's colour).
void DrawDateGlyphs(Dc& dc, int16_t x, int16_t y, const ViewGlyphs& g, const Color* table) {
  const MayanDate& m = CurrentMayan;
  DrawToneGlyph(dc, int16_t(x + ScaleX(g.tone.x)), int16_t(y + ScaleY(g.tone.y)), ScaleW(g.tone.w),
                ScaleH(g.tone.h), m.tone);
  DrawSealGlyph(dc, int16_t(x + ScaleX(g.seal.x)), int16_t(y + ScaleY(g.seal.y)), ScaleW(g.seal.w),
                ScaleH(g.seal.h), m.seal, table[m.color]);
  DrawSealGlyph(dc, int16_t(x + ScaleX(g.guide.x)), int16_t(y + ScaleY(g.guide.y)),
                ScaleW(g.guide.w), ScaleH(g.guide.h), m.guide, table[m.color]);
}

// The window's glyph-only picture: the seal glyph alone in a square of the
// smaller side less 10, at the device point (5, 5) whatever the target.
void DrawGlyphOnly(Dc& dc, int16_t width, int16_t height) {
  int16_t size = int16_t(std::min(width, height) - 10);
  DrawSealGlyph(dc, 5, 5, size, size, CurrentMayan.seal, SealColors[CurrentMayan.seal % 4]);
}

void OracleLineCentred(Dc& dc, int16_t x, int16_t top, int line) {
  char text[OracleLineBuffer];
  GetOracleLine(text, sizeof text, line);
  TextOutCentred(dc, x, top, text);
}

// "Kin : %d%s": the kin number and its mark.
void FormatKinLabel(char* text, std::size_t size) {
  std::snprintf(text, size, "Kin : %d%s", CurrentMayan.kin + 1, KinMark());
}

void TextLeft(Dc& dc, int16_t x, int16_t top, int16_t referenceX, const char* text) {
  dc.TextOut(int16_t(x + ScaleX(referenceX)), top, text);
}

}  // namespace

int PaintNormalView(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width, int16_t height) {
  const Color* table = SelectColorTable(forPrinter);
  FitDrawingFrame(width, height, ViewWidth, ViewHeight);
  if (GlyphOnlyView && forPrinter == 0) {
    DrawGlyphOnly(dc, width, height);
    return 1;
  }

  const int16_t lineHeight = ScaleH(15);
  HGdiObj font = CreateArialBold(lineHeight);
  HGdiObj oldFont = dc.SelectObject(font);

  OracleLineCentred(dc, x, int16_t(y + ScaleY(10)), LineNames);
  OracleLineCentred(dc, x, int16_t(y + ScaleY(28)), LineMoonDay);
  char kinLabel[OracleLineBuffer];
  FormatKinLabel(kinLabel, sizeof kinLabel);
  TextLeft(dc, x, int16_t(y + ScaleY(105)), 215, kinLabel);
  int16_t top = int16_t(y + ScaleY(250));
  for (int line = LineSentence1; line <= LinePortal; ++line) {
    OracleLineCentred(dc, x, top, line);
    top = int16_t(top + lineHeight);
  }
  OracleLineCentred(dc, x, int16_t(y + ScaleY(361)), LineGregorian);

  static constexpr ViewGlyphs Glyphs = {{45, 58, 110, 39}, {35, 105, 130, 130}, {205, 155, 80, 80}};
  DrawDateGlyphs(dc, x, y, Glyphs, table);

  dc.SelectObject(oldFont);
  DeleteObject(font);
  return 1;
}

int PaintAdvancedView(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                      int16_t height) {
  const Color* table = SelectColorTable(forPrinter);
  FitDrawingFrame(width, height, ViewWidth, ViewHeight);
  if (GlyphOnlyView && forPrinter == 0) {
    DrawGlyphOnly(dc, width, height);
    return 1;
  }

  const int16_t lineHeight = ScaleH(16);
  HGdiObj font = CreateArialBold(lineHeight);
  HGdiObj oldFont = dc.SelectObject(font);
  const MayanDate& m = CurrentMayan;

  OracleLineCentred(dc, x, int16_t(y + ScaleY(10)), LineMoonWeekday);
  OracleLineCentred(dc, x, int16_t(y + ScaleY(28)), LineNames);

  // Seven labels one line apart: three beside the seal glyph, four to the
  // right of the guide glyph.
  char labels[7][OracleLineBuffer];
  std::snprintf(labels[0], sizeof labels[0], "Castle : %s", CastleNames[m.castle]);
  std::snprintf(labels[1], sizeof labels[1], "Wavespell : %s", SealNames[m.waveSeal]);
  std::snprintf(labels[2], sizeof labels[2], "Harmonic : %s", ToneNames[m.harmonicTone]);
  std::snprintf(labels[3], sizeof labels[3], "%s", CellNames[m.cell]);
  FormatKinLabel(labels[4], sizeof labels[4]);
  std::snprintf(labels[5], sizeof labels[5], "Number: %d", m.tone + 1);
  std::snprintf(labels[6], sizeof labels[6], "Sun: %s", MayaDayNames[m.seal]);
  int16_t top = int16_t(y + ScaleY(84));
  for (int k = 0; k < 7; ++k) {
    TextLeft(dc, x, top, k < 3 ? 140 : 207, labels[k]);
    top = int16_t(top + lineHeight);
  }

  top = int16_t(y + ScaleY(230));
  for (int line = LineSentence1; line <= LinePortal; ++line) {
    OracleLineCentred(dc, x, top, line);
    top = int16_t(top + lineHeight);
  }
  OracleLineCentred(dc, x, int16_t(y + ScaleY(361)), LineGregorian);

  static constexpr ViewGlyphs Glyphs = {{30, 63, 80, 29}, {20, 100, 100, 100}, {140, 150, 50, 50}};
  DrawDateGlyphs(dc, x, y, Glyphs, table);

  dc.SelectObject(oldFont);
  DeleteObject(font);
  return 1;
}

int PaintFullSizeGlyphPage(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                           int16_t height) {
  const Color* table = SelectColorTable(forPrinter);
  FitDrawingFrame(width, height, 320, 320);
  DrawSealGlyph(dc, int16_t(x + ScaleX(5)), int16_t(y + ScaleY(5)), ScaleW(310), ScaleH(310),
                CurrentMayan.seal, table[CurrentMayan.color]);
  return 1;
}

int PaintGalacticSignaturePage(Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
                               int16_t height) {
  const Color* table = SelectColorTable(forPrinter);
  FitDrawingFrame(width, height, ViewWidth, ViewHeight);
  HGdiObj font = CreateArialBold(ScaleH(22));
  HGdiObj oldFont = dc.SelectObject(font);

  OracleLineCentred(dc, x, int16_t(y + ScaleY(60)), LineNames);
  // The seal and guide glyphs end on the same line, reference y 340.
  static constexpr ViewGlyphs Glyphs = {
      {28, 95, 144, 50}, {10, 160, 180, 180}, {220, 250, 90, 90}};
  DrawDateGlyphs(dc, x, y, Glyphs, table);

  dc.SelectObject(oldFont);
  DeleteObject(font);
  return 1;
}
