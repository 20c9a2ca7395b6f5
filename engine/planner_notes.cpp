// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/planner_notes.h"

#include "engine/oracle.h"

PlannerNote PlannerNotes[MaxPlannerNotes];
int16_t PlannerNoteCount = 0;

namespace {

// Copies at most size - 1 bytes of text and a NUL; nothing when size is 0.
void CopyCut(char* destination, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t n = 0;
  while (n + 1 < size && text[n] != '\0') {
    destination[n] = text[n];
    ++n;
  }
  destination[n] = '\0';
}

}  // namespace

void AddPlannerNote(const char* text) {
  if (PlannerNoteCount >= MaxPlannerNotes) return;  // the 101st and later are ignored
  PlannerNote& note = PlannerNotes[PlannerNoteCount];
  note.year = CurrentDate.year;
  note.month = CurrentDate.month;
  note.day = CurrentDate.day;
  CopyCut(note.text, sizeof note.text, text);
  ++PlannerNoteCount;
}

void FindPlannerNote(int16_t year, int16_t month, int16_t day, char* destination,
                     std::size_t size) {
  for (int i = 0; i < PlannerNoteCount; ++i) {
    const PlannerNote& note = PlannerNotes[i];
    if (note.year == year && note.month == month && note.day == day) {
      CopyCut(destination, size, note.text);
      return;
    }
  }
  CopyCut(destination, size, "");
}
