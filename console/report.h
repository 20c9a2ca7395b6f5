// SPDX-License-Identifier: GPL-3.0-or-later
// The console edition: the report of one date on standard output. The desktop
// program prints the same report where no display is available.
#pragma once
#include <cstdio>

#include "platform/i18n/messages.h"  // TerminalIsUtf8, TerminalText, TellError

// Writes the report of CurrentDate (after BuildOracleText) to out. The text is
// converted to UTF-8 when utf8 is true, else written as code page 1252 bytes.
// Returns 1.
int PrintConsoleReport(std::FILE* out, bool utf8);

// True when the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8.
inline bool ConsoleWantsUtf8() { return TerminalIsUtf8(); }

// Flushes standard output. When it cannot be written, says so on standard
// error as program: failure is a message (N_) whose "%1$s" stands for the
// cause ("cannot write the report: %1$s"). Returns 1 then; else 0.
int FinishStandardOutput(const char* program, const char* failure);

// The whole console edition: the report of today, or of the first argument
// that is no option; --json and --format for scripts (console/day_output.h);
// --help and --version answered as a Linux command does. Returns the exit
// status.
int RunConsoleEdition(int argc, char** argv);
