// SPDX-License-Identifier: GPL-3.0-or-later
// The Normal and Advanced views, the full-size pages, the peace symbol and
// the animation frame on the recording backend.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw/glyphs.h"
#include "draw/views.h"
#include "engine/names.h"
#include "tests/draw_fixture.h"

namespace {

using ViewTest = DrawTest;

constexpr Color Black = Rgb(0, 0, 0);
constexpr Color White = Rgb(255, 255, 255);
constexpr Color Red = Rgb(255, 0, 0);

struct TextAt {
  std::string text;
  int left, top;
  int height = 0;  // 0: not checked
};

// Text pieces of the recording in drawing order.
std::vector<TextAt> Texts(const RecordingDc& dc) {
  std::vector<TextAt> out;
  for (const Primitive& p : OfKind(dc.Primitives(), Primitive::Text))
    out.push_back({p.text, p.rect.left, p.rect.top, p.font.height});
  return out;
}

// The height a line of a fontHeight font gets on the recording backend:
// its own when it fits room, else the largest at which it does.
int FitHeight(const std::string& text, int fontHeight, int room) {
  int h = fontHeight;
  while (h > 1 && int(text.size()) * RecordingDc::TextAdvance(h) > room) --h;
  return h;
}

// Left edge of a line centred on a frame of that width at frameLeft, in the
// recording font's fixed advance.
int Centred(int frameLeft, int frameWidth, const std::string& text, int fontHeight) {
  int width = int(text.size()) * RecordingDc::TextAdvance(fontHeight);
  return frameLeft + (frameWidth - width) / 2;
}

// A line centred on the frame and fitted into room: shrunk lines keep the
// middle of their line.
TextAt CentredLine(const std::string& text, int frameLeft, int frameWidth, int fontHeight,
                   int room, int top) {
  const int h = FitHeight(text, fontHeight, room);
  return {text, Centred(frameLeft, frameWidth, text, h), top + (fontHeight - h) / 2, h};
}

// Centred lines that stand as a block: all at the height the tightest of
// them needs, each step below the last from top.
std::vector<TextAt> CentredBlock(const std::vector<std::string>& texts, int frameLeft,
                                 int frameWidth, int fontHeight, int room, int top, int step) {
  int h = fontHeight;
  for (const std::string& text : texts) h = std::min(h, FitHeight(text, fontHeight, room));
  std::vector<TextAt> out;
  for (const std::string& text : texts) {
    out.push_back({text, Centred(frameLeft, frameWidth, text, h), top + (fontHeight - h) / 2, h});
    top += step;
  }
  return out;
}

void ExpectTexts(const std::vector<TextAt>& got, const std::vector<TextAt>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "text " << i + 1 << " \"" << expected[i].text << "\"");
    EXPECT_EQ(got[i].text, expected[i].text);
    EXPECT_EQ(got[i].left, expected[i].left);
    EXPECT_EQ(got[i].top, expected[i].top);
    if (expected[i].height != 0) {
      EXPECT_EQ(got[i].height, expected[i].height);
    }
  }
}

// Every primitive inside the rectangle (a glyph's box), by its bounds.
bool AllInside(const std::vector<Primitive>& prims, const DeviceRect& box) {
  for (const Primitive& p : prims) {
    const DeviceRect& r = p.rect;
    if (std::min(r.left, r.right) < box.left || std::max(r.left, r.right) > box.right ||
        std::min(r.top, r.bottom) < box.top || std::max(r.top, r.bottom) > box.bottom)
      return false;
  }
  return true;
}

