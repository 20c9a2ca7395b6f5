// Where the main window meets the list-file batch: the idle tick feeds it,
// Ctrl+Delete loads the list file and Shift+Delete opens it in an editor.
#pragma once

// A batch has lines left to hand out (the idle tick must keep running).
bool ListBatchPending();
// Hands the batch its next line (ProcessListLine).
void FeedListBatch();
// Ctrl+Delete: loads the list file (a missing one beeps).
void LoadListFileKey();
// Shift+Delete: opens the list file in the user's text editor.
void EditListFileKey();
