// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik --ics: a range of days written as an iCalendar file.
#pragma once
#include <cstdint>
#include <string>

#include "engine/day_range.h"
#include "shell/command_line.h"

// The days to export.
using IcsRange = DayRange;

// The range the command line asks for: DATE (default today), then --days N
// (default 260) or --to DATE, read by ResolveDayRange's rules.
bool ResolveIcsRange(const CommandLine& line, const GregorianDate& today, IcsRange& range,
                     std::string& error);

// Writes the calendar of range to path ("-": standard output) in chunks, so
// memory stays the same for any number of days; stamp is every event's
// DTSTAMP. A file is replaced whole or not at all. False with error filled.
bool WriteIcsCalendar(const std::string& path, const IcsRange& range, int64_t stamp,
                      std::string& error);

// The whole --ics command: today's local date, the moment from
// SOURCE_DATE_EPOCH when set (reproducible files) or the clock, messages on
// standard error. Returns the exit status: 0 written, 1 not written (an old
// file is kept), 2 a range that cannot be exported (nothing touched).
int RunIcsExport(const CommandLine& line);
