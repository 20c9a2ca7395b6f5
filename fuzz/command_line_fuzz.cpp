// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs' command lines: the input is up to 12 arguments split at
// NUL bytes, read by the desktop program's and the console edition's
// parsers. Each reading must keep the rules: an error is said exactly when
// the mode is Error, in one line; values lie in their ranges (style a page
// style, copies 1..999, dpi 1..1200, days 1 or more, a margin that is a
// length); --days and --to never together; a file mode has its file; a
// range the readers accept runs from a day of years 100..9999 for its
// count and ends no later than 30 December 9999, on --to's day when given.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/options.h"
#include "engine/day_range.h"
#include "engine/ics.h"
#include "print/page_styles.h"
#include "shell/command_line.h"

namespace {

bool g_lineEndGiven = false;  // an argument of this input holds a line end

[[noreturn]] void Fault() { std::abort(); }

// A message: some words, on one line unless an argument it quotes has a
// line end (arguments are quoted as given).
bool OneLine(const std::string& text) {
  return !text.empty() && (g_lineEndGiven || text.find('\n') == std::string::npos);
}

bool EndsWith(std::string text, const char* tail) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::string t = tail;
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

bool KnownStyle(int style) {
  for (const PageStyle& s : PageStyles())
    if (s.style == style) return true;
  return false;
}

// A range read as the programs read it: from a fixed today.
void CheckRange(const std::optional<std::string>& date, std::optional<int32_t> days,
                const std::optional<std::string>& to) {
  const GregorianDate today{7, 26, 1995};
  DayRange range{};
  std::string error;
  if (!ResolveDayRange(date, days, to, today, 260, range, error)) {
    if (!OneLine(error)) Fault();
    return;
  }
  if (range.count < 1 || !IsIcsDay(range.first)) Fault();
  if (days && range.count != *days) Fault();
  const int64_t last = int64_t(CivilDayNumber(range.first)) + range.count - 1;
  if (last > CivilDayNumber(GregorianDate{12, 30, IcsLastYear})) Fault();
  if (!IsIcsDay(CivilDate(int32_t(last)))) Fault();
  if (to && !days) {
    // The last day is --to's, read from the same today as the first.
    DayRange single{};
    std::string ignored;
    if (!ResolveDayRange(to, 1, std::nullopt, today, 1, single, ignored)) Fault();
    if (CivilDayNumber(single.first) != last) Fault();
  }
}

// argv ends with a null pointer, as a program's does; argc does not count it.
void CheckDesktop(std::vector<const char*> argv) {
  const int argc = int(argv.size());
  argv.push_back(nullptr);
  const CommandLine line = ParseCommandLine(argc, argv.data());
  using Mode = CommandLine::Mode;
  if ((line.mode == Mode::Error) != !line.error.empty()) Fault();
  if (line.mode == Mode::Error) {
    if (!OneLine(line.error)) Fault();
    return;
  }
  if (line.mode == Mode::Help || line.mode == Mode::Version) return;  // the reading ended there
  if (line.style && !KnownStyle(*line.style)) Fault();
  if (line.copies && (*line.copies < 1 || *line.copies > 999)) Fault();
  if (line.dpi < 1 || line.dpi > 1200) Fault();
  if (!std::isfinite(line.marginInches) || line.marginInches < 0) Fault();
  if (line.days && line.to) Fault();
  if (line.days && *line.days < 1) Fault();
  if (line.mode == Mode::PrintTo && line.printTo.empty()) Fault();
  if (line.mode == Mode::List && line.list.empty()) Fault();
  if (line.mode == Mode::Ics && line.ics.empty()) Fault();
  if ((line.days || line.to) && line.mode != Mode::Ics) Fault();
  if (line.png && line.svg) Fault();
  if (!line.printTo.empty() && (line.png != EndsWith(line.printTo, ".png") ||
                                line.svg != EndsWith(line.printTo, ".svg")))
    Fault();
  if (line.mode == Mode::Ics) CheckRange(line.date, line.days, line.to);
}

void CheckConsole(std::vector<const char*> argv) {
  const int argc = int(argv.size());
  argv.push_back(nullptr);
  const ConsoleOptions options = ParseConsoleOptions(argc, argv.data());
  using Mode = ConsoleOptions::Mode;
  if ((options.mode == Mode::Error) != !options.error.empty()) Fault();
  if (options.mode == Mode::Error) {
    if (!OneLine(options.error)) Fault();
    return;
  }
  if (options.mode == Mode::Help || options.mode == Mode::Version) return;  // the reading ended there
  if (options.days && options.to) Fault();
  if (options.days && *options.days < 1) Fault();
  if (options.Range() && options.mode != Mode::Json && options.mode != Mode::Format) Fault();
  if (options.Range()) CheckRange(options.date, options.days, options.to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"zentrik"};
  std::string current;
  for (size_t i = 0; i < size && args.size() < 13; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += char(data[i]);
    }
  }
  if (args.size() < 13 && size > 0 && data[size - 1] != 0) args.push_back(current);
  std::vector<const char*> argv;
  g_lineEndGiven = false;
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
    g_lineEndGiven = g_lineEndGiven || a.find('\n') != std::string::npos;
  }
  CheckDesktop(argv);
  argv[0] = "zentrik-console";
  CheckConsole(argv);
  return 0;
}
