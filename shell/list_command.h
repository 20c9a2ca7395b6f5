// zentrik --list: a whole list file run without a window, line by line as the
// batch runs it, each date line one print job.
#pragma once
#include "shell/command_line.h"

// Runs line.list (Mode::List). Prints a progress line on standard error when
// that is a terminal and the run is long, and a summary on standard output.
// Returns 0 when every job succeeded, 1 otherwise (also when the list cannot
// be read or the output cannot be written).
int RunListCommand(const CommandLine& line, int& argc, char** argv);
