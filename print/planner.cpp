// SPDX-License-Identifier: GPL-3.0-or-later
// The weekly planners: style 5 prints one week in a portrait area of 8 by
// 10.5 units, style 6 two consecutive weeks side by side in a landscape area
// of 10.5 by 8. Each planner has a heading, seven day rows of 64 reference
// units with the day's names, sentences, glyphs and note, and ruled lines for
// handwriting in the right 39 % of every row.
#include "print/planner.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "draw/glyphs.h"
#include "engine/mayan_date.h"
#include "engine/names.h"
#include "engine/oracle.h"
#include "engine/planner_notes.h"
#include "print/page_styles.h"

namespace {

constexpr Color Black = Rgb(0, 0, 0);
constexpr Color White = Rgb(255, 255, 255);

// The vertical layout of one planner rectangle, in device units.
struct PlannerGeometry {
  int16_t leftMargin;    // 6 % of the width, left empty
  int16_t topMargin;     // 7 % of the height: holds the heading
  int16_t bottomMargin;  // 1.7 % of the height
  int16_t rowHeight;     // a seventh of what the margins leave
  int16_t rulingStep;    // an eighth of a row: seven lines per row
  int16_t rulingLeft;    // device x where the note lines start
  int16_t heavyPen;      // width of the frame's pen
};

PlannerGeometry MeasurePlanner(int16_t x, int16_t w, int16_t h) {
  PlannerGeometry g{};
  g.leftMargin = int16_t(MulDiv(w, 6, 100));
  g.topMargin = int16_t(MulDiv(h, 7, 100));
  g.bottomMargin = int16_t(MulDiv(h, 17, 1000));
  g.rowHeight = int16_t((h - g.bottomMargin - g.topMargin) / 7);
  g.rulingStep = int16_t(g.rowHeight / 8);
  g.rulingLeft = int16_t(x + g.leftMargin + MulDiv(w - g.leftMargin, 61, 100));
  g.heavyPen = int16_t(MulDiv(h, 2, 1000));
  return g;
}

// Where a day row's body lines go: sentence k on line k, the note on line 6,
// each line step below the last. A wrapped sentence takes more lines and
// moves the ones after it down; when the row would overflow, the empty
// portal line gives its place up, and if that is not enough the lines close
// up to share the room left (they never leave the row).
struct BodyLayout {
  int16_t sentenceTops[6];  // -1: not drawn (an empty sentence)
  int16_t noteTop;
  int16_t step;
};

BodyLayout LayOutBody(const std::vector<FittedLine>& sentences, const FittedLine& note,
                      bool hasNote, int16_t step, int16_t top, int16_t bottom) {
  auto linesOf = [](const FittedLine& f) { return int(f.lines.size()); };
  auto isEmpty = [](const FittedLine& f) { return f.lines.size() == 1 && f.lines[0].empty(); };
  bool dropEmpty = false;
  auto count = [&]() {
    int lines = 0;
    for (const FittedLine& s : sentences) lines += (dropEmpty && isEmpty(s)) ? 0 : linesOf(s);
    return lines + (hasNote ? linesOf(note) : 0);
  };
  const int room = bottom - top;
  if (count() * step > room) dropEmpty = true;
  BodyLayout layout{};
  const int lines = count();
  // Closed up, the last line still ends (a whole step below its top) at the
  // bottom.
  if (lines * step > room) layout.step = int16_t((room - step) / std::max(1, lines - 1));
  else layout.step = step;
  int slot = 0;
  for (std::size_t k = 0; k < sentences.size(); ++k) {
    if (dropEmpty && isEmpty(sentences[k])) {
      layout.sentenceTops[k] = -1;
      continue;
    }
    layout.sentenceTops[k] = int16_t(top + slot * layout.step);
    slot += linesOf(sentences[k]);
  }
  layout.noteTop = int16_t(top + slot * layout.step);
  return layout;
}

// Draws one planner page: lets draw fill the page's fitted area.
template <typename Draw>
void PrintPlannerPage(Dc& dc, int16_t ratioWidth, int16_t ratioHeight, Draw draw) {
  const int16_t width = DeviceExtent(dc, 1);
  const int16_t height = DeviceExtent(dc, 2);
  draw(FitPageArea(width, height, ratioWidth, ratioHeight));
}

// 29 February gets its own row in the years that have one; day stepping
// knows no 29 February, so the row is inserted here.
constexpr bool IsInsertedLeapDay(const GregorianDate& d) {
  return IsLeapYear(d.year) && d.month == 2 && d.day == 29;
}
// The date of the row after date's.
constexpr GregorianDate NextRowDate(GregorianDate d) {
  if (IsLeapYear(d.year) && d.month == 2 && d.day == 28) {
    d.day = 29;  // a row of its own, left empty
    return d;
  }
  return DayAfter(d);
}
static_assert(NextRowDate({2, 28, 1996}) == GregorianDate{2, 29, 1996});
static_assert(NextRowDate({2, 29, 1996}) == GregorianDate{3, 1, 1996});
static_assert(NextRowDate({12, 31, 32767}) == GregorianDate{12, 31, 32767});
static_assert(NextRowDate({2, 28, 1900}) == GregorianDate{3, 1, 1900});

// The day-row frame of a dw x dh row: 64 reference units high, square
// units, no offsets.
[[nodiscard]] FrameSaver DayRowFrame(PaintContext& pc, int16_t dw, int16_t dh) {
  return FrameSaver(pc, {dw, dh, int16_t(MulDiv(64, dw, dh)), 64, 0, 0});
}

// Where a row's text ends: short of the note lines' ruling by the clearance
// a line of cell height keeps from a rule, and at least 2 units, so that a
// narrow planner (two weeks on one page) keeps its rulings clear. The
// day-row frame is set.
int16_t DayTextEnd(const PaintContext& pc, int16_t x, int16_t dw, int16_t height) {
  return int16_t(x + MulDiv(dw, 61, 100) - TextClearance(pc.dc, 1, height, pc.ScaleW(2)));
}

std::string TitleText(const Day& day) {
  return DayLineText(day, LineNames) + ", " + DayLineText(day, LineMoonDay);
}

// The day row's two font sizes as drawn, and the rooms of its title and
// body lines; the day-row frame is set. A row too low for the floor takes
// its text at the floor.
struct RowText {
  int16_t floor, titleHeight, bodyHeight;  // bodyHeight: L, the body's line step
  int16_t TitleRoom(const PaintContext& pc, int16_t dw) const {
    return int16_t(DayTextEnd(pc, 0, dw, titleHeight) - pc.ScaleX(50));
  }
  int16_t BodyRoom(const PaintContext& pc, int16_t dw) const {
    return int16_t(DayTextEnd(pc, 0, dw, bodyHeight) - pc.ScaleW(82));
  }
};
RowText MeasureRowText(const PaintContext& pc) {
  const int16_t floor = TextFloor(pc.dc, 1);
  return {floor, std::max(pc.ScaleH(7), floor), std::max(pc.ScaleH(6), floor)};
}

// The size texts of one role share: the smallest any of them needs in room,
// from height (the selected font's) down to floor; height when there are none.
int16_t SharedSize(Dc& dc, const std::vector<std::string>& texts, int16_t room, int16_t height,
                   int16_t floor) {
  if (texts.empty()) return height;
  return FitSet(dc, texts, std::vector<int16_t>(texts.size(), room), height, floor)
      .front()
      .height;
}

std::string NoteOf(const PaintContext& pc, const Day& day) {
  char note[PlannerNoteTextSize];
  FindPlannerNote(pc.options.notes, day.date.year, day.date.month, day.date.day, note,
                  sizeof note);
  return note;
}

// The sizes of the rows' days (null: a row without a day) in rows of
// dw x dh.
PlannerSizes FitRows(PaintContext& pc, const std::vector<const Day*>& days, int16_t dw,
                     int16_t dh) {
  Dc& dc = pc.dc;
  const FrameSaver frame = DayRowFrame(pc, dw, dh);
  const RowText row = MeasureRowText(pc);
  std::vector<std::string> titles, sentences, notes;
  for (const Day* day : days) {
    if (day == nullptr) continue;
    titles.push_back(TitleText(*day));
    for (int k = 0; k < 6; ++k) sentences.push_back(DayLineText(*day, LineSentence1 + k));
    if (std::string note = NoteOf(pc, *day); !note.empty()) notes.push_back(std::move(note));
  }
  PlannerSizes sizes{};
  {
    const SelectedObject titleFont(dc, CreateArialBold(row.titleHeight));
    sizes.title = SharedSize(dc, titles, row.TitleRoom(pc, dw), row.titleHeight, row.floor);
  }
  const SelectedObject bodyFont(dc, CreateArialBold(row.bodyHeight));
  const int16_t bodyRoom = row.BodyRoom(pc, dw);
  sizes.body = SharedSize(dc, sentences, bodyRoom, row.bodyHeight, row.floor);
  // The notes take the sentences' size unless one of them does not fit at it.
  const ScopedTextFont noteFont(dc, sizes.body, row.bodyHeight);
  sizes.note = SharedSize(dc, notes, bodyRoom, sizes.body, row.floor);
  return sizes;
}

// The days of rows rows from date into days (rowDays[r] null: the inserted
// 29 February, a row without a day); returns the date of the row after them.
GregorianDate RowDays(GregorianDate date, int rows, std::vector<Day>& days,
                      std::vector<const Day*>& rowDays) {
  days.assign(std::size_t(rows), Day{});
  rowDays.assign(std::size_t(rows), nullptr);
  for (int r = 0; r < rows; ++r) {
    if (!IsInsertedLeapDay(date)) {
      MakeDay(date, days[std::size_t(r)]);
      rowDays[std::size_t(r)] = &days[std::size_t(r)];
    }
    date = NextRowDate(date);
  }
  return date;
}

// The heading "Semana del ..." of the week that starts on date, right-aligned
// at the planner's top.
void DrawPlannerHeader(const GregorianDate& date, PaintContext& pc, int16_t x, int16_t y,
                       int16_t w, int16_t rowHeight) {
  Dc& dc = pc.dc;
  // The heading frame: the planner's width over one row, 320 x 64 reference
  // units (the heading's font is all it scales).
  const FrameSaver frame(pc, {w, rowHeight, 320, 64, 0, 0});

  const SelectedObject font(dc, CreateArialBold(pc.ScaleH(14)));
  const Color previousColor = dc.SetTextColor(Black);

  char heading[80];
  std::snprintf(heading, sizeof heading, "Semana del %d de %s %d", date.day,
                MonthNames[date.month - 1], date.year);
  dc.TextOut(x + w - TextWidth(dc, heading), y, heading);

  dc.SetTextColor(previousColor);
}

}  // namespace

