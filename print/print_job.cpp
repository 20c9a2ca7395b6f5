#include "print/print_job.h"

#include "engine/app_settings.h"
#include "print/page_styles.h"
#include "resources/resources.h"

int16_t PrintAborted = 0;
Hwnd AbortDialogWindow = 0;
PrintDialogState PrintDialogBlock;

namespace {

PrintJobReport lastJob;
bool jobRunning = false;  // one job at a time: the abort procedure's loop could start another

// Everything a running job holds. Released on every way out, in this order:
// the main window enabled (so it becomes active again), the abort dialog
// destroyed, the printer context deleted (abandoning a job that did not
// end), the normal cursor back.
struct JobResources {
  std::unique_ptr<PrinterDc> printer;
  Hwnd abortDialog = 0;
  bool mainDisabled = false;
  bool waitCursor = false;

  JobResources() { jobRunning = true; }
  ~JobResources() {
    Release();
    jobRunning = false;
  }

  void RestoreCursor() {
    if (!waitCursor) return;
    SetCursor(Cursor::Arrow);
    waitCursor = false;
  }

  void Release() {
    if (mainDisabled) {
      EnableWindow(MainWindow(), true);
      mainDisabled = false;
    }
    if (abortDialog != 0) {
      DestroyWindow(abortDialog);
      abortDialog = 0;
    }
    AbortDialogWindow = 0;
    printer.reset();
    RestoreCursor();
  }
};

void Tell(const std::string& message) {
  lastJob.message = message;
  ShowMessage(message);
}

}  // namespace

const PrintJobReport& LastPrintJob() { return lastJob; }

DefaultPrinter SplitPrinterEntry(char* buffer) {
  DefaultPrinter printer;
  printer.device = buffer;
  for (char* p = buffer; *p != '\0'; ++p) {
    if (*p != ',') continue;
    *p = '\0';
    char* next = p + 1;
    while (*next == ' ') ++next;
    if (printer.driver == nullptr) {
      printer.driver = next;
      p = next - 1;  // the walk goes on from the driver's first character
    } else {
      printer.port = next;
      break;
    }
  }
  return printer;
}

// The whole entry is kept (a CUPS device address is often longer than the
// 80 bytes such entries once had), so no name is ever cut short.
DefaultPrinter ReadDefaultPrinter(std::string& buffer) {
  PrinterService* service = CurrentPrinterService();
  buffer = service != nullptr ? service->DefaultPrinterEntry() : std::string();
  return SplitPrinterEntry(buffer.data());
}

std::unique_ptr<PrinterDc> OpenPrinterDC() {
  PrinterService* service = CurrentPrinterService();
  if (service == nullptr) {
    lastJob.detail = "printing is not available";
    return nullptr;
  }
  std::string buffer;
  const DefaultPrinter entry = ReadDefaultPrinter(buffer);
  const std::string noDefault = service->LastError();
  if (std::unique_ptr<PrinterDc> dc =
          service->CreatePrinterDC(entry.driver, entry.device, entry.port))
    return dc;
  const std::string cannotOpen = service->LastError();
  std::unique_ptr<PrinterDc> dc = service->PrintDialog(PrintDialogBlock);
  if (!dc) {
    // The first reason the default printer did not open, then the dialog's.
    std::string why = !noDefault.empty() ? noDefault : cannotOpen;
    const std::string dialog = service->LastError();
    if (!dialog.empty()) why += (why.empty() ? "" : "; ") + dialog;
    lastJob.detail = why;
  }
  return dc;
}

int ABORTPROC(PrinterDc*, int) {
  if (AbortDialogWindow == 0) return 1;
  // The abort dialog's own keys (Enter, Esc) reach it as commands through the
  // pump, as every other window's messages do; the idle work does not run.
  if (PrintAborted == 0) PumpPendingMessages();
  // The dialog gone with its owner (the session ended, the window was
  // destroyed): no one can stop the job any more, so it stops here.
  if (!IsWindow(AbortDialogWindow)) PrintAborted = 1;
  return PrintAborted == 0 ? 1 : 0;
}

LParam ABORTDLG(Hwnd dialog, Msg message, WParam, LParam) {
  switch (message) {
    case Msg::InitDialog:
      SetFocus(GetDlgItem(dialog, IdCancel));
      return 1;
    case Msg::Command:
      PrintAborted = 1;
      return 1;
    default:
      return 0;
  }
}

