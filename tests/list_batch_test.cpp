// SPDX-License-Identifier: GPL-3.0-or-later
// The list-file batch: loading, one line per tick, notes, print jobs through
// the hook, and lists that are long, binary, UTF-8 or not files at all.
#include "shell/list_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/charset.h"
#include "engine/oracle.h"
#include "engine/planner_notes.h"
#include "engine/program_day.h"
#include "shell/app_settings.h"
#include "shell/paint_state.h"
#include "tests/support/shell_state.h"
#include "tests/support/test_support.h"

namespace {

using test_support::TempDir;

std::string Describe(const GregorianDate& d) {
  return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

// What one tick did, in a line of text: "job 7/27/1995 style 0",
// "note 7/26/1995 Dia 1", or "" when it neither printed nor added a note.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::ResetShellState();
    CurrentDate = {5, 15, 2001};
    BuildOracleText();
    ListBatchHooks hooks;
    hooks.startPrintJob = [this](const Day& day, int16_t style) {
      // The job is handed the program's day, its text rebuilt for the line's date.
      EXPECT_EQ(day.date, CurrentDate);
      EXPECT_EQ(day.record.kin, KinOf(CurrentDate));
      EXPECT_EQ(DayLineText(day, LineGregorian), DayLineText(MakeDay(CurrentDate), LineGregorian));
      events_.push_back("job " + Describe(day.date) + " style " + std::to_string(style));
      if (duringJob_) duringJob_();
      return failJobs_ == 0 || --failJobs_ < 0;
    };
    hooks.beep = [this] { ++beeps_; };
    hooks.report = [this](const std::string& message) { reports_.push_back(message); };
    SetListBatchHooks(hooks);
  }
  void TearDown() override {
    AbandonListBatch();
    SetListBatchHooks({});
    test_support::ResetShellState();
  }

  static int16_t KinOf(GregorianDate date) {
    const GregorianDate saved = CurrentDate;
    CurrentDate = date;
    BuildOracleText();
    const int16_t kin = CurrentMayan.kin;
    CurrentDate = saved;
    BuildOracleText();
    return kin;
  }

  std::string Write(const std::string& bytes) {
    const std::string path = dir_.File("zentrik.lst");
    test_support::WriteFile(path, bytes);
    return path;
  }

  // One tick; what it did.
  std::string Tick() {
    const std::size_t jobs = events_.size();
    const int16_t notes = PlannerNoteCount;
    ProcessListLine();
    if (events_.size() > jobs) return events_.back();
    if (PlannerNoteCount > notes) {
      const PlannerNote& n = PlannerNotes[PlannerNoteCount - 1];
      return "note " + Describe({n.month, n.day, n.year}) + " " + n.text;
    }
    return "";
  }

  // Every tick until the batch ends (at most limit ticks).
  std::vector<std::string> RunAll(int limit = 100000) {
    std::vector<std::string> ticks;
    while (GetListBatchStatus().pending && limit-- > 0) ticks.push_back(Tick());
    return ticks;
  }

  std::vector<std::string> Run(const std::string& bytes) {
    EXPECT_EQ(LoadListFile(Write(bytes)), 1);
    return RunAll();
  }

  TempDir dir_;
  std::vector<std::string> events_;
  std::vector<std::string> reports_;
  int beeps_ = 0;
  int failJobs_ = 0;  // the next n jobs fail
  std::function<void()> duringJob_;
};

using Ticks = std::vector<std::string>;

TEST_F(BatchTest, OneLinePerTickNotesThenPrintedDates) {
  ASSERT_EQ(LoadListFile(Write("+7/26/1995 Dia 1\n=7/27/1995\n7/28/1995\n")), 1);
  EXPECT_TRUE(GetListBatchStatus().pending);
  EXPECT_EQ(Tick(), "note 7/26/1995 Dia 1");
  EXPECT_EQ(Tick(), "job 7/27/1995 style 0");
  EXPECT_TRUE(GetListBatchStatus().pending);
  EXPECT_EQ(Tick(), "job 7/28/1995 style 0");
  // The batch ends in the tick of its last line; later ticks do nothing.
  EXPECT_FALSE(GetListBatchStatus().pending);
  EXPECT_EQ(Tick(), "");
  const ListBatchCounts c = GetListBatchStatus().counts;
  EXPECT_EQ(c.lines, 3);
  EXPECT_EQ(c.notes, 1);
  EXPECT_EQ(c.jobs, 2);
  EXPECT_EQ(c.failures, 0);
  EXPECT_EQ(Describe(CurrentDate), "7/28/1995");
}

