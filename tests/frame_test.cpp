// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing frame's fitting rule and scaling, the colour table choice and
// the text helpers.
#include <string>

#include "draw/frame.h"
#include "tests/draw_fixture.h"

namespace {

using FrameTest = DrawTest;

struct FitCase {
  int16_t targetWidth, targetHeight, referenceWidth, referenceHeight;
  int16_t deviceWidth, deviceHeight, offsetX, offsetY;
};

TEST_F(FrameTest, FitKeepsTheAspectAndCentresAlongTheSpareAxis) {
  RecordingDc dc(1, 1);
  PaintContext pc{dc};
  const FitCase cases[] = {
      {640, 762, 320, 381, 640, 762, 0, 0},     // exactly the reference aspect: width rules
      {600, 400, 320, 381, 336, 400, 132, 0},   // wider: MulDiv(400, 320, 381) = 336
      {300, 900, 320, 381, 300, 357, 0, 271},   // taller: MulDiv(300, 381, 320) = 357
      {0, 0, 320, 381, 0, 0, 0, 0},             // zero-sized target, zero-sized frame
      {2550, 3300, 320, 320, 2550, 2550, 0, 375},
      {3300, 2550, 320, 320, 2550, 2550, 375, 0},
      {321, 320, 320, 320, 320, 320, 0, 0},     // spare 1: the halving truncates to 0
      {10, 0, 320, 381, 0, 0, 5, 0},            // no height: wider, zero width, centred
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.targetWidth << " x " << c.targetHeight << " for "
                                      << c.referenceWidth << " x " << c.referenceHeight);
    const FrameSaver fitted =
        FitFrame(pc, c.targetWidth, c.targetHeight, c.referenceWidth, c.referenceHeight);
    EXPECT_EQ(pc.frame.referenceWidth, c.referenceWidth);
    EXPECT_EQ(pc.frame.referenceHeight, c.referenceHeight);
    EXPECT_EQ(pc.frame.deviceWidth, c.deviceWidth);
    EXPECT_EQ(pc.frame.deviceHeight, c.deviceHeight);
    EXPECT_EQ(pc.frame.offsetX, c.offsetX);
    EXPECT_EQ(pc.frame.offsetY, c.offsetY);
    // The scaling operations' fixed points.
    EXPECT_EQ(pc.ScaleX(0), c.offsetX);
    EXPECT_EQ(pc.ScaleY(0), c.offsetY);
    EXPECT_EQ(pc.ScaleW(c.referenceWidth), c.deviceWidth);
    EXPECT_EQ(pc.ScaleH(c.referenceHeight), c.deviceHeight);
  }
}

TEST_F(FrameTest, ZeroSizedFrameScalesEverythingToItsOffset) {
  RecordingDc dc(1, 1);
  PaintContext pc{dc};
  const FrameSaver fitted = FitFrame(pc, 0, 0, 320, 381);
  for (int16_t v : {int16_t(1), int16_t(160), int16_t(381), int16_t(-50)}) {
    EXPECT_EQ(pc.ScaleW(v), 0);
    EXPECT_EQ(pc.ScaleH(v), 0);
    EXPECT_EQ(pc.ScaleX(v), 0);
    EXPECT_EQ(pc.ScaleY(v), 0);
  }
}

TEST_F(FrameTest, ScalingRoundsToNearestAndAddsTheOffset) {
  RecordingDc dc(1, 1);
  PaintContext pc{dc};
  const FrameSaver wide = FitFrame(pc, 600, 400, 320, 381);  // 336 x 400 at (132, 0)
  EXPECT_EQ(pc.ScaleW(1), 1);              // 336 / 320 = 1.05
  EXPECT_EQ(pc.ScaleW(10), 11);            // 10.5 rounds up
  EXPECT_EQ(pc.ScaleX(10), 11 + 132);
  EXPECT_EQ(pc.ScaleH(15), 16);            // 15.75
  EXPECT_EQ(pc.ScaleY(361), 379);          // 379.0
  EXPECT_EQ(pc.ScaleW(-10), -11);          // halves away from zero
  const FrameSaver tall = FitFrame(pc, 300, 900, 320, 381);  // 300 x 357 at (0, 271)
  EXPECT_EQ(pc.ScaleY(0), 271);
  EXPECT_EQ(pc.ScaleY(381), 271 + 357);
  EXPECT_EQ(pc.ScaleX(320), 300);
}

// A painter that fits its frame leaves its caller's as it found it, however
// deep the painters nest, so that a page can fit a frame, call a painter and
// go on scaling in its own.
TEST_F(FrameTest, ASaverPutsTheCallersFrameBack) {
  RecordingDc dc(1, 1);
  PaintContext pc{dc};
  const DrawingFrameState outside = pc.frame;
  {
    const FrameSaver page = FitFrame(pc, 600, 400, 320, 381);
    const DrawingFrameState pageFrame = pc.frame;
    {
      const FrameSaver cell = FitFrame(pc, 10, 10, 320, 320);
      EXPECT_EQ(pc.frame.deviceWidth, 10);
      const FrameSaver row(pc, {50, 20, 160, 64, 0, 0});
      EXPECT_EQ(pc.ScaleW(160), 50);
    }
    EXPECT_EQ(pc.frame.deviceWidth, pageFrame.deviceWidth);
    EXPECT_EQ(pc.frame.offsetX, pageFrame.offsetX);
    EXPECT_EQ(pc.ScaleX(10), 11 + 132);
    // A painter of its own frame returns, and the page's is there again.
    RecordingDc view(320, 381);
    PaintContext onView{view};
    onView.frame = pc.frame;
    PaintNormalView(day_, onView, 0, 0, 100, 100);
    EXPECT_EQ(onView.frame.deviceWidth, pageFrame.deviceWidth);
    EXPECT_EQ(onView.frame.offsetX, pageFrame.offsetX);
  }
  EXPECT_EQ(pc.frame.deviceWidth, outside.deviceWidth);
  EXPECT_EQ(pc.frame.referenceHeight, outside.referenceHeight);
}

