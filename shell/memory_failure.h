// SPDX-License-Identifier: GPL-3.0-or-later
// Memory that runs out, told as every other failure is: one message and
// exit status 1.
#pragma once
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

// Runs a program's mode and returns its status: taskOf() names the task
// (and may read the command line first), then body() does it. An
// allocation that fails in either, or a thread that cannot start for want
// of memory, ends the mode instead with "PROGRAM: not enough memory to
// TASK" on standard error and status 1 (without " to TASK" when naming it
// failed), once unwinding has discarded the output files (the old ones
// stay) and cancelled a print job. Both are called here, inside the
// handler: nothing of the program allocates before it.
template <class TaskOf, class Body>
int RunTellingMemoryFailures(const char* program, TaskOf&& taskOf, Body&& body) {
  std::string task;
  try {
    task = taskOf();
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::resource_unavailable_try_again &&
        e.code() != std::errc::not_enough_memory)
      throw;
  }
  std::fprintf(stderr, "%s: not enough memory%s%s\n", program, task.empty() ? "" : " to ",
               task.c_str());
  return 1;
}