void PagePlanner8x11(const Day& first, PaintContext& pc) {
  PrintPlannerPage(pc.dc, 800, 1050, [&](const PageArea& area) {
    PlannerWeek(first.date, pc, area.x, area.y, area.width, area.height);
  });
}

void PagePlanner5x8(const Day& first, PaintContext& pc) {
  PrintPlannerPage(pc.dc, 1050, 800, [&](const PageArea& area) {
    const int16_t half = int16_t(area.width / 2);
    // The two weeks' texts are fitted as one sheet's.
    const PlannerSizes sizes = FitPlannerSheet(first.date, 2, pc, half, area.height);
    // The second week starts on the row after the first one's last.
    const GregorianDate second =
        PlannerWeek(first.date, pc, area.x, area.y, half, area.height, &sizes);
    PlannerWeek(second, pc, int16_t(area.x + half), area.y, half, area.height, &sizes);
  });
}

PlannerSizes FitPlannerSheet(GregorianDate first, int weeks, PaintContext& pc, int16_t w,
                             int16_t h) {
  const PlannerGeometry g = MeasurePlanner(0, w, h);
  std::vector<Day> days;
  std::vector<const Day*> rowDays;
  RowDays(first, 7 * weeks, days, rowDays);
  return FitRows(pc, rowDays, int16_t(w - g.leftMargin), g.rowHeight);
}

