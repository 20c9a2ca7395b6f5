// SPDX-License-Identifier: GPL-3.0-or-later
// zentrik-console: the report of one date in the terminal.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include "console/report.h"
#include "platform/i18n/messages.h"

int main(int argc, char** argv) {
  // Past a file size limit (ulimit -f) a write fails with EFBIG, which is
  // told as every failed write is, instead of the signal ending the process
  // without a word; as zentrik's main does.
  std::signal(SIGXFSZ, SIG_IGN);
  // The words for memory that runs out are made first, as the handler can
  // make nothing; the text as written when even they could not be made.
  std::string outOfMemory;
  try {
    outOfMemory = TerminalText(Fill(Tr(N_("%1$s: not enough memory to print the days")),
                                    {"zentrik-console"}) + "\n");
    return RunConsoleEdition(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs(outOfMemory.empty() ? "zentrik-console: not enough memory to print the days\n"
                                   : outOfMemory.c_str(),
               stderr);
    return 1;
  }
}
