// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik-window: zentrik's window, which zentrik starts in its place with
// its own arguments when a display is available
// (platform/launch/own_programs.h). Where the display cannot be opened after
// all, it prints the date's report as zentrik does without one. It links Qt
// for the window and CUPS for File > Print.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/dc/app.h"
#include "platform/launch/launcher.h"
#include "platform/print/printer.h"
#include "platform/window/window_backend.h"
#include "shell/app_settings.h"
#include "shell/command_line.h"
#include "shell/program_start.h"
#include "shell/main_window.h"
#include "shell/printer_options.h"
#include "shell/report_command.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  const auto failure = [](const CommandLine&) {
    return MemoryFailure{N_("not enough memory to run the window"), {}};
  };
  const auto run = [&](const CommandLine& line) -> int {
    if (line.mode != CommandLine::Mode::Report) {
      TellError("zentrik-window", Tr(N_("opens the window of zentrik DATE; run zentrik")));
      return 2;
    }
    if (std::unique_ptr<WindowBackend> windows = CreateQtWindowBackend(argc, argv)) {
      SetWindowBackend(windows.get());
      // File > Print: the default printer of CUPS, else the system print dialog.
      WindowPrinterService printers;
      SetPrinterService(&printers);
      // Shift+Delete's editor, the desktop's application for plain text among
      // its ways.
      std::unique_ptr<ProgramLauncher> launcher = CreateDesktopLauncher();
      SetProgramLauncher(launcher.get());
      const int code = RunDesktopProgram(line.date ? line.date->c_str() : nullptr);
      const bool endCanHang = WindowSystemEndCanHang();
      SetProgramLauncher(nullptr);
      SetPrinterService(nullptr);
      SetWindowBackend(nullptr);
      // The settings are saved and every job has ended: nothing is lost.
      if (endCanHang) EndWithoutAnyTeardown(code);
      return code;
    }
    // A display named but not reached: a stale DISPLAY over ssh, say.
    TellError("zentrik", Fill(Tr(N_("cannot open the display (%1$s); printing the report instead")),
                              {NamedDisplays()}));
    return RunReportCommand(line);
  };
  return RunProgram("zentrik-window", argc, argv, failure, run);
}
