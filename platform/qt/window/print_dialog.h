// SPDX-License-Identifier: GPL-3.0-or-later
// The system print dialog of the Qt window backend (platform/print/
// print_dialog.h), installed by the backend when it starts.
#pragma once

// Installs Qt's print dialog as the platform's (SetPrintDialog). It serves
// while the backend's QApplication runs and shows nothing after.
void InstallQtPrintDialog();
