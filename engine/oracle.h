// SPDX-License-Identifier: GPL-3.0-or-later
// A day's eleven text lines, composed from its record and date by pure
// functions; the day as a value (Day, MakeDay); the text export. The
// program's current date and day over them: engine/program_day.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/mayan_date.h"

constexpr std::size_t OracleTextSize = 1000;

// The eleven lines that describe one day, stored one after the other, each
// ended by NUL. A whole text is at most about 330 bytes.
struct OracleLines {
  char bytes[OracleTextSize];
  uint16_t size;  // bytes stored so far: the next write position
};

// One day to show or print: its date, its record and its text, made
// together by MakeDay so that they always agree. Painters and page routines
// take the Day they draw.
struct Day {
  GregorianDate date;
  MayanDate record;
  OracleLines text;
};

// Line numbers of a day's text.
enum OracleLine : int {
  LineNames = 0,       // seal, tone and colour names
  LineRule = 1,        // six underscores and a line feed
  LineSentence1 = 2,   // lines 2..7: the six sentences (7 empty unless portal)
  LinePortal = 7,
  LineGregorian = 8,   // "26 julio 1995"
  LineMoonDay = 9,     // "1 Magnetico" or the free-day text
  LineMoonWeekday = 10 // "domingo, 1 Magnetico" or the free-day text
};

// A buffer that holds any line: the longest is 49 characters.
constexpr std::size_t OracleLineBuffer = 200;

// The pure core of the text: the eleven lines of date, whose record is
// record, stored one after the other each ended by NUL into text (size
// bytes; a line that does not fit is cut, and text always ends in a NUL when
// size > 0). Returns the bytes stored. Touches no global.
std::size_t ComposeOracleText(const MayanDate& record, const GregorianDate& date, char* text,
                              std::size_t size);
// Line n (0..10; n <= 0 gives line 0) of a composed text of textSize bytes,
// copied into destination and cut to size bytes with its NUL. Returns 1.
int CopyOracleLine(const char* text, std::size_t textSize, char* destination, std::size_t size,
                   int n);
// " *" on a portal day, " C" on a core day, else " ".
const char* KinMarkOf(const MayanDate& record);

// The pure core of a day: fills day with date, its record and its text.
// Touches no global and allocates nothing.
void MakeDay(GregorianDate date, Day& day);
inline Day MakeDay(GregorianDate date) {
  Day day;
  MakeDay(date, day);
  return day;
}
// Line n of the day's text (CopyOracleLine's rules; a line past the text's
// end is empty), into destination or as a string.
int CopyDayLine(const Day& day, char* destination, std::size_t size, int n);
std::string DayLineText(const Day& day, int n);

// The text export of a day (shell/text_export.h writes it): the name
// zkYYMMDD.txt (the year's last two digits) and lines 0..8 of its text in
// code page 1252, each ended by CR LF.
std::string TextExportName(const GregorianDate& date);
std::string TextExportContents(const Day& day);
