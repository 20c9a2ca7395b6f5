// SPDX-License-Identifier: GPL-3.0-or-later
// What the printer service needs of the window system while a window runs:
// the system print dialog, and the window system's events handled while the
// service waits on the print server. The window backend installs its own
// when it starts (the Qt one: platform/qt/window/print_dialog.h); the tests
// install a scripted one (headless_print_dialog.h). Without a window there
// is none, and no dialog opens.
#pragma once
#include <string>

#include "platform/dc/gdi.h"

// What the dialog opens on.
struct PrintDialogRequest {
  std::string destination;  // the destination chosen last; empty: the dialog's own default
  PageOrientation orientation = PageOrientation::Portrait;
  int copies = 1;
};

// What the user chose. The paper is the sheet as it is fed, portrait, in
// hundredths of a millimetre (the unit of CUPS's media sizes); 0 x 0 when
// the dialog names none (the destination's default then).
struct PrintDialogChoice {
  std::string destination;  // a CUPS destination, "name" or "name/instance"
  std::string file;         // or, when not empty, a PDF file to write instead
  int paperWidth = 0, paperLength = 0;
  PageOrientation orientation = PageOrientation::Portrait;
  bool color = true;        // colour, else monochrome
  int copies = 1;           // as chosen; the program prints its own copies
};

// What became of a dialog: a choice, its user's Cancel, or no dialog.
enum class PrintDialogAnswer { Chosen, Cancelled, NotShown };

class PrintDialog {
 public:
  virtual ~PrintDialog() = default;
  // Shows the dialog modally over the program's windows. Chosen fills
  // choice; Cancelled (the user closed it without a choice) and NotShown
  // (no dialog can be shown here) say why in words.
  virtual PrintDialogAnswer Show(const PrintDialogRequest& request, PrintDialogChoice& choice,
                                 std::string& why) = 0;
  // Handles the window system's pending events for up to ms milliseconds,
  // so that the windows paint and take input (which reaches the program's
  // queue, as always) while the caller waits; nothing when called from
  // another thread than the windows'.
  virtual void HandleWindowEvents(int ms) = 0;
};

// Installs the dialog the printer service uses (nullptr: none) and returns
// the one it replaces. The caller keeps ownership.
PrintDialog* SetPrintDialog(PrintDialog* dialog);
PrintDialog* CurrentPrintDialog();
