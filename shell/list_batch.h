// SPDX-License-Identifier: GPL-3.0-or-later
// The list-file batch. Ctrl+Delete loads the list file; from then on the
// idle tick hands one line per tick to ProcessListLine until the file is used
// up. A "+" line adds a planner note for its date; any other non-empty line
// sets CurrentDate and prints its day in the settings' PrintPageStyle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/oracle.h"

// A list file is read whole; a longer one is refused with a message.
constexpr std::size_t MaxListFileBytes = 16u << 20;  // 16 MiB

// What the batch has done since the last load.
struct ListBatchCounts {
  int lines = 0;         // lines handled, empty ones included
  int notes = 0;         // "+" lines
  int notesIgnored = 0;  // "+" lines beyond the note table's 100
  int jobs = 0;          // print jobs asked for: the date lines handled
  int failures = 0;      // jobs that failed
  int printed = 0;       // jobs that printed
  int dates = 0;         // the list's date lines, handled or not
  bool cancelled = false;  // its user cancelled a job: the batch ended there
};

// What the batch asks of the program around it. Missing members do nothing
// (a missing print job counts as a failed one).
struct ListBatchHooks {
  // Prints day (the program's, just rebuilt) in page style, as one job.
  // false when the job failed; it has reported itself.
  std::function<bool(const Day& day, int16_t style)> startPrintJob;
  // The list file is missing: the platform's default beep.
  std::function<void()> beep;
  // The list file exists but cannot be used: why, in a sentence for the user.
  std::function<void(const std::string& message)> report;
  // Asked after a job that failed: whether its user cancelled it before it
  // began (the print dialog's Cancel). The batch then ends at that line.
  std::function<bool()> jobCancelled;
  // The batch has ended at a cancelled job; counts say what it printed.
  std::function<void(const ListBatchCounts& counts)> cancelled;
};
// Replaces the hooks; the window and the --list command each set theirs.
void SetListBatchHooks(ListBatchHooks hooks);

struct ListBatchStatus {
  bool pending = false;     // a batch has lines left
  int32_t position = 0;     // offset of the next line, in [0, length]
  int32_t length = 0;       // bytes of the list as read (after conversion); 0 when none pending
  ListBatchCounts counts;
};
ListBatchStatus GetListBatchStatus();

// $XDG_CONFIG_HOME/zentrik/zentrik.lst (~/.config/zentrik/zentrik.lst), beside
// the settings; empty when there is no home.
std::string ListFilePath();

// How a list file reads. Ok: bytes hold the list as the program's code page
// 1252 text (well-formed UTF-8 converted, a byte-order mark dropped; anything
// else taken byte for byte). CannotOpen: it exists but cannot be opened or is
// not a regular file (a directory, a FIFO: refused without waiting on it).
// Failed: it could not be read whole (longer than MaxListFileBytes, a read
// error, no memory). error says why, for the user; empty for Missing.
enum class ListFileRead { Ok, Missing, CannotOpen, Failed };
ListFileRead ReadListFile(const std::string& path, std::string& bytes, std::string& error);

// Forgets every planner note, then loads the list file (default:
// ListFilePath()) and starts a batch at its first line. A missing file beeps
// and a file that cannot be opened (not a regular file, no permission) is
// reported; both leave a pending batch as it was. Otherwise a pending batch
// is abandoned first. Returns 1, or 0 when the file could not be read whole
// (too long, a read error, no memory): then no batch is pending.
int LoadListFile();
int LoadListFile(const std::string& path);

// Handles the next line of the pending batch, if any; the batch ends in the
// tick that handles its last line, or in the one whose job its user
// cancelled (jobCancelled), which the cancelled hook then tells; the notes
// read until then stay. Does nothing while a print job it started is
// running (a job that pumps events may call back here). Returns 1.
int ProcessListLine();

// Drops a pending batch without handling its lines; the notes stay.
void AbandonListBatch();
