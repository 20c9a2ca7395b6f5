// SPDX-License-Identifier: GPL-3.0-or-later
// Starting Qt's application object: the arguments it is given, and its
// start-up remarks that say nothing to the program's users.
#pragma once

// From BeginQuietStartUp to EndQuietStartUp, Qt's note that it found no
// runtime directory (no login session: a server, a test) is not printed;
// every other message is.
void BeginQuietStartUp();
void EndQuietStartUp();

// The argument list for Qt's application object: the program's name alone
// (argv[0], or "zentrik" when there is none), so that none of the program's
// own arguments (a date after "--", say) is read as a Qt option. It lives as
// long as the process, as Qt keeps references to it.
struct QtArguments {
  int& argc;
  char** argv;
};
QtArguments ProgramNameOnly(int argc, char** argv);

// Starts Qt Gui's application object on the off-screen platform when no
// application object runs yet (a print job without a window); nothing
// otherwise.
void StartQtGuiOffscreen();
