// SPDX-License-Identifier: GPL-3.0-or-later
// The notes the weekly planners print beside their days. The list-file batch
// adds them ("+" lines, shell/list_file.h); the planner pages look them up.
#pragma once
#include <cstddef>
#include <cstdint>

// A note's text holds at most 49 characters and its NUL.
constexpr std::size_t PlannerNoteTextSize = 50;
constexpr int MaxPlannerNotes = 100;

struct PlannerNote {
  int16_t year, month, day;
  char text[PlannerNoteTextSize];  // at most 49 characters
};
// In the order added; PlannerNoteCount in use (0..100).
extern PlannerNote PlannerNotes[MaxPlannerNotes];
extern int16_t PlannerNoteCount;

// Stores CurrentDate and text (cut to 49 characters) as the next note while
// fewer than 100 are stored; otherwise does nothing.
void AddPlannerNote(const char* text);
// The first note added for the date, or an empty string, into destination
// (cut to size - 1 bytes; nothing written when size is 0).
void FindPlannerNote(int16_t year, int16_t month, int16_t day, char* destination,
                     std::size_t size);