GregorianDate PlannerWeek(GregorianDate date, PaintContext& pc, int16_t x, int16_t y, int16_t w,
                          int16_t h, const PlannerSizes* sheet) {
  Dc& dc = pc.dc;
  const PlannerGeometry g = MeasurePlanner(x, w, h);
  const int16_t gridTop = int16_t(y + g.topMargin);
  const int16_t dayLeft = int16_t(x + g.leftMargin);
  // The frame's right rule, pen and round ends included, stays inside the
  // planner's rectangle (on a page that fills the sheet's printable width,
  // inside the printable area): its stroke's last device column is
  // x + w - 1. The note lines end on it.
  const int16_t right = int16_t(x + w - 1 - (g.heavyPen - 1) / 2);

  DrawPlannerHeader(date, pc, x, y, w, g.rowHeight);

  // The week's days first: their texts are fitted together.
  std::vector<Day> days;
  std::vector<const Day*> rowDays;
  date = RowDays(date, 7, days, rowDays);
  const int16_t dayWidth = int16_t(w - g.leftMargin);
  const PlannerSizes sizes = sheet ? *sheet : FitRows(pc, rowDays, dayWidth, g.rowHeight);

  for (int r = 0; r < 7; ++r) {
    const int top = gridTop + r * g.rowHeight;
    // Note lines with the page's current (thin) pen.
    for (int j = 1; j <= 7; ++j) {
      dc.MoveTo(g.rulingLeft, top + j * g.rulingStep);
      dc.LineTo(right, top + j * g.rulingStep);
    }
    dc.MoveTo(g.rulingLeft, top);
    dc.LineTo(g.rulingLeft, top + g.rowHeight - 1);

    if (rowDays[r])
      PlannerDay(*rowDays[r], int16_t((r + 1) % 7), pc, dayLeft, int16_t(top), dayWidth,
                 g.rowHeight, &sizes);
  }

  const SelectedObject heavyPen(dc, CreatePen(g.heavyPen, Black));
  for (int k = 0; k <= 7; ++k) {
    const int lineY = gridTop + k * g.rowHeight;
    dc.MoveTo(dayLeft, lineY);
    dc.LineTo(right, lineY);
  }
  const int gridBottom = gridTop + 7 * g.rowHeight;
  dc.MoveTo(dayLeft, gridTop);
  dc.LineTo(dayLeft, gridBottom);
  dc.MoveTo(right, gridTop);
  dc.LineTo(right, gridBottom);
  return date;
}

