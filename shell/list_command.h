// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik --list: a whole list file run without a window, line by line as the
// batch runs it, each date line one print job.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/oracle.h"
#include "shell/command_line.h"

// Prints day (the program's, its text rebuilt) in page style as one job on a
// printer; false when the job failed, after it told why on standard error.
using ListPrinterJob = std::function<bool(const Day& day, int16_t style)>;

// Runs line.list (Mode::List): with line.printTo set, every job's pages go
// into that one file; else each job is printerJob. Prints a progress line on
// standard error when that is a terminal and the run is long, and a summary
// on standard output. Returns 0 when every job succeeded, 1 otherwise (also
// when the list cannot be read or the output cannot be written).
int RunListCommand(const CommandLine& line, int& argc, char** argv,
                   const ListPrinterJob& printerJob);
