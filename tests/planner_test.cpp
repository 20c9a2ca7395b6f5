// SPDX-License-Identifier: GPL-3.0-or-later
// The weekly planner pages on the recording backend: geometry in device
// units, the row labels and headings, the inserted 29 February row, notes and
// their colour.
#include "print/planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "platform/dc/recording.h"
#include "print/page_styles.h"
#include "tests/support/days.h"

namespace {

constexpr Color Black = Rgb(0, 0, 0);

// Letter paper at 300 dots per inch.
constexpr int LetterWidth = 2550, LetterHeight = 3300;

// Style 5 on portrait Letter: the 8 x 10.5 area is 2514 x 3300 at (18, 0).
constexpr int AreaX = 18, AreaWidth = 2514;
constexpr int LeftMargin = 151, TopMargin = 231, RowHeight = 430, RulingStep = 53;
constexpr int DayLeft = AreaX + LeftMargin;       // 169
constexpr int Edge = AreaX + AreaWidth;           // 2532
// The frame's right rule: its 7-pixel stroke ends on the area's last column.
constexpr int Right = Edge - 1 - 3;               // 2528
constexpr int RulingLeft = DayLeft + 1441;        // 61 % of the 2363 wide day area
constexpr int GridBottom = TopMargin + 7 * RowHeight;  // 3241

// A planner test prints day_ with options_ and the notes of notes_.
class PlannerTest : public ::testing::Test {
 protected:
  void SetDay(int month, int day, int year) { day_ = test_support::DayOf(month, day, year); }
  void AddNote(int16_t month, int16_t day, int16_t year, const char* text) {
    notes_.emplace_back();
    MakePlannerNote(notes_.back(), year, month, day, text);
  }
  void PrintPage(PageRoutine routine, Dc& dc) {
    PaintOptions options = options_;
    options.notes = notes_;
    PaintContext pc{dc, 1, options};
    routine(day_, pc);
  }

  Day day_ = test_support::DayOf(3, 6, 1996);
  std::vector<PlannerNote> notes_;
  PaintOptions options_;
};

std::vector<Primitive> Texts(const RecordingDc& dc) {
  std::vector<Primitive> texts;
  for (const Primitive& p : dc.Primitives()) {
    if (p.kind == Primitive::Text) texts.push_back(p);
  }
  return texts;
}

// The row labels (" weekday, month/day "), the only texts that start with a
// blank, in drawing order.
std::vector<std::string> Labels(const RecordingDc& dc) {
  std::vector<std::string> labels;
  for (const Primitive& p : Texts(dc)) {
    if (!p.text.empty() && p.text[0] == ' ') labels.push_back(p.text);
  }
  return labels;
}

// Row 0..6 of the letter planner that the device y falls in, or -1.
int RowOf(int y) {
  if (y < TopMargin || y >= GridBottom) return -1;
  return (y - TopMargin) / RowHeight;
}

const Primitive* FindText(const RecordingDc& dc, const std::string& text) {
  for (const Primitive& p : dc.Primitives()) {
    if (p.kind == Primitive::Text && p.text == text) return &p;
  }
  return nullptr;
}

// Frame lines span a whole planner; glyph strokes are far shorter.
bool IsFrameLength(const DeviceRect& line) {
  return std::abs(line.right - line.left) > 1000 || std::abs(line.bottom - line.top) > 1000;
}

int RightEnd(const Primitive& text) {
  return text.rect.left + int(text.text.size()) * RecordingDc::TextAdvance(text.font.height);
}

TEST_F(PlannerTest, LabelsAndHeadingOfAWeekStartedOnWednesday) {
  SetDay(3, 6, 1996);  // a Wednesday: the rows are still labelled from Monday
  RecordingDc dc(LetterWidth, LetterHeight);
  PrintPage(PagePlanner8x11, dc);

  EXPECT_EQ(Labels(dc), (std::vector<std::string>{
                            " lunes, 3/6 ", " martes, 3/7 ", " mi\xE9rcoles, 3/8 ",
                            " jueves, 3/9 ", " viernes, 3/10 ", " s\xE1" "bado, 3/11 ",
                            " domingo, 3/12 "}));

  const Primitive* heading = FindText(dc, "Semana del 6 de marzo 1996");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->rect.top, 0);           // the planner's top
  EXPECT_EQ(RightEnd(*heading), Edge);       // right-aligned to the planner's edge
  EXPECT_EQ(heading->font.height, 94);       // 14 of 64 units of a row
  EXPECT_EQ(heading->color, Black);

