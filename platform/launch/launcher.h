// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program, as the desktop starts an editor for a file: the
// program itself, without a shell in between, and without waiting for it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What starting the desktop's handler for a type of file came to.
struct HandlerStart {
  enum class Result {
    Started,     // running as id (watch it with Status)
    Handed,      // handed to the desktop (D-Bus activation): nothing to watch
    NoHandler,   // the desktop names no application for the type
    NoTerminal,  // the application runs in a terminal, and none was found
    Failed,      // the application could not be started
  };
  Result result = Result::NoHandler;
  int id = 0;          // when Started: the program's id (above 0)
  std::string name;    // the application's name, as the desktop shows it
  std::string reason;  // when Failed: why, in code page 1252
};

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts argv[0] (looked up on PATH when it holds no "/") with argv as its
  // whole argument list; nothing in argv is interpreted. The started
  // program's id (above 0), or 0 when argv is empty or the program could not
  // be started (not found, not executable).
  virtual int Launch(const std::vector<std::string>& argv) = 0;
  // The program started as id: nullopt while it runs, then its status: the
  // exit code 0..255, or 128 + the signal that ended it. An unknown id
  // reads as 127.
  virtual std::optional<int> Status(int id) = 0;
  // Starts the desktop's default application for files of contentType (a
  // MIME type) on the file path, as the desktop's own launcher does: its
  // entry's command line with the file as one argument, in a terminal when
  // the entry asks for one; no shell sees the path.
  virtual HandlerStart StartDefaultHandler(const std::string& contentType,
                                           const std::string& path) = 0;
};

// The system's launcher (platform/launch/spawn_launcher.h), which knows no
// desktop application: StartDefaultHandler finds none.
std::unique_ptr<ProgramLauncher> CreateSystemLauncher();
// The system's launcher with the desktop's applications, started through
// GIO (platform/gio/, which the window program links).
std::unique_ptr<ProgramLauncher> CreateDesktopLauncher();

// The launcher the program starts other programs with (nullptr: none, and
// nothing can be started). The caller keeps ownership; returns the one
// replaced.
ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher);
ProgramLauncher* CurrentProgramLauncher();
