// The list file's line reading and date parsing, and the planner notes that
// its "+" lines add.
#include "shell/list_file.h"

#include "engine/date_input.h"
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

int ReadListLine(char* destination, std::size_t size, const char* buffer, int position,
                 int length) {
  std::size_t stored = 0;
  while (position < length) {
    const char c = buffer[position++];
    if (c == '\n') {
      if (size > 0) destination[stored] = '\0';
      return position;
    }
    // Carriage returns are ignored wherever they stand; bytes beyond what the
    // destination holds are read and dropped, so a long line is cut.
    if (c != '\r' && stored + 1 < size) destination[stored++] = c;
  }
  if (size > 0) destination[stored] = '\0';
  return length + 1;
}

int ParseListNumber(const char* text, int position, int16_t& value) {
  return ReadDecimal(text, position, value);
}

int ParseListDate(const char* text, int position) { return ParseDate(text, position); }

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
