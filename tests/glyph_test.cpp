// SPDX-License-Identifier: GPL-3.0-or-later
// The tone and seal glyphs on the recording backend. A box drawn 1:1 at the
// origin (10000 x 3600 for tones, 10000 x 10000 for seals) makes device units
// equal box units, so the recorded primitives read like the primitive lists.
#include <cmath>
#include <vector>

#include "draw/glyphs.h"
#include "tests/draw_fixture.h"

namespace {

using GlyphTest = DrawTest;

constexpr Color Black = Rgb(0, 0, 0);
constexpr Color Yellow = Rgb(255, 255, 0);

std::vector<Primitive> ToneAtUnitScale(int tone) {
  RecordingDc dc(10000, 3600);
  DrawToneGlyph(dc, 0, 0, 10000, 3600, tone);
  return dc.Primitives();
}

std::vector<Primitive> SealAtUnitScale(int seal, Color colour = Yellow) {
  RecordingDc dc(10000, 10000);
  DrawSealGlyph(dc, 0, 0, 10000, 10000, seal, colour);
  return dc.Primitives();
}

struct Shape {
  Primitive::Kind kind;
  DeviceRect rect;
};

TEST_F(GlyphTest, ToneBarsAndDotsFillTheirBoxes) {
  using K = Primitive::Kind;
  struct Case {
    int tone;
    std::vector<Shape> shapes;
  };
  const Case cases[] = {
      {0, {{K::Ellipse, {4200, 2000, 5800, 3600}}}},
      {3,
       {{K::Ellipse, {0, 2000, 1600, 3600}},
        {K::Ellipse, {2800, 2000, 4400, 3600}},
        {K::Ellipse, {5600, 2000, 7200, 3600}},
        {K::Ellipse, {8400, 2000, 10000, 3600}}}},
      {4, {{K::Rectangle, {0, 2800, 10000, 3600}}}},
      {6,
       {{K::Rectangle, {0, 2800, 10000, 3600}},
        {K::Ellipse, {2800, 1000, 4400, 2600}},
        {K::Ellipse, {5600, 1000, 7200, 2600}}}},
      {9, {{K::Rectangle, {0, 2800, 10000, 3600}}, {K::Rectangle, {0, 1800, 10000, 2600}}}},
      {12,
       {{K::Rectangle, {0, 2800, 10000, 3600}},
        {K::Rectangle, {0, 1800, 10000, 2600}},
        {K::Ellipse, {1400, 0, 3000, 1600}},
        {K::Ellipse, {4200, 0, 5800, 1600}},
        {K::Ellipse, {7000, 0, 8600, 1600}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tone index " << c.tone);
    std::vector<Primitive> got = ToneAtUnitScale(c.tone);
    ASSERT_EQ(got.size(), c.shapes.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, c.shapes[i].kind) << i;
      EXPECT_EQ(got[i].rect, c.shapes[i].rect) << i;
      // Black fills outlined with the pen the context holds: the thin black one.
      EXPECT_EQ(got[i].brush.color, Black);
      EXPECT_EQ(got[i].pen.color, Black);
      EXPECT_EQ(got[i].pen.width, 1);
    }
  }
}

TEST_F(GlyphTest, ToneGlyphScalesIntoAnyRectangle) {
  RecordingDc dc(400, 400);
  DrawToneGlyph(dc, 45, 58, 110, 39, 4);  // the Normal view's box at 1:1
  ASSERT_EQ(dc.Primitives().size(), 1u);
  // y 2800..3600 of 3600 in 39 units: 30.33..39.
  const DeviceRect& r = dc.Primitives()[0].rect;
  EXPECT_EQ(r.left, 45);
  EXPECT_EQ(r.right, 155);
  EXPECT_EQ(r.bottom, 58 + 39);
  EXPECT_NEAR(r.top, 58 + 30, 1);
}

TEST_F(GlyphTest, EverySealStartsWithItsFilledFrame) {
  for (int seal = -1; seal <= 20; ++seal) {
    SCOPED_TRACE(::testing::Message() << "seal " << seal);
    for (Color colour : {Yellow, Rgb(255, 255, 255), Rgb(1, 2, 3)}) {
      std::vector<Primitive> got = SealAtUnitScale(seal, colour);
      ASSERT_FALSE(got.empty());
      const Primitive& frame = got[0];
      EXPECT_EQ(frame.kind, Primitive::RoundRect);
      EXPECT_EQ(frame.rect, (DeviceRect{0, 0, 10000, 10000}));
      EXPECT_EQ(frame.cornerWidth, 2000);
      EXPECT_EQ(frame.cornerHeight, 2000);
      EXPECT_EQ(frame.brush.color, colour);
      EXPECT_EQ(frame.pen.width, 250);
      EXPECT_EQ(frame.pen.color, Black);
      // Outside 0..19 the frame is all there is.
      EXPECT_EQ(got.size() == 1, seal < 0 || seal > 19);
    }
  }
}

TEST_F(GlyphTest, StrokePenScalesWithTheBoxWidth) {
  RecordingDc dc(2000, 2000);
  DrawSealGlyph(dc, 0, 0, 1000, 1000, 12, Yellow);  // 250 units of 10000 in 1000
  for (const Primitive& p : dc.Primitives()) EXPECT_EQ(p.pen.width, 25);
  dc.Clear();
  DrawSealGlyph(dc, 0, 0, 130, 130, 12, Yellow);  // a view's glyph: about 3
  for (const Primitive& p : dc.Primitives()) EXPECT_NEAR(p.pen.width, 3, 1);
}

TEST_F(GlyphTest, ReversedCornersDrawTheirNormalisedShapes) {
  // Seal 7: four corner arcs, then four dots of 1200 x 1200, three of them
  // given with reversed corners.
  std::vector<Primitive> got = SealAtUnitScale(7);
  ASSERT_EQ(got.size(), 9u);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(got[std::size_t(i)].kind, Primitive::Arc);
  const DeviceRect dots[] = {
      {1500, 1500, 2700, 2700}, {7300, 1500, 8500, 2700},
      {1500, 7300, 2700, 8500}, {7300, 7300, 8500, 8500}};
  for (int i = 0; i < 4; ++i) {
    const Primitive& p = got[std::size_t(5 + i)];
    EXPECT_EQ(p.kind, Primitive::Ellipse);
    EXPECT_EQ(p.rect, dots[i]) << "dot " << i;
    EXPECT_EQ(p.brush.color, Yellow);
  }
  // Each corner arc is a quarter of a circle of radius 5000 about a corner.
  const GPoint corners[] = {{0, 0}, {10000, 0}, {0, 10000}, {10000, 10000}};
  for (int i = 0; i < 4; ++i) {
    const Primitive& a = got[std::size_t(1 + i)];
    EXPECT_EQ(a.rect.right - a.rect.left, 10000);
    EXPECT_EQ((a.rect.left + a.rect.right) / 2, corners[i].x);
    EXPECT_EQ((a.rect.top + a.rect.bottom) / 2, corners[i].y);
    EXPECT_NEAR(std::fabs(a.sweepDeg), 90.0, 2.5) << "arc " << i;
  }
}

// Every primitive of the glyph in the open: kind, rectangle (lines as their
// two points), brush colour and pen width.
struct Expected {
  Primitive::Kind kind;
  DeviceRect rect;
  Color brush;   // shapes only
  int penWidth;
};

void ExpectShapes(const std::vector<Primitive>& got, std::size_t first,
                  const std::vector<Expected>& expected) {
  ASSERT_GE(got.size(), first + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Primitive& p = got[first + i];
    const Expected& e = expected[i];
    SCOPED_TRACE(::testing::Message() << "primitive " << first + i);
    EXPECT_EQ(p.kind, e.kind);
    EXPECT_EQ(p.rect, e.rect);
    EXPECT_EQ(p.pen.width, e.penWidth);
    EXPECT_EQ(p.pen.color, Black);
    if (e.kind != Primitive::Line && e.kind != Primitive::Arc) {
      EXPECT_EQ(p.brush.color, e.brush);
    }
  }
}

TEST_F(GlyphTest, StormHasElevenThinStrokesUnderItsCloud) {
  using K = Primitive::Kind;
  std::vector<Primitive> got = SealAtUnitScale(18);
  ASSERT_EQ(got.size(), 1u + 22u);
  ExpectShapes(got, 1,
               {{K::Ellipse, {1000, 1500, 7000, 4500}, Yellow, 250},
                {K::Line, {4000, 1500, 7500, 1500}, 0, 250},
                {K::Arc, {6500, 1500, 8500, 3500}, 0, 250},
                {K::Line, {8500, 2500, 8500, 7500}, 0, 250},
                {K::Arc, {6500, 6500, 8500, 8500}, 0, 250},
                {K::Line, {7500, 8500, 4000, 8500}, 0, 250},
                {K::Ellipse, {1500, 7500, 2500, 8500}, Black, 250},
                {K::Ellipse, {3500, 2500, 4500, 3500}, Black, 250},
                {K::Line, {1000, 3000, 6900, 3000}, 0, 100},
                {K::Line, {1300, 2500, 6700, 2500}, 0, 100},
                {K::Line, {2000, 2000, 6000, 2000}, 0, 100}});
  const int tops[11] = {2300, 2000, 1800, 1600, 1500, 1500, 1500, 1600, 1800, 2000, 2300};
  std::vector<Expected> strokes;
  for (int k = 0; k < 11; ++k)
    strokes.push_back({K::Line, {1500 + 500 * k, 3000, 1500 + 500 * k, tops[k]}, 0, 100});
  ExpectShapes(got, 12, strokes);
}

TEST_F(GlyphTest, SerpentScalesAreThin) {
  using K = Primitive::Kind;
  std::vector<Primitive> got = SealAtUnitScale(4);
  ASSERT_EQ(got.size(), 1u + 18u);
  ExpectShapes(got, 1,
               {{K::RoundRect, {5000, 0, 10000, 5000}, Yellow, 250},
                {K::RoundRect, {0, 8000, 6000, 10000}, Yellow, 250},
                {K::Ellipse, {6000, 8000, 10000, 10000}, Yellow, 250},
                {K::Ellipse, {2000, 4000, 3500, 5000}, Yellow, 250},
                {K::Line, {1900, 5000, 3600, 4000}, 0, 250},
                {K::Line, {0, 9000, 5000, 9000}, 0, 250}});
  std::vector<Expected> scales;
  for (int k = 0; k < 4; ++k) {
    scales.push_back({K::Line, {5000, 1000 + 1000 * k, 9900, 1000 + 1000 * k}, 0, 100});
    scales.push_back({K::Line, {6000 + 1000 * k, 0, 6000 + 1000 * k, 4900}, 0, 100});
  }
  scales.push_back({K::Line, {6000, 9000, 9900, 9000}, 0, 100});
  scales.push_back({K::Line, {7000, 8200, 7000, 9800}, 0, 100});
  scales.push_back({K::Line, {8000, 8000, 8000, 9900}, 0, 100});
  scales.push_back({K::Line, {9000, 8200, 9000, 9800}, 0, 100});
  ExpectShapes(got, 7, scales);
}

TEST_F(GlyphTest, EarthDotsAndExtendedProfile) {
  using K = Primitive::Kind;
  std::vector<Primitive> got = SealAtUnitScale(16);
  // Frame, arc, line, ellipse, six dots, then the profile: two arcs and a
  // polyline of eleven points.
  ASSERT_EQ(got.size(), 1u + 3u + 6u + 2u + 10u);
  // A 150-unit dot under the 250-unit stroke pen has no inside: each is the
  // solid black disc the pen covers, 125 units beyond the dot on every side.
  std::vector<Expected> dots;
  for (int k = 0; k < 6; ++k) {
    int x = 7500 - 400 * k, y = 5500 + 500 * k;
    dots.push_back({K::Ellipse, {x - 125, y - 125, x + 275, y + 275}, Black, 1});
  }
  ExpectShapes(got, 4, dots);
  // The profile at (1500, 2400), extended, in the 375 pen.
  ExpectShapes(got, 10,
               {{K::Arc, {1500, 1900, 3500, 4900}, 0, 375},
                {K::Arc, {1100, 2400, 5700, 7300}, 0, 375}});
  const int face[][2] = {{4100, 2300}, {1800, 3700}, {2800, 4000}, {1000, 4500},
                         {2500, 4800}, {1500, 5100}, {1900, 5300}, {2000, 5700},
                         {2500, 5700}, {1600, 6100}, {2200, 6500}};
  std::vector<Expected> chin;
  for (int i = 1; i < 11; ++i)
    chin.push_back({K::Line,
                    {1500 + face[i - 1][0], 2400 + face[i - 1][1], 1500 + face[i][0],
                     2400 + face[i][1]},
                    0, 375});
  ExpectShapes(got, 12, chin);
}

// In a glyph too small for a 150-unit dot to cover a device unit, the dot
// cannot be drawn as an ellipse and becomes one black pixel at its corner.
TEST_F(GlyphTest, DotsTooSmallForAnEllipseBecomeBlackPixels) {
  RecordingDc dc(40, 40);
  DrawSealGlyph(dc, 0, 0, 10, 10, 16, Yellow);
  std::vector<GPoint> pixels;
  for (const Primitive& p : dc.Primitives())
    if (p.kind == Primitive::Pixel && p.color == Black) pixels.push_back({p.rect.left, p.rect.top});
  ASSERT_EQ(pixels.size(), 6u);
  for (int k = 0; k < 6; ++k) {
    // (7500 - 400k, 5500 + 500k) in a 10-unit box: 1000 box units a device
    // unit, rounded to the nearest.
    EXPECT_EQ(pixels[k].x, (7500 - 400 * k + 500) / 1000) << k;
    EXPECT_EQ(pixels[k].y, (5500 + 500 * k + 500) / 1000) << k;
  }
}

TEST_F(GlyphTest, WarriorProfileIsNotExtended) {
  std::vector<Primitive> got = SealAtUnitScale(15);
  // Frame, cup group (5), nine strokes, profile: two arcs and seven lines.
  ASSERT_EQ(got.size(), 1u + 5u + 9u + 2u + 7u);
  const Primitive& last = got.back();
  EXPECT_EQ(last.kind, Primitive::Line);
  EXPECT_EQ(last.rect, (DeviceRect{2850 + 1900, 3500 + 5300, 2850 + 2000, 3500 + 5700}));
  EXPECT_EQ(last.pen.width, 375);
  EXPECT_EQ(got[got.size() - 10].pen.width, 250);  // the last stroke before the profile
}

std::vector<Primitive> Slice(const std::vector<Primitive>& all, std::size_t first,
                             std::size_t count) {
  return {all.begin() + std::ptrdiff_t(first), all.begin() + std::ptrdiff_t(first + count)};
}

void ExpectSameGroup(const std::vector<Primitive>& a, const std::vector<Primitive>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].kind, b[i].kind) << i;
    EXPECT_EQ(a[i].rect, b[i].rect) << i;
    EXPECT_EQ(a[i].brush.color, b[i].brush.color) << i;
    EXPECT_EQ(a[i].arcStart.x, b[i].arcStart.x) << i;
    EXPECT_EQ(a[i].arcStart.y, b[i].arcStart.y) << i;
    EXPECT_EQ(a[i].arcEnd.x, b[i].arcEnd.x) << i;
    EXPECT_EQ(a[i].arcEnd.y, b[i].arcEnd.y) << i;
  }
}

