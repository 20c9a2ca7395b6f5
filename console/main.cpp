// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik-console: the report of one date in the terminal.
#include <csignal>
#include <cstdio>
#include <new>

#include "console/report.h"
#include "platform/i18n/messages.h"

int main(int argc, char** argv) {
  // Past a file size limit (ulimit -f) a write fails with EFBIG, which is
  // told as every failed write is, instead of the signal ending the process
  // without a word; as zentrik's main does.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return RunConsoleEdition(argc, argv);
  } catch (const std::bad_alloc&) {
    TellOutOfMemory("zentrik-console", N_("not enough memory to print the days"));
    return 1;
  }
}