TEST_F(BatchTest, LinesReadAsTheDateRulesSay) {
  struct Case {
    const char* list;
    Ticks ticks;
  };
  // The current date is 5/15/2001 at the start of each list.
  const Case cases[] = {
      // No comment syntax: "#" ends an empty month; day 7, year 26.
      {"#7/26/1995\n", {"job 5/7/1926 style 0"}},
      // Two separators: the day reads 0 (kept), the year 26.
      {"7//26/1995\n", {"job 7/15/1926 style 0"}},
      // A note without a year keeps the current one and has no text.
      {"+12/24\n", {"note 12/24/2001 "}},
      {"+0/0/0\n", {"note 5/15/2001 "}},
      // Empty lines cost a tick each and do nothing.
      {"\n\n7/28/1995", {"", "", "job 7/28/1995 style 0"}},
      // Carriage returns are ignored wherever they stand.
      {"+7/26/1995 Dia 1\r\n=7/27/1995\r\n7/2\r8/1995\r\n",
       {"note 7/26/1995 Dia 1", "job 7/27/1995 style 0", "job 7/28/1995 style 0"}},
      // A last line without a line feed is handled too.
      {"+7/26/1995 Dia 1\n7/28/1995", {"note 7/26/1995 Dia 1", "job 7/28/1995 style 0"}},
      // The day is not held to the month's length.
      {"2/31/95\n", {"job 2/31/1995 style 0"}},
      // A note's date carries on to a following line's missing parts.
      {"+12/24/2026 x\n1/0/0\n", {"note 12/24/2026 x", "job 1/24/2026 style 0"}},
  };
  for (const Case& c : cases) {
    CurrentDate = {5, 15, 2001};
    PlannerNoteCount = 0;
    EXPECT_EQ(Run(c.list), c.ticks) << testing::PrintToString(c.list);
  }
}

TEST_F(BatchTest, NoteLinesSetTheDateWithoutARebuild) {
  const int16_t kin = CurrentMayan.kin;
  const std::string gregorian = OracleText;  // line 0
  ASSERT_EQ(LoadListFile(Write("+7/26/1995 Dia 1\n")), 1);
  EXPECT_EQ(Tick(), "note 7/26/1995 Dia 1");
  EXPECT_EQ(Describe(CurrentDate), "7/26/1995");
  EXPECT_EQ(CurrentMayan.kin, kin);
  EXPECT_EQ(std::string(OracleText), gregorian);
}

TEST_F(BatchTest, EveryDateLinePrintsInTheSettingsStyleEvenWithoutExtended) {
  AppSettings.PrintPageStyle = 6;
  AppSettings.Extended = 0;
  EXPECT_EQ(Run("7/27/1995\n"), Ticks{"job 7/27/1995 style 6"});
  AppSettings.Extended = 1;
  AppSettings.PrintPageStyle = 101;
  EXPECT_EQ(Run("7/27/1995\n"), Ticks{"job 7/27/1995 style 101"});
}

TEST_F(BatchTest, LoadingTwiceRunsTheWholeListBothTimesAndForgetsTheNotes) {
  const std::string list = "+7/26/1995 Dia 1\n+7/26/1995 Dia 2\n7/27/1995\n";
  const Ticks first = Run(list);
  EXPECT_EQ(PlannerNoteCount, 2);
  CurrentDate = {5, 15, 2001};
  EXPECT_EQ(Run(list), first);
  EXPECT_EQ(PlannerNoteCount, 2);  // not 4: a load forgets every note first
  EXPECT_EQ(GetListBatchStatus().counts.jobs, 1);
  // Two notes on one date: the first added is found; a date without one is empty.
  char note[PlannerNoteTextSize] = "x";
  FindPlannerNote(ProgramPaintOptions().notes, 1995, 7, 26, note, sizeof note);
  EXPECT_STREQ(note, "Dia 1");
  FindPlannerNote(ProgramPaintOptions().notes, 1995, 7, 27, note, sizeof note);
  EXPECT_STREQ(note, "");
}

TEST_F(BatchTest, ALoadWhilePendingStartsOverWithTheNewList) {
  ASSERT_EQ(LoadListFile(Write("+1/1/2000 old\n1/2/2000\n1/3/2000\n")), 1);
  EXPECT_EQ(Tick(), "note 1/1/2000 old");
  EXPECT_EQ(RunAll(0), Ticks{});
  const Ticks rest = Run("2/2/2002\n");
  EXPECT_EQ(rest, Ticks{"job 2/2/2002 style 0"});
  EXPECT_EQ(PlannerNoteCount, 0);
}

