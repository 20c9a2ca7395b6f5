// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the list-file batch: its hooks are the print
// job, the platform's beep and the message box.
#include "shell/window_batch.h"

#include <memory>
#include <string>

#include "platform/i18n/messages.h"
#include "platform/window/window.h"
#include "print/print_job.h"
#include "shell/list_batch.h"
#include "shell/list_editor.h"
#include "shell/paint_state.h"

ListBatchHooks WindowListBatchHooks() {
  ListBatchHooks hooks;
  // The job reports its own failures; the batch goes on with the next line.
  hooks.startPrintJob = [](const Day& day, int16_t style) {
    PrintRequest request = ProgramPrintRequest(day, style);
    request.callerTellsCancel = true;  // the batch's end says it, once
    return StartPrintJob(request) != 0 && LastPrintJob().printed;
  };
  hooks.beep = [] { MessageBeep(); };
  hooks.report = [](const std::string& message) { ShowMessage(AsSentence(message)); };
  // The print dialog's Cancel (no printer opened): the user wants no more of
  // the list, not one dialog a line.
  hooks.jobCancelled = [] { return LastPrintJob().cancelled; };
  hooks.cancelled = [](const ListBatchCounts& counts) {
    ShowMessage(ListCancelledMessage(counts.printed, counts.dates));
  };
  return hooks;
}

std::string ListCancelledMessage(int printed, int dates) {
  return Fill(TrPlural("Printing the list file was cancelled: %1$s of %2$s date printed.",
                       "Printing the list file was cancelled: %1$s of %2$s dates printed.",
                       static_cast<unsigned long>(dates)),
              {std::to_string(printed), std::to_string(dates)});
}

bool ListBatchPending() { return GetListBatchStatus().pending; }

void FeedListBatch() { ProcessListLine(); }

void LoadListFileKey() {
  SetListBatchHooks(WindowListBatchHooks());
  LoadListFile();
}

namespace {
// The opening Shift+Delete started, until it has worked or failed.
std::unique_ptr<TextEditorOpening> editorOpening;
}  // namespace

void EditListFileKey() {
  const std::string path = ListFilePath();
  ProgramLauncher* launcher = CurrentProgramLauncher();
  if (launcher == nullptr) {
    ShowMessage(Fill(Tr(N_("No editor can be started for %1$s.")), {path}));
    return;
  }
  std::string error;
  std::unique_ptr<TextEditorOpening> opening =
      OpenListFileInEditor(*launcher, path, GetTickCount(), error);
  if (!opening) {
    ShowMessage(AsSentence(error));
    return;
  }
  editorOpening = std::move(opening);
  WatchEditorOpening();
}

bool EditorOpeningPending() { return editorOpening != nullptr; }

void WatchEditorOpening() {
  if (!editorOpening) return;
  switch (editorOpening->Poll(GetTickCount())) {
    case TextEditorOpening::State::Waiting:
      return;
    case TextEditorOpening::State::Opened:
      editorOpening.reset();
      return;
    case TextEditorOpening::State::Failed: {
      const std::string failure = editorOpening->Failure();
      editorOpening.reset();
      ShowMessage(failure);
      return;
    }
  }
}
