// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file in the user's text editor the way the desktop's own small
// programs do, one way after another until one works:
//   1. $VISUAL, the user's editor with a window, given the path;
//   2. the desktop's choice: for a file with content its handler for the
//      file (xdg-open); for an empty or new one the handler for plain text
//      (the desktop entry xdg-mime names as text/plain's default), as
//      nothing can tell an empty file's type and xdg-open finds no handler;
//   3. $EDITOR, most often a terminal editor, in the desktop's terminal
//      emulator (x-terminal-emulator -e, else xterm -e), as a window
//      program has no terminal of its own.
// A way has worked when its program ends with status 0, or still runs
// kEditorSettleMs after it started (the editor itself, or a terminal
// holding it). A variable's value is split at blanks into a program and its
// own arguments (no quoting, no shell); the path is always one argument.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/launch/launcher.h"

using Command = std::vector<std::string>;

// How long a started program must run, without a status, to count as open.
constexpr uint32_t kEditorSettleMs = 3000;

// The words of a desktop entry's Exec value (the file's escapes such as \s
// already undone) split as the entry format quotes them, with the field
// codes for files (%f %F %u %U) replaced by path as one argument, %c by
// name, %% by "%", and the others dropped; path is added at the end when no
// field code took it. nullopt for a value the format does not allow (an
// open quote).
std::optional<Command> ExecCommand(const std::string& exec, const std::string& path,
                                   const std::string& name);
// The command of a desktop entry's text for path: its Exec (ExecCommand),
// inside the terminal emulator when Terminal is true. nullopt for an entry
// without Exec, or Hidden.
std::optional<Command> DesktopEntryCommand(const std::string& entryText, const std::string& path);
// The file of a desktop entry id in $XDG_DATA_HOME/applications (default
// ~/.local/share) and then each folder of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share); a "-" of the id may stand for a subfolder.
// nullopt when no folder holds it.
std::optional<std::string> FindDesktopEntry(const std::string& id);

// The desktop's terminal emulators, in the order tried, as the prefix of a
// command run in a new terminal window.
std::vector<Command> TerminalPrefixes();

// One attempt at opening path, from the first way on.
class TextEditorOpening {
 public:
  enum class State { Waiting, Opened, Failed };
  // Starts the first way that can be started, at tick now. empty: the file
  // has no content (step 2 takes the plain-text handler).
  TextEditorOpening(ProgramLauncher& launcher, std::string path, bool empty, uint32_t now);
  // Looks at the running way at tick now: done (Opened) when it ended with
  // status 0 or has run kEditorSettleMs; the next way when it failed; Failed
  // when no way is left.
  State Poll(uint32_t now);
  // When Failed: a sentence naming each way tried and how it ended.
  const std::string& Failure() const { return failure_; }
  // Every command started, in order.
  const std::vector<Command>& Tried() const { return tried_; }

 private:
  void StartNext(uint32_t now);
  std::vector<Command> CommandsOfStep(int step);

  ProgramLauncher& launcher_;
  std::string path_;
  bool empty_;
  int step_ = 0;                  // the next way's number (0..2)
  std::vector<Command> pending_;  // the current way's commands not yet started
  int running_ = 0;               // the launcher's id of the running command
  uint32_t started_ = 0;
  State state_ = State::Waiting;
  std::vector<std::string> notes_;  // how each command ended
  std::vector<Command> tried_;
  std::string failure_;
};