  // Labels end 5 units (34 pixels) short of the right edge, 5 units (34
  // pixels) below the row top, in the 7-unit title font.
  int row = 0;
  for (const Primitive& p : Texts(dc)) {
    if (p.text.empty() || p.text[0] != ' ') continue;
    EXPECT_EQ(RightEnd(p), Edge - 34) << p.text;
    EXPECT_EQ(p.rect.top, TopMargin + row * RowHeight + 34) << p.text;
    EXPECT_EQ(p.font.height, 47) << p.text;
    ++row;
  }
}

TEST_F(PlannerTest, DayRowHoldsTitleKinSentencesAndNote) {
  SetDay(3, 6, 1996);
  AddNote(3, 8, 1996, "Dentista");
  RecordingDc dc(LetterWidth, LetterHeight);
  PrintPage(PagePlanner8x11, dc);

  // Row 2 (8 March 1996): the texts of its body column, top to bottom.
  const int top = TopMargin + 2 * RowHeight;
  const Day row = MakeDay({3, 8, 1996});
  std::vector<std::string> expected;
  for (int n = LineSentence1; n <= LinePortal; ++n) expected.push_back(DayLineText(row, n));
  expected.push_back("Dentista");
  std::vector<const Primitive*> column;
  for (const Primitive& p : dc.Primitives()) {
    if (p.kind == Primitive::Text && RowOf(p.rect.top) == 2 && p.rect.left == DayLeft + 550) {
      column.push_back(&p);
    }
  }
  ASSERT_EQ(column.size(), expected.size());
  // The week's sentences and notes share one size, at most the body font's
  // 40 pixels (here a sentence of another day needs less).
  const int size = column[0]->font.height;
  EXPECT_LE(size, 40);
  for (std::size_t k = 0; k < column.size(); ++k) {
    EXPECT_EQ(column[k]->text, expected[k]);
    // 19 units below the row top, one 40-pixel body line apart, each line
    // keeping its middle.
    EXPECT_EQ(column[k]->rect.top, top + 128 + int(k) * 40 + (40 - size) / 2) << column[k]->text;
    EXPECT_EQ(column[k]->font.height, size) << column[k]->text;
  }

  const Primitive* title =
      FindText(dc, DayLineText(row, LineNames) + ", " + DayLineText(row, LineMoonDay));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->rect.left, DayLeft + 336);  // X 50
  EXPECT_EQ(title->rect.top, top + 34);
  const Primitive* kin = FindText(dc, "Kin: " + std::to_string(row.record.kin + 1));
  ASSERT_NE(kin, nullptr);
  EXPECT_EQ(kin->rect.left, DayLeft + 336);
  EXPECT_EQ(kin->rect.top, top + 128);
}

