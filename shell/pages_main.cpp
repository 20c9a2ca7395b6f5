// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik-pages: zentrik's page files, --print-to and --list into one file,
// which zentrik starts in its place with its own arguments
// (platform/launch/own_programs.h). It links cairo and no Qt and no CUPS.
#include <cstdio>
#include <string>

#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "console/report.h"
#include "platform/dc/app.h"
#include "platform/i18n/messages.h"
#include "print/print_to_file.h"
#include "shell/command_line.h"
#include "shell/program_start.h"
#include "shell/list_command.h"
#include "shell/paint_state.h"
#include "shell/settings.h"

namespace {

// Writes a day's pages, or a list's, into one file and ends with the resulting status. main hands
// RunProgram two callbacks, one naming the task for an out-of-memory message and one choosing by
// mode. A single print loads the settings, sets the date and builds the text before it fills the
// request, which takes its day, style and copies from that shared state.
int PrintToFileCommand(const CommandLine& line, int& argc, char** argv) {
  LoadSettingsOf(line);
  CurrentDate = LocalToday();
  if (line.date) ParseDateArgument(line.date->c_str());
  BuildOracleText();
  PrintToFileRequest request;
  request.output = PageOutputOf(line, AppSettings.PrintPageStyle);
  request.pages = {CurrentDay(), AppSettings.PrintPageStyle, AppSettings.Copies,
                   ProgramPaintOptions()};

  InitOffscreenGraphics(argc, argv);
  std::string error, warning;
  bool ok = PrintToFile(request, error, warning);
  // A warning leaves the status alone; only a false result gives 1.
  if (!warning.empty()) TellError("zentrik", Fill(Tr(N_("warning: %1$s")), {warning}));
  if (!ok) {
    TellError("zentrik", error);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Called before the mode runs, so the file name is already copied if memory runs out later.
  const auto failure = [](const CommandLine& line) {
    return MemoryFailure{N_("not enough memory to write \"%1$s\""), line.printTo};
  };
  const auto run = [&](const CommandLine& line) -> int {
    switch (line.mode) {
      case CommandLine::Mode::PrintTo:
        // There is no break here: if this call returned, control would go on into the List case.
        EndWithoutTeardown(PrintToFileCommand(line, argc, argv));
      case CommandLine::Mode::List:
        // A list without an output file drops to the message below and status 2.
        if (!line.printTo.empty()) EndWithoutTeardown(RunListCommand(line, argc, argv, {}));
        [[fallthrough]];
      default:
        TellError("zentrik-pages", Tr(N_("writes the page files of zentrik --print-to; run zentrik")));
        return 2;
    }
  };
  return RunProgram("zentrik-pages", argc, argv, failure, run);
}
