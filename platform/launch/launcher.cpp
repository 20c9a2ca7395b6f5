// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/launcher.h"

namespace {
// Borrowed and never deleted here, so a launcher has to be replaced, with nullptr for example,
// before its owner destroys it.
ProgramLauncher* installed = nullptr;
}  // namespace

ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher) {
  ProgramLauncher* previous = installed;
  installed = launcher;
  return previous;
}

ProgramLauncher* CurrentProgramLauncher() { return installed; }