TEST_F(FrameTest, ColourTableFollowsTheTargetAndTheColorSetting) {
  EXPECT_EQ(SealColors[0], Rgb(255, 0, 0));
  EXPECT_EQ(SealColors[1], Rgb(255, 255, 255));
  EXPECT_EQ(SealColors[2], Rgb(0, 0, 255));
  EXPECT_EQ(SealColors[3], Rgb(255, 255, 0));
  EXPECT_EQ(SealColors[4], Rgb(0, 255, 0));
  for (Color c : BlackWhiteColors) EXPECT_EQ(c, Rgb(255, 255, 255));

  RecordingDc dc(1, 1);
  for (bool color : {false, true}) {
    SCOPED_TRACE(color);
    PaintContext window{dc, 0}, page{dc, 1}, other{dc, 7};
    for (PaintContext* pc : {&window, &page, &other}) {
      pc->options.printColors[2] = Rgb(10, 20, 30);
      pc->options.color = color;
    }
    EXPECT_EQ(SelectColorTable(window), SealColors);  // the window ignores the choice
    const Color* printer = SelectColorTable(page);
    if (color) {
      EXPECT_EQ(printer, page.options.printColors);
      EXPECT_EQ(printer[2], Rgb(10, 20, 30));
    } else {
      EXPECT_EQ(printer, BlackWhiteColors);
    }
    EXPECT_EQ(PrintColorTable(window.options)[2], color ? Rgb(10, 20, 30) : Rgb(255, 255, 255));
    // Any non-zero forPrinter is a printer.
    EXPECT_EQ(SelectColorTable(other)[2], printer[2]);
  }
}

TEST_F(FrameTest, ArialBoldAsksForTheProgramsFace) {
  HGdiObj font = CreateArialBold(23);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->kind, GdiKind::Font);
  const LogFont& f = font->font;
  EXPECT_EQ(f.face, "Arial");
  EXPECT_EQ(f.height, 23);
  EXPECT_EQ(f.width, 0);
  EXPECT_EQ(f.escapement, 0);
  EXPECT_EQ(f.orientation, 0);
  EXPECT_EQ(f.weight, 700);
  EXPECT_FALSE(f.italic);
  EXPECT_FALSE(f.underline);
  EXPECT_FALSE(f.strikeOut);
  EXPECT_EQ(f.charSet, 0);
  EXPECT_EQ(f.outPrecision, 0);
  EXPECT_EQ(f.clipPrecision, 0);
  EXPECT_EQ(f.quality, 2);
  EXPECT_EQ(f.pitchAndFamily, 34);
  EXPECT_TRUE(DeleteObject(font));
}

// Centred text starts at x + (deviceWidth - width) / 2 + offsetX with the
// halving truncated toward zero, so a line wider than the frame starts left
// of it by half the excess, rounded toward the frame.
TEST_F(FrameTest, CentredTextIsCentredOnTheFrameNotTheTarget) {
  struct Case {
    int16_t targetWidth, targetHeight, x;
    int length;  // bytes; the recording font of height 13 advances 7 per byte
    int expectedLeft;
  };
  const Case cases[] = {
      {320, 381, 0, 10, (320 - 70) / 2},
      {320, 381, 0, 47, -4},             // 329 wide: -9 / 2 truncates to -4
      {800, 381, 0, 10, 240 + 125},      // frame 320 wide at offsetX 240
      {640, 762, 1000, 1, 1000 + 316},   // (640 - 7) / 2 = 316
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.targetWidth << " x " << c.targetHeight << ", "
                                      << c.length << " bytes");
    ASSERT_EQ(RecordingDc::TextAdvance(13), 7);
    RecordingDc dc(2000, 2000);
    PaintContext pc{dc};
    const FrameSaver fitted = FitFrame(pc, c.targetWidth, c.targetHeight, 320, 381);
    HGdiObj font = CreateArialBold(13);
    HGdiObj old = dc.SelectObject(font);
    std::string text(std::size_t(c.length), 'x');
    EXPECT_EQ(TextWidth(dc, text), 7 * c.length);
    TextOutCentred(pc, c.x, 42, text);
    dc.SelectObject(old);
    DeleteObject(font);
    ASSERT_EQ(dc.Primitives().size(), 1u);
    const Primitive& p = dc.Primitives()[0];
    EXPECT_EQ(p.kind, Primitive::Text);
    EXPECT_EQ(p.text, text);
    EXPECT_EQ(p.rect.left, c.expectedLeft);
    EXPECT_EQ(p.rect.top, 42);
  }
}

}  // namespace
