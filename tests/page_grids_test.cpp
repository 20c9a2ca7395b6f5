// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-day pages: grids of framed cells holding the pictures of
// consecutive days, on the recording backend.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "charts/charts.h"
#include "draw/frame.h"
#include "draw/views.h"
#include "engine/oracle.h"
#include "print/page_styles.h"
#include "support/primitives.h"

using namespace test_support;

namespace {

struct Day {
  int month, day, year;
};

// What a grid page must draw: the unframed moon panel in the first cell (style
// 2), then for each day, cell by cell row by row, the frame and the day's view,
// every view at the sizes the sheet's views share (measured over all of them
// first).
::Day MakeDayOf(const Day& d) { return MakeDay({int16_t(d.month), int16_t(d.day), int16_t(d.year)}); }

std::vector<Primitive> ExpectedGrid(int width, int height, int columns, int rows, int cellWidth,
                                    int cellHeight, bool moonPanel, SheetDayPainter view,
                                    const std::vector<Day>& days) {
  return Record(width, height, [&](Dc& dc) {
    PaintContext pc(dc, 1);
    ViewSheet sheet;
    for (const Day& d : days)
      view(MakeDayOf(d), pc, 0, 0, int16_t(cellWidth), int16_t(cellHeight), sheet);
    sheet.drawing = true;
    std::size_t next = 0;
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < columns; ++col) {
        const int16_t left = int16_t(col * cellWidth), top = int16_t(row * cellHeight);
        if (moonPanel && row == 0 && col == 0) {
          PaintOn(PaintMoonPage, MakeDayOf(days[0]), dc, 1, left, top, int16_t(cellWidth),
                  int16_t(cellHeight));
          continue;
        }
        ASSERT_LT(next, days.size());
        const ::Day day = MakeDayOf(days[next++]);
        dc.Rectangle(left, top, left + cellWidth, top + cellHeight);
        view(day, pc, left, top, int16_t(cellWidth), int16_t(cellHeight), sheet);
      }
    EXPECT_EQ(next, days.size());
  });
}

struct GridCase {
  const char* name;
  PageRoutine page;
  int width, height;
  int columns, rows, cellWidth, cellHeight;
  bool moonPanel;
  SheetDayPainter view;
  std::vector<Day> days;  // the first is the date the page starts from
};

std::vector<Day> Days(std::initializer_list<Day> days) { return days; }

std::vector<Day> Run(Day first, int count) {
  std::vector<Day> days;
  for (int k = 0; k < count; ++k) days.push_back({first.month, first.day + k, first.year});
  return days;
}

const std::vector<GridCase>& GridCases() {
  static const std::vector<GridCase> cases = {
      // Landscape: 5 x 3 cells of 660 x 850, the panel and 14 days across the
      // end of the year.
      {"NextTwoWeeksLandscapeOverNewYear", PageNextTwoWeeks, 3300, 2550, 5, 3, 660, 850, true,
       PaintNormalViewOnSheet,
       Days({{12, 25, 1995}, {12, 26, 1995}, {12, 27, 1995}, {12, 28, 1995}, {12, 29, 1995},
             {12, 30, 1995}, {12, 31, 1995}, {1, 1, 1996}, {1, 2, 1996}, {1, 3, 1996},
             {1, 4, 1996}, {1, 5, 1996}, {1, 6, 1996}, {1, 7, 1996}})},
      // Portrait: 4 x 4 cells of 637 x 825, the panel and 15 days.
      {"NextTwoWeeksPortrait", PageNextTwoWeeks, 2550, 3300, 4, 4, 637, 825, true,
       PaintNormalViewOnSheet, Run({7, 10, 1995}, 15)},
      // A square page is not taller than wide: the 5 x 3 grid.
      {"NextTwoWeeksSquare", PageNextTwoWeeks, 3000, 3000, 5, 3, 600, 1000, true,
       PaintNormalViewOnSheet, Run({7, 1, 1995}, 14)},
      // A leap year's February ends on the 28th: no 29 February.
      {"Advanced3x3OverLeapFebruary", PageAdvanced3x3, 2550, 3300, 3, 3, 850, 1100, false,
       PaintAdvancedViewOnSheet,
       Days({{2, 27, 1996}, {2, 28, 1996}, {3, 1, 1996}, {3, 2, 1996}, {3, 3, 1996},
             {3, 4, 1996}, {3, 5, 1996}, {3, 6, 1996}, {3, 7, 1996}})},
      // The last day a date can hold fills the cells after it: the year
      // does not wrap to -32768.
      {"Advanced3x3AtTheLastDay", PageAdvanced3x3, 2550, 3300, 3, 3, 850, 1100, false,
       PaintAdvancedViewOnSheet,
       Days({{12, 29, 32767}, {12, 30, 32767}, {12, 31, 32767}, {12, 31, 32767},
             {12, 31, 32767}, {12, 31, 32767}, {12, 31, 32767}, {12, 31, 32767},
             {12, 31, 32767}})},
      {"Advanced3x3Landscape", PageAdvanced3x3, 3300, 2550, 3, 3, 1100, 850, false,
       PaintAdvancedViewOnSheet, Run({1, 1, 1995}, 9)},
      {"Advanced5x3Landscape", PageAdvanced5x3, 3300, 2550, 5, 3, 660, 850, false,
       PaintAdvancedViewOnSheet, Run({7, 17, 1996}, 15)},
      {"Advanced5x3Portrait", PageAdvanced5x3, 2550, 3300, 5, 3, 510, 1100, false,
       PaintAdvancedViewOnSheet, Run({4, 1, 2001}, 15)},
  };
  return cases;
}