TEST_F(PlannerTest, LetterPageGeometry) {
  const PageArea area = FitPageArea(LetterWidth, LetterHeight, 800, 1050);
  EXPECT_EQ(area.x, AreaX);
  EXPECT_EQ(area.y, 0);
  EXPECT_EQ(area.width, AreaWidth);
  EXPECT_EQ(area.height, LetterHeight);

  SetDay(3, 6, 1996);
  RecordingDc dc(LetterWidth, LetterHeight);
  PrintPage(PagePlanner8x11, dc);

  std::vector<DeviceRect> heavy, rulings;
  for (const Primitive& p : dc.Primitives()) {
    if (p.kind != Primitive::Line) continue;
    if (p.pen.width == 7 && IsFrameLength(p.rect)) heavy.push_back(p.rect);
    else if (p.rect.left >= RulingLeft && p.pen.width == 1) rulings.push_back(p.rect);
  }

  // The heavy frame: eight row lines across the day area, the two edges.
  ASSERT_EQ(heavy.size(), 10u);
  for (int k = 0; k <= 7; ++k) {
    const DeviceRect& r = heavy[k];
    EXPECT_EQ(r.left, DayLeft);
    EXPECT_EQ(r.right, Right);
    EXPECT_EQ(r.top, TopMargin + k * RowHeight);
    EXPECT_EQ(r.bottom, TopMargin + k * RowHeight);
  }
  EXPECT_EQ(heavy[8].left, DayLeft);
  EXPECT_EQ(heavy[8].right, DayLeft);
  EXPECT_EQ(heavy[8].top, TopMargin);
  EXPECT_EQ(heavy[8].bottom, GridBottom);
  EXPECT_EQ(heavy[9].left, Right);
  EXPECT_EQ(heavy[9].right, Right);
  EXPECT_EQ(heavy[9].top, TopMargin);
  EXPECT_EQ(heavy[9].bottom, GridBottom);
  EXPECT_LE(GridBottom, LetterHeight - 56);  // the bottom margin stays empty

  // Per row: seven thin note lines a ruling step apart, and a thin vertical
  // line at the ruling's left, one pixel short of the next row.
  ASSERT_EQ(rulings.size(), 7u * 8u);
  for (int r = 0; r < 7; ++r) {
    const int t = TopMargin + r * RowHeight;
    for (int j = 1; j <= 7; ++j) {
      const DeviceRect& line = rulings[r * 8 + j - 1];
      EXPECT_EQ(line.left, RulingLeft);
      EXPECT_EQ(line.right, Right);
      EXPECT_EQ(line.top, t + j * RulingStep);
      EXPECT_EQ(line.bottom, t + j * RulingStep);
    }
    const DeviceRect& vertical = rulings[r * 8 + 7];
    EXPECT_EQ(vertical.left, RulingLeft);
    EXPECT_EQ(vertical.right, RulingLeft);
    EXPECT_EQ(vertical.top, t);
    EXPECT_EQ(vertical.bottom, t + RowHeight - 1);
  }

  // Nothing is drawn in the left margin or the bottom margin. (An arc's
  // rectangle is its whole ellipse, which may reach beyond the glyph box.)
  for (const Primitive& p : dc.Primitives()) {
    if (p.kind == Primitive::Arc) continue;
    EXPECT_GE(std::min(p.rect.left, p.rect.right), DayLeft - 4) << p.kind << " " << p.text;
    EXPECT_LE(std::max(p.rect.top, p.rect.bottom), GridBottom + 4) << p.kind << " " << p.text;
  }
}

struct LeapCase {
  int16_t year;
  std::vector<std::string> labels;
  int emptyRow;  // -1: none
};

TEST_F(PlannerTest, TwentyNinthOfFebruaryGetsAnEmptyRowInLeapYearsOnly) {
  const std::vector<std::string> common = {
      " lunes, 2/26 ",  " martes, 2/27 ",     " mi\xE9rcoles, 2/28 ", " jueves, 3/1 ",
      " viernes, 3/2 ", " s\xE1" "bado, 3/3 ", " domingo, 3/4 "};
  const std::vector<std::string> leap = {
      " lunes, 2/26 ",  " martes, 2/27 ",      " mi\xE9rcoles, 2/28 ",
      " viernes, 3/1 ", " s\xE1" "bado, 3/2 ", " domingo, 3/3 "};
  const LeapCase cases[] = {
      {1996, leap, 3},
      {2000, leap, 3},     // divisible by 400
      {1995, common, -1},
      {2100, common, -1},  // divisible by 100 only: no 29 February
      {1900, common, -1},
  };
  for (const LeapCase& c : cases) {
    SetDay(2, 26, c.year);
    RecordingDc dc(LetterWidth, LetterHeight);
    PrintPage(PagePlanner8x11, dc);
    EXPECT_EQ(Labels(dc), c.labels) << c.year;

    // Every row but the empty one holds texts and glyphs; the empty one only
    // its lines.
    int texts[7] = {}, shapes[7] = {};
    for (const Primitive& p : dc.Primitives()) {
      const int row = RowOf(p.rect.top);
      if (row < 0 || p.rect.top == TopMargin + row * RowHeight) continue;
      if (p.kind == Primitive::Text) ++texts[row];
      else if (p.kind != Primitive::Line) ++shapes[row];
    }
    for (int r = 0; r < 7; ++r) {
      if (r == c.emptyRow) {
        EXPECT_EQ(texts[r], 0) << c.year << " row " << r;
        EXPECT_EQ(shapes[r], 0) << c.year << " row " << r;
      } else {
        EXPECT_GT(texts[r], 0) << c.year << " row " << r;
        EXPECT_GT(shapes[r], 0) << c.year << " row " << r;
      }
    }
  }
}

