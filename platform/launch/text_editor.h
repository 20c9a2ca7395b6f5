// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file in the user's text editor the way the desktop's own small
// programs do, one way after another until one works:
//   1. $VISUAL, the user's editor with a window, given the path;
//   2. the desktop's application for plain text, started by the desktop's
//      own launcher (ProgramLauncher::StartDefaultHandler), for an empty
//      file as for a full one: the file is plain text whatever it holds;
//   3. $EDITOR, most often a terminal editor, in the desktop's terminal
//      emulator (x-terminal-emulator -e, else xterm -e), as a window
//      program has no terminal of its own.
// A way has worked when its program ends with status 0, or still runs
// kEditorSettleMs after it started (the editor itself, or a terminal
// holding it), or the desktop took it over (D-Bus activation). A
// variable's value is split at blanks into a program and its own arguments
// (no quoting, no shell); the path is always one argument.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/launch/launcher.h"

using Command = std::vector<std::string>;

// How long a started program must run, without a status, to count as open.
constexpr uint32_t kEditorSettleMs = 3000;

// The desktop's terminal emulators, in the order tried, as the prefix of a
// command run in a new terminal window.
std::vector<Command> TerminalPrefixes();

// One attempt at opening path, from the first way on.
class TextEditorOpening {
 public:
  enum class State { Waiting, Opened, Failed };
  // Starts the first way that can be started, at tick now.
  TextEditorOpening(ProgramLauncher& launcher, std::string path, uint32_t now);
  // Looks at the running way at tick now: done (Opened) when it ended with
  // status 0 or has run kEditorSettleMs; the next way when it failed; Failed
  // when no way is left.
  State Poll(uint32_t now);
  // When Failed: one sentence naming each way tried, once, and how it
  // ended, then what would help (the program to install, the variable to
  // set); translated, code page 1252.
  const std::string& Failure() const { return failure_; }
  // Every command started, in order; the desktop's application as {its
  // name, path}.
  const std::vector<Command>& Tried() const { return tried_; }

  // How one way ended, for the message.
  struct Note {
    enum class Way { Visual, Handler, Editor } way;
    enum class End { Missing, Status, NoHandler, NoTerminal, Failed } end;
    std::string program;  // the variable's program, or the application's name
    std::string detail;   // the status, or the desktop's reason
  };

 private:
  void StartNext(uint32_t now);
  void TryWay(int way);
  void Fail();

  ProgramLauncher& launcher_;
  std::string path_;
  int next_ = 0;                  // the next way's number (0..3)
  int running_ = 0;               // the launcher's id of the running command
  Note runningNote_{};            // what to say when the running command fails
  uint32_t started_ = 0;
  State state_ = State::Waiting;
  bool anyVariable_ = false;      // VISUAL or EDITOR names a program
  std::vector<Note> notes_;       // how each way tried ended
  std::vector<Command> tried_;
  std::string failure_;
};
