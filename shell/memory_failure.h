// SPDX-License-Identifier: GPL-3.0-or-later
// Memory that runs out, told as every other failure is: one message and
// exit status 1.
#pragma once
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <system_error>

// Runs body, the whole of a program's mode, and returns its status. An
// allocation that fails in it, or a thread that cannot start for want of
// memory, ends it instead with "PROGRAM: not enough memory to TASK" on
// standard error and status 1, once unwinding has discarded the output
// files (the old ones stay) and cancelled a print job. task is made before
// the body runs, so that telling needs no memory.
inline int RunTellingMemoryFailures(const char* program, const std::string& task,
                                    const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::resource_unavailable_try_again &&
        e.code() != std::errc::not_enough_memory)
      throw;
  }
  std::fprintf(stderr, "%s: not enough memory to %s\n", program, task.c_str());
  return 1;
}
