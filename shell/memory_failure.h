// SPDX-License-Identifier: GPL-3.0-or-later
// Memory that runs out, told as every other failure is: one message and
// exit status 1.
#pragma once
#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include "console/report.h"
#include "platform/i18n/messages.h"

// Runs a program's mode and returns its status: failureOf() gives the
// message for memory that runs out in the mode, whole and translated ("not
// enough memory to write the calendar"; it may read the command line
// first), then body() does it. An allocation that fails in either, or a
// thread that cannot start for want of memory, ends the mode instead with
// "PROGRAM: MESSAGE" on standard error and status 1 ("PROGRAM: not enough
// memory" when the message could not be made), once unwinding has
// discarded the output files (the old ones stay) and cancelled a print
// job. Both are called here, inside the handler, and the lines are made
// before the mode runs: the handler itself makes nothing.
template <class FailureOf, class Body>
int RunTellingMemoryFailures(const char* program, FailureOf&& failureOf, Body&& body) {
  std::string shortLine, line;  // in the terminal's character set, with their line ends
  try {
    shortLine = TerminalText(Fill(Tr(N_("%1$s: not enough memory")), {program}) + "\n");
    line = TerminalText(std::string(program) + ": " + std::string(failureOf()) + "\n");
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::resource_unavailable_try_again &&
        e.code() != std::errc::not_enough_memory)
      throw;
  }
  if (!line.empty()) std::fputs(line.c_str(), stderr);
  else if (!shortLine.empty()) std::fputs(shortLine.c_str(), stderr);
  else std::fprintf(stderr, "%s: not enough memory\n", program);
  return 1;
}
