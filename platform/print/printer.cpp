// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/print/printer.h"

namespace {

// The one service the program prints through; set by the program's start or
// a test.
PrinterService* installedService = nullptr;

}  // namespace

PrinterService* SetPrinterService(PrinterService* service) {
  PrinterService* previous = installedService;
  installedService = service;
  return previous;
}

PrinterService* CurrentPrinterService() { return installedService; }