// The layout of the Normal view for 26 July 1995, scaled by s and placed with
// the frame's left edge at frameLeft, its top at top, in a target
// targetWidth wide: a centred line may take the target's width less 2
// units on each side (and one for the halving).
std::vector<TextAt> NormalLayout(const Day& day, int frameLeft, int top, int s, int kinLeft, int targetWidth) {
  int h = 15 * s;
  auto line = [&day](int n) { return DayLineText(day, n); };
  int w = 320 * s;
  const int room = targetWidth - 4 * s - 1;
  // The heading pair shares one size, and so do the sentences.
  std::vector<TextAt> out =
      CentredBlock({line(0), line(9)}, frameLeft, w, h, room, top + 10 * s, 18 * s);
  out.push_back({"Kin : 94 ", kinLeft, top + 105 * s, h});
  std::vector<std::string> sentences;
  for (int n = 2; n <= 7; ++n) sentences.push_back(line(n));
  for (const TextAt& t : CentredBlock(sentences, frameLeft, w, h, room, top + 250 * s, h))
    out.push_back(t);
  out.push_back(CentredLine(line(8), frameLeft, w, h, room, top + 361 * s));
  return out;
}

TEST_F(ViewTest, NormalViewWritesItsTextInOrderAtItsPlaces) {
  SetDay(7, 26, 1995);
  ASSERT_EQ(Line(7), "");  // not a portal day: the sixth sentence is empty
  ASSERT_EQ(Line(9), "1 Magnetico");
  struct Case {
    int16_t x, y, width, height;
    int frameLeft, top, scale;
  };
  const Case cases[] = {
      {0, 0, 320, 381, 0, 0, 1},          // the window at its own size
      {0, 0, 800, 381, 240, 0, 1},        // wider: the frame is centred, the label moves with it
      {1000, 2000, 640, 762, 1000, 2000, 2},  // a grid cell: offset by the cell's origin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.width << " x " << c.height);
    RecordingDc dc(3000, 3000);
    Paint(PaintNormalView, dc, 0, c.x, c.y, c.width, c.height);
    ExpectTexts(Texts(dc), NormalLayout(day_, c.frameLeft, c.top, c.scale, c.frameLeft + 215 * c.scale,
                                        c.width));
    for (const Primitive& p : OfKind(dc.Primitives(), Primitive::Text)) {
      EXPECT_EQ(p.font.weight, 700);
      EXPECT_EQ(p.color, Black);  // the context's colours: black on opaque white
      EXPECT_TRUE(p.opaque);
    }
    // All the text comes before the glyphs: tone, seal, guide.
    const std::vector<Primitive>& all = dc.Primitives();
    std::size_t lastText = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i].kind == Primitive::Text) lastText = i;
    EXPECT_EQ(lastText, 9u);
    int s = c.scale, fx = c.frameLeft, fy = c.top;
    std::vector<std::size_t> frames = GlyphFrames(all);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(all[frames[0]].rect, (DeviceRect{fx + 35 * s, fy + 105 * s, fx + 165 * s, fy + 235 * s}));
    EXPECT_EQ(all[frames[1]].rect, (DeviceRect{fx + 205 * s, fy + 155 * s, fx + 285 * s, fy + 235 * s}));
    std::vector<Primitive> tone(all.begin() + 10, all.begin() + std::ptrdiff_t(frames[0]));
    EXPECT_FALSE(tone.empty());
    EXPECT_TRUE(AllInside(tone, {fx + 45 * s, fy + 58 * s, fx + 155 * s, fy + 97 * s}));
  }
}

