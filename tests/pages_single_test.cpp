// SPDX-License-Identifier: GPL-3.0-or-later
// The page style table, the printable page size, FitPageArea and the pages
// that put one picture of a day on the whole page.
#include <cstring>
#include <string>
#include <vector>

#include "draw/glyphs.h"
#include "draw/views.h"
#include "print/page_styles.h"
#include "tests/draw_fixture.h"
#include "tests/support/primitives.h"

namespace {

using PageSingleTest = DrawTest;
using test_support::SamePrimitives;

// Numbers 0 to 12 must give both a routine and a name. Styles 100 and 101 give a routine only, so
// a null name in the table below means that PageStyleName must return null, not that the check is
// left out.
TEST_F(PageSingleTest, EveryStyleHasItsRoutineAndListText) {
  struct Case {
    int style;
    PageRoutine routine;
    const char* name;
  };
  const Case cases[] = {
      {0, PageNormal, "Normal"},
      {1, PageAdvanced, "Advanced"},
      {2, PageNextTwoWeeks, "Next 2 Weeks"},
      {3, PageGlyphOnly, "Full Size Glyph Only"},
      {4, PageGalacticSignature, "Full Size Galactic Signature"},
      {5, PagePlanner8x11, "Weekly Planner, 8 x 11"},
      {6, PagePlanner5x8, "Weekly Planner, 5 x 8"},
      {7, PageTzolkin, "Sacred Tzolk'in"},
      {8, PageKinDays, "260 Kin Days"},
      {9, PageTzolkinAndKinDays, "Both Tzolk'in and Kin Days"},
      {10, PageWavespell, "Wavespell Chart"},
      {11, PagePeaceSymbol, "Peace Symbol"},
      {12, PageCycles, "20 & 13 Day Cycles"},
      {100, PageAdvanced3x3, nullptr},
      {101, PageAdvanced5x3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(FindPageRoutine(c.style), c.routine);
    if (c.name != nullptr) {
      ASSERT_NE(PageStyleName(c.style), nullptr);
      EXPECT_STREQ(PageStyleName(c.style), c.name);
    } else {
      EXPECT_EQ(PageStyleName(c.style), nullptr);
    }
  }
  // These numbers stand at the edges of the two known ranges: -1 and 13 around 0 to 12, 99 and 102
  // around 100 and 101. The rest are far values, among them the 16-bit limits. Both lookups must
  // answer null for them.
  for (int style : {13, 99, 102, -1, -32768, 32767, 1000}) {
    SCOPED_TRACE(style);
    EXPECT_EQ(FindPageRoutine(style), nullptr);
    EXPECT_EQ(PageStyleName(style), nullptr);
  }
}

// The print options list is unsorted and its index is the style number: so
// the listed styles must be 0, 1, 2, ... in the table's order, the basic ones
// first; every number is in the table once, in increasing order.
TEST_F(PageSingleTest, TheListedStylesAreNumberedByTheirPlaceInTheList) {
  // Starting previous at -1 lets style 0 pass the strict comparison below, which also rejects
  // duplicates.
  int listed = 0, previous = -1;
  bool extendedSeen = false, unlistedSeen = false;
  for (const PageStyle& style : PageStyles()) {
    SCOPED_TRACE(style.style);
    EXPECT_GT(style.style, previous);
    previous = style.style;
    // An unlisted entry needs a name in the table as well, although PageStyleName gives null for
    // 100 and 101.
    ASSERT_NE(style.name, nullptr);
    EXPECT_NE(style.routine, nullptr);
    EXPECT_EQ(FindPageRoutine(style.style), style.routine);
    // Unlisted entries leave the loop here without advancing the count, so their numbers may jump
    // ahead of the list index.
    if (style.listing == StyleListing::Unlisted) {
      unlistedSeen = true;
      continue;
    }
    EXPECT_FALSE(unlistedSeen) << "a listed style after an unlisted one";
    if (style.listing == StyleListing::Extended) extendedSeen = true;
    else EXPECT_FALSE(extendedSeen) << "a basic style after an extended one";
    // The number is compared before the count moves on: the first listed entry must be 0, the next
    // 1, and so on up to 12.
    EXPECT_EQ(style.style, listed++);
  }
  // The loop alone would accept a table that had lost its last listed style, since 0 to 11 still
  // run without a gap; the total catches that.
  EXPECT_EQ(listed, 13);
}

TEST_F(PageSingleTest, DeviceExtentIsThePrintableSize) {
  RecordingDc dc(2550, 3300);
  EXPECT_EQ(DeviceExtent(dc, 1), 2550);
  EXPECT_EQ(DeviceExtent(dc, 2), 3300);
  // Selectors other than 1 (width) and 2 (height) yield 0.
  for (int which : {0, 3, -1, 8, 10})
    EXPECT_EQ(DeviceExtent(dc, which), 0) << which;
}

TEST_F(PageSingleTest, FitPageAreaCentresTheRatioOnThePage) {
  struct Case {
    int16_t pageWidth, pageHeight, ratioWidth, ratioHeight;
    PageArea area;
  };
  // The limiting side is filled and the other is scaled to the nearest pixel. In the first case
  // 3300 x 800 / 1050 = 2514.3 gives a width of 2514, and the spare 36 pixels put x at 18. On the
  // landscape page 1942.9 becomes 1943, and half of the spare 1357 is cut to 678.
  const Case cases[] = {
      {2550, 3300, 800, 1050, {18, 0, 2514, 3300}},   // 3300 x 800 < 2550 x 1050: full height
      {3300, 2550, 800, 1050, {678, 0, 1943, 2550}},  // landscape
      {1000, 3000, 800, 1050, {0, 843, 1000, 1313}},  // narrow: full width, centred down
      {800, 1050, 800, 1050, {0, 0, 800, 1050}},      // equal products: full width
      {0, 0, 800, 1050, {0, 0, 0, 0}},
      {2551, 3300, 1, 1, {0, 374, 2551, 2551}},       // spare 749: the halving truncates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pageWidth << " x " << c.pageHeight << " for "
                                      << c.ratioWidth << ":" << c.ratioHeight);
    PageArea a = FitPageArea(c.pageWidth, c.pageHeight, c.ratioWidth, c.ratioHeight);
    EXPECT_EQ(a.x, c.area.x);
    EXPECT_EQ(a.y, c.area.y);
    EXPECT_EQ(a.width, c.area.width);
    EXPECT_EQ(a.height, c.area.height);
  }
}

// A whole-page routine is its painter on the printable page with printing
// colours; glyph-only mode is the window's alone.
TEST_F(PageSingleTest, WholePageRoutinesPaintTheirPainterOnThePage) {
  // Each row sets exactly one of the two painter pointers and leaves the other null; the choice
  // between the Paint calls below depends on it.
  struct Case {
    const char* name;
    PageRoutine page;
    DayPainter dayPainter;
    Painter painter;
  };
  const Case cases[] = {
      {"Normal", PageNormal, PaintNormalView, nullptr},
      {"Advanced", PageAdvanced, PaintAdvancedView, nullptr},
      {"Full Size Glyph Only", PageGlyphOnly, PaintFullSizeGlyphPage, nullptr},
      {"Full Size Galactic Signature", PageGalacticSignature, PaintGalacticSignaturePage,
       nullptr},
      {"Peace Symbol", PagePeaceSymbol, nullptr, PaintPeaceSymbol},
  };
  SetDay(1, 1, 1995);
  options_.glyphOnly = true;  // window-only: pages ignore it
  struct Paper {
    int width, height;
  };
  for (int16_t color : {int16_t(1), int16_t(0)}) {
    options_.color = color;
    for (Paper paper : {Paper{2550, 3300}, Paper{3300, 2550}, Paper{2480, 3508}}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " on " << paper.width << " x "
                                          << paper.height << ", Color " << color);
        RecordingDc page(paper.width, paper.height);
        // The page is drawn inside this call, so its primitives can be compared only afterwards.
        std::vector<std::string> faults = CheckPainterBalance(page, [&] { Page(c.page, page); });
        EXPECT_EQ(Faults(faults), "");
        RecordingDc direct(paper.width, paper.height);
        const auto width = int16_t(paper.width), height = int16_t(paper.height);
        if (c.dayPainter) Paint(c.dayPainter, direct, 1, 0, 0, width, height);
        else Paint(c.painter, direct, 1, 0, 0, width, height);
        // Two empty recordings would compare equal, so the page must have drawn something for the
        // next check to mean anything.
        EXPECT_FALSE(page.Primitives().empty());
        EXPECT_TRUE(SamePrimitives(page.Primitives(), direct.Primitives()));
      }
    }
  }
}

