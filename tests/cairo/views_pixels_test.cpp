// SPDX-License-Identifier: GPL-3.0-or-later
// The painters on real pixels, through the cairo backend: glyph fills, black and
// white printing, the peace symbol's colours, the animation square.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "draw/glyphs.h"
#include "draw/views.h"
#include "engine/oracle.h"
#include "platform/cairo/cairo_dc.h"
#include "platform/dc/page_output.h"
#include "print/page_styles.h"
#include "shell/settings.h"
#include "tests/cairo/pixels.h"
#include "tests/draw_fixture.h"
#include "tests/support/test_support.h"

namespace {

using pixels::FirstColouredPixel;
using pixels::IsGrey;
using pixels::Render;
using pixels::ToRgb32;

using ViewPixelsTest = DrawTest;

// A point of the box that every seal leaves to the fill: the top band of
// seal 12 between its two bars, and the middle of seal 17.
TEST_F(ViewPixelsTest, GlyphFillColourShowsInsideTheFrame) {
  const Color fills[] = {Rgb(10, 200, 30), Rgb(255, 255, 255), Rgb(255, 0, 0), Rgb(40, 40, 40)};
  for (Color fill : fills) {
    pixels::Image image = Render(200, 200, [&](Dc& dc) {
      DrawSealGlyph(dc, 0, 0, 100, 100, 12, fill);
      DrawSealGlyph(dc, 100, 100, 100, 100, 17, fill);
    });
    EXPECT_EQ(image.pixel(50, 30), ToRgb32(fill));         // seal 12 at (5000, 3000)
    EXPECT_EQ(image.pixel(15, 90), ToRgb32(fill));         // seal 12 at (1500, 9000)
    EXPECT_EQ(image.pixel(100 + 50, 100 + 30), ToRgb32(fill));  // seal 17 at (5000, 3000)
    // The frame's border is black and outside it the image is untouched.
    EXPECT_EQ(pixels::Gray(image.pixel(50, 1)), 0);
    EXPECT_EQ(image.pixel(0, 0), pixels::ARgb(255, 255, 255));    // the rounded corner
  }
}

TEST_F(ViewPixelsTest, ViewsFillTheirGlyphsFromTheColourTable) {
  SetDay(7, 26, 1995);  // 26 July 1995: Hechicero, white; guide Espejo
  const int16_t seal = day_.record.seal;
  ASSERT_EQ(seal, 13);
  options_.printColors[1] = Rgb(250, 230, 120);
  struct Case {
    int forPrinter;
    int16_t color;
    pixels::Rgb32 fill;
  };
  const Case cases[] = {{0, 0, pixels::ARgb(255, 255, 255)},
                        {1, 1, pixels::ARgb(250, 230, 120)},
                        {1, 0, pixels::ARgb(255, 255, 255)}};
  for (const Case& c : cases) {
    options_.color = c.color;
    pixels::Image image = Render(320, 381, [&](Dc& dc) { Paint(PaintNormalView, dc, c.forPrinter, 0, 0, 320, 381); });
    // The seal glyph spans 35..165 x 105..235: (5000, 6000) of the box is
    // inside the face, clear of strokes; the guide glyph 205..285 x 155..235.
    EXPECT_EQ(image.pixel(35 + 65, 105 + 110), c.fill) << c.forPrinter << " " << c.color;
    EXPECT_EQ(image.pixel(205 + 40, 155 + 20), c.fill) << c.forPrinter << " " << c.color;
  }
}

// With the Color print setting off, printed pages of the date carry no colour
// at all: every pixel is a grey level, for every seal.
TEST_F(ViewPixelsTest, BlackAndWhitePagesHaveNoColourPixels) {
  options_.color = false;
  options_.printColors[0] = Rgb(255, 0, 0);
  SetDay(1, 1, 1995);
  for (int day = 0; day < 20; ++day) {
    for (PageRoutine page : {PageNormal, PageAdvanced, PageGlyphOnly, PageGalacticSignature}) {
      pixels::Image image = Render(425, 550, [&](Dc& dc) { Page(page, dc); });
      ASSERT_EQ(FirstColouredPixel(image), "") << "seal " << day_.record.seal;
    }
    day_ = MakeDay(DayAfter(day_.date));
  }
}

// The same through the PNG page output, at the resolution a page prints.
TEST_F(ViewPixelsTest, BlackAndWhitePngPageHasNoColourPixels) {
  test_support::TempDir dir;
  options_.color = false;
  SetDay(8, 22, 1995);  // Dragon: red in colour
  PageOutputOptions options;
  options.path = dir.File("page.png");
  options.format = PageOutputOptions::Format::Png;
  options.dpi = 150;
  std::string error;
  std::unique_ptr<PageOutput> out = OpenPageOutput(options, error);
  ASSERT_NE(out, nullptr) << error;
  for (PageRoutine page : {PageNormal, PageGlyphOnly}) {
    Page(page, out->BeginPage());
    ASSERT_TRUE(out->EndPage());
  }
  const std::vector<std::string> names = out->OutputNames();
  ASSERT_EQ(names.size(), 2u);
  ASSERT_TRUE(out->Finish(error)) << error;
  for (const std::string& name : names) {
    const pixels::Image image = pixels::Image::Load(name);
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.width(), 1275);
    EXPECT_EQ(FirstColouredPixel(image), "") << name;
  }
}

