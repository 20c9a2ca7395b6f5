// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's state as the desktop program starts with it, for the tests of
// the shell (the window, the list batch, the commands), which change it as
// the program does.
#pragma once

#include "engine/program_day.h"
#include "shell/app_settings.h"
#include "shell/paint_state.h"

namespace test_support {

// The settings' defaults, the whole view, no planner notes, and the date and
// day the program starts with before it reads today's.
inline void ResetShellState() {
  AppSettings = Settings{};
  GlyphOnlyView = false;
  PlannerNoteCount = 0;
  CurrentDate = {1, 1, 1995};
  BuildOracleText();
}

}  // namespace test_support