TEST_F(PageSingleTest, NormalPageShowsTextEvenInGlyphOnlyMode) {
  SetDay(7, 26, 1995);
  options_.glyphOnly = true;
  RecordingDc page(2550, 3300);
  Page(PageNormal, page);
  std::vector<Primitive> texts = OfKind(page.Primitives(), Primitive::Text);
  // A wrong count ends the test here, before texts[0] could be read from an empty vector.
  ASSERT_EQ(texts.size(), 10u);
  // 2550 wide: the 320 x 381 frame is 2550 x 3036, centred down by 132.
  EXPECT_EQ(texts[0].rect.top, 132 + MulDiv(10, 3036, 381));
  // 15 x 3036 / 381 is 119.5, which MulDiv rounds to 120 pixels.
  EXPECT_EQ(texts[0].font.height, MulDiv(15, 3036, 381));
}

TEST_F(PageSingleTest, BlackAndWhitePagesHaveWhiteGlyphs) {
  SetDay(1, 1, 1995);
  options_.color = false;
  for (PageRoutine page : {PageNormal, PageAdvanced, PageGlyphOnly, PageGalacticSignature}) {
    RecordingDc dc(2550, 3300);
    Page(page, dc);
    // The frames serve only to prove that glyphs were drawn; without them the colour loop could
    // pass on a page that has none.
    std::vector<std::size_t> frames = GlyphFrames(dc.Primitives());
    ASSERT_FALSE(frames.empty());
    for (const Primitive& p : dc.Primitives()) {
      // Only the brush is tested below, so text, lines and arcs are passed over.
      if (p.kind == Primitive::Text || p.kind == Primitive::Line || p.kind == Primitive::Arc)
        continue;
      // This holds for every remaining shape on the page, not just the glyph frames: a single grey
      // or coloured fill fails.
      EXPECT_TRUE(p.brush.color == Rgb(0, 0, 0) || p.brush.color == Rgb(255, 255, 255))
          << std::hex << p.brush.color;
    }
  }
}

}  // namespace