TEST_F(BatchTest, AMissingListBeepsForgetsTheNotesAndStartsNothing) {
  ASSERT_EQ(LoadListFile(Write("+1/1/2000 a\n")), 1);
  RunAll();
  ASSERT_EQ(PlannerNoteCount, 1);
  EXPECT_EQ(LoadListFile(dir_.File("missing.lst")), 1);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(PlannerNoteCount, 0);
  EXPECT_FALSE(GetListBatchStatus().pending);
  EXPECT_TRUE(reports_.empty());
  // A folder in the path that is missing reads the same.
  EXPECT_EQ(LoadListFile(dir_.File("no/such/zentrik.lst")), 1);
  EXPECT_EQ(beeps_, 2);
}

TEST_F(BatchTest, MoreThanAHundredNotesKeepTheFirstHundredAndStillSetTheDate) {
  std::string list;
  for (int i = 1; i <= 105; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "+%d/%d/1999 note %d\n", (i - 1) % 12 + 1, (i - 1) % 28 + 1, i);
    list += line;
  }
  Run(list);
  EXPECT_EQ(PlannerNoteCount, 100);
  EXPECT_STREQ(PlannerNotes[99].text, "note 100");
  EXPECT_EQ(GetListBatchStatus().counts.notes, 105);
  EXPECT_EQ(GetListBatchStatus().counts.notesIgnored, 5);
  EXPECT_EQ(Describe(CurrentDate), "9/21/1999");  // the 105th line's date
}

TEST_F(BatchTest, LongLinesAreCutAt49Characters) {
  const std::string tail(60, 'x');
  Run("+1/2/2000 " + tail + "\n1/3/2000" + tail + "\n");
  ASSERT_EQ(PlannerNoteCount, 1);
  EXPECT_EQ(std::string(PlannerNotes[0].text), std::string(49 - 10, 'x'));
  EXPECT_EQ(events_, Ticks{"job 1/3/2000 style 0"});
}

TEST_F(BatchTest, AFailedJobCountsAndTheBatchGoesOn) {
  failJobs_ = 1;
  EXPECT_EQ(Run("1/1/2000\n1/2/2000\n"), (Ticks{"job 1/1/2000 style 0", "job 1/2/2000 style 0"}));
  EXPECT_EQ(GetListBatchStatus().counts.failures, 1);
  // Without a print job at all every date line fails, and the batch still ends.
  SetListBatchHooks({});
  ASSERT_EQ(LoadListFile(Write("1/1/2000\n+1/1/2000 n\n")), 1);
  ProcessListLine();
  ProcessListLine();
  EXPECT_FALSE(GetListBatchStatus().pending);
  EXPECT_EQ(GetListBatchStatus().counts.failures, 1);
}

TEST_F(BatchTest, NoLineIsHandledWhileAJobRuns) {
  // A job that runs the event loop may reach the idle tick again.
  duringJob_ = [this] {
    const ListBatchStatus before = GetListBatchStatus();
    ProcessListLine();
    EXPECT_EQ(GetListBatchStatus().position, before.position);
  };
  EXPECT_EQ(Run("1/1/2000\n1/2/2000\n"), (Ticks{"job 1/1/2000 style 0", "job 1/2/2000 style 0"}));
}

TEST_F(BatchTest, ListsLongerThan32767BytesAreReadWhole) {
  std::string list;
  const std::string note = "+1/1/2000 padding padding padding padding\n";
  while (list.size() + note.size() < 40000 - 10) list += note;
  list.resize(40000 - 10, '\n');
  list += "7/28/1995\n";
  ASSERT_EQ(list.size(), 40000u);
  const Ticks ticks = Run(list);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(events_, Ticks{"job 7/28/1995 style 0"});
  EXPECT_EQ(GetListBatchStatus().counts.lines, int(std::count(list.begin(), list.end(), '\n')));
}