TEST_F(ViewTest, KinLabelCarriesThePortalOrCoreMark) {
  struct Case {
    int month, day, year;
    const char* label;
  };
  const Case cases[] = {
      {1, 1, 1995, "Kin : 148 *"},   // a portal day
      {8, 22, 1995, "Kin : 121 C"},  // a core day
      {7, 26, 1995, "Kin : 94 "},    // an ordinary day: the number and one blank
      {4, 24, 1995, "Kin : 1 *"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetDay(c.month, c.day, c.year);
    RecordingDc normal(320, 381);
    Paint(PaintNormalView, normal, 0, 0, 0, 320, 381);
    EXPECT_EQ(Texts(normal).at(2).text, c.label);
    RecordingDc advanced(320, 381, 72);  // a page 320 points wide
    Paint(PaintAdvancedView, advanced, 1, 0, 0, 320, 381);
    EXPECT_EQ(Texts(advanced).at(6).text, c.label);
  }
}

TEST_F(ViewTest, PortalDayShowsTheSixthSentence) {
  SetDay(1, 1, 1995);
  RecordingDc dc(320, 381);
  Paint(PaintNormalView, dc, 0, 0, 0, 320, 381);
  std::vector<TextAt> texts = Texts(dc);
  EXPECT_EQ(texts.at(8).text, "Soy un Portal de Activacion Galactico.");
  // Sixth of the block, which shares one size: the line keeps its middle.
  for (int k = 3; k < 8; ++k) EXPECT_EQ(texts.at(k).height, texts.at(8).height);
  EXPECT_EQ(texts.at(8).top, 250 + 5 * 15 + (15 - texts.at(8).height) / 2);
  EXPECT_EQ(texts.at(9).text, "1 enero 1995");
  EXPECT_EQ(texts.at(9).top, 361);
}

TEST_F(ViewTest, AdvancedViewLabelsTheDaysCycles) {
  SetDay(4, 24, 1995);  // kin 1
  ASSERT_EQ(day_.record.kin, 0);
  RecordingDc dc(320, 381);
  Paint(PaintAdvancedView, dc, 0, 0, 0, 320, 381);
  // In the window the view's text keeps 15 units from the sides. The labels
  // are one set: "Harmonic : Auto-Existente" (25 characters) is too wide
  // for the 165 units right of x 140, and all seven take the height it
  // needs, 12, each two units lower to keep its line's middle.
  const int room = 320 - 30 - 1;
  const int labels = FitHeight(std::string("Harmonic : ") + ToneNames[3], 16, 320 - 15 - 140);
  ASSERT_EQ(labels, 12);
  std::vector<TextAt> expected = {
      {"Castle : Red Eastern", 140, 86, labels},
      {"Wavespell : Dragon", 140, 102, labels},
      {std::string("Harmonic : ") + ToneNames[3], 140, 118, labels},
      {"Entrada", 207, 134, labels},
      {"Kin : 1 *", 207, 150, labels},
      {"Number: 1", 207, 166, labels},
      {"Sun: IMIX", 207, 182, labels},
  };
  const std::vector<TextAt> heading = CentredBlock({Line(10), Line(0)}, 0, 320, 16, room, 10, 18);
  expected.insert(expected.begin(), heading.begin(), heading.end());
  std::vector<std::string> sentences;
  for (int n = 2; n <= 7; ++n) sentences.push_back(Line(n));
  for (const TextAt& t : CentredBlock(sentences, 0, 320, 16, room, 230, 16)) expected.push_back(t);
  expected.push_back(CentredLine(Line(8), 0, 320, 16, room, 361));
  ExpectTexts(Texts(dc), expected);
  EXPECT_STREQ(ToneNames[3], "Auto-Existente");

  const std::vector<Primitive>& all = dc.Primitives();
  std::vector<std::size_t> frames = GlyphFrames(all);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(all[frames[0]].rect, (DeviceRect{20, 100, 120, 200}));
  EXPECT_EQ(all[frames[1]].rect, (DeviceRect{140, 150, 190, 200}));
  std::vector<Primitive> tone(all.begin() + 16, all.begin() + std::ptrdiff_t(frames[0]));
  EXPECT_FALSE(tone.empty());
  EXPECT_TRUE(AllInside(tone, {30, 63, 110, 92}));
}

TEST_F(ViewTest, FreeDayShowsItsTextWithItsKin) {
  SetDay(7, 25, 1995);
  ASSERT_EQ(day_.record.moon, 13);
  RecordingDc normal(320, 381);
  Paint(PaintNormalView, normal, 0, 0, 0, 320, 381);
  EXPECT_EQ(Texts(normal).at(1).text, "Un dia fuera del tiempo");
  RecordingDc advanced(320, 381);
  Paint(PaintAdvancedView, advanced, 0, 0, 0, 320, 381);
  std::vector<TextAt> texts = Texts(advanced);
  EXPECT_EQ(texts.at(0).text, "Un dia fuera del tiempo");
  char kin[40];
  std::snprintf(kin, sizeof kin, "Kin : %d%s", day_.record.kin + 1, KinMarkOf(day_.record));
  EXPECT_EQ(texts.at(6).text, kin);
}

TEST_F(ViewTest, GlyphColoursFollowTheColourTable) {
  SetDay(1, 1, 1995);  // Estrella: a yellow seal, and so a yellow guide
  ASSERT_EQ(day_.record.color, 3);
  options_.printColors[3] = Rgb(9, 8, 7);
  struct Case {
    int forPrinter;
    int16_t color;
    Color fill;
  };
  const Case yellow[] = {{0, 0, Rgb(255, 255, 0)}, {0, 1, Rgb(255, 255, 0)},
                         {1, 1, Rgb(9, 8, 7)}, {1, 0, White}};
  const std::vector<DayPainter> painters = {PaintNormalView, PaintAdvancedView,
                                         PaintFullSizeGlyphPage, PaintGalacticSignaturePage};
  for (const Case& c : yellow) {
    options_.color = c.color;
    for (std::size_t i = 0; i < painters.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "painter " << i << ", forPrinter " << c.forPrinter
                                        << ", Color " << c.color);
      RecordingDc dc(2550, 3300);
      Paint(painters[i], dc, c.forPrinter, 0, 0, 2550, 3300);
      std::vector<std::size_t> frames = GlyphFrames(dc.Primitives());
      ASSERT_EQ(frames.size(), i == 2 ? 1u : 2u);  // seal and guide, or the seal alone
      for (std::size_t f : frames) EXPECT_EQ(dc.Primitives()[f].brush.color, c.fill);
    }
  }
}

