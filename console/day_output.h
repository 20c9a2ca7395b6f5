// SPDX-License-Identifier: GPL-3.0-or-later
// The console edition for scripts: days as JSON Lines or through a template.
#pragma once
#include "console/options.h"

// Writes the day of options.date (read as the report reads it, from today)
// or, with --days or --to, each day of the range in turn (the range read as
// zentrik --ics reads it), as one JSON line or one filled template and a line
// end each, streamed: memory stays the same for any number of days. Errors
// go to standard error as program's. Returns the exit status: 0 written, 1
// standard output could not be written, 2 a template or range refused
// (nothing written).
int RunDayOutput(const ConsoleOptions& options, const char* program);
