// SPDX-License-Identifier: GPL-3.0-or-later
// The iCalendar text of days: escaping, folding, the Gregorian day count and
// the day texts, composed without touching the program's current date. The
// file as a whole is read back by an outside parser in ics_test.py.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ics.h"
#include "engine/program_day.h"

namespace {

TEST(IcsText, EscapesTheFourSpecialCharacters) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a,b", "a\\,b"},
      {"a;b", "a\\;b"},
      {"back\\slash", "back\\\\slash"},
      {"two\nlines", "two\\nlines"},
      {"dos\r\nlines", "dos\\nlines"},
      {"\\,;\n", "\\\\\\,\\;\\n"},
      {"Arm\xC3\xB3nico", "Arm\xC3\xB3nico"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeIcsText(c.text), c.escaped) << c.text;
}

// The physical lines of folded text, each without its CR LF.
std::vector<std::string> PhysicalLines(const std::string& folded) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < folded.size()) {
    std::size_t end = folded.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
    if (end == std::string::npos) break;
    lines.push_back(folded.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

std::string Unfold(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += i == 0 ? lines[i] : lines[i].substr(1);
  return text;
}

TEST(IcsText, FoldsAt75OctetsAndNeverInsideACharacter) {
  const std::string euro = "\xE2\x82\xAC";  // three octets
  const std::string acute = "\xC3\xB3";     // two octets
  struct Case {
    std::string line;
    std::vector<std::size_t> lengths;  // of the physical lines, CR LF not counted
  };
  const Case cases[] = {
      {std::string(75, 'x'), {75}},
      {std::string(76, 'x'), {75, 2}},
      {std::string(75 + 74, 'x'), {75, 75}},
      {std::string(75 + 75, 'x'), {75, 75, 2}},
      // A two-octet letter at octets 75 and 76 moves to the next line whole.
      {std::string(74, 'x') + acute + "y", {74, 4}},
      {std::string(73, 'x') + acute + "y", {75, 2}},
      // Three-octet letters: 25 fill the first line exactly, then 24 a line.
      {[&] { std::string s; for (int i = 0; i < 60; ++i) s += euro; return s; }(), {75, 73, 34}},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendIcsLine(out, c.line);
    std::vector<std::string> lines = PhysicalLines(out);
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      lengths.push_back(lines[i].size());
      if (i == 0) continue;
      EXPECT_EQ(lines[i][0], ' ');
      // A line never starts a character's continuation octet after its blank.
      if (lines[i].size() > 1) {
        EXPECT_NE(static_cast<unsigned char>(lines[i][1]) & 0xC0, 0x80);
      }
    }
    EXPECT_EQ(lengths, c.lengths) << c.line;
    EXPECT_EQ(Unfold(lines), c.line);
  }
  // Octets that are not UTF-8 at all are still cut, and the fold ends.
  std::string out;
  AppendIcsLine(out, std::string(200, '\x80'));
  EXPECT_EQ(Unfold(PhysicalLines(out)), std::string(200, '\x80'));
}

TEST(IcsDays, DayNumbersCountEveryGregorianDay) {
  EXPECT_EQ(CivilDayNumber({1, 1, 1970}), 0);
  EXPECT_EQ(CivilDayNumber({3, 1, 2000}), 11017);
  EXPECT_EQ(CivilDayNumber({12, 31, 1969}), -1);
  // From 1 January 100 to 31 December 9999 every day number is the next day.
  GregorianDate expected = {1, 1, 100};
  const int32_t first = CivilDayNumber(expected);
  const int32_t last = CivilDayNumber({12, 31, 9999});
  for (int32_t n = first; n <= last; ++n) {
    GregorianDate date = CivilDate(n);
    ASSERT_EQ(date.year, expected.year) << n;
    ASSERT_EQ(date.month, expected.month) << n;
    ASSERT_EQ(date.day, expected.day) << n;
    ASSERT_EQ(CivilDayNumber(date), n);
    ASSERT_TRUE(IsIcsDay(date));
    if (++expected.day > CivilMonthLength(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
  EXPECT_EQ(last - first + 1, 9900 * 365 + 2400);  // 2400 leap years in 100..9999
}

TEST(IcsDays, LeapDaysAndLimits) {
  EXPECT_TRUE(IsIcsDay({2, 29, 1996}));
  EXPECT_TRUE(IsIcsDay({2, 29, 2000}));
  EXPECT_FALSE(IsIcsDay({2, 29, 1900}));
  EXPECT_FALSE(IsIcsDay({2, 29, 1995}));
  EXPECT_FALSE(IsIcsDay({4, 31, 1995}));
  EXPECT_FALSE(IsIcsDay({1, 1, 99}));
  EXPECT_FALSE(IsIcsDay({1, 1, 10000}));
  EXPECT_FALSE(IsIcsDay({13, 1, 1995}));
}

TEST(IcsDays, Stamps) {
  EXPECT_STREQ(IcsStampOf(0).text, "19700101T000000Z");
  EXPECT_STREQ(IcsStampOf(-5).text, "19700101T000000Z");
  EXPECT_STREQ(IcsStampOf(1700000000).text, "20231114T221320Z");
  EXPECT_STREQ(IcsStampOf(951868799).text, "20000229T235959Z");
  EXPECT_STREQ(IcsStampOf(int64_t(1) << 60).text, "99991231T235959Z");
}

TEST(IcsDays, DayTextsLeaveTheCurrentDateAndTextAlone) {
  CurrentDate = {7, 26, 1995};
  BuildOracleText();
  const MayanDate record = CurrentMayan;
  char before[OracleTextSize];
  std::memcpy(before, OracleText, sizeof before);

  IcsDayText portal = IcsDayTextOf({1, 1, 1995});
  EXPECT_EQ(portal.summary, "Kin : 148 * Estrella Arm\xC3\xB3nico Amarillo");
  EXPECT_EQ(portal.description,
            "20 R\xC3\xADtmico\n\n"
            "Yo autorizo para embellezar,\n"
            "Ordenando arte.\n"
            "Sello el proveer de la elegancia\n"
            "Con el tono arm\xC3\xB3nico del resplandor.\n"
            "Estoy guiado por el poder de la intelligencia.\n"
            "Soy un Portal de Activacion Galactico.");
  EXPECT_EQ(IcsDayTextOf({8, 22, 1995}).summary, "Kin : 121 C Dragon Auto-Existente Rojo");

  EXPECT_EQ(CurrentDate.day, 26);
  EXPECT_EQ(std::memcmp(&CurrentMayan, &record, sizeof record), 0);
  EXPECT_EQ(std::memcmp(OracleText, before, sizeof before), 0);
}

TEST(IcsDays, ComposedTextIsTheProgramsOwn) {
  // The pure core and BuildOracleText give the same bytes, for a year of days.
  for (int16_t month = 1; month <= 12; ++month) {
    for (int16_t day = 1; day <= MonthLengthTable[month - 1]; ++day) {
      CurrentDate = {month, day, 1996};
      BuildOracleText();
      char text[OracleTextSize] = {};
      std::size_t size = ComposeOracleText(CurrentMayan, CurrentDate, text, sizeof text);
      ASSERT_EQ(size, OracleWriteIndex);
      ASSERT_EQ(std::memcmp(text, OracleText, size), 0) << month << "/" << day;
    }
  }
}

}  // namespace