TEST_F(ViewTest, GlyphOnlyViewShowsTheSealAloneInTheWindow) {
  SetDay(7, 26, 1995);
  options_.glyphOnly = true;
  struct Case {
    int16_t width, height, size;
  };
  for (const Case& c : {Case{400, 300, 290}, Case{300, 900, 290}, Case{320, 381, 310}}) {
    for (DayPainter painter : {DayPainter(PaintNormalView), DayPainter(PaintAdvancedView)}) {
      SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
      RecordingDc dc(1000, 1000);
      Paint(painter, dc, 0, 0, 0, c.width, c.height);
      EXPECT_TRUE(OfKind(dc.Primitives(), Primitive::Text).empty());
      std::vector<std::size_t> frames = GlyphFrames(dc.Primitives());
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0], 0u);
      const Primitive& frame = dc.Primitives()[0];
      // The frame's ink, half its pen outside the square, fills the square
      // of the smaller side less 10, centred: at least 5 units clear of
      // every edge, as much on one side as on the other.
      const int half = frame.pen.width / 2;
      const int left = (c.width - c.size) / 2, top = (c.height - c.size) / 2;
      EXPECT_NEAR(frame.rect.left - half, left, 1);
      EXPECT_NEAR(frame.rect.top - half, top, 1);
      EXPECT_NEAR(frame.rect.right + half, left + c.size, 1);
      EXPECT_NEAR(frame.rect.bottom + half, top + c.size, 1);
      EXPECT_EQ(frame.rect.right - frame.rect.left, frame.rect.bottom - frame.rect.top);
      EXPECT_EQ(frame.brush.color, SealColors[day_.record.seal % 4]);
      // A target origin does not move the square.
      RecordingDc moved(1000, 1000);
      Paint(painter, moved, 0, 100, 200, c.width, c.height);
      EXPECT_EQ(moved.Primitives().at(0).rect, frame.rect);
    }
  }
  // Printed pages ignore the switch.
  for (DayPainter painter : {DayPainter(PaintNormalView), DayPainter(PaintAdvancedView)}) {
    RecordingDc dc(400, 300);
    Paint(painter, dc, 1, 0, 0, 400, 300);
    EXPECT_FALSE(OfKind(dc.Primitives(), Primitive::Text).empty());
    EXPECT_EQ(GlyphFrames(dc.Primitives()).size(), 2u);
  }
}

