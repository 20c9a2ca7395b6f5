// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/print_job.h"

#include <cctype>
#include <utility>

#include "print/page_styles.h"
#include "resources/resources.h"

PrintDialogState PrintDialogBlock;

namespace {

PrintJobHooks jobHooks;
PrintJobReport lastJob;
// The choice the print options dialog now open shows and sets; null when none is.
PrintOptionsChoice* shownChoice = nullptr;

static_assert(kMaxCopies == 999, "kTooManyCopies names the limit");

// Whether text is a number as the copies field reads one (blanks, digits,
// blanks), however large.
bool IsWholeNumber(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos || !std::isdigit(static_cast<unsigned char>(text[first])))
    return false;
  const std::size_t after = text.find_first_not_of("0123456789", first);
  return after == std::string::npos || text.find_first_not_of(" \t", after) == std::string::npos;
}

// The running job: everything it holds and what it finds. StartPrintJob owns
// it from its start to its end; runningJob points at it meanwhile, for the
// abort procedure and the abort dialog (one job at a time: the abort
// procedure's pump could start another). Released on every way out, in
// this order: the means to stop it closed (the window enabled first, so it
// becomes active again), the printer context deleted (abandoning a job
// that did not end), busy no more; then its report becomes LastPrintJob().
struct PrintJob {
  PrintJobHooks hooks = jobHooks;  // a copy: the hooks may be replaced while the job runs
  std::unique_ptr<PrinterDc> printer;
  bool aborted = false;            // stopped by its user, or no one can stop it any more
  bool abortDialogUp = false;      // openAbortDialog succeeded and nothing closed it yet
  bool busy = false;               // hooks.busy(true) was the last call
  PrintJobReport report;

  PrintJob();
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  void SetBusy(bool on) {
    if (busy == on) return;
    busy = on;
    if (hooks.busy) hooks.busy(on);
  }
  bool OpenAbortDialog() {
    abortDialogUp = !hooks.openAbortDialog || hooks.openAbortDialog();
    return abortDialogUp;
  }
  bool Ending() const { return hooks.ending && hooks.ending(); }
  void Tell(const std::string& message) {
    report.message = message;
    if (hooks.tell && !Ending()) hooks.tell(message, report.detail);
  }
  void Release() {
    if (abortDialogUp) {
      abortDialogUp = false;
      if (hooks.closeAbortDialog) hooks.closeAbortDialog();
    }
    printer.reset();
    SetBusy(false);
  }
};
PrintJob* runningJob = nullptr;

PrintJob::PrintJob() { runningJob = this; }
PrintJob::~PrintJob() {
  Release();
  lastJob = std::move(report);
  runningJob = nullptr;
}

// The window's side of its running job.
struct WindowJob {
  Hwnd abortDialog = 0;       // 0 when none is up
  bool mainDisabled = false;  // the main window was disabled for the document
};
WindowJob windowJob;

}  // namespace

void SetPrintJobHooks(PrintJobHooks hooks) { jobHooks = std::move(hooks); }

PrintJobHooks WindowPrintJobHooks() {
  PrintJobHooks hooks;
  hooks.busy = [](bool waiting) { SetCursor(waiting ? Cursor::Wait : Cursor::Arrow); };
  hooks.openAbortDialog = [] {
    windowJob = WindowJob{};
    windowJob.abortDialog = CreateDialog(MayanAbortDlgSpanish, MainWindow(), ABORTDLG);
    return windowJob.abortDialog != 0;
  };
  hooks.documentStarted = [] {
    ShowWindow(windowJob.abortDialog);
    EnableWindow(MainWindow(), false);
    windowJob.mainDisabled = true;
  };
  hooks.spooling = [] {
    // The abort dialog's own keys (Enter, Esc) reach it as commands through
    // the pump, as every other window's messages do; the idle work does not
    // run. The dialog gone with its owner (the session ended, the window was
    // destroyed): no one can stop the job any more.
    PumpPendingMessages();
    return IsWindow(windowJob.abortDialog);
  };
  hooks.closeAbortDialog = [] {
    if (windowJob.mainDisabled) EnableWindow(MainWindow(), true);
    if (windowJob.abortDialog != 0) DestroyWindow(windowJob.abortDialog);
    windowJob = WindowJob{};
  };
  // The main window of the hooks' making gone: the session ended.
  hooks.ending = [main = MainWindow()] { return main != 0 && !IsWindow(main); };
  // The printer service's reason, when the message does not hold it, as a
  // sentence of its own: the user learns why (the server does not answer).
  hooks.tell = [](const std::string& message, const std::string& detail) {
    std::string text = message;
    if (!detail.empty() && message.find(detail) == std::string::npos)
      text += "\n\n" + AsSentence(detail);
    ShowMessage(text);
  };
  return hooks;
}

