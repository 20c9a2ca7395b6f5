// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik: the desktop program. It prints pages into files with --print-to,
// on a printer without a window with --print, whole list files with --list,
// and writes iCalendar files with --ics; otherwise it opens its window where a
// display is available, and prints the date's report in the terminal as the
// console edition does where none is.
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "console/report.h"
#include "console/version.h"
#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/dc/app.h"
#include "platform/launch/launcher.h"
#include "platform/print/printer.h"
#include "platform/window/session.h"
#include "platform/window/window_backend.h"
#include "print/print_job.h"
#include "print/print_to_file.h"
#include "shell/command_line.h"
#include "shell/ics_export.h"
#include "shell/list_command.h"
#include "shell/main_window.h"
#include "shell/paint_state.h"
#include "shell/settings.h"

namespace {

// The printer service's options from the settings; dialog: whether it may
// open the system print dialog.
CupsPrinterOptions PrinterOptionsOf(const Settings& settings, bool dialog) {
  CupsPrinterOptions options;
  options.dialog = dialog;
  options.answerMs = settings.ServerTimeout * 1000;
  return options;
}

// The window's printer service: CUPS with the options of the settings as
// they are when the first job asks for it (the window reads the settings
// when it opens, after this service is installed).
class WindowPrinterService final : public PrinterService {
 public:
  std::string DefaultPrinterEntry() override { return Cups().DefaultPrinterEntry(); }
  std::unique_ptr<PrinterDc> CreatePrinterDC(const char* driver, const char* device,
                                             const char* port) override {
    return Cups().CreatePrinterDC(driver, device, port);
  }
  std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) override {
    return Cups().PrintDialog(state);
  }
  std::string LastError() const override { return cups_ ? cups_->LastError() : std::string(); }

 private:
  PrinterService& Cups() {
    if (!cups_) cups_ = CreateCupsPrinterService(PrinterOptionsOf(AppSettings, true));
    return *cups_;
  }
  std::unique_ptr<PrinterService> cups_;
};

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
  if (!warning.empty()) std::fprintf(stderr, "zentrik: warning: %s\n", warning.c_str());
  if (!ok) {
    std::fprintf(stderr, "zentrik: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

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
      if (!detail.empty() && text.find(detail) == std::string::npos) text += ": " + detail;
      std::fprintf(stderr, "zentrik: %s%s\n", prefix_.c_str(), text.c_str());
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

// The date's report in the terminal, as the console edition prints it.
int ReportCommand(const CommandLine& line) {
  CurrentDate = LocalToday();
  if (line.date) ParseDateArgument(line.date->c_str());
  PrintConsoleReport(stdout, ConsoleWantsUtf8());
  return FinishStandardOutput("zentrik", "the report");
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit (ulimit -f) a write fails with EFBIG, which the
  // writers report ("File too large") keeping the old file, instead of the
  // signal ending the process without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  CommandLine line = ParseCommandLine(argc, argv);
  switch (line.mode) {
    case CommandLine::Mode::Help:
      std::fputs(DesktopUsage(), stdout);
      return FinishStandardOutput("zentrik", "the help");
    case CommandLine::Mode::Version:
      std::puts("zentrik " ZENTRIK_VERSION);
      std::fputs(kVersionNotice, stdout);
      return FinishStandardOutput("zentrik", "the version");
    case CommandLine::Mode::Error:
      std::fprintf(stderr, "zentrik: %s\nTry 'zentrik --help'.\n", line.error.c_str());
      return 2;
    case CommandLine::Mode::PrintTo:
      EndWithoutTeardown(PrintToFileCommand(line, argc, argv));
    case CommandLine::Mode::Print:
      return PrintCommand(line, argc, argv);
    case CommandLine::Mode::List:
      return ListCommand(line, argc, argv);
    case CommandLine::Mode::Ics:
      return RunIcsExport(line);  // text only: graphics are never started
    case CommandLine::Mode::Report:
      break;
  }
  if (DisplayAvailable()) {
    if (std::unique_ptr<WindowBackend> windows = CreateQtWindowBackend(argc, argv)) {
      SetWindowBackend(windows.get());
      // File > Print: the default printer of CUPS, else the system print dialog.
      WindowPrinterService printers;
      SetPrinterService(&printers);
      // Shift+Delete's editor.
      std::unique_ptr<ProgramLauncher> launcher = CreateSystemLauncher();
      SetProgramLauncher(launcher.get());
      const int code = RunDesktopProgram(line.date ? line.date->c_str() : nullptr);
      SetProgramLauncher(nullptr);
      SetPrinterService(nullptr);
      SetWindowBackend(nullptr);
      return code;
    }
    // A display named but not reached: a stale DISPLAY over ssh, say.
    std::fprintf(stderr, "zentrik: cannot open the display (%s); printing the report instead\n",
                 NamedDisplays().c_str());
  }
  return ReportCommand(line);
}