// A row label stands on the row's first note line, its background breaking
// it. What shows of that line keeps off the label's words (the label less
// its blanks) by a tenth of their height, and on paper 1 mm at least. At
// 1200 dpi a label's blank is narrower than 1 mm, so the break must be
// wider than the label's own cell.
TEST_F(PlannerTest, NoteLineKeepsItsClearanceFromTheRowLabel) {
  struct Page {
    PageRoutine routine;
    int width, height;
  } const pages[] = {{PagePlanner8x11, 2550, 3300}, {PagePlanner5x8, 3300, 2550}};
  constexpr int Dpi = 1200;
  const int millimetre = (10 * Dpi + 253) / 254;
  for (const Page& page : pages) {
    SetDay(7, 26, 1995);
    RecordingDc dc(page.width, page.height, Dpi);
    PrintPage(page.routine, dc);
    const std::vector<Primitive>& p = dc.Primitives();
    int labels = 0;
    for (std::size_t t = 0; t < p.size(); ++t) {
      const Primitive& label = p[t];
      if (label.kind != Primitive::Text || label.text.empty() || label.text[0] != ' ') continue;
      ++labels;
      SCOPED_TRACE(label.text);
      const int advance = RecordingDc::TextAdvance(label.font.height);
      const int inkLeft = label.rect.left + advance, inkRight = RightEnd(label) - advance;
      const int top = label.rect.top, bottom = label.rect.top + label.font.height;
      const int due = std::max(millimetre, (label.font.height + 9) / 10);
      for (std::size_t l = 0; l < t; ++l) {
        const Primitive& line = p[l];
        if (line.kind != Primitive::Line || line.rect.top != line.rect.bottom) continue;
        const int y = line.rect.top;
        if (y < top || y >= bottom) continue;
        // The part of the line within reach of the words, and what covers it
        // afterwards: the label's cell and any white box drawn over the line.
        const int from = std::max(std::min(line.rect.left, line.rect.right), inkLeft - due + 1);
        const int to = std::min(std::max(line.rect.left, line.rect.right), inkRight + due - 1);
        if (from > to) continue;
        int coverLeft = label.rect.left, coverRight = RightEnd(label);
        for (std::size_t c = l + 1; c < t; ++c) {
          const Primitive& box = p[c];
          if (box.kind == Primitive::Rectangle && box.brush.color == Rgb(255, 255, 255) &&
              box.rect.top <= y && y < box.rect.bottom && box.rect.left <= coverRight &&
              box.rect.right >= coverLeft) {
            coverLeft = std::min(coverLeft, box.rect.left);
            coverRight = std::max(coverRight, box.rect.right);
          }
        }
        EXPECT_TRUE(coverLeft <= from && to < coverRight)
            << "the line at y " << y << " shows from " << from << " to " << to
            << " within " << due << " of the words at " << inkLeft << " to " << inkRight
            << "; covered " << coverLeft << " to " << coverRight;
      }
    }
    EXPECT_GT(labels, 0);
  }
}

TEST_F(PlannerTest, PageRoutinesBalanceObjectsAndMapping) {
  SetDay(2, 26, 1996);
  AddNote(2, 27, 1996, "nota");
  for (const int16_t color : {int16_t(1), int16_t(0)}) {
    options_.color = color;
    RecordingDc letter(LetterWidth, LetterHeight);
    EXPECT_EQ(CheckPainterBalance(letter, [&] { PrintPage(PagePlanner8x11, letter); }),
              std::vector<std::string>{});
    EXPECT_EQ(letter.GetTextColor(), Black);
    RecordingDc landscape(3300, 2550);
    EXPECT_EQ(CheckPainterBalance(landscape, [&] { PrintPage(PagePlanner5x8, landscape); }),
              std::vector<std::string>{});
    EXPECT_EQ(landscape.GetTextColor(), Black);
  }
}

}  // namespace

