// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/printer_options.h"

// Turns settings into printer service options; a ServerTimeout of 5 becomes 5000 milliseconds.
CupsPrinterOptions PrinterOptionsOf(const Settings& settings, bool dialog) {
  CupsPrinterOptions options;
  options.dialog = dialog;
  options.answerMs = settings.ServerTimeout * 1000;
  return options;
}
