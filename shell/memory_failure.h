// SPDX-License-Identifier: GPL-3.0-or-later
// Memory that runs out, told as every other failure is: one message and
// exit status 1.
#pragma once
#include <new>
#include <string>
#include <system_error>

#include "platform/i18n/messages.h"

// What a mode says when memory runs out in it: a message (N_, "not enough
// memory to write \"%1$s\""), translated when it is said, and its part.
struct MemoryFailure {
  const char* message = N_("not enough memory");
  std::string part;
};

// Runs a program's mode and returns its status: failureOf() names what
// memory that runs out stops (it may read the command line first), then
// body() does it. An allocation that fails in either, or a thread that
// cannot start for want of memory, ends the mode instead with "PROGRAM:
// MESSAGE" on standard error in the user's language and status 1 ("not
// enough memory" alone when naming it failed), once unwinding has
// discarded the output files (the old ones stay) and cancelled a print
// job. Both are called here, inside the handler, and the handler makes no
// object (TellOutOfMemory).
template <class FailureOf, class Body>
int RunTellingMemoryFailures(const char* program, FailureOf&& failureOf, Body&& body) {
  MemoryFailure failure;
  try {
    failure = failureOf();
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::resource_unavailable_try_again &&
        e.code() != std::errc::not_enough_memory)
      throw;
  }
  TellOutOfMemory(program, failure.message, failure.part.c_str());
  return 1;
}
