// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik --list, run for real: a whole list into one PDF or numbered PNGs,
// the summary and the exit status, and lists that cannot be used.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "shell/command_line.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::CommandResult;
using test_support::RunCommand;
using test_support::TempDir;

CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zentrik");
  return ParseCommandLine(int(args.size()), args.data());
}

TEST(ListCommandLine, PrintsIntoAFileOrOnAPrinterAndTakesNoDate) {
  CommandLine line = Parse({"--list", "a.lst", "--print-to", "out.pdf", "--style", "5"});
  ASSERT_EQ(line.mode, CommandLine::Mode::List) << line.error;
  EXPECT_EQ(line.list, "a.lst");
  EXPECT_EQ(line.printTo, "out.pdf");
  EXPECT_EQ(line.style, 5);
  // Without --print-to the jobs go to the printer, as in the window.
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"--list", "a.lst", "--style", "5"},
        std::vector<const char*>{"--list", "a.lst", "--print", "--printer", "Office"}}) {
    CommandLine printer = Parse(args);
    ASSERT_EQ(printer.mode, CommandLine::Mode::List) << printer.error;
    EXPECT_EQ(printer.printTo, "");
  }
  const std::pair<std::vector<const char*>, const char*> bad[] = {
      {{"--list"}, "--list needs a list file"},
      {{"--list", "a.lst", "--dpi", "100"}, "a printer uses its own paper"},
      {{"--list", "a.lst", "--print", "--print-to", "o.pdf"}, "exclude each other"},
      {{"--list", "a.lst", "--print-to", "o.pdf", "7/26/1995"}, "--list takes no DATE"},
  };
  for (const auto& [args, reason] : bad) {
    CommandLine refused = Parse(args);
    EXPECT_EQ(refused.mode, CommandLine::Mode::Error);
    EXPECT_NE(refused.error.find(reason), std::string::npos) << refused.error;
  }
}

