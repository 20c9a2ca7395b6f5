// SPDX-License-Identifier: GPL-3.0-or-later
// The table-driven engine against the engine it replaced (previous_engine.h):
// the same record, the same text bytes and the same iCalendar event on every
// day of years 1 to 9999, and on the inputs outside the callers' ranges that
// the record still accepts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ics.h"
#include "engine/mayan_date.h"
#include "engine/oracle.h"
#include "previous_engine.h"

namespace {

// Every month of every year with days 1 to 31, so that the days past a
// month's end that a list file may give are walked beside the real ones.
template <typename Check>
void ForEveryDayOfYears1To9999(Check check) {
  for (int16_t year = 1; year <= 9999; ++year)
    for (int16_t month = 1; month <= 12; ++month)
      for (int16_t day = 1; day <= 31; ++day) check(GregorianDate{month, day, year});
}

std::string TextOf(const MayanDate& record, const GregorianDate& date, bool previous,
                   std::size_t size = OracleTextSize) {
  char text[OracleTextSize] = {};
  const std::size_t stored = previous
                                 ? previous_engine::ComposeOracleText(record, date, text, size)
                                 : ComposeOracleText(record, date, text, size);
  return std::string(text, stored);
}

TEST(PreviousEngine, SameRecordAndTextOnEveryDay) {
  long failures = 0;
  ForEveryDayOfYears1To9999([&](const GregorianDate& date) {
    const MayanDate record = ComputeMayanDate(date);
    const MayanDate expected = previous_engine::ComputeMayanDate(
        uint16_t(date.year), date.month, date.day);
    if (!(record == expected)) {
      if (++failures < 5) ADD_FAILURE() << "record of " << date.month << "/" << date.day << "/" << date.year;
      return;
    }
    const Day day = MakeDay(date);
    const std::string text(day.text.bytes, day.text.size);
    if (text != TextOf(expected, date, true) && ++failures < 5)
      ADD_FAILURE() << "text of " << date.month << "/" << date.day << "/" << date.year;
  });
  EXPECT_EQ(failures, 0);
}

TEST(PreviousEngine, SameIcsEventOnEveryDay) {
  const IcsStamp stamp = IcsStampOf(1700000000);
  std::string now, before;
  long failures = 0;
  // Every real day whose next day an event may end on: 1 January 100 to
  // 30 December 9999.
  const int32_t first = CivilDayNumber({1, 1, IcsFirstYear});
  const int32_t last = CivilDayNumber({12, 30, IcsLastYear});
  for (int32_t n = first; n <= last; ++n) {
    const GregorianDate date = CivilDate(n);
    now.clear();
    before.clear();
    AppendIcsEvent(now, date, stamp);
    previous_engine::AppendIcsEvent(before, date, stamp);
    if (now != before && ++failures < 5)
      ADD_FAILURE() << date.month << "/" << date.day << "/" << date.year << "\n" << now << before;
  }
  EXPECT_EQ(failures, 0);
  // The plain texts of a day, over two 52-year rounds of both counts.
  for (int32_t n = CivilDayNumber({1, 1, 1950}); n < CivilDayNumber({1, 1, 2054}); ++n) {
    const GregorianDate date = CivilDate(n);
    const IcsDayText text = IcsDayTextOf(date);
    const IcsDayText expected = previous_engine::IcsDayTextOf(date);
    ASSERT_EQ(text.summary, expected.summary);
    ASSERT_EQ(text.description, expected.description);
  }
}

TEST(PreviousEngine, SameFoldsOfAnyLine) {
  // Lines longer than a fold, of UTF-8 and of stray continuation bytes that
  // push a cut back to the line's start.
  const std::string lines[] = {
      std::string(74, 'a'), std::string(75, 'a'), std::string(76, 'a'), std::string(400, 'x'),
      std::string(73, 'a') + "\xC3\xB3" + std::string(80, 'b'),
      "ab" + std::string(150, '\x80'), std::string(300, '\x80') + "c",
      std::string(10, 'a') + std::string(100, '\xBF') + "\xE2\x82\xAC" + std::string(90, 'd')};
  for (const std::string& line : lines) {
    std::string now, before;
    AppendIcsLine(now, line);
    previous_engine::AppendIcsLine(before, line);
    EXPECT_EQ(now, before) << line.size();
  }
}

TEST(PreviousEngine, SameRecordOutsideTheCallersRanges) {
  // Months and days no caller passes, years that wrap: the record keeps the
  // old arithmetic's answer for each.
  const int16_t days[] = {-32768, -400, -1, 0, 1, 28, 31, 32, 56, 60, 200, 400, 32767};
  const uint16_t years[] = {0, 1, 99, 100, 1994, 1995, 30000, 65535};
  for (uint16_t year : years)
    for (int16_t month = -2; month <= 15; ++month)
      for (int16_t day : days)
        ASSERT_EQ(ComputeMayanDate(year, month, day),
                  previous_engine::ComputeMayanDate(year, month, day))
            << year << " " << month << " " << day;
}

TEST(PreviousEngine, SameTextOfAnyRecordAndIntoAnyBuffer) {
  // Records whose fields are each in range but need not belong together,
  // and dates with any day and year a Day can hold.
  uint32_t seed = 12345;
  auto next = [&](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return int16_t((seed >> 8) % bound);
  };
  for (int i = 0; i < 200000; ++i) {
    MayanDate r{};
    r.seal = next(20);
    r.tone = next(13);
    r.color = next(5);
    r.guide = next(20);
    r.portal = next(2);
    r.moon = next(14);
    r.moonDay = next(28);
    const GregorianDate date{int16_t(next(12) + 1), int16_t(int(next(65536)) - 32768),
                             int16_t(int(next(65536)) - 32768)};
    ASSERT_EQ(TextOf(r, date, false), TextOf(r, date, true)) << i;
  }
  // A buffer too small for the whole text: lines are cut the same way.
  for (const GregorianDate date : {GregorianDate{1, 1, 1995}, GregorianDate{7, 25, 1995},
                                   GregorianDate{12, 31, -32768}}) {
    const MayanDate record = ComputeMayanDate(date);
    for (std::size_t size = 0; size <= 400; ++size)
      ASSERT_EQ(TextOf(record, date, false, size), TextOf(record, date, true, size)) << size;
  }
}

}  // namespace
