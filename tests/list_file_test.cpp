// SPDX-License-Identifier: GPL-3.0-or-later
// The list file's line reading, number and date parsing, and the planner
// note table.
#include "shell/list_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "shell/app_settings.h"
#include "shell/paint_state.h"
#include "tests/support/shell_state.h"

namespace {

// Starts each test, and leaves the next, with the shell as it starts.
class ListFileTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetShellState(); }
  void TearDown() override { test_support::ResetShellState(); }
};

std::string Describe(const GregorianDate& d) {
  return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

struct NumberCase {
  const char* text;
  int position;
  int16_t value;
  int next;
};

TEST(ListFileNumber, ReadsDigitsAndConsumesOneSeparator) {
  const NumberCase cases[] = {
      {"123/4", 0, 123, 4},
      {"1/2", 2, 2, 3},
      {"42", 0, 42, 2},          // the end of the text is not consumed
      {"", 0, 0, 0},
      {"/5", 0, 0, 1},           // a separator first: 0, only itself consumed
      {"//", 0, 0, 1},
      {"32767x", 0, 32767, 6},
      {"32768", 0, -32768, 5},   // signed 16-bit, wrapping
      {"65536", 0, 0, 5},
      {"70000", 0, 4464, 5},
      {"7\xB2" "9", 0, 7, 2},    // a byte of 128 or more is a separator
  };
  for (const NumberCase& c : cases) {
    int16_t value = -1;
    const int next = ParseListNumber(c.text, c.position, value);
    EXPECT_EQ(value, c.value) << '"' << c.text << "\" from " << c.position;
    EXPECT_EQ(next, c.next) << '"' << c.text << "\" from " << c.position;
  }
}

struct DateCase {
  const char* text;
  int position;
  GregorianDate expected;
  int next;
};

TEST_F(ListFileTest, ParseListDateSetsClampsAndKeepsParts) {
  const GregorianDate start{5, 15, 2001};
  const DateCase cases[] = {
      {"7/26/1995", 0, {7, 26, 1995}, 9},
      {"07-26-95", 0, {7, 26, 1995}, 8},
      {"7.26.1995", 0, {7, 26, 1995}, 9},
      {"+7/26/1995 Dentist", 1, {7, 26, 1995}, 11},  // the blank after the year is consumed
      {"=7/27/1995", 1, {7, 27, 1995}, 10},
      // The number sign ends an empty month; the day reads 7, the year 26.
      {"#7/26/1995", 0, {5, 7, 1926}, 6},
      // Two separators in a row: the day is 0 (kept), the year 26.
      {"7//26/1995", 0, {7, 15, 1926}, 6},
      {"+12/24", 1, {12, 24, 2001}, 6},  // no year: the current one stays
      {"+0/0/0", 1, {5, 15, 2001}, 6},   // zeros keep the whole date
      {"", 0, {5, 15, 2001}, 0},
      {"hello", 0, {5, 15, 2001}, 3},
      {"/5", 0, {5, 5, 2001}, 2},
      {"12", 0, {12, 15, 2001}, 2},
      {"13/40/95", 0, {12, 31, 1995}, 8},    // clamped after the year's 1900
      {"2/31/1995", 0, {2, 31, 1995}, 9},    // not held to the month's length
      {"0/0/99", 0, {5, 15, 1999}, 6},
      {"7/26/65537", 0, {7, 26, 1901}, 10},  // wraps to 1, then 1900 is added
      {"7/26/40000", 0, {7, 26, 2001}, 10},  // wraps negative: kept
      {"65548/1/2000", 0, {12, 1, 2000}, 12},  // wraps to 12
      {"32768/1/2000", 0, {5, 1, 2000}, 12},   // wraps to -32768: kept
      {"7\xB2" "26/1995", 0, {7, 26, 1995}, 9},
  };
  for (const DateCase& c : cases) {
    CurrentDate = start;
    const int next = ParseListDate(c.text, c.position);
    EXPECT_EQ(Describe(CurrentDate), Describe(c.expected))
        << '"' << c.text << "\" from " << c.position;
    EXPECT_EQ(next, c.next) << '"' << c.text << "\" from " << c.position;
  }
}

struct LineCase {
  std::string buffer;
  int position;
  std::string line;
  int next;
};

TEST(ListFileLine, ReadsOneLineWithoutCarriageReturns) {
  const std::string longLine(60, 'x');
  const std::string cutLine(49, 'x');
  const LineCase cases[] = {
      {"abc\ndef", 0, "abc", 4},
      {"abc\ndef", 4, "def", 8},  // the buffer ends first: length + 1
      {"abc\r\ndef", 0, "abc", 5},
      {"a\rb\r\n", 0, "ab", 5},   // carriage returns ignored wherever they stand
      {"abc\n", 0, "abc", 4},
      {"\n\n", 1, "", 2},
      {"", 0, "", 1},
      {longLine + "\nnext", 0, cutLine, 61},  // cut at 49 characters; the rest dropped
      {longLine + "\nnext", 61, "next", 66},
      {cutLine + "\r\n", 0, cutLine, 51},
      {cutLine + "y", 0, cutLine, 51},
      {std::string(48, 'x') + "\r\r\ry\n", 0, std::string(48, 'x') + "y", 53},
  };
  for (const LineCase& c : cases) {
    char line[ListLineSize];
    const int next = ReadListLine(line, sizeof line, c.buffer.data(), c.position,
                                  int(c.buffer.size()));
    EXPECT_EQ(std::string(line), c.line) << "from " << c.position << " of " << c.buffer;
    EXPECT_EQ(next, c.next) << "from " << c.position << " of " << c.buffer;
  }
}

TEST(ListFileLine, LongLineNeverWritesPastTheDestination) {
  const std::string buffer(300, '7');
  char line[ListLineSize + 16];
  std::memset(line, '#', sizeof line);
  EXPECT_EQ(ReadListLine(line, ListLineSize, buffer.data(), 0, int(buffer.size())), 301);
  EXPECT_EQ(std::strlen(line), ListLineSize - 1);
  for (std::size_t i = ListLineSize; i < sizeof line; ++i) EXPECT_EQ(line[i], '#') << i;
}

// The batch's handling of note and date lines, enough to read a whole file.
struct BatchResult {
  std::vector<std::string> printed;  // dates of the lines that print
  std::vector<std::string> lines;
};
BatchResult RunLines(const std::string& file) {
  BatchResult result;
  char line[ListLineSize];
  int position = 0;
  const int length = int(file.size());
  while (position < length) {
    position = ReadListLine(line, sizeof line, file.data(), position, length);
    result.lines.push_back(line);
    if (line[0] == '\0') continue;
    if (line[0] == '+') {
      AddPlannerNote(line + ParseListDate(line, 1));
    } else {
      ParseListDate(line, line[0] == '=' ? 1 : 0);
      result.printed.push_back(Describe(CurrentDate));
    }
  }
  return result;
}

TEST_F(ListFileTest, CrLfAndLfFilesReadTheSame) {
  const char* files[] = {
      "+7/26/1995 Dia 1\n=7/27/1995\n7/28/1995\n",
      "+7/26/1995 Dia 1\r\n=7/27/1995\r\n7/28/1995\r\n",
      "+7/26/1995 Dia 1\r\n=7/27/1995\r\n7/28/1995",  // last line without line feed
      "+7/26/1995 Dia 1\n=7/27/1995\n7/28/1995",
  };
  for (const char* file : files) {
    PlannerNoteCount = 0;
    CurrentDate = {1, 1, 2000};
    const BatchResult result = RunLines(file);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"+7/26/1995 Dia 1", "=7/27/1995",
                                                      "7/28/1995"}))
        << file;
    EXPECT_EQ(result.printed, (std::vector<std::string>{"7/27/1995", "7/28/1995"})) << file;
    ASSERT_EQ(PlannerNoteCount, 1) << file;
    char note[ListLineSize];
    FindPlannerNote(ProgramPaintOptions().notes, 1995, 7, 26, note, sizeof note);
    EXPECT_STREQ(note, "Dia 1") << file;
    EXPECT_EQ(Describe(CurrentDate), "7/28/1995") << file;
  }
}