TEST_F(ViewTest, FullSizeGlyphFillsThePageSquare) {
  SetDay(8, 22, 1995);
  struct Case {
    int16_t width, height;
    DeviceRect box;
  };
  const Case cases[] = {
      {2550, 3300, {40, 415, 2510, 2885}},  // portrait: centred vertically
      {3300, 2550, {415, 40, 2885, 2510}},  // landscape: centred horizontally
      {320, 320, {5, 5, 315, 315}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    RecordingDc dc(c.width, c.height);
    Paint(PaintFullSizeGlyphPage, dc, 1, 0, 0, c.width, c.height);
    EXPECT_TRUE(OfKind(dc.Primitives(), Primitive::Text).empty());
    ASSERT_FALSE(dc.Primitives().empty());
    EXPECT_EQ(dc.Primitives()[0].rect, c.box);
    EXPECT_EQ(dc.Primitives()[0].kind, Primitive::RoundRect);
  }
}

TEST_F(ViewTest, GalacticSignaturePutsNamesAboveTheGlyphs) {
  SetDay(1, 1, 1995);
  RecordingDc dc(640, 762);
  Paint(PaintGalacticSignaturePage, dc, 1, 0, 0, 640, 762);
  std::vector<TextAt> texts = Texts(dc);
  ExpectTexts(texts, {CentredLine(Line(0), 0, 640, 44, 640 - 8 - 1, 120)});
  const std::vector<Primitive>& all = dc.Primitives();
  std::vector<std::size_t> frames = GlyphFrames(all);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(all[frames[0]].rect, (DeviceRect{20, 320, 380, 680}));
  EXPECT_EQ(all[frames[1]].rect, (DeviceRect{440, 500, 620, 680}));
  std::vector<Primitive> tone(all.begin() + 1, all.begin() + std::ptrdiff_t(frames[0]));
  EXPECT_FALSE(tone.empty());
  EXPECT_TRUE(AllInside(tone, {56, 190, 344, 290}));
}

std::vector<DeviceRect> Rects(const std::vector<Primitive>& prims) {
  std::vector<DeviceRect> out;
  for (const Primitive& p : prims) out.push_back(p.rect);
  return out;
}

TEST_F(ViewTest, PeaceSymbolIsRedAndWhiteWhateverTheColourSetting) {
  for (int16_t color : {int16_t(0), int16_t(1)}) {
    options_.color = color;
    for (int forPrinter : {0, 1}) {
      RecordingDc dc(320, 320);
      Paint(PaintPeaceSymbol, dc, forPrinter, 0, 0, 320, 320);
      const std::vector<Primitive>& all = dc.Primitives();
      ASSERT_EQ(all.size(), 5u);
      const std::vector<DeviceRect> expected = {{0, 0, 320, 320},
                                                {45, 45, 275, 275},
                                                {125, 90, 195, 160},
                                                {90, 150, 160, 220},
                                                {160, 150, 230, 220}};
      EXPECT_EQ(Rects(all), expected);
      for (std::size_t i = 0; i < all.size(); ++i) {
        Color c = i == 1 ? White : Red;
        EXPECT_EQ(all[i].kind, Primitive::Ellipse);
        EXPECT_EQ(all[i].pen.color, c) << i;
        EXPECT_EQ(all[i].brush.color, c) << i;
        EXPECT_EQ(all[i].pen.width, 1);
      }
    }
  }
  RecordingDc page(2550, 3300);
  Paint(PaintPeaceSymbol, page, 1, 0, 0, 2550, 3300);
  EXPECT_EQ(page.Primitives().at(0).rect, (DeviceRect{0, 375, 2550, 2925}));
}

TEST_F(ViewTest, AnimationFrameGrowsTheSymbolInAWhiteSquare) {
  struct Case {
    int16_t inset;
    DeviceRect outer;
  };
  const Case cases[] = {
      {160, {160, 160, 160, 160}},  // an empty square: at most a dot at its centre
      {80, {80, 80, 240, 240}},     // the central 160 x 160
      {0, {0, 0, 320, 320}},        // touching all four sides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "inset " << c.inset);
    RecordingDc dc(320, 381);
    int16_t size = int16_t(2 * (160 - c.inset));
    Paint(PaintAnimationFrame, dc, 0, c.inset, c.inset, size, size);
    ASSERT_EQ(dc.Primitives().size(), 1u);
    const Primitive& blit = dc.Primitives()[0];
    EXPECT_EQ(blit.kind, Primitive::Blit);
    EXPECT_EQ(blit.rect, (DeviceRect{0, 20, 320, 340}));
    EXPECT_EQ(blit.sourceX, 0);
    EXPECT_EQ(blit.sourceY, 0);
    const std::vector<Primitive>& off = blit.blitted;
    EXPECT_EQ(off.at(0).kind, Primitive::Rectangle);
    EXPECT_EQ(off[0].rect, (DeviceRect{0, 0, 320, 320}));
    EXPECT_EQ(off[0].pen.color, White);
    EXPECT_EQ(off[0].brush.color, White);
    if (c.inset == 160) {
      // The symbol has no area yet: its discs are not drawn at all.
      EXPECT_EQ(off.size(), 1u);
      continue;
    }
    ASSERT_EQ(off.size(), 6u);
    EXPECT_EQ(off[1].kind, Primitive::Ellipse);
    EXPECT_EQ(off[1].rect, c.outer);
    EXPECT_EQ(off[1].brush.color, Red);
  }
}

// Every painter, for every day of the 260-day count, with each colour table
// and the glyph-only switch both ways: no object left selected or undeleted,
// the mapping and the date's text as found.
TEST_F(ViewTest, PaintersBalanceTheirObjectsForEveryKin) {
  struct Named {
    const char* name;
    DayPainter dayPainter;
    Painter painter;
  };
  const Named painters[] = {
      {"PaintNormalView", PaintNormalView, nullptr},
      {"PaintAdvancedView", PaintAdvancedView, nullptr},
      {"PaintFullSizeGlyphPage", PaintFullSizeGlyphPage, nullptr},
      {"PaintGalacticSignaturePage", PaintGalacticSignaturePage, nullptr},
      {"PaintPeaceSymbol", nullptr, PaintPeaceSymbol},
      {"PaintAnimationFrame", nullptr, PaintAnimationFrame},
  };
  struct Mode {
    int forPrinter;
    int16_t color;
    bool glyphOnly;
  };
  const Mode modes[] = {{0, 1, false}, {0, 1, true}, {1, 1, false}, {1, 0, true}};
  SetDay(1, 1, 1995);
  bool seenKin[260] = {};
  for (int day = 0; day < 260; ++day) {
    seenKin[day_.record.kin] = true;
    char before[OracleTextSize];
    std::memcpy(before, day_.text.bytes, OracleTextSize);
    MayanDate record = day_.record;
    for (const Mode& m : modes) {
      options_.color = m.color;
      options_.glyphOnly = m.glyphOnly;
      for (const Named& p : painters) {
        RecordingDc dc(640, 762);
        std::vector<std::string> faults = CheckPainterBalance(
            dc, [&] {
              EXPECT_EQ(p.dayPainter ? Paint(p.dayPainter, dc, m.forPrinter, 7, 9, 600, 700)
                                     : Paint(p.painter, dc, m.forPrinter, 7, 9, 600, 700),
                        1);
            });
        ASSERT_EQ(Faults(faults), "")
            << p.name << " kin " << day_.record.kin + 1 << " forPrinter " << m.forPrinter
            << " Color " << m.color << " glyphOnly " << m.glyphOnly;
      }
    }
    ASSERT_EQ(std::memcmp(before, day_.text.bytes, OracleTextSize), 0) << "kin " << record.kin + 1;
    ASSERT_EQ(std::memcmp(&record, &day_.record, sizeof record), 0);
    day_ = MakeDay(DayAfter(day_.date));
  }
  for (bool seen : seenKin) EXPECT_TRUE(seen);
}

}  // namespace
