// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted print dialog, for tests: it answers with the choice the test
// set, or cancels, and records what it was opened on.
//
// Implements: Show with a set answer, HandleWindowEvents counted.
// Does not implement: a window.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/print/print_dialog.h"

class ScriptedPrintDialog : public PrintDialog {
 public:
  std::optional<PrintDialogChoice> answer;  // none: the user cancels
  std::vector<PrintDialogRequest> shown;    // every request, in order
  int eventCalls = 0;

  PrintDialogAnswer Show(const PrintDialogRequest& request, PrintDialogChoice& choice,
                         std::string& why) override {
    shown.push_back(request);
    if (!answer) {
      why = "the print dialog was cancelled";
      return PrintDialogAnswer::Cancelled;
    }
    choice = *answer;
    return PrintDialogAnswer::Chosen;
  }
  void HandleWindowEvents(int) override { ++eventCalls; }
};

// Installs a scripted dialog for the lifetime of the object and restores
// the previous one after.
class ScopedScriptedPrintDialog {
 public:
  ScopedScriptedPrintDialog() : previous_(SetPrintDialog(&dialog)) {}
  ~ScopedScriptedPrintDialog() { SetPrintDialog(previous_); }
  ScriptedPrintDialog dialog;

 private:
  PrintDialog* previous_;
};
