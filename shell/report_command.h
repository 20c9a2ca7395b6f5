// SPDX-License-Identifier: GPL-3.0-or-later
// The date's report in the terminal, as the console edition prints it: what
// zentrik prints where no window can open.
#pragma once
#include "shell/command_line.h"

// Prints the report of line.date (today without one) on standard output;
// the exit code, 1 when standard output could not be written.
int RunReportCommand(const CommandLine& line);
