// zentrik: the desktop program. It prints pages into files with --print-to;
// otherwise, until its window exists and wherever no display is available,
// it prints the date's report in the terminal as the console edition does.
#include <cstdio>
#include <string>

#include "console/report.h"
#include "engine/date_input.h"
#include "engine/oracle.h"
#include "platform/app.h"
#include "print/print_to_file.h"
#include "shell/command_line.h"
#include "shell/settings.h"

namespace {

int PrintToFileCommand(const CommandLine& line, int& argc, char** argv) {
  LoadSettings();
  PrintToFileRequest request;
  request.output.path = line.printTo;
  request.output.format = line.png ? PageOutputOptions::Format::Png
                                   : PageOutputOptions::Format::Pdf;
  request.output.a4 = line.a4;
  request.output.landscape = line.landscape;
  request.output.dpi = line.dpi;
  request.style = line.style.value_or(AppSettings.PrintPageStyle);
  request.copies = line.copies.value_or(AppSettings.Copies);
  // Only this run's pages follow --color / --black-and-white; nothing is saved.
  if (line.color) AppSettings.Color = *line.color ? 1 : 0;

  CurrentDate = LocalToday();
  if (line.date) ParseDateArgument(line.date->c_str());
  BuildOracleText();

  InitOffscreenGraphics(argc, argv);
  std::string error, warning;
  bool ok = PrintToFile(request, error, warning);
  if (!warning.empty()) std::fprintf(stderr, "zentrik: warning: %s\n", warning.c_str());
  if (!ok) {
    std::fprintf(stderr, "zentrik: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// The date's report in the terminal, as the console edition prints it.
int ReportCommand(const CommandLine& line) {
  CurrentDate = LocalToday();
  if (line.date) ParseDateArgument(line.date->c_str());
  PrintConsoleReport(stdout, ConsoleWantsUtf8());
  return FinishStandardOutput("zentrik", "the report");
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line = ParseCommandLine(argc, argv);
  switch (line.mode) {
    case CommandLine::Mode::Help:
      std::fputs(DesktopUsage(), stdout);
      return FinishStandardOutput("zentrik", "the help");
    case CommandLine::Mode::Version:
      std::puts("zentrik " ZENTRIK_VERSION);
      return FinishStandardOutput("zentrik", "the version");
    case CommandLine::Mode::Error:
      std::fprintf(stderr, "zentrik: %s\nTry 'zentrik --help'.\n", line.error.c_str());
      return 2;
    case CommandLine::Mode::PrintTo:
      return PrintToFileCommand(line, argc, argv);
    case CommandLine::Mode::Report:
      break;
  }
  return ReportCommand(line);
}
