// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik-print: zentrik's print jobs without a window, --print and --list on
// a printer, which zentrik starts in its place with its own arguments
// (platform/launch/own_programs.h). It links CUPS and no Qt.
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "console/report.h"
#include "platform/dc/app.h"
#include "platform/i18n/messages.h"
#include "platform/print/printer.h"
#include "platform/window/session.h"
#include "print/print_job.h"
#include "shell/command_line.h"
#include "shell/program_start.h"
#include "shell/list_command.h"
#include "shell/paint_state.h"
#include "shell/printer_options.h"
#include "shell/settings.h"

namespace {

// Print jobs through the same StartPrintJob as File > Print, without a
// window: on the default printer of CUPS or on --printer's, and no dialog
// opens. The printer service is opened at the first job; what the window
// would have shown in a message box goes to standard error.
class CommandLinePrinting {
 public:
  explicit CommandLinePrinting(const CommandLine& line) : line_(line) {}
  ~CommandLinePrinting() {
    if (!started_) return;
    SetPrintJobHooks({});
    SetPrinterService(previousPrinters_);
  }
  CommandLinePrinting(const CommandLinePrinting&) = delete;
  CommandLinePrinting& operator=(const CommandLinePrinting&) = delete;

  // One job of day in style, in the run's orientation; each message it tells
  // is written as "zentrik: PREFIXMESSAGE", with the printer's reason after
  // it when the message does not hold it. True when the printer has the
  // whole job.
  // SIGTERM, SIGHUP or SIGINT during a job stops it (nothing of it is
  // printed) and then ends the program by that signal.
  bool Job(const Day& day, int16_t style, const std::string& prefix) {
    if (!started_) Start();
    prefix_ = prefix;
    PrintRequest request = ProgramPrintRequest(day, style);
    request.orientation = line_.orientation;
    StartPrintJob(request);
    if (const int sig = EndSessionSignal()) EndBySignal(sig);
    return LastPrintJob().printed;
  }

 private:
  void Start() {
    started_ = true;
    cups_ = CreateCupsPrinterService(PrinterOptionsOf(AppSettings, false));
    PrinterService* service = cups_.get();
    if (line_.printer)
      service = (named_ = std::make_unique<NamedPrinterService>(*cups_, *line_.printer)).get();
    previousPrinters_ = SetPrinterService(service);
    InitPrintDialogBlock();
    // No abort dialog: a job here is stopped by its printer or by a signal.
    EndSessionSignalFd();
    PrintJobHooks hooks;
    hooks.ending = [] { return EndSessionSignal() != 0; };
    hooks.tell = [this](const std::string& message, const std::string& detail) {
      std::string text = message;
      if (!detail.empty() && text.find(detail) == std::string::npos)
        text = Fill(Tr(N_("%1$s: %2$s")), {text, detail});
      TellError("zentrik", prefix_ + text);
    };
    SetPrintJobHooks(std::move(hooks));
  }

  const CommandLine& line_;
  bool started_ = false;
  std::string prefix_;
  std::unique_ptr<PrinterService> cups_;
  std::unique_ptr<NamedPrinterService> named_;
  PrinterService* previousPrinters_ = nullptr;
};

// zentrik --print: one job, as File > Print starts it.
int PrintCommand(const CommandLine& line, int& argc, char** argv) {
  LoadSettingsOf(line);

  CurrentDate = LocalToday();
  if (line.date) ParseDateArgument(line.date->c_str());
  BuildOracleText();

  InitOffscreenGraphics(argc, argv);
  CommandLinePrinting printing(line);
  return printing.Job(CurrentDay(), AppSettings.PrintPageStyle, "") ? 0 : 1;
}

// zentrik --list: every date line one job, into the one --print-to file, or
// on the printer as the window's batch prints it, each message led by the
// line's date.
int ListCommand(const CommandLine& line, int& argc, char** argv) {
  if (!line.printTo.empty()) EndWithoutTeardown(RunListCommand(line, argc, argv, {}));
  CommandLinePrinting printing(line);
  return RunListCommand(line, argc, argv, [&](const Day& day, int16_t style) {
    const std::string date = std::to_string(day.date.month) + "/" +
                             std::to_string(day.date.day) + "/" +
                             std::to_string(day.date.year) + ": ";
    return printing.Job(day, style, date);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const auto failure = [](const CommandLine& line) {
    return MemoryFailure{line.mode == CommandLine::Mode::List
                             ? N_("not enough memory to print the list")
                             : N_("not enough memory to print"),
                         {}};
  };
  const auto run = [&](const CommandLine& line) -> int {
    switch (line.mode) {
      case CommandLine::Mode::Print:
        return PrintCommand(line, argc, argv);
      case CommandLine::Mode::List:
        return ListCommand(line, argc, argv);
      default:
        TellError("zentrik-print", Tr(N_("prints the jobs of zentrik --print and --list; run zentrik")));
        return 2;
    }
  };
  return RunProgram("zentrik-print", argc, argv, failure, run);
}