TEST_F(GlyphTest, NightAndMonkeyShareTheCurlGroup) {
  std::vector<Primitive> night = SealAtUnitScale(2);
  std::vector<Primitive> monkey = SealAtUnitScale(10);
  ASSERT_EQ(night.size(), 1u + 2u + 7u);
  ASSERT_EQ(monkey.size(), 1u + 7u + 2u);
  std::vector<Primitive> curl = Slice(night, 3, 7);
  ExpectSameGroup(curl, Slice(monkey, 1, 7));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(curl[std::size_t(i)].kind, Primitive::Arc);
  const DeviceRect bottom[] = {
      {3750, 7500, 6250, 10000}, {6000, 8750, 9000, 10000}, {1000, 8750, 4000, 10000}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(curl[std::size_t(4 + i)].kind, Primitive::Ellipse);
    EXPECT_EQ(curl[std::size_t(4 + i)].rect, bottom[i]);
    EXPECT_EQ(curl[std::size_t(4 + i)].brush.color, Black);
  }
  // The monkey's face and crown stay black after the group's fill.
  EXPECT_EQ(monkey[8].kind, Primitive::Ellipse);
  EXPECT_EQ(monkey[8].brush.color, Black);
  EXPECT_EQ(monkey[9].kind, Primitive::Rectangle);
  EXPECT_EQ(monkey[9].rect, (DeviceRect{3750, 100, 6250, 2000}));
  EXPECT_EQ(monkey[9].brush.color, Black);
}

