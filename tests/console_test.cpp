// SPDX-License-Identifier: GPL-3.0-or-later
// The console edition, run as the real executable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sstream>
#include <string>

#include "console/report.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "support/test_support.h"

namespace {

using test_support::RunCommand;

// Runs the built programs as child processes and checks their exit status, output and error text.
// Console() starts the console program under a chosen LC_ALL, while ReportOf() composes the
// expected report inside the test process through the engine. Fixed dates are compared with
// literal text; arguments that lean on the current day are compared with ReportOf() for a date
// built from Today(). ReportOf() changes the engine's global date in the test process only, so the
// child learns its date from its arguments and the clock.
test_support::CommandResult Console(const std::vector<std::string>& args,
                                    const std::string& lang = "C.UTF-8") {
  return RunCommand(ZENTRIK_CONSOLE_EXE, args, {}, {"LC_ALL=" + lang});
}

// The report of a date as the engine composes it, in code page 1252 bytes or UTF-8.
std::string ReportOf(GregorianDate date, bool utf8) {
  // PrintConsoleReport takes no date: it works from this global, which must be set first. It is
  // not restored afterwards, so each call sets its own.
  CurrentDate = date;
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  PrintConsoleReport(out, utf8);
  // The stream brings data and size up to date only on a flush or close, so the close must come
  // before they are read. The buffer then belongs to the caller, who copies it and frees it.
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

GregorianDate Today() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // tm_mon counts from 0 and tm_year from 1900: July 1995 arrives as 6 and 95 and leaves as 7 and
  // 1995. The order is month, day, year.
  return {int16_t(t.tm_mon + 1), int16_t(t.tm_mday), int16_t(t.tm_year + 1900)};
}

TEST(ConsoleEdition, ReportOfTheNewYearDay) {
  auto r = Console({"7/26/1995"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "26 julio 1995\n"
            "\n"
            "Hechicero Electrico Blanco\n"
            "1 Magnetico, Kin : 94 \n"
            "\n"
            "Yo activo para encantar,\n"
            "Vinculando receptividad.\n"
            "Sello el rendimiento de la eternidad\n"
            "Con el tono electrico del servicio.\n"
            "Estoy guiado por el poder de la interminabilidad.\n"
            "\n");
}

TEST(ConsoleEdition, PortalDayInUtf8AndInCodePage1252) {
  const std::string utf8 =
      "1 enero 1995\n"
      "\n"
      "Estrella Arm\u00f3nico Amarillo\n"
      "20 R\u00edtmico, Kin : 148 *\n"
      "\n"
      "Yo autorizo para embellezar,\n"
      "Ordenando arte.\n"
      "Sello el proveer de la elegancia\n"
      "Con el tono arm\u00f3nico del resplandor.\n"
      "Estoy guiado por el poder de la intelligencia.\n"
      "Soy un Portal de Activacion Galactico.\n";
  EXPECT_EQ(Console({"1/1/95"}).out, utf8);
  EXPECT_EQ(Console({"1/1/95"}, "en_US.UTF-8").out, utf8);

  // Under the C locale each accented letter is one byte, F3 or ED, where UTF-8 takes two. A hex
  // escape swallows every hex digit after it; these end correctly because n and t are not hex
  // digits.
  std::string single = Console({"1/1/95"}, "C").out;
  EXPECT_NE(single.find("Estrella Arm\xF3nico Amarillo\n"), std::string::npos);
  EXPECT_NE(single.find("20 R\xEDtmico, Kin : 148 *\n"), std::string::npos);
}

TEST(ConsoleEdition, KinLinesOfSpecialDays) {
  const std::pair<const char*, const char*> cases[] = {
      {"7/25/1995", "Un dia fuera del tiempo, Kin : 93 *\n"},
      {"8/22/1995", "28 Magnetico, Kin : 121 C\n"},
  };
  for (auto [argument, kinLine] : cases) {
    std::string out = Console({argument}).out;
    EXPECT_NE(out.find(kinLine), std::string::npos) << argument << "\n" << out;
  }
}

TEST(ConsoleEdition, ArgumentsAreReadAsDatesOrIgnored) {
  using Date = std::function<GregorianDate(GregorianDate)>;  // today -> the date shown
  // Wraps a full date as a function that ignores today, so complete and partial arguments share
  // one table.
  auto fixed = [](GregorianDate d) { return Date([d](GregorianDate) { return d; }); };
  const Date today = [](GregorianDate t) { return t; };
  struct Case {
    std::vector<std::string> args;
    Date date;
  };
  // Missing or ignored parts come from today, and a two-digit year falls in the 1900s. Too large a
  // month or day is clamped: 13/40/95 gives 12/31/1995. In "#7/26/1995" the month field is empty,
  // so 7 is the day and 26 the year, 1926.
  const Case cases[] = {
      {{}, today},
      {{"12"}, [](GregorianDate t) { return GregorianDate{12, t.day, t.year}; }},
      {{"/5"}, [](GregorianDate t) { return GregorianDate{t.month, 5, t.year}; }},
      {{"7//26"}, [](GregorianDate t) { return GregorianDate{7, t.day, 1926}; }},
      {{"13/40/95"}, fixed({12, 31, 1995})},
      {{"2/30/1996"}, fixed({2, 30, 1996})},
      {{"7.26.1995"}, fixed({7, 26, 1995})},
      {{"07-26-95"}, fixed({7, 26, 1995})},
      {{"hello"}, today},
      {{"/?"}, today},
      {{"#7/26/1995"}, [](GregorianDate t) { return GregorianDate{t.month, 7, 1926}; }},
      {{"7", "26", "1995"}, [](GregorianDate t) { return GregorianDate{7, t.day, t.year}; }},
      {{"65536/1/1995"}, [](GregorianDate t) { return GregorianDate{t.month, 1, 1995}; }},  // wraps to 0: ignored
      {{"40000/1/1995"}, [](GregorianDate t) { return GregorianDate{t.month, 1, 1995}; }},  // wraps negative: ignored
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // Today is read on both sides of the run: a run across midnight is
    // repeated, so the program and the test agree on the date.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const GregorianDate before = Today();
      auto r = Console(c.args);
      const GregorianDate after = Today();
      if (before.day != after.day || before.month != after.month || before.year != after.year)
        continue;
      EXPECT_EQ(r.exitStatus, 0);
      // UTF-8 is asked for because Console() runs under C.UTF-8 by default.
      EXPECT_EQ(r.out, ReportOf(c.date(before), true));
      break;
    }
  }
  // 2/30/1996 shows the day entered, with the record of 2 March.
  std::string out = Console({"2/30/1996"}).out;
  std::string march = ReportOf({3, 2, 1996}, true);
  // The first line is 16 bytes with its newline. The two reports differ there, so the next check
  // compares them from the first newline on.
  EXPECT_EQ(out.substr(0, 16), "30 febrero 1996\n");
  EXPECT_EQ(out.substr(out.find('\n')), march.substr(march.find('\n')));
}

TEST(ConsoleEdition, HelpAndVersion) {
  auto help = Console({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("Usage: zentrik-console [DATE]"), std::string::npos);
  EXPECT_NE(help.out.find("7/26/1995"), std::string::npos);
  auto version = Console({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // The name and version, then the licence as GNU programs state it.
  EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), "zentrik-console " ZENTRIK_VERSION "\n");
  EXPECT_NE(version.out.find("\nLicense GPLv3+: GNU GPL version 3 or later"), std::string::npos)
      << version.out;
}

// Both programs show their help for --help and -h alike, and every line of
// it fits a terminal of 80 columns.
TEST(ConsoleEdition, BothProgramsTakeHelpAndHAlikeInEightyColumns) {
  for (const char* program : {ZENTRIK_EXE, ZENTRIK_CONSOLE_EXE}) {
    SCOPED_TRACE(program);
    auto help = RunCommand(program, {"--help"}, {}, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(help.exitStatus, 0) << help.err;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(help.out.rfind("Usage: ", 0), 0u) << help.out;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
      // Columns are characters: the bytes that do not continue one.
      const auto columns = std::count_if(line.begin(), line.end(),
                                         [](unsigned char c) { return (c & 0xC0) != 0x80; });
      EXPECT_LE(columns, 80) << line;
    }
    // Help wins whether -h stands alone, before a date or after it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h"}, {"-h", "7/26/1995"}, {"7/26/1995", "-h"}}) {
      SCOPED_TRACE(args.front() + " " + args.back());
      auto h = RunCommand(program, args, {}, {"LC_ALL=C.UTF-8"});
      EXPECT_EQ(h.exitStatus, 0);
      // Comparing inside EXPECT_TRUE keeps a failure to the first line of output instead of two
      // full help texts.
      EXPECT_TRUE(h.out == help.out) << "not the help: " << h.out.substr(0, h.out.find('\n'));
    }
  }
  // After "--" it is a DATE, read as the report reads any word.
  auto date = Console({"--", "-h"});
  EXPECT_EQ(date.exitStatus, 0);
  EXPECT_EQ(date.out.find("Usage:"), std::string::npos) << date.out;
}

TEST(ConsoleEdition, AFailedWriteIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  // The shell is needed for the redirection. With exec the program replaces it, so the exit status
  // is the program's own, and stderr is still captured.
  auto r = RunCommand("/bin/sh", {"-c", std::string("exec ") + ZENTRIK_CONSOLE_EXE +
                                            " 7/26/1995 > /dev/full"});
  EXPECT_NE(r.exitStatus, 0);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos);
}

TEST(ConsoleEdition, DesktopProgramWithoutDisplayPrintsTheSameReport) {
  // Both display variables are emptied so that a desktop session running the tests does not lend
  // the program its display.
  auto r = RunCommand(ZENTRIK_EXE, {"7/26/1995"}, {},
                      {"LC_ALL=C.UTF-8", "DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, Console({"7/26/1995"}).out);
}

}  // namespace
