// SPDX-License-Identifier: GPL-3.0-or-later
// The printer service's options as the settings give them, for the print
// jobs of the window and of the command line alike.
#pragma once
#include "platform/print/printer.h"
#include "shell/app_settings.h"

// The printer service's options from the settings; dialog: whether it may
// open the system print dialog.
CupsPrinterOptions PrinterOptionsOf(const Settings& settings, bool dialog);