TEST_F(GlyphTest, MoonAndWarriorShareTheCupGroup) {
  std::vector<Primitive> moon = SealAtUnitScale(8);
  std::vector<Primitive> warrior = SealAtUnitScale(15);
  ASSERT_EQ(moon.size(), 1u + 1u + 5u);
  std::vector<Primitive> cup = Slice(moon, 2, 5);
  ExpectSameGroup(cup, Slice(warrior, 1, 5));
  // The second foot, given as (10000, 8000, 8000, 10000), is the mirror image
  // of the first: mirroring swaps the ends of a counter-clockwise arc.
  const Primitive& left = cup[0];
  const Primitive& right = cup[1];
  EXPECT_EQ(left.rect, (DeviceRect{0, 8000, 2000, 10000}));
  EXPECT_EQ(right.rect, (DeviceRect{8000, 8000, 10000, 10000}));
  EXPECT_NEAR(right.arcStart.x, 10000 - left.arcEnd.x, 1);
  EXPECT_NEAR(right.arcStart.y, left.arcEnd.y, 1);
  EXPECT_NEAR(right.arcEnd.x, 10000 - left.arcStart.x, 1);
  EXPECT_NEAR(right.arcEnd.y, left.arcStart.y, 1);
  EXPECT_NEAR(right.sweepDeg, left.sweepDeg, 0.01);
  // The bottom of the left foot to its right-hand end: a quarter circle.
  EXPECT_NEAR(left.arcStart.x, 1000, 1);
  EXPECT_NEAR(left.arcStart.y, 10000, 1);
  EXPECT_NEAR(left.arcEnd.x, 2000, 1);
  EXPECT_NEAR(left.arcEnd.y, 9000, 1);
  EXPECT_NEAR(std::fabs(left.sweepDeg), 90.0, 0.01);
}

