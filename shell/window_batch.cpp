// Placeholder until the list-file batch arrives: no batch is ever pending.
#include "shell/window_batch.h"

bool ListBatchPending() { return false; }
void FeedListBatch() {}
void LoadListFileKey() {}
void EditListFileKey() {}
