// Where the main window meets the list-file batch: the idle tick feeds it,
// Ctrl+Delete loads the list file and Shift+Delete opens it in an editor.
#pragma once
#include "shell/list_batch.h"

// The hooks of a batch the window runs: StartPrintJob, MessageBeep and
// ShowMessage.
ListBatchHooks WindowListBatchHooks();

// A batch has lines left to hand out (the idle tick must keep running).
bool ListBatchPending();
// Hands the batch its next line (ProcessListLine).
void FeedListBatch();
// Ctrl+Delete: loads the list file with the window's hooks (a missing one
// beeps).
void LoadListFileKey();
// Shift+Delete: creates the list file and its folder when missing, then
// opens it in the user's text editor; a failure is told with ShowMessage.
void EditListFileKey();
