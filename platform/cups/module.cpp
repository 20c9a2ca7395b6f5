// SPDX-License-Identifier: GPL-3.0-or-later
// The print module's one export (platform/modules/backend_modules.h).
#include "platform/modules/backend_modules.h"
#include "platform/print/printer.h"

// cups_printer.cpp: the CUPS side of CreateCupsPrinterService.
std::unique_ptr<PrinterService> CupsCreatePrinterService(const CupsPrinterOptions& options);

extern "C" __attribute__((visibility("default"))) const PrintModule* ZentrikPrintModule() {
  static const PrintModule table{ZENTRIK_VERSION, CupsCreatePrinterService};
  return &table;
}
