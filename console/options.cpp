// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/options.h"

#include <string_view>

#include "engine/day_range.h"
#include "platform/i18n/messages.h"

namespace {
// Reads the arguments from left to right into one ConsoleOptions, then checks which options may
// stand together. Nothing is printed here: the first problem found ends the parse, and Fail
// returns it as mode Error with its message, without the options read so far. Help and version
// also return at once, so later arguments go unread.
ConsoleOptions Fail(std::string message) {
  ConsoleOptions options;
  options.mode = ConsoleOptions::Mode::Error;
  options.error = std::move(message);
  return options;
}
}  // namespace

ConsoleOptions ParseConsoleOptions(int argc, const char* const* argv) {
  ConsoleOptions options;
  bool json = false, format = false, optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // -h is --help, as in zentrik; no other short option exists.
    if (!optionsEnded && arg == "-h") {
      options.mode = ConsoleOptions::Mode::Help;
      return options;
    }
    // The first plain argument becomes the date and later ones are ignored. Only a leading "--"
    // marks an option, so "-5" counts as plain too.
    if (optionsEnded || arg.rfind("--", 0) != 0) {
      if (!options.date) options.date = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = arg, value;
    bool hasValue = false;
    // Splits at the first equals sign only: "--format=a=b" gives the name "--format" and the value
    // "a=b".
    if (auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    // Without an attached value this takes the next argument, even one starting with "--", and
    // advances i so that the loop does not read it again.
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    if (name == "--help" && !hasValue) {
      options.mode = ConsoleOptions::Mode::Help;
      return options;
    } else if (name == "--version" && !hasValue) {
      options.mode = ConsoleOptions::Mode::Version;
      return options;
    } else if (name == "--json" && !hasValue) {
      json = true;
    } else if (name == "--format") {
      if (!takeValue() || value.empty()) return Fail(Tr(N_("--format needs a template")));
      format = true;
      options.format = value;
    } else if (name == "--days") {
      if (!takeValue()) return Fail(Fill(Tr(N_("%1$s needs %2$s")), {"--days", Tr(DayCountNeeds)}));
      options.days = ReadDayCount(value);
      if (!options.days) return Fail(DayCountError(value, Tr));
    } else if (name == "--to") {
      if (!takeValue() || value.empty()) return Fail(Fill(Tr(N_("%1$s needs %2$s")), {"--to", Tr(LastDayNeeds)}));
      options.to = value;
    } else {
      return Fail(Fill(Tr(N_("unknown option: %1$s")), {arg}));
    }
  }
  // Checked after the loop, so the order of the options does not matter; past this line at most
  // one of the two mode assignments below runs.
  if (json && format) return Fail(Tr(N_("--json and --format exclude each other")));
  if (options.days && options.to) return Fail(Tr(DaysAndToExclude));
  if (options.Range() && !json && !format) return Fail(Tr(N_("--days and --to need --json or --format")));
  if (json) options.mode = ConsoleOptions::Mode::Json;
  if (format) options.mode = ConsoleOptions::Mode::Format;
  return options;
}