// Failure messages show a case by its name.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

using PageGrid = ::testing::TestWithParam<GridCase>;

TEST_P(PageGrid, DrawsConsecutiveDaysInFramedCellsRowByRow) {
  const GridCase& c = GetParam();
  const std::vector<Primitive> want = ExpectedGrid(c.width, c.height, c.columns, c.rows,
                                                   c.cellWidth, c.cellHeight, c.moonPanel, c.view,
                                                   c.days);
  const std::vector<Primitive> got = Record(
      c.width, c.height, [&](Dc& dc) { PageOn(c.page, MakeDayOf(c.days[0]), dc); });
  EXPECT_TRUE(SamePrimitives(got, want));

  // The frames: one per day, thin black on white, none around the panel.
  int frames = 0;
  for (int row = 0; row < c.rows; ++row)
    for (int col = 0; col < c.columns; ++col) {
      const Primitive* frame =
          FindRectangle(got, col * c.cellWidth, row * c.cellHeight, (col + 1) * c.cellWidth,
                        (row + 1) * c.cellHeight);
      if (c.moonPanel && row == 0 && col == 0) {
        EXPECT_EQ(frame, nullptr);
        continue;
      }
      ASSERT_NE(frame, nullptr) << "column " << col << " row " << row;
      EXPECT_EQ(frame->pen.width, 1);
      EXPECT_EQ(frame->pen.color, Rgb(0, 0, 0));
      EXPECT_EQ(frame->brush.color, Rgb(255, 255, 255));
      ++frames;
    }
  EXPECT_EQ(frames, int(c.days.size()));
}

// Every copy of a job prints the same page: each run in a row draws the
// whole grid of the same days, whatever the runs before it moved.
TEST_P(PageGrid, PrintsTheSamePageEveryTime) {
  const GridCase& c = GetParam();
  const std::vector<Primitive> want = ExpectedGrid(c.width, c.height, c.columns, c.rows,
                                                   c.cellWidth, c.cellHeight, c.moonPanel, c.view,
                                                   c.days);
  const ::Day first = MakeDayOf(c.days[0]);
  for (int copy = 1; copy <= 3; ++copy) {
    SCOPED_TRACE("copy " + std::to_string(copy));
    const std::vector<Primitive> got =
        Record(c.width, c.height, [&](Dc& dc) { PageOn(c.page, first, dc); });
    EXPECT_TRUE(SamePrimitives(got, want));
  }
}

