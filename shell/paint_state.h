// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's state that pictures and print jobs are drawn with: the
// glyph-only view and the planner notes beside the settings
// (shell/app_settings.h) and the program's day (engine/program_day.h), and
// the values the shell hands the painters and the print job made from them.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "draw/frame.h"
#include "engine/planner_notes.h"
#include "print/print_job.h"

// Set by the Home key: the window shows the seal glyph alone.
extern bool GlyphOnlyView;

// The notes the list batch added, in the order added; PlannerNoteCount in
// use (0..100).
extern PlannerNote PlannerNotes[MaxPlannerNotes];
extern int16_t PlannerNoteCount;
// Stores CurrentDate and text (cut to 49 characters) as the next note while
// fewer than 100 are stored; otherwise does nothing.
void AddPlannerNote(const char* text);

// What the pictures are drawn with now: the settings' colour choice and
// print colours, the glyph-only view and the notes in use.
PaintOptions ProgramPaintOptions();
// One job of day in style, with the settings' copies and the paint options
// now.
PrintRequest ProgramPrintRequest(const Day& day, int16_t style);
// What File > Print prints now: with Extended on, the settings' page style
// (the one the print options dialog shows and stores); else the Normal
// page; the day shown, the settings' copies and paint options.
PrintRequest PrintCommandRequest();
// What those pages are, in the user's words: the style's name, colour or
// black and white, the copies ("Normal, Color, Copies: 1").
std::string PrintRequestSummary(const PrintRequest& request);
// The print options dialog over owner on the settings' style, copies and
// colour choice (the list holds the extended styles when Extended is on);
// what its Print or Set button chose is stored in the settings. Returns the
// dialog's result (RunPrintOptionsDialog).
LParam RunPrintOptionsDialogOnSettings(Hwnd owner);