Hwnd AbortDialogWindow() { return windowJob.abortDialog; }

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

std::unique_ptr<PrinterDc> OpenPrinterDC(std::string* why) {
  PrinterService* service = CurrentPrinterService();
  if (service == nullptr) {
    if (why != nullptr) *why = Tr(N_("printing is not available"));
    return nullptr;
  }
  PrintDialogBlock.cancelled = false;  // so far no dialog was cancelled
  std::string buffer;
  const DefaultPrinter entry = ReadDefaultPrinter(buffer);
  // The service's reason belongs to the default entry only when it gave
  // none; else it may be left from an earlier call.
  const std::string noDefault = buffer.empty() ? service->LastError() : std::string();
  if (std::unique_ptr<PrinterDc> dc =
          service->CreatePrinterDC(entry.driver, entry.device, entry.port))
    return dc;
  const std::string cannotOpen = service->LastError();
  // No dialog once the program is ending.
  if (runningJob != nullptr && runningJob->Ending()) {
    if (why != nullptr) *why = cannotOpen;
    return nullptr;
  }
  std::unique_ptr<PrinterDc> dc = service->PrintDialog(PrintDialogBlock);
  if (!dc && why != nullptr) {
    // The first reason the default printer did not open, then the dialog's.
    *why = !noDefault.empty() ? noDefault : cannotOpen;
    const std::string dialog = service->LastError();
    if (!dialog.empty()) *why += (why->empty() ? "" : "; ") + dialog;
  }
  return dc;
}

int ABORTPROC(PrinterDc*, int) {
  PrintJob* job = runningJob;
  if (job == nullptr) return 1;
  if (job->Ending()) job->aborted = true;
  if (!job->abortDialogUp) return job->aborted ? 0 : 1;
  if (!job->aborted && job->hooks.spooling && !job->hooks.spooling()) job->aborted = true;
  return job->aborted ? 0 : 1;
}

void StopPrintJob() {
  if (runningJob != nullptr) runningJob->aborted = true;
}

LParam ABORTDLG(Hwnd dialog, Msg message, WParam, LParam) {
  switch (message) {
    case Msg::InitDialog:
      SetFocus(GetDlgItem(dialog, IdCancel));
      return 1;
    case Msg::Command:
      StopPrintJob();
      return 1;
    default:
      return 0;
  }
}