TEST_F(BatchTest, AListAboveTheLimitIsRefusedAndEndsAPendingBatch) {
  ASSERT_EQ(LoadListFile(Write("1/1/2000\n1/2/2000\n")), 1);
  Tick();
  const std::string big = dir_.File("big.lst");
  test_support::WriteFile(big, "1/1/2000\n");
  ASSERT_EQ(::truncate(big.c_str(), off_t(MaxListFileBytes) + 1), 0);  // sparse
  EXPECT_EQ(LoadListFile(big), 0);
  EXPECT_FALSE(GetListBatchStatus().pending);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("longer than 16 MiB"), std::string::npos) << reports_[0];
  // Exactly at the limit it is read.
  ASSERT_EQ(::truncate(big.c_str(), off_t(MaxListFileBytes)), 0);
  EXPECT_EQ(LoadListFile(big), 1);
  EXPECT_TRUE(GetListBatchStatus().pending);
  EXPECT_EQ(GetListBatchStatus().length, int32_t(MaxListFileBytes));
}

TEST_F(BatchTest, DirectoriesAndFifosAreRefusedWithoutWaiting) {
  ASSERT_EQ(LoadListFile(Write("1/1/2000\n1/2/2000\n")), 1);
  EXPECT_EQ(Tick(), "job 1/1/2000 style 0");
  const std::string fifo = dir_.File("fifo.lst");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir_.Path().string(), fifo}) {
    reports_.clear();
    EXPECT_EQ(LoadListFile(path), 1) << path;
    ASSERT_EQ(reports_.size(), 1u) << path;
    EXPECT_NE(reports_[0].find("is not a regular file"), std::string::npos) << reports_[0];
  }
  EXPECT_EQ(beeps_, 0);
  // A list that cannot be opened leaves the pending batch to go on.
  EXPECT_EQ(RunAll(), Ticks{"job 1/2/2000 style 0"});
}

TEST_F(BatchTest, BinaryBytesRunToTheEndWithinTheLineBuffer) {
  std::string list;
  for (int round = 0; round < 8; ++round)
    for (int b = 0; b < 256; ++b) list += char((b * 37 + round * 11) & 0xFF);
  const int lineFeeds = int(std::count(list.begin(), list.end(), '\n'));
  Run(list);
  EXPECT_FALSE(GetListBatchStatus().pending);
  EXPECT_EQ(GetListBatchStatus().counts.lines, lineFeeds + 1);  // the last line has no feed
  for (int i = 0; i < PlannerNoteCount; ++i) EXPECT_LT(std::strlen(PlannerNotes[i].text), 50u);
}

TEST_F(BatchTest, Utf8ListsReadAsTheirCharacters) {
  struct Case {
    std::string list;
    const char* note;  // code page 1252
  };
  const Case cases[] = {
      {"+12/24/2026 Cumplea\xC3\xB1os\n", "Cumplea\xF1os"},
      {"\xEF\xBB\xBF+12/24/2026 Cumplea\xC3\xB1os\r\n", "Cumplea\xF1os"},  // byte-order mark
      {"+12/24/2026 \xE2\x82\xAC 5, \xE6\x97\xA5\n", "\x80 5, ?"},  // the euro; a character 1252 lacks
      {"+12/24/2026 Cumplea\xF1os\n", "Cumplea\xF1os"},  // not UTF-8: single bytes as they stand
      {"\xEF\xBB\xBF+12/24/2026 a\xF1o\n", "a\xF1o"},     // a mark, then no UTF-8
  };
  for (const Case& c : cases) {
    Run(c.list);
    ASSERT_EQ(PlannerNoteCount, 1) << c.list;
    EXPECT_STREQ(PlannerNotes[0].text, c.note) << c.list;
    EXPECT_EQ(PlannerNotes[0].month, 12);
  }
  // 49 characters of the line, not 49 bytes of UTF-8.
  std::string accents;
  for (int i = 0; i < 45; ++i) accents += "\xC3\xB1";
  Run("+1/2/2000 " + accents + "\n");
  EXPECT_EQ(std::string(PlannerNotes[0].text), std::string(49 - 10, '\xF1'));
}

TEST(Utf8, WellFormedAndConverted) {
  const std::pair<std::string, bool> valid[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xB1", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80", false},              // a lone continuation byte
  };
  for (const auto& [text, ok] : valid) EXPECT_EQ(IsValidUtf8(text), ok) << testing::PrintToString(text);
  EXPECT_EQ(Utf8ToCp1252("\xEF\xBB\xBF" "a\xC3\xA1\xE2\x80\x9C\xF0\x9F\x98\x80"), "a\xE1\x93?");
  // Every code page 1252 byte comes back from its UTF-8.
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(ListFilePath, LiesBesideTheSettings) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(ListFilePath(), "/tmp/cfg/zentrik/zentrik.lst");
  if (saved) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
