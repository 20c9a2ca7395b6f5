// SPDX-License-Identifier: GPL-3.0-or-later
// The charts and the multi-day pages on real pixels, through the cairo backend:
// square fills, glyph colours, and black and white pages without colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "charts/charts.h"
#include "draw/frame.h"
#include "engine/oracle.h"
#include "platform/cairo/cairo_dc.h"
#include "print/page_styles.h"
#include "shell/settings.h"
#include "tests/cairo/pixels.h"
#include "tests/support/days.h"

namespace {

using pixels::FirstColouredPixel;
using pixels::IsGrey;
using pixels::Render;
using pixels::ToRgb32;

// The share (0..1) of the pixels of a box that have exactly the colour.
double Share(const pixels::Image& image, int left, int top, int width, int height, Color colour) {
  int hits = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) hits += image.pixel(x, y) == ToRgb32(colour);
  return double(hits) / (width * height);
}

class ChartPixels : public ::testing::Test {
 protected:
  // The page of routine for 26 July 1995 with options_.
  void Page(PageRoutine routine, Dc& dc) {
    test_support::PageOn(routine, test_support::DayOf(7, 26, 1995), dc, options_);
  }

  PaintOptions options_;
};

TEST_F(ChartPixels, BlackAndWhitePagesHaveNoColourPixels) {
  options_.color = false;
  const PageRoutine pages[] = {PageTzolkin, PageKinDays,     PageTzolkinAndKinDays, PageWavespell,
                               PageCycles,  PageNextTwoWeeks, PageAdvanced3x3,      PageAdvanced5x3};
  for (PageRoutine page : pages)
    for (const auto& size : {std::pair{850, 1100}, std::pair{1100, 850}}) {
      const pixels::Image image = Render(size.first, size.second, [&](Dc& dc) { Page(page, dc); });
      EXPECT_EQ(FirstColouredPixel(image), "") << size.first << " x " << size.second;
    }
}

// The Sacred Tzolk'in chart at twice its reference size: squares of 80
// pixels from (500, 200); the seal glyphs in 72-pixel boxes from (404, row
// top + 4), in the settings' Print Colors.
TEST_F(ChartPixels, TzolkinSquaresAndSealColumnInTheirColours) {
  options_.printColors[0] = Rgb(200, 30, 30);
  options_.printColors[2] = Rgb(30, 60, 220);
  options_.printColors[3] = Rgb(240, 200, 20);
  const pixels::Image image = Render(1600, 2100, [&](Dc& dc) { Page(PageTzolkin, dc); });
  struct Square {
    int kin;
    pixels::Rgb32 fill;
  };
  for (const Square s : {Square{0, pixels::ARgb(0, 0, 0)}, Square{1, pixels::ARgb(255, 255, 255)},
                         Square{120, pixels::ARgb(192, 192, 192)}, Square{259, pixels::ARgb(0, 0, 0)}}) {
    const int left = 500 + 80 * (s.kin / 20), top = 200 + 80 * (s.kin % 20);
    EXPECT_EQ(image.pixel(left + 6, top + 6), s.fill) << "kin index " << s.kin;
    EXPECT_EQ(image.pixel(left + 74, top + 74), s.fill) << "kin index " << s.kin;
  }
  for (int seal : {0, 2, 3, 4, 6, 7}) {
    const int top = 200 + 80 * seal + 4;
    EXPECT_GT(Share(image, 404, top, 72, 72, options_.printColors[seal % 4]), 0.3)
        << "seal " << seal;
  }
}

// The wavespell chart at twice its reference size: squares of 80 pixels from
// (470, 200), the glyph inset by 4. Its glyph colours are fixed; the
// settings' Print Colors never show.
TEST_F(ChartPixels, WavespellGlyphsTakeTheFixedPrintColours) {
  for (int k = 0; k < 5; ++k) options_.printColors[k] = Rgb(0, 128, 0);
  const pixels::Image image = Render(2100, 1600, [&](Dc& dc) { Page(PageWavespell, dc); });
  struct Square {
    int kin;
    Color fill, glyph;
  };
  const Square squares[] = {
      {0, Rgb(128, 128, 128), Rgb(128, 128, 128)},    // portal
      {2, Rgb(255, 255, 255), Rgb(96, 96, 255)},      // blue seal
      {3, Rgb(255, 255, 255), Rgb(255, 255, 64)},     // yellow seal
      {4, Rgb(255, 255, 255), Rgb(255, 64, 64)},      // red seal
      {120, Rgb(192, 192, 192), Rgb(192, 192, 192)},  // core
  };
  for (const Square& s : squares) {
    const int left = 470 + 80 * (s.kin / 13), top = 200 + 80 * (s.kin % 13);
    EXPECT_EQ(image.pixel(left + 2, top + 40), ToRgb32(s.fill)) << "kin index " << s.kin;
    EXPECT_GT(Share(image, left + 4, top + 4, 72, 72, s.glyph), 0.3) << "kin index " << s.kin;
  }
  EXPECT_EQ(Share(image, 0, 0, 2100, 1600, Rgb(0, 128, 0)), 0.0);
}

}  // namespace
