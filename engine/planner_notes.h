// SPDX-License-Identifier: GPL-3.0-or-later
// The notes the weekly planners print beside their days: what a note is, and
// the lookup of a day's note in a table of them. The list-file batch makes
// the table ("+" lines, shell/list_file.h); the planner pages are handed it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// A note's text holds at most 49 characters and its NUL.
constexpr std::size_t PlannerNoteTextSize = 50;
constexpr int MaxPlannerNotes = 100;

struct PlannerNote {
  int16_t year, month, day;
  char text[PlannerNoteTextSize];  // at most 49 characters
};

// The first note of notes for the date, or an empty string, into destination
// (cut to size - 1 bytes; nothing written when size is 0).
void FindPlannerNote(std::span<const PlannerNote> notes, int16_t year, int16_t month, int16_t day,
                     char* destination, std::size_t size);
// Fills note with the date and text (cut to 49 characters).
void MakePlannerNote(PlannerNote& note, int16_t year, int16_t month, int16_t day,
                     const char* text);
