// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/report_command.h"

#include <cstdio>

#include "console/report.h"
#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"

// Prints one day's report: today is set first, a given date is then parsed over it, and
// FinishStandardOutput supplies the exit code.
int RunReportCommand(const CommandLine& line) {
  CurrentDate = LocalToday();
  if (line.date) ParseDateArgument(line.date->c_str());
  PrintConsoleReport(stdout, ConsoleWantsUtf8());
  return FinishStandardOutput("zentrik", N_("cannot write the report: %1$s"));
}
