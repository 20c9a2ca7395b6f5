// The list file: batch print lines and the notes the weekly planners print.
#pragma once
#include <cstddef>
#include <cstdint>

// ListLine holds a line of at most 49 characters and its NUL.
constexpr std::size_t ListLineSize = 50;
constexpr int MaxPlannerNotes = 100;

struct PlannerNote {
  int16_t year, month, day;
  char text[ListLineSize];  // at most 49 characters
};
extern PlannerNote PlannerNotes[MaxPlannerNotes];
extern int16_t PlannerNoteCount;

// Copies from position up to the next line feed (or length) into destination,
// leaving out carriage returns, cut to size - 1 bytes, NUL-terminated. Returns
// the position after the line feed, or length + 1 when the buffer ended first.
int ReadListLine(char* destination, std::size_t size, const char* buffer, int position,
                 int length);
// The list file's number and date reading: the console argument's rules.
int ParseListNumber(const char* text, int position, int16_t& value);
int ParseListDate(const char* text, int position);
// Stores CurrentDate and text (cut to 49 characters) as the next note while
// fewer than 100 are stored; otherwise does nothing.
void AddPlannerNote(const char* text);
// The first note added for the date, or an empty string, into destination.
void FindPlannerNote(int16_t year, int16_t month, int16_t day, char* destination,
                     std::size_t size);
