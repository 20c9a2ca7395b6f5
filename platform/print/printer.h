// SPDX-License-Identifier: GPL-3.0-or-later
// Printers: the system's print destinations, a printer device context with
// the job escapes (SETABORTPROC, STARTDOC, NEWFRAME, ENDDOC), and the
// system print dialog. Every call goes to the printer service in use
// (PrinterService): the CUPS one for the real program
// (platform/cups/cups_printer.cpp), the headless one
// (platform/print/headless_printer.h) for tests.
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "platform/dc/gdi.h"

class PrinterDc;

// The job's abort procedure: called while the job is spooled (at the end of
// every page and while the document is handed over); returns non-zero to go
// on, 0 to stop the job. The arguments say which context and why (0); the
// program's procedure ignores both.
using AbortProc = int (*)(PrinterDc* dc, int code);

// Results of the escapes: positive success, negative failure.
enum : int {
  SpError = -1,      // general failure (the printer or the server went away)
  SpAppAbort = -2,   // the abort procedure stopped the job
  SpUserAbort = -3,  // the job was cancelled at its destination
  SpOutOfDisk = -4,  // no room to spool the document
};

// An open printer device context. Pages are drawn into Page() between
// StartDoc and EndDoc, each one ended by NewFrame. Destroying a context
// whose document was started but not ended abandons the job: nothing of it
// is printed.
class PrinterDc {
 public:
  virtual ~PrinterDc() = default;

  // SETABORTPROC. Returns 1.
  virtual int SetAbortProc(AbortProc procedure) = 0;
  // Before StartDoc: turns the pages to wanted, unless their orientation was
  // chosen in the print dialog or the destination allows only one; the
  // page's size turns with it. Returns the orientation the pages have, the
  // one the job then asks its destination for.
  virtual PageOrientation RequestOrientation(PageOrientation wanted) = 0;
  // STARTDOC: starts the job named name at the destination. > 0 on success.
  virtual int StartDoc(const std::string& name) = 0;
  // The drawing context of the page in progress (a new page begins at the
  // first call after StartDoc or NewFrame). Its device (0, 0) is the
  // top-left corner of the printable area and its DeviceWidth and
  // DeviceHeight are that area's size, within signed 16-bit units. Valid
  // until the next NewFrame, EndDoc or the context's end. Before StartDoc
  // it measures like a page and draws nowhere.
  virtual Dc& Page() = 0;
  // NEWFRAME: ends the page in progress and runs the abort procedure.
  // Negative when the job has failed or was stopped.
  virtual int NewFrame() = 0;
  // ENDDOC: hands the finished document to the destination. > 0 once the
  // destination has the whole job.
  virtual int EndDoc() = 0;

  // The destination's name ("Office", or the file a dialog chose).
  virtual std::string Destination() const = 0;
  // What made the last escape fail, in words; empty when none did.
  virtual std::string Error() const = 0;
};

// The state the system print dialog keeps from one dialog to the next.
struct PrintDialogState {
  bool returnDc = true;         // the dialog hands back an open context
  int copies = 1;               // offered; the program prints its own copies
  std::string lastDestination;  // chosen in the last successful dialog
  // The orientation the dialog opens on (the job's style's); the user's
  // choice in it stands for the job.
  PageOrientation orientation = PageOrientation::Portrait;
  // The last dialog was closed by its user without a choice (set by every
  // PrintDialog: false when it chose, or no dialog could be shown).
  bool cancelled = false;
};

class PrinterService {
 public:
  virtual ~PrinterService() = default;

  // The default destination as a profile entry "device,driver,port": its
  // name, "CUPS" and its device address ("Office,CUPS,ipp://host/queue");
  // empty when there is no default destination (or no server).
  virtual std::string DefaultPrinterEntry() = 0;
  // Opens the destination device (driver and port are what the entry gave;
  // a missing driver opens nothing). nullptr when it cannot be opened.
  virtual std::unique_ptr<PrinterDc> CreatePrinterDC(const char* driver, const char* device,
                                                     const char* port) = 0;
  // The system print dialog (platform/print/print_dialog.h): the user picks
  // a destination (or a PDF file), its paper, orientation and colour.
  // nullptr when the user cancelled (state.cancelled then) or no dialog can
  // be shown.
  virtual std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) = 0;
  // Why the last call found or opened nothing, in words (for a command
  // line's error); empty when there is nothing to say.
  virtual std::string LastError() const = 0;
};

// Installs the service the program's printing goes to (nullptr: none) and
// returns the one it replaces. The caller keeps ownership.
PrinterService* SetPrinterService(PrinterService* service);
PrinterService* CurrentPrinterService();

// Another service with the destination name as its default, so that a job
// opens a printer chosen by name exactly as it opens the default one; all
// else is the other service's. The other service must outlive this one.
class NamedPrinterService : public PrinterService {
 public:
  NamedPrinterService(PrinterService& inner, std::string name)
      : inner_(inner), name_(std::move(name)) {}
  // "NAME,CUPS," : a device name and driver, no port.
  std::string DefaultPrinterEntry() override { return name_ + ",CUPS,"; }
  std::unique_ptr<PrinterDc> CreatePrinterDC(const char* driver, const char* device,
                                             const char* port) override {
    return inner_.CreatePrinterDC(driver, device, port);
  }
  std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) override {
    return inner_.PrintDialog(state);
  }
  std::string LastError() const override { return inner_.LastError(); }

 private:
  PrinterService& inner_;
  std::string name_;
};

struct CupsPrinterOptions {
  bool dialog = true;  // whether PrintDialog may open the installed dialog
  int dpi = 300;       // device units per inch; lowered when a page would
                       // leave signed 16-bit units
  // How long the server may stay silent in any one wait before its request
  // fails ("the print server does not answer"), milliseconds, at least 1.
  int answerMs = 5000;
};
// The service over the CUPS server (CUPS_SERVER, the user's lpoptions),
// drawing its documents with cairo (platform/cups/, which the window and
// print programs link).
std::unique_ptr<PrinterService> CreateCupsPrinterService(const CupsPrinterOptions& options);
