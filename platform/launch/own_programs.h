// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own helper programs, installed in a private folder of their
// own and started in place of the running program (exec) when a mode needs
// a library the program does not link: page files (cairo), print jobs
// without a window (cairo, CUPS) and the window (Qt, cairo, CUPS). A helper
// keeps the process of the program that starts it: its id, its arguments,
// its environment, its standard streams and the signals it ignores.
#pragma once
#include <climits>
#include <string>

// The helper programs' file names, as installed and as built.
inline constexpr const char* PagesProgram = "zentrik-pages";
inline constexpr const char* PrintProgram = "zentrik-print";
inline constexpr const char* WindowProgram = "zentrik-window";

// The folder of the program's own file (/proc/self/exe, else the file the
// kernel started); empty when it cannot be found.
std::string ProgramFolder();
// The same into buffer, making no object (for memory that ran out); false
// when it cannot be found.
bool ProgramFolderInto(char (&buffer)[PATH_MAX]);

// Where the helper programs are, from the program's own file: the installed
// folder relative to it (../lib/zentrik or the distribution's library
// folder), else the program's folder itself (the build tree). Never a folder
// named by the environment or the current directory. Empty when the
// program's file cannot be found.
std::string OwnProgramFolder();

// Replaces the running process with the helper program `name`, argv passed
// on whole (argv[0] included, so the helper is known by the program's name).
// Returns only when that fails, with the reason, naming the file.
std::string ExecOwnProgram(const char* name, char** argv);
