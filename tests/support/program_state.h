// SPDX-License-Identifier: GPL-3.0-or-later
// The program's global state that painters, page routines and the note
// table read, saved by a guard and put back when it goes away, so that every
// test leaves it as the test found it.
#pragma once
#include <cstdint>

#include "draw/frame.h"
#include "draw/views.h"
#include "engine/app_settings.h"
#include "engine/oracle.h"
#include "engine/planner_notes.h"

namespace test_support {

// Puts back the settings, the current date (and the record and text built
// from it), the drawing frame, the glyph-only switch and the planner note
// count as they were when the guard was made.
class ProgramStateGuard {
 public:
  ProgramStateGuard() = default;
  ProgramStateGuard(const ProgramStateGuard&) = delete;
  ProgramStateGuard& operator=(const ProgramStateGuard&) = delete;
  ~ProgramStateGuard() {
    AppSettings = settings_;
    CurrentDate = date_;
    DrawingFrame = frame_;
    GlyphOnlyView = glyphOnly_;
    PlannerNoteCount = notes_;
    BuildOracleText();
  }

 private:
  Settings settings_ = AppSettings;
  GregorianDate date_ = CurrentDate;
  DrawingFrameState frame_ = DrawingFrame;
  bool glyphOnly_ = GlyphOnlyView;
  int16_t notes_ = PlannerNoteCount;
};

// Makes month/day/year the current date and builds its record and text.
inline void SetCurrentDate(int month, int day, int year) {
  CurrentDate = {int16_t(month), int16_t(day), int16_t(year)};
  BuildOracleText();
}

}  // namespace test_support