// The date line at the foot of a framed cell (the cell's last text) ends
// short of the frame's bottom rule by a tenth of its height, and 1 mm at
// least: it rises from its place when it must. Drawn at 600 dpi on the same
// sheet (twice the case's units), where 1 mm is more than the room the view
// leaves below it.
TEST_P(PageGrid, DateLineKeepsItsClearanceFromTheCellsBottomRule) {
  const GridCase& c = GetParam();
  constexpr int Dpi = 600;
  const int millimetre = (10 * Dpi + 253) / 254;
  const int cellWidth = 2 * c.cellWidth, cellHeight = 2 * c.cellHeight;
  RecordingDc dc(2 * c.width, 2 * c.height, Dpi);
  PageOn(c.page, MakeDayOf(c.days[0]), dc);
  std::map<std::pair<int, int>, const Primitive*> lastText;  // per (column, row)
  for (const Primitive& t : dc.Primitives())
    if (t.kind == Primitive::Text)
      lastText[{t.rect.left / cellWidth, t.rect.top / cellHeight}] = &t;
  int checked = 0;
  for (const auto& [cell, t] : lastText) {
    const auto [col, row] = cell;
    if (c.moonPanel && row == 0 && col == 0) continue;  // unframed
    const int rule = (row + 1) * cellHeight - 1;  // the frame's bottom line
    const int due = std::max(millimetre, (t->font.height + 9) / 10);
    EXPECT_GE(rule - (t->rect.top + t->font.height), due)
        << "\"" << t->text << "\" in column " << col << " row " << row;
    ++checked;
  }
  EXPECT_EQ(checked, int(c.days.size()));
}

INSTANTIATE_TEST_SUITE_P(PageGrid, PageGrid, ::testing::ValuesIn(GridCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The grid pages and the chart pages leave the context as they found it and
// delete every object, in colour and in black and white, on both page shapes.
TEST(PageGridBalance, EveryPageSelectsBackAndDeletesItsObjects) {
  const ::Day day = MakeDay({7, 20, 1995});
  const PageRoutine pages[] = {PageNextTwoWeeks, PageAdvanced3x3,       PageAdvanced5x3,
                               PageTzolkin,      PageKinDays,           PageTzolkinAndKinDays,
                               PageWavespell,    PageCycles};
  for (PageRoutine page : pages)
    for (int16_t color = 0; color <= 1; ++color)
      for (const auto& size : {std::pair{3300, 2550}, std::pair{2550, 3300}}) {
        PaintOptions options;
        options.color = color != 0;
        RecordingDc dc(size.first, size.second);
        const std::vector<std::string> faults =
            CheckPainterBalance(dc, [&] { PageOn(page, day, dc, options); });
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
      }
}

// On a grid sheet every view's text of one role takes one size: the two
// heading lines, the labels beside the glyphs, the sentences and the date
// line, whatever start date and paper. A cell's texts come in that order:
// the heading first, the sentences from the first "Yo " line, the date last.
TEST(PageGridSizes, OneSizePerRoleOnASheet) {
  const std::pair<int, int> papers[] = {{2400, 3150}, {3150, 2400}, {2330, 3358}, {3358, 2330}};
  struct Style {
    PageRoutine page;
    int columns, rows;
  } const styles[] = {{PageAdvanced3x3, 3, 3}, {PageAdvanced5x3, 5, 3}};
  for (const Style& style : styles)
    for (const auto& [width, height] : papers) {
      GregorianDate start{7, 26, 1995};
      for (int n = 0; n < 365; n += 5) {
        RecordingDc dc(width, height);
        PageOn(style.page, MakeDay(start), dc);
        const int cellWidth = width / style.columns, cellHeight = height / style.rows;
        std::map<std::pair<int, int>, std::vector<const Primitive*>> cells;
        for (const Primitive& p : dc.Primitives())
          if (p.kind == Primitive::Text && !p.text.empty())
            cells[{p.rect.top / cellHeight, p.rect.left / cellWidth}].push_back(&p);
        std::set<int> heading, middle, sentences, date;
        for (const auto& [cell, texts] : cells) {
          ASSERT_GE(texts.size(), 4u);
          heading.insert(texts[0]->font.height);
          heading.insert(texts[1]->font.height);
          date.insert(texts.back()->font.height);
          bool inSentences = false;
          for (std::size_t k = 2; k + 1 < texts.size(); ++k) {
            inSentences = inSentences || texts[k]->text.rfind("Yo ", 0) == 0;
            (inSentences ? sentences : middle).insert(texts[k]->font.height);
          }
        }
        const std::string where = std::to_string(start.month) + "/" + std::to_string(start.day) +
                                  "/" + std::to_string(start.year) + " on " +
                                  std::to_string(width) + " x " + std::to_string(height);
        EXPECT_EQ(heading.size(), 1u) << "headings, " << where;
        EXPECT_EQ(middle.size(), 1u) << "labels, " << where;
        EXPECT_EQ(sentences.size(), 1u) << "sentences, " << where;
        EXPECT_EQ(date.size(), 1u) << "dates, " << where;
        for (int k = 0; k < 5; ++k) start = DayAfter(start);
      }
    }
}

}  // namespace
