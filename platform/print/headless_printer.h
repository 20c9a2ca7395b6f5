// SPDX-License-Identifier: GPL-3.0-or-later
// The headless printer service, for tests: destinations are names the test
// lists, pages are drawn into recording contexts, and every escape is
// recorded in one event list, in order.
//
// Implements: the default entry, opening a listed destination, the print
// dialog answered by the test (a destination, or cancel), the job escapes
// with the abort procedure run at each NEWFRAME, failures on request (at
// STARTDOC, at a given page's NEWFRAME, at ENDDOC).
// Does not implement: pixels, paper sizes other than the one page size set,
// a server.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "platform/print/printer.h"
#include "platform/dc/recording.h"

// What became of one opened context.
struct HeadlessJob {
  std::string destination;
  std::string name;                           // STARTDOC's job name
  std::vector<std::vector<Primitive>> pages;  // every page ended by NEWFRAME
  bool started = false;                       // STARTDOC succeeded
  bool printed = false;                       // ENDDOC succeeded: the destination has the job
  bool abandoned = false;                     // destroyed after STARTDOC without ENDDOC
  bool closed = false;                        // the context was destroyed
  PageOrientation orientation = PageOrientation::Portrait;  // the pages' orientation
};

class HeadlessPrinterService : public PrinterService {
 public:
  HeadlessPrinterService();
  ~HeadlessPrinterService() override;

  // --- the test's side ---
  std::string defaultEntry;                 // DefaultPrinterEntry's answer
  std::vector<std::string> destinations;    // the names CreatePrinterDC opens
  std::string dialogChoice;                 // the dialog picks this; empty: the user cancels
  int pageWidth = 2550, pageHeight = 3300;  // the portrait printable area, device units
  // The one orientation the destinations allow; none: any. A dialog's
  // context keeps the orientation the dialog opened on (its user's choice).
  std::optional<PageOrientation> forcedOrientation;
  int failStartDoc = 0;                     // non-zero: STARTDOC returns it
  int failNewFrameAt = 0;                   // that page's NEWFRAME (1-based) fails with SpError
  int failEndDoc = 0;                       // non-zero: ENDDOC returns it
  // Runs at each NEWFRAME (page number from 1) before the abort procedure.
  std::function<void(int page)> onNewFrame;
  // "OPEN name", "DIALOG", "SETABORTPROC", "STARTDOC name", "NEWFRAME",
  // "ENDDOC", "ABANDON", "CLOSE", in order, for every context.
  std::vector<std::string> events;
  std::vector<std::shared_ptr<HeadlessJob>> jobs;  // one per opened context
  int dialogs = 0;
  int openContexts = 0;  // contexts alive now

  // --- PrinterService ---
  std::string DefaultPrinterEntry() override;
  std::unique_ptr<PrinterDc> CreatePrinterDC(const char* driver, const char* device,
                                             const char* port) override;
  std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) override;
  std::string LastError() const override { return error_; }

 private:
  std::unique_ptr<PrinterDc> Open(const std::string& destination,
                                  std::optional<PageOrientation> fixed);
  std::string error_;
};

// Installs a headless printer service for the lifetime of the object and
// restores the previous one after.
class ScopedHeadlessPrinters {
 public:
  ScopedHeadlessPrinters() : previous_(SetPrinterService(&service)) {}
  ~ScopedHeadlessPrinters() { SetPrinterService(previous_); }
  HeadlessPrinterService service;

 private:
  PrinterService* previous_;
};
