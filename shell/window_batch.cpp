// The main window's side of the list-file batch: its hooks are the print
// job, the platform's beep and the message box.
#include "shell/window_batch.h"

#include <cctype>
#include <string>

#include "platform/window/window.h"
#include "print/print_job.h"
#include "shell/list_batch.h"
#include "shell/list_editor.h"

namespace {

// A message of the batch as a sentence of the message box.
std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
  return text + ".";
}

}  // namespace

ListBatchHooks WindowListBatchHooks() {
  ListBatchHooks hooks;
  // The job reports its own failures; the batch goes on with the next line.
  hooks.startPrintJob = [](int16_t style) {
    return StartPrintJob(style) != 0 && LastPrintJob().printed;
  };
  hooks.beep = [] { MessageBeep(); };
  hooks.report = [](const std::string& message) { ShowMessage(Sentence(message)); };
  return hooks;
}

bool ListBatchPending() { return GetListBatchStatus().pending; }

void FeedListBatch() { ProcessListLine(); }

void LoadListFileKey() {
  SetListBatchHooks(WindowListBatchHooks());
  LoadListFile();
}

void EditListFileKey() {
  const std::string path = ListFilePath();
  std::string error;
  if (!EnsureListFile(path, error)) {
    ShowMessage(Sentence(error));
    return;
  }
  if (!OpenInTextEditor(path))
    ShowMessage("No editor could be started for " + path +
                ". Set VISUAL or EDITOR to an editor's command.");
}