// Red and white only, whatever the Color setting: every pixel is red, white
// or an edge blend of the two.
TEST_F(ViewPixelsTest, PeaceSymbolIsRedAndWhiteInBothColourModes) {
  for (int16_t color : {int16_t(1), int16_t(0)}) {
    options_.color = color;
    pixels::Image image = Render(640, 800, [&](Dc& dc) { Page(PagePeaceSymbol, dc); });
    // The square frame is 640 wide, centred down by 80; scale 2.
    auto at = [&](int x, int y) { return image.pixel(2 * x, 80 + 2 * y); };
    const pixels::Rgb32 red = pixels::ARgb(255, 0, 0), white = pixels::ARgb(255, 255, 255);
    EXPECT_EQ(at(160, 20), red) << "the ring";
    EXPECT_EQ(at(20, 160), red) << "the ring";
    EXPECT_EQ(at(160, 60), white) << "inside the ring";
    EXPECT_EQ(at(160, 125), red) << "the top disc";
    EXPECT_EQ(at(120, 185), red) << "the lower left disc";
    EXPECT_EQ(at(200, 185), red) << "the lower right disc";
    EXPECT_EQ(at(160, 250), white) << "below the discs";
    EXPECT_EQ(image.pixel(320, 20), white) << "above the symbol";
    int blends = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        pixels::Rgb32 c = image.pixel(x, y);
        ASSERT_TRUE(pixels::Red(c) == 255 && pixels::Green(c) == pixels::Blue(c)) << x << "," << y;
        if (c != red && c != white) ++blends;
      }
    EXPECT_GT(blends, 0);  // antialiased edges, not a fault
  }
}

TEST_F(ViewPixelsTest, AnimationSquareGrowsFromWhiteToTheFullSymbol) {
  auto frame = [](int inset) {
    return Render(320, 381, [&](Dc& dc) {
      // The window behind the square is black, so the square's extent shows.
      HGdiObj black = CreateSolidBrush(Rgb(0, 0, 0));
      HGdiObj old = dc.SelectObject(black);
      dc.Rectangle(0, 0, 320, 381);
      dc.SelectObject(old);
      DeleteObject(black);
      int16_t size = int16_t(2 * (160 - inset));
      PaintContext pc{dc};
      PaintAnimationFrame(pc, int16_t(inset), int16_t(inset), size, size);
    });
  };
  const pixels::Rgb32 red = pixels::ARgb(255, 0, 0), white = pixels::ARgb(255, 255, 255);
  {
    pixels::Image empty = frame(160);
    // White to its corners; at most a dot at its centre (160, 180).
    for (int y = 20; y < 340; ++y)
      for (int x = 0; x < 320; ++x)
        if (std::abs(x - 160) > 3 || std::abs(y - 180) > 3) {
          ASSERT_EQ(empty.pixel(x, y), white) << x << "," << y;
        }
    EXPECT_EQ(empty.pixel(160, 10), pixels::ARgb(0, 0, 0)) << "the window above the square";
    EXPECT_EQ(empty.pixel(160, 360), pixels::ARgb(0, 0, 0)) << "the window below the square";
  }
  {
    pixels::Image half = frame(80);
    EXPECT_EQ(half.pixel(160, 20 + 90), red) << "the ring of the 160-wide symbol";
    EXPECT_EQ(half.pixel(160, 20 + 70), white) << "outside the outer disc";
    EXPECT_EQ(half.pixel(75, 20 + 160), white);
  }
  {
    pixels::Image full = frame(0);
    EXPECT_EQ(full.pixel(160, 20 + 2), red) << "the outer disc touches the top";
    EXPECT_EQ(full.pixel(2, 20 + 160), red) << "and the left side";
    EXPECT_EQ(full.pixel(317, 20 + 160), red) << "and the right side";
    EXPECT_EQ(full.pixel(160, 20 + 317), red) << "and the bottom";
    EXPECT_EQ(full.pixel(3, 23), white) << "the square's corner";
  }
}

}  // namespace