// On a sheet every text of one role takes one size: all days' titles, all
// days' sentences, and all notes (at most the sentences' size, a long note
// among short ones included), whatever start date, paper and orientation.
// Rows are found by their labels (drawn level with the title), the title
// column by the row's "Kin: " line; notes by their text; every other text of
// a row is its body.
TEST_F(PlannerTest, OneSizePerRoleOnASheet) {
  struct Page {
    PageRoutine routine;
    int width, height;
    int weeks;  // side by side
  } const pages[] = {
      {PagePlanner5x8, 3300, 2550, 2},  // landscape letter
      {PagePlanner5x8, 3508, 2480, 2},  // landscape A4
      {PagePlanner5x8, 2550, 3300, 2},  // portrait letter: narrow rows that wrap
      {PagePlanner8x11, 2480, 3508, 1},
  };
  const std::string shortNote = "Dentista";
  const std::string longNote = "Reunion Maria Jose Begona cafeteria Universidad Complutense Moncloa Madrid";
  for (const Page& page : pages) {
    GregorianDate start{7, 26, 1995};
    for (int n = 0; n < 365; n += 3, start = DayAfter(DayAfter(DayAfter(start)))) {
      notes_.clear();
      GregorianDate d = start;
      for (int k = 0; k < 14; ++k, d = DayAfter(d))
        if (k % 4 == 1) AddNote(d.month, d.day, d.year, k == 5 ? longNote.c_str() : shortNote.c_str());
      SetDay(start.month, start.day, start.year);
      RecordingDc dc(page.width, page.height);
      PrintPage(page.routine, dc);
      const std::vector<Primitive> texts = Texts(dc);
      std::set<int> titleSizes, bodySizes, noteSizes;
      for (int half = 0; half < page.weeks; ++half) {
        auto inHalf = [&](const Primitive& p) {
          return p.rect.left * page.weeks / page.width == half;
        };
        std::vector<int> labelTops;
        for (const Primitive& p : texts)
          if (inHalf(p) && p.text[0] == ' ') labelTops.push_back(p.rect.top);
        for (std::size_t r = 0; r < labelTops.size(); ++r) {
          const int top = labelTops[r];
          const int end = r + 1 < labelTops.size() ? labelTops[r + 1] : page.height;
          auto inRow = [&](const Primitive& p) {
            return inHalf(p) && p.rect.top >= top && p.rect.top < end && p.text[0] != ' ';
          };
          int kinLeft = -1;
          for (const Primitive& p : texts)
            if (inRow(p) && p.text.rfind("Kin: ", 0) == 0) kinLeft = p.rect.left;
          ASSERT_GE(kinLeft, 0);
          for (const Primitive& p : texts) {
            if (!inRow(p) || p.text.empty() || p.text.rfind("Kin: ", 0) == 0) continue;
            const bool note = shortNote == p.text || longNote.find(p.text) != std::string::npos;
            if (p.rect.left == kinLeft) titleSizes.insert(p.font.height);
            else if (note) noteSizes.insert(p.font.height);
            else if (p.rect.left > kinLeft) bodySizes.insert(p.font.height);
          }
        }
      }
      const std::string where = "sheet from " + std::to_string(start.month) + "/" +
                                std::to_string(start.day) + "/" + std::to_string(start.year) +
                                " on " + std::to_string(page.width) + " x " +
                                std::to_string(page.height);
      EXPECT_EQ(titleSizes.size(), 1u) << "titles, " << where;
      EXPECT_EQ(bodySizes.size(), 1u) << "sentences, " << where;
      ASSERT_EQ(noteSizes.size(), 1u) << "notes, " << where;
      EXPECT_LE(*noteSizes.begin(), *bodySizes.begin()) << where;
    }
  }
}
