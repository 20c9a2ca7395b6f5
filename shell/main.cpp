// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik: the desktop program. It prints its help and version, writes
// iCalendar files with --ics and prints the date's report in the terminal
// as the console edition does where no display is available. The modes
// that draw are programs of their own that it starts in its place with its
// own arguments (platform/launch/own_programs.h): page files (--print-to,
// --list into a file) the pages program, print jobs without a window
// (--print, --list on a printer) the print program, and where a display is
// available the window program. It links no graphics library.
#include <cstdio>
#include <string>

#include "console/report.h"
#include "console/version.h"
#include "engine/charset.h"
#include "platform/dc/app.h"
#include "platform/i18n/messages.h"
#include "platform/launch/own_programs.h"
#include "shell/command_line.h"
#include "shell/program_start.h"
#include "shell/ics_export.h"
#include "shell/report_command.h"

namespace {

// The helper program `name` in this process's place, with the same
// arguments; 1 after saying why when it cannot be started (an installation
// without it).
int StartOwnProgram(const char* name, char** argv) {
  TellError("zentrik", ExecOwnProgram(name, argv));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const auto failure = [](const CommandLine& line) {
    return MemoryFailure{line.mode == CommandLine::Mode::Ics
                             ? N_("not enough memory to write the calendar")
                             : N_("not enough memory to print the report"),
                         {}};
  };
  const auto run = [&](const CommandLine& line) -> int {
    switch (line.mode) {
      case CommandLine::Mode::Help:
        // The help's translation is code page 1252, as the program's texts.
        std::fputs(TerminalText(DesktopUsage()).c_str(), stdout);
        return FinishStandardOutput("zentrik", N_("cannot write the help: %1$s"));
      case CommandLine::Mode::Version:
        std::puts("zentrik " ZENTRIK_VERSION);
        std::fputs(TerminalText(Tr(kVersionNotice)).c_str(), stdout);
        return FinishStandardOutput("zentrik", N_("cannot write the version: %1$s"));
      case CommandLine::Mode::Error:
        TellUsageError("zentrik", line.error);
        return 2;
      case CommandLine::Mode::PrintTo:
        return StartOwnProgram(PagesProgram, argv);
      case CommandLine::Mode::Print:
        return StartOwnProgram(PrintProgram, argv);
      case CommandLine::Mode::List:
        // Into one file, or on a printer job by job.
        return StartOwnProgram(line.printTo.empty() ? PrintProgram : PagesProgram, argv);
      case CommandLine::Mode::Ics:
        return RunIcsExport(line);  // text only: graphics are never started
      case CommandLine::Mode::Report:
        break;
    }
    if (DisplayAvailable()) return StartOwnProgram(WindowProgram, argv);
    return RunReportCommand(line);
  };
  return RunProgram("zentrik", argc, argv, failure, run);
}
