// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/print/print_dialog.h"

namespace {

// Set by the window backend or a test.
PrintDialog* installedDialog = nullptr;

}  // namespace

PrintDialog* SetPrintDialog(PrintDialog* dialog) {
  PrintDialog* previous = installedDialog;
  installedDialog = dialog;
  return previous;
}

PrintDialog* CurrentPrintDialog() { return installedDialog; }
