// The print job: one request printed as one job on the user's printer, with
// the abort dialog that stops it, the print options dialog, and the
// printer's opening (the default destination, else the system print
// dialog). Runs on the program's one thread, inside the command that asked.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/printer.h"
#include "platform/window.h"

// Prints CurrentDate (BuildOracleText must have run) in the page style as
// one job "Zentrik Calendar" with the settings' Copies, one page per copy.
// The main window is disabled from the start of the document to its end;
// failures are told with ShowMessage. Returns 1 when a job was started
// (whether it then ran to its end or was stopped), 0 when none could be.
int StartPrintJob(int16_t pageStyle);

// The print options dialog "MayanPrintOptions", run modally over owner. Its
// Print button stores the chosen style, colour choice and copies in the
// settings and returns 1; Set stores them and returns 0; Cancel returns 0.
LParam RunPrintOptionsDialog(Hwnd owner);

// The default destination, else the system print dialog's choice; nullptr
// when neither gives a printer.
std::unique_ptr<PrinterDc> OpenPrinterDC();

// The default-printer entry split in place: device, driver and port point
// into buffer (driver and port nullptr when missing). At each comma the
// entry is cut and the blanks after it skipped; the port is the rest of the
// entry, later commas included.
struct DefaultPrinter {
  const char* device = nullptr;
  const char* driver = nullptr;
  const char* port = nullptr;
};
DefaultPrinter SplitPrinterEntry(char* buffer);
// The printer service's default entry, read into buffer and split.
DefaultPrinter ReadDefaultPrinter(std::string& buffer);

// The job's abort procedure: keeps the windows alive while the job spools;
// returns 1 to go on, 0 once the user stopped the job.
int ABORTPROC(PrinterDc* dc, int code);
// The abort dialog's procedure: any command (Cancel, Enter, Esc, the close
// box) stops the job.
LParam ABORTDLG(Hwnd dialog, Msg message, WParam wParam, LParam lParam);
// The print options dialog's procedure: it ends with 1 after Print and 0
// after Set or Cancel.
LParam MAYANPRINTPROC(Hwnd dialog, Msg message, WParam wParam, LParam lParam);
// Fills the page-style list: the five basic styles, and the eight extended
// ones when Extended is on; selects selection (none when it is no index).
void FillPageStyleList(Hwnd dialog, int listId, int selection);
// The start-up state of printing: the print dialog's state reset, no abort
// dialog. Called once after the main window exists.
void InitPrintDialogBlock();

// Job state, one job at a time.
extern int16_t PrintAborted;         // 1 once the user stopped the running job
extern Hwnd AbortDialogWindow;       // the running job's abort dialog; 0 when none
extern PrintDialogState PrintDialogBlock;  // what the print dialog keeps between dialogs

// The job's name, the document title at the printer.
constexpr const char* kPrintJobName = "Zentrik Calendar";
// Messages of the job (ShowMessage).
constexpr const char* kCannotOpenPrinter = "Cannot Open Printer";
constexpr const char* kNullAbortWindow = "NULL Abort window handle";
constexpr const char* kCannotStartJob = "Unable to start print job";
// A job that failed after it started (the printer or the server went away,
// the job was cancelled at the printer): nothing of it is printed. The
// message is "The print job failed (REASON); nothing was printed".
constexpr const char* kJobFailed = "The print job failed";
// A request with nothing to draw (no copies, or a style without a page).
constexpr const char* kNothingToPrint = "Nothing to print";

// What the last StartPrintJob found, for callers without a window (the
// command line) to report: the printer's or job's own words.
struct PrintJobReport {
  int result = 0;           // StartPrintJob's result
  bool printed = false;     // the destination has the whole job
  bool stopped = false;     // the user stopped it
  std::string message;      // the message shown, empty when none
  std::string detail;       // the printer service's reason, when it gave one
  std::string destination;  // where the job went
};
const PrintJobReport& LastPrintJob();