TEST_F(ListFileTest, NoteWithoutYearKeepsCurrentYearAndHasEmptyText) {
  CurrentDate = {3, 3, 1997};
  RunLines("+12/24\n");
  ASSERT_EQ(PlannerNoteCount, 1);
  EXPECT_EQ(PlannerNotes[0].year, 1997);
  EXPECT_EQ(PlannerNotes[0].month, 12);
  EXPECT_EQ(PlannerNotes[0].day, 24);
  EXPECT_STREQ(PlannerNotes[0].text, "");
}

TEST_F(ListFileTest, FindPlannerNoteReturnsTheFirstNoteOfTheDate) {
  CurrentDate = {7, 26, 1995};
  AddPlannerNote("first");
  CurrentDate = {7, 27, 1995};
  AddPlannerNote("other day");
  CurrentDate = {7, 26, 1995};
  AddPlannerNote("second");

  char note[ListLineSize];
  FindPlannerNote(ProgramPaintOptions().notes, 1995, 7, 26, note, sizeof note);
  EXPECT_STREQ(note, "first");
  FindPlannerNote(ProgramPaintOptions().notes, 1995, 7, 27, note, sizeof note);
  EXPECT_STREQ(note, "other day");
  std::strcpy(note, "stale");
  FindPlannerNote(ProgramPaintOptions().notes, 1996, 7, 26, note, sizeof note);  // same day, other year
  EXPECT_STREQ(note, "");
  FindPlannerNote(ProgramPaintOptions().notes, 1995, 7, 28, note, sizeof note);
  EXPECT_STREQ(note, "");

  char small[4];
  FindPlannerNote(ProgramPaintOptions().notes, 1995, 7, 26, small, sizeof small);
  EXPECT_STREQ(small, "fir");
}

TEST_F(ListFileTest, NotesBeyondAHundredAreIgnored) {
  CurrentDate = {1, 1, 2000};
  for (int i = 0; i < MaxPlannerNotes; ++i) AddPlannerNote(std::to_string(i).c_str());
  EXPECT_EQ(PlannerNoteCount, MaxPlannerNotes);

  // The 101st note line still sets the date but adds nothing.
  const BatchResult result = RunLines("+12/31/1999 extra\n");
  EXPECT_EQ(PlannerNoteCount, MaxPlannerNotes);
  EXPECT_EQ(Describe(CurrentDate), "12/31/1999");
  char note[ListLineSize];
  FindPlannerNote(ProgramPaintOptions().notes, 1999, 12, 31, note, sizeof note);
  EXPECT_STREQ(note, "");
  FindPlannerNote(ProgramPaintOptions().notes, 2000, 1, 1, note, sizeof note);
  EXPECT_STREQ(note, "0");
  EXPECT_STREQ(PlannerNotes[MaxPlannerNotes - 1].text, "99");
}

TEST_F(ListFileTest, NoteTextIsCutAtFortyNineCharacters) {
  CurrentDate = {7, 26, 1995};
  const std::string text(80, 'n');
  AddPlannerNote(text.c_str());
  ASSERT_EQ(PlannerNoteCount, 1);
  EXPECT_EQ(std::string(PlannerNotes[0].text), std::string(49, 'n'));
}

}  // namespace
