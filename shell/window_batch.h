// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window meets the list-file batch: the idle tick feeds it,
// Ctrl+Delete loads the list file and Shift+Delete opens it in an editor.
#pragma once
#include <string>

#include "shell/list_batch.h"

// The hooks of a batch the window runs: StartPrintJob, MessageBeep and
// ShowMessage; a print dialog cancelled ends the batch with one message,
// ListCancelledMessage.
ListBatchHooks WindowListBatchHooks();
// What the window says when a batch ends at a cancelled print dialog:
// printed of the list's dates printed, in the user's language.
std::string ListCancelledMessage(int printed, int dates);

// A batch has lines left to hand out (the idle tick must keep running).
bool ListBatchPending();
// Hands the batch its next line (ProcessListLine).
void FeedListBatch();
// Ctrl+Delete: loads the list file with the window's hooks (a missing one
// beeps).
void LoadListFileKey();
// Shift+Delete: creates the list file and its folder when missing, then
// starts opening it in the user's text editor with the installed program
// launcher; a failure is told with ShowMessage.
void EditListFileKey();
// An opening started by Shift+Delete waits for its program's status (the
// loop must come back within kEditorPollMs).
bool EditorOpeningPending();
constexpr int kEditorPollMs = 50;
// Looks at the pending opening: when every way failed, ShowMessage tells
// what was tried.
void WatchEditorOpening();
