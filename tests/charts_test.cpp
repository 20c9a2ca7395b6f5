// SPDX-License-Identifier: GPL-3.0-or-later
// The thirteen-moon panel and the charts of the 260-day count, on the
// recording backend. The kin charts are drawn on pages of exactly their
// reference size, so reference units are device units.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "charts/charts.h"
#include "draw/frame.h"
#include "draw/glyphs.h"
#include "engine/names.h"
#include "engine/oracle.h"
#include "print/page_styles.h"
#include "support/primitives.h"

using namespace test_support;

namespace {

constexpr Color White = Rgb(255, 255, 255);
constexpr Color Black = Rgb(0, 0, 0);
constexpr Color MidGrey = Rgb(128, 128, 128);
constexpr Color LightGrey = Rgb(192, 192, 192);

// The 13 x 20 kin charts: '#' a portal day (black), 'c' a core day (grey),
// '.' an ordinary day (white); one line per seal row, one character per
// column.
const char* const KinChartPattern[20] = {
    "#.....c.....#", ".#....c....#.", "..#...c...#..", "...#..c..#...", "....#.c.#....",
    ".....#c#.....", ".....#c#.....", "....##c##....", "...#.#c#.#...", "..#..#c#..#..",
    "..#..#c#..#..", "...#.#c#.#...", "....##c##....", ".....#c#.....", ".....#c#.....",
    "....#.c.#....", "...#..c..#...", "..#...c...#..", ".#....c....#.", "#.....c.....#",
};

struct KinChart {
  const char* name;
  Painter paint;
  const char* title;
  int numberFontHeight;
  int numberTop;  // below the square's top
  const char* explanation[4];
};

const KinChart KinCharts[] = {
    {"Tzolkin", PaintTzolkinChart, "The Sacred Mayan Tzolk'in", 25, 7,
     {"The number in each square indicates the position in",
      "the 13 day galactic cycle of each of the 260 days of",
      "the Tzolk'in. There are 13 solar cycles of 20 days.",
      "There are 20 galactic cycles of 13 days."}},
    {"KinDays", PaintKinDaysChart, "The Kin Days of the Tzolk'in", 18, 11,
     {"The number in each square indicates the position in",
      "the 260 days of the Tzolk'in. The days are numbered",
      "sequentially starting at the upper left. As each column",
      "is completed, it continues at the top of the next one."}},
};

// Failure messages show a case by its name.
void PrintTo(const KinChart& c, std::ostream* os) { *os << c.name; }

class ChartKinGrid : public ::testing::TestWithParam<KinChart> {
 protected:
  std::vector<Primitive> Paint(int forPrinter = 1) {
    return Record(800, 1050, [&](Dc& dc) {
      PaintOn(GetParam().paint, dc, forPrinter, 0, 0, 800, 1050, options_);
    });
  }
  PaintOptions options_;
};

// The square of a column and row of the 13 x 20 grid, and the index of its
// rectangle; fails the test when it is missing.
const Primitive& Square(const std::vector<Primitive>& p, int col, int row, std::size_t* index) {
  const int left = 250 + 40 * col, top = 100 + 40 * row;
  const Primitive* square = FindRectangle(p, left, top, left + 40, top + 40, index);
  static const Primitive none{};
  EXPECT_NE(square, nullptr) << "no square at column " << col << " row " << row;
  return square ? *square : none;
}

TEST_P(ChartKinGrid, SquareFillsFollowThePortalAndCorePattern) {
  options_.color = 1;
  const std::vector<Primitive> p = Paint();
  for (int row = 0; row < 20; ++row) {
    for (int col = 0; col < 13; ++col) {
      std::size_t index = 0;
      const Primitive& square = Square(p, col, row, &index);
      const char kind = KinChartPattern[row][col];
      const Color fill = kind == '#' ? Black : kind == 'c' ? LightGrey : White;
      EXPECT_EQ(square.brush.color, fill) << "column " << col << " row " << row;
      EXPECT_EQ(square.pen.color, Black);
      EXPECT_EQ(square.pen.width, 1);
      // Mirror images around the middle column, in every row.
      std::size_t mirrorIndex = 0;
      EXPECT_EQ(Square(p, 12 - col, row, &mirrorIndex).brush.color, square.brush.color)
          << "column " << col << " row " << row;
    }
  }
}

struct NumberCase {
  int kin;
  const char* tzolkinNumber;
  const char* kinDaysNumber;
};

// Numbers and colours of single squares: kin index 0 and 259 are portal days
// (white on black), 13 and 20 ordinary, 19 the portal closing the first
// column, 120..139 the grey middle column (none of them a portal day).
const NumberCase NumberCases[] = {
    {0, "1", "1"},      {1, "2", "2"},      {13, "1", "14"},    {19, "7", "20"},
    {20, "8", "21"},    {120, "4", "121"},  {121, "5", "122"},  {129, "13", "130"},
    {130, "1", "131"},  {139, "10", "140"}, {140, "11", "141"}, {259, "13", "260"},
};

TEST_P(ChartKinGrid, SquaresCarryTheirNumbersCentredInTheirColours) {
  const std::vector<Primitive> p = Paint();
  const bool kinDays = GetParam().paint == PaintKinDaysChart;
  for (const NumberCase& c : NumberCases) {
    SCOPED_TRACE("kin index " + std::to_string(c.kin));
    const int col = c.kin / 20, row = c.kin % 20;
    std::size_t index = 0;
    const Primitive& square = Square(p, col, row, &index);
    ASSERT_LT(index + 1, p.size());
    const Primitive& number = p[index + 1];
    ASSERT_EQ(number.kind, Primitive::Text);
    EXPECT_EQ(number.text, kinDays ? c.kinDaysNumber : c.tzolkinNumber);
    const bool portal = KinChartPattern[row][col] == '#';
    EXPECT_EQ(number.color, portal ? White : Black);
    EXPECT_EQ(number.font.height, GetParam().numberFontHeight);
    EXPECT_EQ(number.font.weight, 700);
    EXPECT_EQ(number.rect.top, square.rect.top + GetParam().numberTop);
    const int centre2 = 2 * number.rect.left + RecordedWidth(number);
    EXPECT_NEAR(centre2, square.rect.left + square.rect.right, 1);
    EXPECT_FALSE(number.opaque) << "numbers are written on a transparent background";
  }
}

TEST_P(ChartKinGrid, CoreColumnIsGreyAndNumberedInSequence) {
  const std::vector<Primitive> p = Paint();
  const bool kinDays = GetParam().paint == PaintKinDaysChart;
  const char* const tzolkin[20] = {"4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                                   "1", "2", "3", "4", "5", "6", "7",  "8",  "9",  "10"};
  for (int row = 0; row < 20; ++row) {
    std::size_t index = 0;
    EXPECT_EQ(Square(p, 6, row, &index).brush.color, LightGrey);
    EXPECT_EQ(p[index + 1].text, kinDays ? std::to_string(121 + row) : tzolkin[row]);
    EXPECT_EQ(p[index + 1].color, Black);
  }
}

TEST_P(ChartKinGrid, TitleLegendAndExplanationStandWhereTheLayoutPutsThem) {
  const std::vector<Primitive> p = Paint();
  const KinChart& chart = GetParam();
  struct Placed {
    std::string text;
    int left, top, height;
  };
  // The legend labels are one set, fitted to end 2 units inside the chart
  // (room 800 - 2 - 535); the explanation lines another, fitted to end 5
  // units before the legend's boxes (room 490 - 5 - 40). A shrunk set keeps
  // its lines' middles.
  const int legend = SetHeight({"Galactic Activation Portal Days", "Core Days"}, 18, 263);
  const int explanation =
      SetHeight({chart.explanation, chart.explanation + 4}, 18, 445);
  std::vector<Placed> want = {
      {"Galactic Activation Portal Days", 535, 947 + (18 - legend) / 2, legend},
      {"Core Days", 535, 987 + (18 - legend) / 2, legend},
  };
  for (int line = 0; line < 4; ++line)
    want.push_back({chart.explanation[line], 40, 940 + 18 * line + (18 - explanation) / 2,
                    explanation});
  for (const Placed& w : want) {
    bool found = false;
    for (const Primitive* t : Texts(p))
      if (t->text == w.text) {
        found = true;
        EXPECT_EQ(t->rect.left, w.left) << w.text;
        EXPECT_EQ(t->rect.top, w.top) << w.text;
        EXPECT_EQ(t->font.height, w.height) << w.text;
        EXPECT_EQ(t->color, Black) << w.text;
      }
    EXPECT_TRUE(found) << w.text;
  }
  // The title, 50 high, centred on 400, 25 from the top, before the squares.
  const Primitive& title = *Texts(p).front();
  EXPECT_EQ(title.text, chart.title);
  EXPECT_EQ(title.font.height, 50);
  EXPECT_EQ(title.rect.top, 25);
  EXPECT_NEAR(2 * title.rect.left + RecordedWidth(title), 800, 1);
  // The legend boxes in grid column 6, rows 21 and 22.
  const Primitive* portalBox = FindRectangle(p, 490, 940, 530, 980);
  const Primitive* coreBox = FindRectangle(p, 490, 980, 530, 1020);
  ASSERT_NE(portalBox, nullptr);
  ASSERT_NE(coreBox, nullptr);
  EXPECT_EQ(portalBox->brush.color, Black);
  EXPECT_EQ(coreBox->brush.color, LightGrey);
}

// The seal column: a white name box, the name ending 5 units before the glyph
// square, and the seal's glyph inset by 2 in the square, in the seal's print
// colour (the settings' Print Colors) or white in black and white.
TEST_P(ChartKinGrid, SealColumnShowsNamesAndGlyphsInTheSealColours) {
  const Color printColors[5] = {Rgb(200, 10, 10), Rgb(250, 250, 240), Rgb(10, 20, 200),
                                Rgb(230, 220, 10), Rgb(0, 255, 0)};
  for (int color = 0; color <= 1; ++color) {
    SCOPED_TRACE(color ? "colour" : "black and white");
    options_.color = int16_t(color);
    for (int k = 0; k < 5; ++k) options_.printColors[k] = printColors[k];
    const std::vector<Primitive> p = Paint();
    for (int seal = 0; seal < 20; ++seal) {
      SCOPED_TRACE(SealNames[seal]);
      const int rowTop = 100 + 40 * seal;
      std::size_t box = 0;
      const Primitive* nameBox = FindRectangle(p, 40, rowTop, 200, rowTop + 40, &box);
      ASSERT_NE(nameBox, nullptr);
      EXPECT_EQ(nameBox->brush.color, White);
      const Primitive& name = p[box + 1];
      ASSERT_EQ(name.kind, Primitive::Text);
      EXPECT_EQ(name.text, SealNames[seal]);
      ExpectFittedLabel(name, 25, SetHeight({SealNames, SealNames + 20}, 25, 150), rowTop + 7, 150);
      EXPECT_EQ(name.rect.left + RecordedWidth(name), 195);
      const Color colour = color ? printColors[seal % 4] : White;
      const std::vector<Primitive> glyph = Record(800, 1050, [&](Dc& dc) {
        DrawSealGlyph(dc, 202, int16_t(rowTop + 2), 36, 36, seal, colour);
      });
      EXPECT_EQ(FindRun(p, glyph, box + 2), long(box + 2));
    }
  }
}

TEST_P(ChartKinGrid, OnTheLeftHalfOfAPortraitPageIsFittedByWidthAndCentredVertically) {
  RecordingDc dc(2550, 3300);
  PaintOn(GetParam().paint, dc, 1, 0, 0, 1275, 3300);
  // The chart of a box 1275 wide and MulDiv(1275, 1050, 800) = 1673 high,
  // 813 down.
  RecordingDc fitted(2550, 3300);
  PaintOn(GetParam().paint, fitted, 1, 0, 813, 1275, 1673);
  EXPECT_TRUE(SamePrimitives(dc.Primitives(), fitted.Primitives()));
  // The 260 squares (the rectangles followed by their numbers) are all one
  // size and evenly spaced.
  const std::vector<Primitive>& p = dc.Primitives();
  std::set<std::pair<int, int>> sizes;
  std::set<int> lefts, tops;
  int squares = 0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    if (p[i].kind == Primitive::Rectangle && p[i + 1].kind == Primitive::Text &&
        p[i + 1].text.find_first_not_of("0123456789") == std::string::npos) {
      ++squares;
      sizes.insert({p[i].rect.right - p[i].rect.left, p[i].rect.bottom - p[i].rect.top});
      lefts.insert(p[i].rect.left);
      tops.insert(p[i].rect.top);
    }
  EXPECT_EQ(squares, 260);
  ASSERT_EQ(sizes.size(), 1u);
  const int cell = sizes.begin()->first;
  EXPECT_EQ(cell, 64);  // ScaleW(40)
  ASSERT_EQ(lefts.size(), 13u);
  ASSERT_EQ(tops.size(), 20u);
  EXPECT_EQ(*lefts.rbegin() - *lefts.begin(), 12 * cell);
  EXPECT_EQ(*tops.rbegin() - *tops.begin(), 19 * sizes.begin()->second);
}

INSTANTIATE_TEST_SUITE_P(Chart, ChartKinGrid, ::testing::ValuesIn(KinCharts),
                         [](const auto& info) { return std::string(info.param.name); });

// The wavespell chart on a 1050 x 800 page.
class ChartWavespell : public ::testing::Test {
 protected:
  std::vector<Primitive> Paint(int forPrinter) {
    return Record(1050, 800, [&](Dc& dc) {
      PaintOn(PaintWavespellChart, dc, forPrinter, 0, 0, 1050, 800, options_);
    });
  }
  PaintOptions options_;
};

struct WavespellCase {
  int kin;
  int col, row, seal;
  Color fill;
  Color window, colour, blackWhite;  // the glyph's colour in each mode
};

const WavespellCase WavespellCases[] = {
    // The first wavespell: seals 0 to 12 down the first column.
    {0, 0, 0, 0, MidGrey, MidGrey, MidGrey, MidGrey},
    {1, 0, 1, 1, White, White, White, White},
    {2, 0, 2, 2, White, Rgb(0, 0, 255), Rgb(96, 96, 255), White},
    {3, 0, 3, 3, White, Rgb(255, 255, 0), Rgb(255, 255, 64), White},
    {4, 0, 4, 4, White, Rgb(255, 0, 0), Rgb(255, 64, 64), White},
    {12, 0, 12, 12, White, Rgb(255, 0, 0), Rgb(255, 64, 64), White},
    // The second: seal 13 at the top, wrapping from seal 19 to seal 0 at row 7.
    {13, 1, 0, 13, White, White, White, White},
    {19, 1, 6, 19, MidGrey, MidGrey, MidGrey, MidGrey},
    {20, 1, 7, 0, White, Rgb(255, 0, 0), Rgb(255, 64, 64), White},
    {21, 1, 8, 1, MidGrey, MidGrey, MidGrey, MidGrey},
    {25, 1, 12, 5, White, White, White, White},
    // Core days in light grey, rows 3..12 of column 9 and rows 0..9 of column 10.
    {120, 9, 3, 0, LightGrey, LightGrey, LightGrey, LightGrey},
    {129, 9, 12, 9, LightGrey, LightGrey, LightGrey, LightGrey},
    {130, 10, 0, 10, LightGrey, LightGrey, LightGrey, LightGrey},
    {139, 10, 9, 19, LightGrey, LightGrey, LightGrey, LightGrey},
    {140, 10, 10, 0, White, Rgb(255, 0, 0), Rgb(255, 64, 64), White},
    {259, 19, 12, 19, MidGrey, MidGrey, MidGrey, MidGrey},
};

TEST_F(ChartWavespell, SquaresHoldTheirSealsInTheFixedColoursOfEachMode) {
  // Print Colors from the settings must not reach this chart.
  for (int k = 0; k < 5; ++k) options_.printColors[k] = Rgb(1, 2, 3);
  struct Mode {
    const char* name;
    int forPrinter;
    int16_t color;
  };
  const Mode modes[] = {{"window", 0, 1}, {"colour", 1, 1}, {"black and white", 1, 0}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    options_.color = mode.color;
    const std::vector<Primitive> p = Paint(mode.forPrinter);
    for (const WavespellCase& c : WavespellCases) {
      SCOPED_TRACE("kin index " + std::to_string(c.kin));
      const int left = 235 + 40 * c.col, top = 100 + 40 * c.row;
      std::size_t index = 0;
      const Primitive* square = FindRectangle(p, left, top, left + 40, top + 40, &index);
      ASSERT_NE(square, nullptr);
      EXPECT_EQ(square->brush.color, c.fill);
      EXPECT_EQ(square->pen.color, Black);
      const Color colour = mode.forPrinter == 0 ? c.window : mode.color ? c.colour : c.blackWhite;
      const std::vector<Primitive> glyph = Record(1050, 800, [&](Dc& dc) {
        DrawSealGlyph(dc, int16_t(left + 2), int16_t(top + 2), 36, 36, c.seal, colour);
      });
      EXPECT_EQ(FindRun(p, glyph, index + 1), long(index + 1));
    }
  }
}

TEST_F(ChartWavespell, GreysMarkThePortalAndCoreDaysOnly) {
  const std::vector<Primitive> p = Paint(1);
  int midGrey = 0, lightGrey = 0;
  for (int col = 0; col < 20; ++col)
    for (int row = 0; row < 13; ++row) {
      const int left = 235 + 40 * col, top = 100 + 40 * row;
      const Primitive* square = FindRectangle(p, left, top, left + 40, top + 40);
      ASSERT_NE(square, nullptr);
      const bool core = (col == 9 && row >= 3) || (col == 10 && row <= 9);
      if (core) {
        EXPECT_EQ(square->brush.color, LightGrey) << col << ", " << row;
      }
      midGrey += square->brush.color == MidGrey;
      lightGrey += square->brush.color == LightGrey;
    }
  EXPECT_EQ(midGrey, 52);
  EXPECT_EQ(lightGrey, 20);
}

TEST_F(ChartWavespell, ToneColumnTitleAndLegend) {
  const std::vector<Primitive> p = Paint(1);
  const std::vector<const Primitive*> texts = Texts(p);
  ASSERT_EQ(texts.size(), 1u + 13u + 2u);
  EXPECT_EQ(texts[0]->text, "The Wavespells of the Tzolk'in");
  EXPECT_EQ(texts[0]->rect.top, 25);
  EXPECT_NEAR(2 * texts[0]->rect.left + RecordedWidth(*texts[0]), 1050, 1);
  for (int tone = 0; tone < 13; ++tone) {
    SCOPED_TRACE(ToneNames[tone]);
    const int rowTop = 100 + 40 * tone;
    std::size_t box = 0;
    ASSERT_NE(FindRectangle(p, 25, rowTop, 225, rowTop + 40, &box), nullptr);
    const Primitive& name = p[box + 1];
    EXPECT_EQ(name.text, ToneNames[tone]);
    ExpectFittedLabel(name, 25, SetHeight({ToneNames, ToneNames + 13}, 25, 150), rowTop + 7, 150);
    EXPECT_EQ(name.rect.left + RecordedWidth(name), 180);
    // The glyph keeps 1 mm (3 pixels at 72 dpi) from the box's sides, past
    // their outline: 32 x 12, not 36 x 13, about the same middle.
    const std::vector<Primitive> glyph =
        Record(1050, 800, [&](Dc& dc) { DrawToneGlyph(dc, 189, int16_t(rowTop + 11), 32, 12, tone); });
    EXPECT_EQ(FindRun(p, glyph, box + 2), long(box + 2));
  }
  const Primitive* portalBox = FindRectangle(p, 675, 660, 715, 700);
  const Primitive* coreBox = FindRectangle(p, 675, 700, 715, 740);
  ASSERT_NE(portalBox, nullptr);
  ASSERT_NE(coreBox, nullptr);
  EXPECT_EQ(portalBox->brush.color, MidGrey);
  EXPECT_EQ(coreBox->brush.color, LightGrey);
  EXPECT_EQ(texts[14]->text, "Galactic Activation Portal Days");
  EXPECT_EQ(texts[14]->rect.left, 720);
  EXPECT_EQ(texts[14]->rect.top, 667);
  EXPECT_EQ(texts[15]->text, "Core Days");
  EXPECT_EQ(texts[15]->rect.left, 720);
  EXPECT_EQ(texts[15]->rect.top, 707);
  EXPECT_EQ(texts[15]->font.height, 18);
}

TEST_F(ChartWavespell, OnAPortraitOrLandscapePageIsFittedByWidthAndCentredVertically) {
  struct Case {
    int width, height, deviceHeight, offsetY;
  };
  for (const Case c : {Case{3300, 2550, 2514, 18}, Case{2550, 3300, 1943, 678}}) {
    RecordingDc dc(c.width, c.height);
    PageOn(PageWavespell, DayOf(7, 26, 1995), dc);
    RecordingDc fitted(c.width, c.height);
    PaintOn(PaintWavespellChart, fitted, 1, 0, int16_t(c.offsetY), int16_t(c.width),
            int16_t(c.deviceHeight));
    EXPECT_TRUE(SamePrimitives(dc.Primitives(), fitted.Primitives()));
  }
}

// The cycle charts on pages of their reference size, drawn 100 units down so
// the titles (50 above the frame) land on the page. A name stands the
// clearance of its 25-unit line below its glyph's box: 1 mm at 72 units per
// inch, 3 units.
constexpr int NameGap = 3;
class ChartCycles : public ::testing::Test {
 protected:
  PaintOptions options_;
};

TEST_F(ChartCycles, GalacticChartHasAShortThirdRow) {
  const std::vector<Primitive> p =
      Record(580, 400, [](Dc& dc) { PaintOn(PaintGalacticCycleChart, dc, 1, 0, 100, 580, 248); });
  const std::vector<const Primitive*> texts = Texts(p);
  ASSERT_EQ(texts.size(), 14u);
  EXPECT_EQ(texts[0]->text, "The 13 Day Galactic Cycle of the Zentrik Calendar");
  // Wider than the chart in the recording's metrics: fitted to 580 less 2
  // on each side (and one for the halving), keeping its line's middle.
  EXPECT_LE(RecordedWidth(*texts[0]), 575);
  EXPECT_EQ(texts[0]->rect.top, 50 + (25 - texts[0]->font.height) / 2);
  EXPECT_NEAR(2 * texts[0]->rect.left + RecordedWidth(*texts[0]), 580, 1);
  for (int tone = 0; tone < 13; ++tone) {
    SCOPED_TRACE(ToneNames[tone]);
    const int col = tone % 5, row = tone / 5;
    const Primitive& name = *texts[1 + tone];
    EXPECT_EQ(name.text, ToneNames[tone]);
    ExpectFittedLabel(name, 25, SetHeight({ToneNames, ToneNames + 13}, 25, 114),
                      100 + 76 * row + 36 + NameGap, 114);
    EXPECT_NEAR(2 * name.rect.left + RecordedWidth(name), 2 * (120 * col + 50), 1);
    const std::vector<Primitive> glyph = Record(580, 400, [&](Dc& dc) {
      DrawToneGlyph(dc, int16_t(120 * col), int16_t(100 + 76 * row), 100, 36, tone);
    });
    EXPECT_GE(FindRun(p, glyph), 0);
  }
  // Nothing in the last two places of the third row.
  for (const Primitive& q : p)
    EXPECT_FALSE(q.rect.top >= 100 + 152 && q.rect.left >= 360) << Describe(q);
}

TEST_F(ChartCycles, SolarChartColoursFollowTheSealNotTheColumn) {
  struct Mode {
    int16_t color;
    Color first[5];
  };
  const Color red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255), yellow = Rgb(255, 255, 0);
  const Mode modes[] = {{1, {red, White, blue, yellow, red}}, {0, {White, White, White, White, White}}};
  const Color printColors[5] = {red, White, blue, yellow, Rgb(0, 255, 0)};
  for (int k = 0; k < 5; ++k) options_.printColors[k] = printColors[k];
  for (const Mode& mode : modes) {
    options_.color = mode.color;
    const std::vector<Primitive> p =
        Record(580, 700, [&](Dc& dc) {
          PaintOn(PaintSolarCycleChart, dc, 1, 0, 100, 580, 560, options_);
        });
    const std::vector<const Primitive*> texts = Texts(p);
    ASSERT_EQ(texts.size(), 21u);
    EXPECT_EQ(texts[0]->text, "The 20 Day Solar Cycle of the Zentrik Calendar");
    EXPECT_EQ(texts[0]->rect.top, 50);
    for (int seal = 0; seal < 20; ++seal) {
      SCOPED_TRACE(SealNames[seal]);
      const int col = seal % 5, row = seal / 5;
      EXPECT_EQ(texts[1 + seal]->text, SealNames[seal]);
      ExpectFittedLabel(*texts[1 + seal], 25, SetHeight({SealNames, SealNames + 20}, 25, 114),
                        100 + 140 * row + 100 + NameGap, 114);
      EXPECT_NEAR(2 * texts[1 + seal]->rect.left + RecordedWidth(*texts[1 + seal]),
                  2 * (120 * col + 50), 1);
      const Color colour = seal < 5 ? mode.first[seal] : mode.color ? printColors[seal % 4] : White;
      const std::vector<Primitive> glyph = Record(580, 700, [&](Dc& dc) {
        DrawSealGlyph(dc, int16_t(120 * col), int16_t(100 + 140 * row), 100, 100, seal, colour);
      });
      EXPECT_GE(FindRun(p, glyph), 0);
    }
  }
}

TEST_F(ChartCycles, TitleIsCentredOverTheFrameInAWideRectangle) {
  const std::vector<Primitive> p =
      Record(1400, 400, [](Dc& dc) {
        PaintOn(PaintGalacticCycleChart, dc, 1, 100, 100, 1160, 248);
      });
  const Primitive& title = *Texts(p).front();
  EXPECT_NEAR(2 * title.rect.left + RecordedWidth(title), 2 * (100 + 290 + 290), 1);
  EXPECT_EQ(title.rect.top, 50);
}

// The thirteen-moon panel on the 320 x 381 date-view shape.
struct MoonCase {
  const char* name;
  int month, day, year;
  int width;  // of a 381-high target: 320 fits exactly, 640 centres the frame
  const char* lines[4];
};

const MoonCase MoonCases[] = {
    {"FirstMoonOf1995", 7, 26, 1995, 320, {"Magnetico", "Bat", "Moon", "1995"}},
    {"FreeDay", 7, 25, 1996, 320, {"Free Day", "", "Moon", "1995"}},
    {"JanuaryShowsThePreviousYear", 1, 1, 1995, 640, {"R\xEDtmico", "Lizard", "Moon", "1994"}},
};

// Failure messages show a case by its name.
void PrintTo(const MoonCase& c, std::ostream* os) { *os << c.name; }

using ChartMoonPage = ::testing::TestWithParam<MoonCase>;

TEST_P(ChartMoonPage, ShowsTheMoonUnderTheTitleCentredOnTheFrame) {
  const MoonCase& c = GetParam();
  const ::Day day = MakeDay({int16_t(c.month), int16_t(c.day), int16_t(c.year)});
  const std::vector<Primitive> p = Record(
      c.width, 381, [&](Dc& dc) { PaintOn(PaintMoonPage, day, dc, 0, 0, 0, int16_t(c.width), 381); });
  const char* const want[7] = {"Zentrik", "Calendar", "----", c.lines[0], c.lines[1], c.lines[2],
                               c.lines[3]};
  const int tops[7] = {20, 76, 132, 198, 234, 270, 306};
  const std::vector<const Primitive*> texts = Texts(p);
  ASSERT_EQ(texts.size(), 7u);
  for (int line = 0; line < 7; ++line) {
    SCOPED_TRACE(want[line]);
    EXPECT_EQ(texts[line]->text, want[line]);
    EXPECT_EQ(texts[line]->rect.top, tops[line]);
    EXPECT_EQ(texts[line]->font.height, line < 3 ? 56 : 36);
    EXPECT_EQ(texts[line]->color, Black);
    if (!texts[line]->text.empty()) {
      EXPECT_NEAR(2 * texts[line]->rect.left + RecordedWidth(*texts[line]), c.width, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ChartMoon, ChartMoonPage, ::testing::ValuesIn(MoonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The chart pages put their charts into the rectangles of the page layout.
struct ChartPlacement {
  Painter paint;
  int x, y, width, height;
};

struct ChartPageCase {
  const char* name;
  PageRoutine page;
  int width, height;
  std::vector<ChartPlacement> charts;
};

const std::vector<ChartPageCase>& ChartPageCases() {
  static const std::vector<ChartPageCase> cases = {
      {"TzolkinPortrait", PageTzolkin, 2550, 3300, {{PaintTzolkinChart, 0, 0, 2550, 3300}}},
      {"KinDaysLandscape", PageKinDays, 3300, 2550, {{PaintKinDaysChart, 0, 0, 3300, 2550}}},
      {"WavespellLandscape", PageWavespell, 3300, 2550, {{PaintWavespellChart, 0, 0, 3300, 2550}}},
      // An odd width: both halves 1275 wide, the right one from x 1275.
      {"BothChartsOddWidth", PageTzolkinAndKinDays, 2551, 3300,
       {{PaintTzolkinChart, 0, 0, 1275, 3300}, {PaintKinDaysChart, 1275, 0, 1275, 3300}}},
      {"BothChartsLandscape", PageTzolkinAndKinDays, 3300, 2550,
       {{PaintTzolkinChart, 0, 0, 1650, 2550}, {PaintKinDaysChart, 1650, 0, 1650, 2550}}},
      // The largest 800 x 1050 area: 2514 x 3300 at (18, 0).
      {"CyclesPortrait", PageCycles, 2550, 3300,
       {{PaintSolarCycleChart, 521, 330, 1508, 1980}, {PaintGalacticCycleChart, 521, 1980, 1508, 990}}},
      // 1943 x 2550 at (678, 0).
      {"CyclesLandscape", PageCycles, 3300, 2550,
       {{PaintSolarCycleChart, 1067, 255, 1166, 1530},
        {PaintGalacticCycleChart, 1067, 1530, 1166, 765}}},
  };
  return cases;
}

// Failure messages show a case by its name.
void PrintTo(const ChartPageCase& c, std::ostream* os) { *os << c.name; }

class ChartPages : public ::testing::TestWithParam<ChartPageCase> {
 protected:
  PaintOptions options_;
};

TEST_P(ChartPages, PaintTheirChartsIntoThePageRectangles) {
  const ChartPageCase& c = GetParam();
  for (int16_t color = 0; color <= 1; ++color) {
    options_.color = color;
    const std::vector<Primitive> got = Record(
        c.width, c.height, [&](Dc& dc) { PageOn(c.page, DayOf(7, 26, 1995), dc, options_); });
    const std::vector<Primitive> want = Record(c.width, c.height, [&](Dc& dc) {
      for (const ChartPlacement& chart : c.charts)
        PaintOn(chart.paint, dc, 1, int16_t(chart.x), int16_t(chart.y), int16_t(chart.width),
                int16_t(chart.height), options_);
    });
    EXPECT_TRUE(SamePrimitives(got, want));
  }
}

INSTANTIATE_TEST_SUITE_P(ChartPage, ChartPages, ::testing::ValuesIn(ChartPageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The tone glyphs of the wavespell chart's label column keep the drawing's
// clearance from the rules of their boxes, pen widths included: 1 mm on
// paper, on a letter sheet either way up.
TEST(ChartTextClearance, ToneGlyphsKeepOffTheirBoxesRules) {
  const int millimetre = (10 * 300 + 253) / 254;
  for (const auto& [width, height] : {std::pair{3150, 2400}, std::pair{2400, 3150}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    RecordingDc dc(width, height, 300);
    PaintContext pc(dc, 1);
    PaintWavespellChart(pc, 0, 0, int16_t(width), int16_t(height));
    const std::vector<Primitive>& p = dc.Primitives();
    int boxes = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      // A label box: the rectangle drawn just before its tone's name.
      if (p[i].kind != Primitive::Rectangle || p[i + 1].kind != Primitive::Text) continue;
      if (std::find(ToneNames, ToneNames + 13, p[i + 1].text) == ToneNames + 13) continue;
      const DeviceRect box = p[i].rect;
      ++boxes;
      int shapes = 0;
      for (std::size_t j = i + 2; j < p.size() && p[j].kind != Primitive::Text; ++j) {
        const DeviceRect& r = p[j].rect;
        // The next box, or the legend after the last glyph.
        if (std::min(r.left, r.right) <= box.left || std::min(r.top, r.bottom) >= box.bottom) break;
        const int half = p[j].pen.width / 2;
        ++shapes;
        EXPECT_GE(box.right - 1 - (std::max(r.left, r.right) + half), millimetre)
            << p[i + 1].text;
        EXPECT_GE(std::min(r.top, r.bottom) - half - box.top, millimetre) << p[i + 1].text;
        EXPECT_GE(box.bottom - 1 - (std::max(r.top, r.bottom) + half), millimetre)
            << p[i + 1].text;
      }
      EXPECT_GT(shapes, 0) << p[i + 1].text;
    }
    EXPECT_EQ(boxes, 13);
  }
}

// Every chart painter leaves the context as it found it and deletes what it
// created, in every mode and on odd rectangles.
// Every line of a chart keeps its clearance from the sides of the boxes
// around it and beside it (a tenth of its height, 1 mm on paper, and the
// chart's own 5-unit margin at least): the row labels in their boxes, the
// numbers in their squares, the legend labels after their boxes and the
// explanation before them. Drawn at 300 dpi into targets small enough that
// 1 mm is more than 5 reference units.
TEST(ChartTextClearance, LinesKeepOffTheSidesOfTheBoxesAroundThem) {
  struct Case {
    const char* name;
    Painter paint;
    int16_t width, height;
  };
  const Case cases[] = {
      {"Tzolkin", PaintTzolkinChart, 1275, 3300},
      {"KinDays", PaintKinDaysChart, 1275, 3300},
      {"Wavespell", PaintWavespellChart, 1275, 972},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDc dc(c.width, c.height, 300);
    PaintOn(c.paint, dc, 1, 0, 0, c.width, c.height);
    const std::vector<Primitive>& p = dc.Primitives();
    const int millimetre = (10 * 300 + 253) / 254;
    int texts = 0;
    for (const Primitive& t : p) {
      if (t.kind != Primitive::Text) continue;
      ++texts;
      const int left = t.rect.left, right = t.rect.left + RecordedWidth(t);
      const int top = t.rect.top, bottom = t.rect.top + t.font.height;
      const int due = std::max(millimetre, (t.font.height + 9) / 10);
      for (const Primitive& r : p) {
        if (r.kind != Primitive::Rectangle) continue;
        // Only boxes level with the line: their sides are the rules it has
        // to either side.
        if (r.rect.bottom <= top || r.rect.top >= bottom) continue;
        for (const int side : {int(r.rect.left), int(r.rect.right)}) {
          if (side <= left - due || side >= right + due) continue;
          ADD_FAILURE() << "\"" << t.text << "\" (" << left << " to " << right << ", due " << due
                        << ") comes within reach of the side at " << side << " of "
                        << Describe(r);
          break;
        }
      }
    }
    EXPECT_GT(texts, 0);
  }
}

TEST(ChartBalance, EveryChartSelectsBackAndDeletesItsObjects) {
  const Painter painters[] = {PaintTzolkinChart, PaintKinDaysChart, PaintWavespellChart,
                              PaintSolarCycleChart, PaintGalacticCycleChart};
  struct Target {
    int forPrinter;
    int16_t color;
    int16_t x, y, width, height;
  };
  const Target targets[] = {{1, 1, 0, 0, 2550, 3300}, {1, 0, 0, 0, 3300, 2550},
                            {0, 1, 17, 9, 320, 381},  {1, 1, 5, 5, 0, 0}};
  const Day day = DayOf(7, 25, 1995);
  for (const Target& t : targets) {
    PaintOptions options;
    options.color = t.color != 0;
    auto balanced = [&](const std::function<int(Dc&)>& paint) {
      RecordingDc dc(3300, 3300);
      const std::vector<std::string> faults =
          CheckPainterBalance(dc, [&] { EXPECT_EQ(paint(dc), 1); });
      EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    };
    balanced([&](Dc& dc) {
      return PaintOn(PaintMoonPage, day, dc, t.forPrinter, t.x, t.y, t.width, t.height, options);
    });
    for (Painter paint : painters)
      balanced([&](Dc& dc) {
        return PaintOn(paint, dc, t.forPrinter, t.x, t.y, t.width, t.height, options);
      });
  }
}

}  // namespace