TEST_F(GlyphTest, GlyphsLeaveTheMappingAndObjectsAsFound) {
  RecordingDc dc(640, 480);
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowOrg(7, -3);
  dc.SetWindowExt(123, 456);
  dc.SetViewportOrg(11, 13);
  dc.SetViewportExt(-50, 70);
  for (int seal = -1; seal <= 20; ++seal) {
    SCOPED_TRACE(::testing::Message() << "seal " << seal);
    EXPECT_EQ(Faults(CheckPainterBalance(dc, [&] { DrawSealGlyph(dc, 3, 4, 130, 130, seal, Yellow); })),
              "");
  }
  for (int tone = 0; tone <= 12; ++tone) {
    SCOPED_TRACE(::testing::Message() << "tone " << tone);
    EXPECT_EQ(Faults(CheckPainterBalance(dc, [&] { DrawToneGlyph(dc, 3, 4, 110, 39, tone); })), "");
  }
  EXPECT_EQ(dc.GetMapMode(), MapMode::Anisotropic);
  EXPECT_EQ(dc.GetWindowOrg().x, 7);
  EXPECT_EQ(dc.GetWindowOrg().y, -3);
  EXPECT_EQ(dc.GetWindowExt().cx, 123);
  EXPECT_EQ(dc.GetWindowExt().cy, 456);
  EXPECT_EQ(dc.GetViewportOrg().x, 11);
  EXPECT_EQ(dc.GetViewportOrg().y, 13);
  EXPECT_EQ(dc.GetViewportExt().cx, -50);
  EXPECT_EQ(dc.GetViewportExt().cy, 70);
}

}  // namespace
