// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/planner_notes.h"

namespace {

// Copies at most size - 1 bytes of text and a NUL; nothing when size is 0.
void CopyCut(char* destination, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t n = 0;
  // Testing n + 1 keeps one byte for the NUL: with size 50 the loop stops at n = 49 at the latest.
  while (n + 1 < size && text[n] != '\0') {
    destination[n] = text[n];
    ++n;
  }
  destination[n] = '\0';
}

}  // namespace

void MakePlannerNote(PlannerNote& note, int16_t year, int16_t month, int16_t day,
                     const char* text) {
  note.year = year;
  note.month = month;
  note.day = day;
  // Bytes after the NUL keep what note held before.
  CopyCut(note.text, sizeof note.text, text);
}

void FindPlannerNote(std::span<const PlannerNote> notes, int16_t year, int16_t month, int16_t day,
                     char* destination, std::size_t size) {
  for (const PlannerNote& note : notes) {
    if (note.year == year && note.month == month && note.day == day) {
      CopyCut(destination, size, note.text);
      return;
    }
  }
  // With no match the destination is still emptied, so a buffer reused from day to day does not
  // keep an earlier note.
  CopyCut(destination, size, "");
}