int StartPrintJob(const PrintRequest& request) {
  if (runningJob != nullptr) return 0;
  const PrintPages& pages = request.pages;
  PrintJob job;
  job.SetBusy(true);

  // Each style on the sheet its area fills, unless the request chose one.
  const PageOrientation wanted = request.orientation.value_or(PageStyleOrientation(pages.style));
  PrintDialogBlock.orientation = wanted;
  job.printer = OpenPrinterDC(&job.report.detail);
  if (!job.printer) {
    job.SetBusy(false);
    job.report.cancelled = PrintDialogBlock.cancelled;
    if (!job.report.cancelled || !request.callerTellsCancel) job.Tell(Tr(kCannotOpenPrinter));
    return 0;
  }
  job.report.destination = job.printer->Destination();
  if (job.Ending()) {
    job.report.stopped = true;
    return 0;
  }
  job.printer->SetAbortProc(ABORTPROC);
  job.printer->RequestOrientation(wanted);

  if (!job.OpenAbortDialog()) {
    job.SetBusy(false);
    job.Tell(Tr(kNullAbortWindow));
    return 0;
  }

  if (job.printer->StartDoc(kPrintJobName) < 0) {
    job.report.detail = job.printer->Error();
    job.Tell(Tr(kCannotStartJob));
    return 0;
  }

  if (job.hooks.documentStarted) job.hooks.documentStarted();
  job.SetBusy(false);

  // A job with no page drawn (no copies, or a style without a page routine)
  // is never ended, so no blank sheet reaches the printer; it is abandoned.
  const PageRoutine routine = FindPageRoutine(pages.style);
  bool drawn = false;
  int frameFailure = 0;
  for (int copy = 0; copy < pages.copies && routine != nullptr; ++copy) {
    PaintContext pc{job.printer->Page(), 1, pages.paint};
    routine(pages.day, pc);
    drawn = true;
    if (job.aborted) break;
    const int frame = job.printer->NewFrame();
    // A page the printer did not take (it went away, the job was cancelled
    // there): drawing more copies into the dead job would only waste time.
    if (frame < 0 && !job.aborted) {
      frameFailure = frame;
      break;
    }
  }

  // Why a started job failed, in the printer's words; empty: it did not fail.
  std::string failure;
  auto failedBecause = [&](std::string why, const char* otherwise) {
    failure = why.empty() ? Tr(otherwise) : std::move(why);
  };
  if (job.aborted) {
    job.report.stopped = true;
  } else if (frameFailure < 0) {
    failedBecause(job.printer->Error(), N_("the printer took no more pages"));
  } else if (!drawn) {
    job.report.detail =
        routine == nullptr
            ? Fill(Tr(N_("page style %1$s has no page")), {std::to_string(pages.style)})
            : Fill(Tr(N_("the number of copies is %1$s")), {std::to_string(pages.copies)});
  } else if (job.printer->EndDoc() < 0) {
    failedBecause(job.printer->Error(), N_("the printer did not take the job"));
  } else {
    job.report.printed = true;
  }

  job.Release();
  if (!failure.empty()) {
    job.report.detail = failure;
    job.Tell(Fill(Tr(kJobFailed), {failure}));
  } else if (!drawn && !job.aborted) {
    job.Tell(Tr(kNothingToPrint));
  }
  job.report.result = 1;
  return 1;
}

void FillPageStyleList(Hwnd dialog, int listId, int selection, bool extended) {
  ListBoxResetContent(dialog, listId);
  for (const PageStyle& style : PageStyles()) {
    const bool listed = style.listing == StyleListing::Basic ||
                        (style.listing == StyleListing::Extended && extended);
    if (listed) ListBoxAddString(dialog, listId, Tr(style.name));
  }
  ListBoxSetCurSel(dialog, listId, selection);
}

LParam MAYANPRINTPROC(Hwnd dialog, Msg message, WParam wParam, LParam) {
  if (shownChoice == nullptr) return 0;
  PrintOptionsChoice& choice = *shownChoice;
  if (message == Msg::InitDialog) {
    CenterWindow(dialog);
    SetDlgItemInt(dialog, IdCopies, unsigned(uint16_t(choice.copies)));
    CheckRadioButton(dialog, IdColor, IdBlackAndWhite, choice.color ? IdColor : IdBlackAndWhite);
    FillPageStyleList(dialog, IdPageStyleList, choice.style, choice.extended);
    SetFocus(GetDlgItem(dialog, IdOk));
    return 0;
  }
  if (message != Msg::Command) return 0;
  switch (wParam) {
    case IdOk:
    case IdSet: {
      // Text that is not a number reads as 0 copies: nothing is printed. A
      // number of more copies than a job makes (one beyond what the field
      // reads as a number too) is refused, and the dialog stays open on it.
      bool number = false;
      const unsigned copies = GetDlgItemInt(dialog, IdCopies, &number);
      if (copies > unsigned(kMaxCopies) ||
          (!number && IsWholeNumber(GetDlgItemText(dialog, IdCopies)))) {
        ShowMessage(Tr(kTooManyCopies));
        SetFocus(GetDlgItem(dialog, IdCopies));
        EditSetSel(dialog, IdCopies, 0, 32767);
        return 1;
      }
      choice.copies = int16_t(copies);
      choice.color = IsDlgButtonChecked(dialog, IdColor);
      choice.style = int16_t(ListBoxGetCurSel(dialog, IdPageStyleList));
      EndDialog(dialog, wParam == IdOk ? 1 : 0);
      return 1;
    }
    case IdCancel:
      EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

LParam RunPrintOptionsDialog(Hwnd owner, PrintOptionsChoice& choice) {
  PrintOptionsChoice* const outer = shownChoice;
  shownChoice = &choice;
  const LParam result = DialogBox(MayanPrintOptions, owner, MAYANPRINTPROC);
  shownChoice = outer;
  return result;
}

void InitPrintDialogBlock() { PrintDialogBlock = PrintDialogState{}; }
