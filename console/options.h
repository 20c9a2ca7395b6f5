// SPDX-License-Identifier: GPL-3.0-or-later
// The console edition's command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct ConsoleOptions {
  enum class Mode { Report, Json, Format, Help, Version, Error };
  Mode mode = Mode::Report;
  std::string error;                  // Mode::Error: what was wrong, for standard error
  std::optional<std::string> date;    // the first argument that is not an option
  std::string format;                 // --format TEMPLATE
  std::optional<int32_t> days;        // --days N, 1 or more
  std::optional<std::string> to;      // --to DATE, the last day
  bool Range() const { return days || to; }
};

// Reads argv. An argument that starts with "--" is an option (its value the
// next argument or after "="), and so is -h (--help); "--" ends the options.
// Every other argument is a date as the report reads it: the first one is
// DATE, later ones are ignored. An unknown option, a missing value, --json
// with --format, --days with --to, or --days or --to without --json or
// --format is Mode::Error.
ConsoleOptions ParseConsoleOptions(int argc, const char* const* argv);