int StartPrintJob(int16_t pageStyle) {
  if (jobRunning) return 0;
  lastJob = PrintJobReport{};
  JobResources job;
  SetCursor(Cursor::Wait);
  job.waitCursor = true;

  job.printer = OpenPrinterDC();
  if (!job.printer) {
    job.RestoreCursor();
    Tell(kCannotOpenPrinter);
    return 0;
  }
  lastJob.destination = job.printer->Destination();
  job.printer->SetAbortProc(ABORTPROC);
  PrintAborted = 0;

  AbortDialogWindow = CreateDialog(MayanAbortDlgSpanish, MainWindow(), ABORTDLG);
  job.abortDialog = AbortDialogWindow;
  if (AbortDialogWindow == 0) {
    job.RestoreCursor();
    Tell(kNullAbortWindow);
    return 0;
  }

  if (job.printer->StartDoc(kPrintJobName) < 0) {
    lastJob.detail = job.printer->Error();
    Tell(kCannotStartJob);
    return 0;
  }

  ShowWindow(AbortDialogWindow);
  EnableWindow(MainWindow(), false);
  job.mainDisabled = true;
  job.RestoreCursor();

  // The status stays negative until a page routine runs: a job with no page
  // drawn (no copies, or a style without a page routine) is never ended, so
  // no blank sheet reaches the printer; it is cancelled there.
  const PageRoutine routine = FindPageRoutine(pageStyle);
  int status = -1;
  bool drawn = false;
  int frameFailure = 0;
  for (int copy = 0; copy < AppSettings.Copies; ++copy) {
    if (routine != nullptr) {
      status = routine(job.printer->Page());
      drawn = true;
    }
    if (status < 0 || PrintAborted != 0) break;
    const int frame = job.printer->NewFrame();
    // A page the printer did not take (it went away, the job was cancelled
    // there): drawing more copies into the dead job would only waste time.
    if (frame < 0 && PrintAborted == 0) {
      frameFailure = frame;
      break;
    }
  }

  // Why a started job failed, in the printer's words; empty: it did not fail.
  std::string failure;
  auto failedBecause = [&](std::string why, const char* otherwise) {
    failure = why.empty() ? otherwise : std::move(why);
  };
  if (PrintAborted != 0) {
    lastJob.stopped = true;
  } else if (frameFailure < 0) {
    failedBecause(job.printer->Error(), "the printer took no more pages");
  } else if (!drawn) {
    lastJob.detail = routine == nullptr
                         ? "page style " + std::to_string(pageStyle) + " has no page"
                         : "the number of copies is " + std::to_string(AppSettings.Copies);
  } else if (status < 0) {
    failure = "a page could not be drawn";
  } else if (job.printer->EndDoc() < 0) {
    failedBecause(job.printer->Error(), "the printer did not take the job");
  } else {
    lastJob.printed = true;
  }

  job.Release();
  if (!failure.empty()) {
    lastJob.detail = failure;
    Tell(std::string(kJobFailed) + " (" + failure + "); nothing was printed");
  } else if (!drawn && PrintAborted == 0) {
    Tell(kNothingToPrint);
  }
  lastJob.result = 1;
  return 1;
}

void FillPageStyleList(Hwnd dialog, int listId, int selection) {
  ListBoxResetContent(dialog, listId);
  for (const PageStyle& style : PageStyles()) {
    const bool listed = style.listing == StyleListing::Basic ||
                        (style.listing == StyleListing::Extended && AppSettings.Extended != 0);
    if (listed) ListBoxAddString(dialog, listId, style.name);
  }
  ListBoxSetCurSel(dialog, listId, selection);
}

LParam MAYANPRINTPROC(Hwnd dialog, Msg message, WParam wParam, LParam) {
  if (message == Msg::InitDialog) {
    CenterWindow(dialog);
    SetDlgItemInt(dialog, IdCopies, unsigned(uint16_t(AppSettings.Copies)));
    CheckRadioButton(dialog, IdColor, IdBlackAndWhite,
                     AppSettings.Color != 0 ? IdColor : IdBlackAndWhite);
    FillPageStyleList(dialog, IdPageStyleList, AppSettings.PrintPageStyle);
    SetFocus(GetDlgItem(dialog, IdOk));
    return 0;
  }
  if (message != Msg::Command) return 0;
  switch (wParam) {
    case IdOk:
    case IdSet:
      // Text that is not a number reads as 0 copies: nothing is printed.
      AppSettings.Copies = int16_t(uint16_t(GetDlgItemInt(dialog, IdCopies, nullptr)));
      AppSettings.Color = IsDlgButtonChecked(dialog, IdColor) ? 1 : 0;
      AppSettings.PrintPageStyle = int16_t(ListBoxGetCurSel(dialog, IdPageStyleList));
      EndDialog(dialog, wParam == IdOk ? 1 : 0);
      return 1;
    case IdCancel:
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

LParam RunPrintOptionsDialog(Hwnd owner) {
  return DialogBox(MayanPrintOptions, owner, MAYANPRINTPROC);
}

void InitPrintDialogBlock() {
  PrintDialogBlock = PrintDialogState{};
  AbortDialogWindow = 0;
  PrintAborted = 0;
}
