// Starting another program, as the desktop starts an editor for a file: the
// program itself, without a shell in between, and without waiting for it.
#pragma once
#include <memory>
#include <string>
#include <vector>

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts argv[0] (looked up on PATH when it holds no "/") with argv as its
  // whole argument list; nothing in argv is interpreted. false when argv is
  // empty or the program could not be started (not found, not executable).
  virtual bool Launch(const std::vector<std::string>& argv) = 0;
};

// The system's launcher (platform/launch/spawn_launcher.cpp).
std::unique_ptr<ProgramLauncher> CreateSystemLauncher();

// The commands that open path in the user's text editor, in the order tried:
// $VISUAL, the desktop's handler for the file (xdg-open), $EDITOR. A
// variable's value is split at blanks into a program and its own arguments
// (no quoting, no shell); path is added as one more, single argument. Empty
// variables are left out.
std::vector<std::vector<std::string>> TextEditorCommands(const std::string& path);
// Starts the first of TextEditorCommands(path) that can be started; false
// when none could.
bool LaunchTextEditor(ProgramLauncher& launcher, const std::string& path);
