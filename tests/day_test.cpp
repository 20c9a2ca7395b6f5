// SPDX-License-Identifier: GPL-3.0-or-later
// A day as a value: MakeDay against the program's day, the pure reading of
// a typed date and its reading into the program's date, and the planner's
// walk over days as values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "charts/charts.h"
#include "draw/views.h"
#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "print/planner.h"
#include "support/primitives.h"

using namespace test_support;

namespace {

// Puts the program's date and day back as they were, for the tests of the
// program's day itself.
class KeepProgramDay {
 public:
  ~KeepProgramDay() {
    CurrentDate = date_;
    BuildOracleText();
  }

 private:
  GregorianDate date_ = CurrentDate;
};

// The bytes a text holds: its stored lines, nothing past them.
std::string Stored(const OracleLines& text) { return std::string(text.bytes, text.size); }

std::string DateName(const GregorianDate& d) {
  return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

// MakeDay gives what BuildOracleText gives the program for the same date,
// over two centuries a few days apart (every weekday, moon and free day, all
// 260 kins), and leaves the program's day alone while it does.
TEST(DayValue, MakeDayIsTheProgramsDayOfTheSameDate) {
  const KeepProgramDay keep;
  CurrentDate = {3, 14, 2026};
  BuildOracleText();
  const Day shown = CurrentDay();
  std::vector<GregorianDate> dates;
  for (GregorianDate d{1, 1, 1900}; d.year < 2100; d = DayAfter(DayAfter(DayAfter(d))))
    dates.push_back(d);
  dates.push_back({2, 31, 1996});  // a list file's day past the month's end
  for (const GregorianDate& date : dates) {
    const Day day = MakeDay(date);
    ASSERT_EQ(CurrentMayan, shown.record) << DateName(date);
    ASSERT_EQ(Stored(CurrentDay().text), Stored(shown.text)) << DateName(date);
    ASSERT_EQ(day.date, date);
    ASSERT_EQ(day.record, ComputeMayanDate(date)) << DateName(date);
    CurrentDate = date;
    BuildOracleText();
    ASSERT_EQ(Stored(day.text), Stored(CurrentDay().text)) << DateName(date);
    ASSERT_EQ(day.record, CurrentMayan) << DateName(date);
    for (int n = 0; n <= LineMoonWeekday; ++n)
      ASSERT_EQ(DayLineText(day, n), OracleLineText(n)) << DateName(date) << " line " << n;
    CurrentDate = shown.date;
    BuildOracleText();
  }
  // Past the eleventh line a day's text has nothing more.
  EXPECT_EQ(DayLineText(MakeDay({7, 26, 1995}), LineMoonWeekday + 1), "");
}

// One table of typed dates: what is read, from which base, and where the
// reading ends. ParseDate is the same reading applied to CurrentDate.
TEST(DayValue, ReadingATypedDate) {
  struct Case {
    const char* text;
    int position;
    GregorianDate base, date;
    int end;
  };
  const GregorianDate base = {3, 14, 2026};
  const Case cases[] = {
      {"7/26/1995", 0, base, {7, 26, 1995}, 9},
      {"07-26-95", 0, base, {7, 26, 1995}, 8},
      {"", 0, base, base, 0},                               // nothing typed: the base
      {"0/0/0", 0, base, base, 5},                          // zeros keep the base's parts
      {"13/32/99", 0, base, {12, 31, 1999}, 8},             // clamped, two-digit year
      {"1/2/0001", 0, base, {1, 2, 1901}, 8},               // below 100 however written
      {"2/30/1996", 0, base, {2, 30, 1996}, 9},             // past the month: kept
      {"7.4", 0, base, {7, 4, 2026}, 3},                    // the year missing
      {"5\xE9" "6\xE9" "2001", 0, base, {5, 6, 2001}, 8},  // bytes >= 128 separate
      {"-5/3", 0, base, {3, 5, 1903}, 4},                   // '-' first: the month missing
      {"65537/1/2000", 0, base, {1, 1, 2000}, 12},          // 16-bit wrap: 65537 is 1
      {"x 12/25/1999 rest", 2, {1, 1, 1995}, {12, 25, 1999}, 13},
      {"7/26/95", 0, {1, 1, 50}, {7, 26, 1995}, 7},
      {"//", 0, {1, 1, 50}, {1, 1, 1950}, 2},               // the base's short year too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" from " + DateName(c.base));
    const DateReading reading = ReadTypedDate(c.text, c.position, c.base);
    EXPECT_EQ(reading.date, c.date) << DateName(reading.date);
    EXPECT_EQ(reading.end, c.end);

    const KeepProgramDay keep;
    CurrentDate = c.base;
    EXPECT_EQ(ParseDate(c.text, c.position), c.end);
    EXPECT_EQ(CurrentDate, c.date);
  }
}

// A planner week starting on first ends on the row after its seventh: the
// inserted 29 February of a leap year counts as a row, none in 1900 or 2100.
TEST(DayPainters, PlannerWeekReturnsTheDateAfterItsLastRow) {
  struct Case {
    GregorianDate first, after;
  };
  const Case cases[] = {
      {{3, 6, 1996}, {3, 13, 1996}},   {{2, 26, 1996}, {3, 4, 1996}},
      {{2, 26, 2000}, {3, 4, 2000}},   {{2, 26, 1900}, {3, 5, 1900}},
      {{2, 26, 2100}, {3, 5, 2100}},   {{12, 28, 1999}, {1, 4, 2000}},
      {{2, 29, 1996}, {3, 7, 1996}},   // a row for the 29th itself, then on
  };
  for (const Case& c : cases) {
    RecordingDc dc(2550, 3300);
    PaintContext pc{dc, 1};
    EXPECT_EQ(PlannerWeek(c.first, pc, 0, 0, 2550, 3300), c.after) << DateName(c.first);
  }
}

}  // namespace
