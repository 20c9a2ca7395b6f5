// zentrik --ics: a range of days written as an iCalendar file.
#pragma once
#include <cstdint>
#include <string>

#include "engine/oracle.h"
#include "shell/command_line.h"

// The days to export: count consecutive Gregorian days from first on.
struct IcsRange {
  GregorianDate first;
  int32_t count;
};

// The range the command line asks for: DATE (default today), then --days N
// (default 260) or --to DATE. A missing or zero date part keeps today's, as
// for every date argument. False with error filled when a date is not a day
// of the Gregorian calendar, --to lies before the first day, or the range
// runs past 30 December 9999.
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
