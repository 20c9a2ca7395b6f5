// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program, as the desktop starts an editor for a file: the
// program itself, without a shell in between, and without waiting for it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  // Runs argv to its end, at most timeoutMs, and returns what it wrote on
  // standard output (at most 64 KiB); nullopt when it could not be started,
  // failed (a status other than 0) or ran out of time (it is killed).
  virtual std::optional<std::string> Output(const std::vector<std::string>& argv,
                                            int timeoutMs) = 0;
};

// The system's launcher (platform/launch/spawn_launcher.cpp).
std::unique_ptr<ProgramLauncher> CreateSystemLauncher();

// The launcher the program starts other programs with (nullptr: none, and
// nothing can be started). The caller keeps ownership; returns the one
// replaced.
ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher);
ProgramLauncher* CurrentProgramLauncher();