// The real executable with settings and work folder of the test's own.
struct Desktop {
  TempDir config;
  TempDir work;
  CommandResult Run(const std::vector<std::string>& args) {
    return RunCommand(ZENTRIK_EXE, args, work.Path().string(), Environment());
  }
  // The same, run by sh after script (a limit), in the work folder.
  CommandResult RunUnder(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> shellArgs = {"-c", script + "; exec \"$0\" \"$@\"", ZENTRIK_EXE};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return RunCommand("/bin/sh", shellArgs, work.Path().string(), Environment());
  }
  // The test's settings folder, no display and a UTF-8 locale.
  std::vector<std::string> Environment() const {
    return {"XDG_CONFIG_HOME=" + config.Path().string(), "DISPLAY=", "WAYLAND_DISPLAY=",
            "LC_ALL=C.UTF-8"};
  }
  std::string List(const std::string& bytes, const std::string& name = "dates.lst") {
    test_support::WriteFile(work.File(name), bytes);
    return name;
  }
  // The text of every page of a PDF, in order.
  std::vector<std::string> Pages(const std::string& pdf) {
    CommandResult text = RunCommand("pdftotext", {"-layout", work.File(pdf), "-"});
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = text.out.find('\f', start)) != std::string::npos; start = ff + 1)
      pages.push_back(text.out.substr(start, ff - start));
    return pages;
  }
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ListCommand, EachDateLineIsOneJobOfTheOnePdf) {
  Desktop app;
  auto r = app.Run({"--list", app.List("+7/26/1995 Dia 1\n=7/27/1995\n7/28/1995\n"),
                    "--print-to", "out.pdf", "--style", "0", "--copies", "2"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "3 lines: 1 note, 2 print jobs, 0 failed; pages in out.pdf\n");
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> pages = app.Pages("out.pdf");
  ASSERT_EQ(pages.size(), 4u);  // two jobs of two copies, in the list's order
  EXPECT_TRUE(Has(pages[0], "27 julio 1995") && Has(pages[1], "27 julio 1995")) << pages[0];
  EXPECT_TRUE(Has(pages[2], "28 julio 1995") && Has(pages[3], "28 julio 1995")) << pages[2];
}

TEST(ListCommand, TheDateRulesAndLineEndsReadTheSame) {
  Desktop app;
  struct Case {
    std::string list;
    std::vector<std::string> dates;  // one page each
  };
  const Case cases[] = {
      // "#" is no comment: the 7th of the current month (May) in 1926.
      {"+5/15/2001\n#7/26/1995\n", {"7 mayo 1926"}},
      {"+5/15/2001\n7//26/1995\n", {"15 julio 1926"}},
      {"+7/26/1995 Dia 1\r\n=7/27/1995\r\n7/28/1995", {"27 julio 1995", "28 julio 1995"}},
      {"+7/26/1995 Dia 1\n=7/27/1995\n7/28/1995\n", {"27 julio 1995", "28 julio 1995"}},
      // +12/24 keeps the year, +0/0/0 the whole date; 1/0/0 then prints 24 January.
      {"+7/26/1995\n+12/24\n+0/0/0\n1/0/0\n", {"24 enero 1995"}},
  };
  for (const Case& c : cases) {
    auto r = app.Run({"--list", app.List(c.list), "--print-to", "out.pdf", "--style", "0"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::vector<std::string> pages = app.Pages("out.pdf");
    ASSERT_EQ(pages.size(), c.dates.size()) << c.list;
    for (std::size_t i = 0; i < pages.size(); ++i)
      EXPECT_TRUE(Has(pages[i], c.dates[i])) << c.list << "\n" << pages[i];
  }
}

TEST(ListCommand, PlannersShowTheNotesOfTheirDays) {
  Desktop app;
  // UTF-8 with a byte-order mark, as today's editors save it; two notes on
  // the 28th (the first is printed); the 26th lies before the week.
  const std::string list = app.List(
      "\xEF\xBB\xBF+7/26/1995 Antes\n+7/28/1995 Cumplea\xC3\xB1os de Ana\n+7/28/1995 Segunda\n"
      "+7/30/1995 Dentista\n7/27/1995\n");
  for (const char* style : {"5", "6"}) {
    auto r = app.Run({"--list", list, "--print-to", "week.pdf", "--style", style});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::vector<std::string> pages = app.Pages("week.pdf");
    ASSERT_EQ(pages.size(), 1u) << style;
    const std::string& page = pages[0];
    EXPECT_TRUE(Has(page, "Cumpleaños de Ana")) << style << "\n" << page;
    EXPECT_TRUE(Has(page, "Dentista")) << style;
    EXPECT_FALSE(Has(page, "Segunda")) << style;
    EXPECT_FALSE(Has(page, "Antes")) << style;
  }
}

TEST(ListCommand, PngPagesAreNumberedInTheListsOrder) {
  Desktop app;
  auto r = app.Run({"--list", app.List("7/26/1995\n7/27/1995\n7/28/1995\n"), "--print-to",
                    "day.png", "--dpi", "50", "--style", "11"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "pages in day-1.png to day-3.png")) << r.out;
  for (const char* name : {"day-1.png", "day-2.png", "day-3.png"})
    EXPECT_TRUE(fs::exists(app.work.File(name))) << name;
  EXPECT_FALSE(fs::exists(app.work.File("day.png")));
}

TEST(ListCommand, ManyNotesAndLongListsRunWhole) {
  Desktop app;
  std::string list;
  for (int i = 1; i <= 120; ++i) list += "+1/" + std::to_string(i % 28 + 1) + "/2000 n\n";
  while (list.size() < 40000 - 20) list += "\r\n";
  list += "7/27/1995\n";
  auto r = app.Run({"--list", app.List(list), "--print-to", "out.pdf", "--style", "0"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "120 notes, 1 print job, 0 failed; 20 notes beyond the first 100 not kept"))
      << r.out;
  ASSERT_EQ(app.Pages("out.pdf").size(), 1u);
}

// On a terminal a long run shows its progress on standard error, and erases
// it before the summary; off a terminal nothing but the summary is written.
TEST(ListCommand, ALongRunShowsItsProgressOnATerminal) {
  if (!test_support::HaveProgram("script")) GTEST_SKIP() << "no script(1) for a terminal";
  Desktop app;
  std::string list;
  for (int i = 0; i < 4000; ++i) list += "1/" + std::to_string(i % 28 + 1) + "/1996\n";
  app.List(list);
  // script runs the command on a terminal of its own; its output is the terminal's.
  // Progress shows once a run has taken a second: 4000 pages of style 12 take
  // about four (those of style 0 may take less than one).
  auto r = RunCommand("script", {"-qec", std::string(ZENTRIK_EXE) +
                                     " --list dates.lst --print-to out.pdf --style 12", "/dev/null"},
                      app.work.Path().string(),
                      {"XDG_CONFIG_HOME=" + app.config.Path().string(), "DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "\rzentrik: line ")) << r.out.substr(0, 300);
  EXPECT_TRUE(Has(r.out, "\r\033[K4000 lines: 0 notes, 4000 print jobs, 0 failed")) << r.out.substr(0, 300);
}

TEST(ListCommand, NothingToPrintWritesNoFile) {
  Desktop app;
  auto r = app.Run({"--list", app.List("+7/26/1995 only a note\n\n"), "--print-to", "out.pdf"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "2 lines: 1 note, 0 print jobs, 0 failed\n");
  EXPECT_FALSE(fs::exists(app.work.File("out.pdf")));
}

TEST(ListCommand, UnusableListsAndOutputsFail) {
  Desktop app;
  ASSERT_EQ(::mkfifo(app.work.File("fifo.lst").c_str(), 0600), 0);
  fs::create_directory(app.work.Path() / "folder.lst");
  const std::string big = app.List("7/26/1995\n", "big.lst");
  fs::resize_file(app.work.File(big), (16u << 20) + 1);
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--list", "missing.lst", "--print-to", "o.pdf"}, "no list file missing.lst"},
      {{"--list", "fifo.lst", "--print-to", "o.pdf"}, "is not a regular file"},
      {{"--list", "folder.lst", "--print-to", "o.pdf"}, "is not a regular file"},
      {{"--list", big, "--print-to", "o.pdf"}, "longer than 16 MiB"},
      {{"--list", app.List("7/26/1995\n7/27/1995\n"), "--print-to", "no/dir/o.pdf"},
       "the rest of the list was not handled"},
  };
  for (const auto& [args, reason] : cases) {
    const auto start = std::chrono::steady_clock::now();
    auto r = app.Run(args);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(r.exitStatus, 1) << args[1];
    EXPECT_TRUE(Has(r.err, reason)) << r.err;
    EXPECT_FALSE(fs::exists(app.work.File("o.pdf")));
  }
}

// Every job's pages go into the one output: when it cannot be written (here
// past a file size limit, found at the end of a short list and at a page of
// a long one), no job was printed, and the summary counts each as failed.
TEST(ListCommand, AnOutputThatCannotBeWrittenFailsEveryJob) {
  Desktop app;
  std::string longList;
  for (int day = 1; day <= 28; ++day) longList += "2/" + std::to_string(day) + "/1996\n";
  const struct {
    std::string list;
    const char* limit;
  } cases[] = {{"7/26/1995\n7/27/1995\n7/28/1995\n", "ulimit -f 16"},
               {longList, "ulimit -f 100"}};
  for (const auto& c : cases) {
    auto r = app.RunUnder(c.limit, {"--list", app.List(c.list), "--print-to", "out.pdf",
                                    "--style", "7", "--dpi", "100"});
    EXPECT_EQ(r.exitStatus, 1) << c.limit;
    EXPECT_TRUE(Has(r.err, "cannot write \"out.pdf\": File too large")) << r.err;
    int lines = 0, notes = 0, jobs = 0, failed = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%d lines: %d notes, %d print jobs, %d failed", &lines,
                          &notes, &jobs, &failed), 4) << r.out;
    EXPECT_GT(jobs, 0) << r.out;
    EXPECT_EQ(failed, jobs) << r.out;
    EXPECT_FALSE(fs::exists(app.work.File("out.pdf")));
  }
}

}  // namespace