int PlannerDay(const Day& day, int16_t weekdayIndex, PaintContext& pc, int16_t x, int16_t y,
               int16_t dw, int16_t dh, const PlannerSizes* sheet) {
  Dc& dc = pc.dc;
  const MayanDate& m = day.record;
  // Printer colours whoever calls: the planners exist only on paper.
  const Color* table = PrintColorTable(pc.options);

  const std::vector<const Day*> alone = {&day};
  const PlannerSizes sizes = sheet ? *sheet : FitRows(pc, alone, dw, dh);
  const FrameSaver frame = DayRowFrame(pc, dw, dh);
  const int textColumn = x + pc.ScaleW(82);
  // No planner text is smaller than a printed page allows: a line too long
  // for its room at the floor is wrapped instead, within its row.
  const RowText row = MeasureRowText(pc);
  const int16_t titleHeight = row.titleHeight;
  const int16_t bodyHeight = row.bodyHeight;  // L: the line spacing of the body text

  const Color previousColor = dc.SetTextColor(Black);
  {
    const SelectedObject titleFont(dc, CreateArialBold(titleHeight));
    // A wrapped title's second line fits above the body text at Y 19.
    const FittedLine fittedTitle =
        FitLineAt(dc, TitleText(day), sizes.title, titleHeight, row.TitleRoom(pc, dw));
    DrawFittedLine(pc, fittedTitle, TextAlign::Left, int16_t(x + pc.ScaleX(50)),
                   int16_t(y + pc.ScaleY(5)), fittedTitle.height, titleHeight);

    char label[64];
    std::snprintf(label, sizeof label, " %s, %d/%d ", WeekdayNames[weekdayIndex], day.date.month,
                  day.date.day);
    // The label stands on the row's first note line, which its cell's
    // background breaks. Where its blanks are narrower than the clearance
    // its words keep from a rule, the break is widened to that clearance.
    // Its words keep that clearance from the row's right side as well.
    const int16_t blank = TextWidth(dc, " ");
    const int16_t clearance = TextClearance(dc, 1, titleHeight, 0);
    const int16_t labelRight = int16_t(std::min(x + dw - pc.ScaleW(5), x + dw - clearance + blank));
    const int16_t labelLeft = int16_t(labelRight - TextWidth(dc, label));
    if (clearance > blank) {
      const SelectedObject whitePen(dc, CreatePen(1, White));
      const SelectedObject whiteBrush(dc, CreateSolidBrush(White));
      dc.Rectangle(labelLeft + blank - clearance, y + pc.ScaleY(5),
                   std::min(labelRight - blank + clearance, x + dw),
                   y + pc.ScaleY(5) + titleHeight);
    }
    dc.TextOut(labelLeft, y + pc.ScaleY(5), label);
  }

  const SelectedObject bodyFont(dc, CreateArialBold(bodyHeight));

  const int16_t bodyRoom = row.BodyRoom(pc, dw);
  const std::string note = NoteOf(pc, day);
  // The day's six sentences at the sheet's size for sentences, the note at
  // the sheet's size for notes.
  std::vector<FittedLine> body;
  for (int k = 0; k < 6; ++k)
    body.push_back(FitLineAt(dc, DayLineText(day, LineSentence1 + k), sizes.body, bodyHeight,
                             bodyRoom));
  const FittedLine fittedNote = FitLineAt(dc, note, sizes.note, bodyHeight, bodyRoom);
  // The last line keeps its clearance from the row's bottom rule.
  const BodyLayout layout =
      LayOutBody(body, fittedNote, !note.empty(), bodyHeight, int16_t(y + pc.ScaleY(19)),
                 int16_t(y + dh - TextClearance(dc, 1, bodyHeight, pc.ScaleH(1))));
  for (int k = 0; k < 6; ++k) {
    if (layout.sentenceTops[k] >= 0)
      DrawFittedLine(pc, body[k], TextAlign::Left, int16_t(textColumn), layout.sentenceTops[k],
                     layout.step, bodyHeight);
  }
  char kin[16];
  std::snprintf(kin, sizeof kin, "Kin: %d", m.kin + 1);
  dc.TextOut(x + pc.ScaleX(50), y + pc.ScaleY(19), kin);

  if (pc.options.color) dc.SetTextColor(table[4]);
  if (!note.empty())
    DrawFittedLine(pc, fittedNote, TextAlign::Left, int16_t(textColumn), layout.noteTop,
                   layout.step, bodyHeight);
  dc.SetTextColor(previousColor);

  DrawToneGlyph(dc, x + pc.ScaleX(9), y + pc.ScaleY(5), pc.ScaleW(32), pc.ScaleH(11), m.tone);
  DrawSealGlyph(dc, x + pc.ScaleX(5), y + pc.ScaleY(19), pc.ScaleW(40), pc.ScaleH(40), m.seal,
                table[m.color]);
  DrawSealGlyph(dc, x + pc.ScaleX(50), y + pc.ScaleY(32), pc.ScaleW(27), pc.ScaleH(27), m.guide,
                table[m.color]);
  return 1;
}
