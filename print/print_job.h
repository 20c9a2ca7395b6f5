// SPDX-License-Identifier: GPL-3.0-or-later
// The print job: one request printed as one job on the user's printer, with
// the means to stop it, the print options dialog, and the printer's opening
// (the default destination, else the system print dialog). Runs on the
// program's one thread, inside the command that asked. What the job shows
// its user goes through PrintJobHooks: the window's abort dialog and message
// boxes, or the command line's standard error.
#pragma once
#include "platform/i18n/messages.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/print/printer.h"
#include "platform/window/window.h"
#include "print/page_styles.h"

// What a job asks of the program around it: its dialogs and its messages.
// Missing members do nothing; a job without openAbortDialog cannot be
// stopped by its user and goes on until its printer stops it.
struct PrintJobHooks {
  // true while the job opens its printer and starts (the wait cursor); false
  // once the pages print or the job has ended.
  std::function<void(bool waiting)> busy;
  // Puts up the means to stop the job (StopPrintJob), after the printer has
  // opened and before the document starts. false when they cannot be put
  // up: the job then says kNullAbortWindow and ends.
  std::function<bool()> openAbortDialog;
  // The document has started: the means to stop it show, and the rest of
  // the program takes no input until closeAbortDialog.
  std::function<void()> documentStarted;
  // The job spools (the abort procedure, at each page's end and while the
  // document is handed over): keeps the program alive and lets the user stop
  // it. false when no one can stop the job any more (the abort dialog went
  // with its owner): the job then stops as if stopped by its user.
  std::function<bool()> spooling;
  // The job's end, on every way out once openAbortDialog succeeded: the
  // program takes input again, then the means to stop the job go.
  std::function<void()> closeAbortDialog;
  // true once the program around the job is ending (the session's end):
  // the job then opens no dialog, tells nothing and stops at its next page,
  // abandoned (nothing of it is printed).
  std::function<bool()> ending;
  // A message of the job for its user; detail is the printer service's
  // reason when it gave one (the message may already hold it).
  std::function<void(const std::string& message, const std::string& detail)> tell;
};
// Replaces the hooks; the window and `zentrik --print` each set theirs. A
// running job keeps the hooks it started with.
void SetPrintJobHooks(PrintJobHooks hooks);

// The window's hooks: the wait cursor, the modeless abort dialog
// "MayanAbortDlgSpanish" over the main window (disabled from the start of
// the document to its end), the abort procedure's pump, ShowMessage; the
// program ends with the main window there when they were made.
PrintJobHooks WindowPrintJobHooks();
// The abort dialog of the job the window's hooks run; 0 when none.
Hwnd AbortDialogWindow();

// What one job prints: its pages, and the orientation of its sheets (none:
// the style's own, PageStyleOrientation; the print dialog's choice and a
// destination that allows only one come first).
struct PrintRequest {
  PrintPages pages;
  std::optional<PageOrientation> orientation;
  // A print dialog its user cancels is not told (kCannotOpenPrinter): the
  // caller says what became of it (a list batch, which ends there).
  bool callerTellsCancel = false;
};

// Prints the request as one job "Zentrik Calendar", one page per copy,
// through the hooks set with SetPrintJobHooks; failures are told with their
// tell. Returns 1 when a job was started (whether it then ran to its end or
// was stopped), 0 when none could be (or one is running).
int StartPrintJob(const PrintRequest& request);
// Stops the running job after its current page: no more pages, no end of
// the document. Does nothing between jobs.
void StopPrintJob();

// The copies a print job makes, as the settings file, --copies and the
// print options dialog hold them.
inline constexpr int kMinCopies = 1, kMaxCopies = 999;

// What the print options dialog shows and sets.
struct PrintOptionsChoice {
  int16_t style = 0;      // the selected page style (an index of the list)
  int16_t copies = 1;
  bool color = true;      // Color, else Black and White
  bool extended = false;  // the list holds the extended styles too
  bool operator==(const PrintOptionsChoice&) const = default;
};

// The print options dialog "MayanPrintOptions", run modally over owner on
// choice. Its Print button stores the chosen style, colour choice and
// copies in choice and returns 1; Set stores them and returns 0; Cancel
// returns 0. Copies text that is no number stores 0 copies (nothing is
// printed); a number above kMaxCopies is refused with kTooManyCopies, and
// nothing is stored until the field holds a count the dialog takes or
// Cancel.
LParam RunPrintOptionsDialog(Hwnd owner, PrintOptionsChoice& choice);

// The default destination, else the system print dialog's choice; nullptr
// when neither gives a printer, and then why holds the printer service's
// reasons (when why is given).
std::unique_ptr<PrinterDc> OpenPrinterDC(std::string* why = nullptr);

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

// The job's abort procedure: runs the hooks' spooling while the job spools;
// returns 1 to go on, 0 once the job was stopped (1 between jobs).
int ABORTPROC(PrinterDc* dc, int code);
// The abort dialog's procedure: any command (Cancel, Enter, Esc, the close
// box) stops the job (StopPrintJob).
LParam ABORTDLG(Hwnd dialog, Msg message, WParam wParam, LParam lParam);
// The print options dialog's procedure: it ends with 1 after Print and 0
// after Set or Cancel.
LParam MAYANPRINTPROC(Hwnd dialog, Msg message, WParam wParam, LParam lParam);
// Fills the page-style list: the five basic styles, and the eight extended
// ones when extended; selects selection (none when it is no index).
void FillPageStyleList(Hwnd dialog, int listId, int selection, bool extended);
// The start-up state of printing: the print dialog's state reset. Called
// once after the main window exists.
void InitPrintDialogBlock();

// What the print dialog keeps between dialogs, from start-up to exit.
extern PrintDialogState PrintDialogBlock;

// The job's name, the document title at the printer.
constexpr const char* kPrintJobName = "Zentrik Calendar";  // the same in every language
// Messages of the job (the hooks' tell, translated).
constexpr const char* kCannotOpenPrinter = N_("Cannot Open Printer");
constexpr const char* kNullAbortWindow = N_("NULL Abort window handle");
constexpr const char* kCannotStartJob = N_("Unable to start print job");
// A job that failed after it started (its document could not be spooled,
// the printer or the server went away or refused it): nothing of it is
// printed. Its %1$s is the reason.
constexpr const char* kJobFailed = N_("The print job failed (%1$s); nothing was printed");
// A request with nothing to draw (no copies, or a style without a page).
constexpr const char* kNothingToPrint = N_("Nothing to print");
// The print options dialog's answer to a number of copies above
// kMaxCopies; the dialog stays open.
constexpr const char* kTooManyCopies = N_("At most 999 copies can be printed at once.");

// What the last StartPrintJob that ran found, kept from its end until the
// next one ends: the result, and the printer's or job's own words.
struct PrintJobReport {
  int result = 0;           // StartPrintJob's result
  bool printed = false;     // the destination has the whole job
  bool stopped = false;     // the user stopped it
  bool cancelled = false;   // the user cancelled the print dialog: no job began
  std::string message;      // the message shown, empty when none
  std::string detail;       // the printer service's reason, when it gave one
  std::string destination;  // where the job went
};
const PrintJobReport& LastPrintJob();
