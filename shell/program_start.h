// SPDX-License-Identifier: GPL-3.0-or-later
// The start every program of zentrik shares (zentrik and the page, print
// and window programs it starts in its place): the file size limit made a
// write error, the command line read, and the mode run where memory that
// runs out is told (shell/memory_failure.h).
#pragma once
#include <csignal>
#include <string>
#include <utility>

#include "shell/command_line.h"
#include "shell/memory_failure.h"

// Runs run(line) for the command line of argv and returns its status;
// failureOf(line) names what memory that runs out stops (a MemoryFailure:
// "not enough memory to TASK").
// Past a file size limit (ulimit -f) a write fails with EFBIG, which the
// writers report ("File too large") keeping the old file, instead of the
// signal ending the process without a word.
template <class FailureOf, class Run>
int RunProgram(const char* program, int argc, char** argv, FailureOf&& failureOf, Run&& run) {
  std::signal(SIGXFSZ, SIG_IGN);
  CommandLine line;
  return RunTellingMemoryFailures(
      program,
      [&] {
        line = ParseCommandLine(argc, argv);
        return MemoryFailure(failureOf(std::as_const(line)));
      },
      [&] { return run(std::as_const(line)); });
}
