// SPDX-License-Identifier: GPL-3.0-or-later
// The program's day: the date a program shows, its record and text, and the
// steps and readings that move it. The console edition and the desktop
// program's shell keep it and hand its Day down as a value; the drawing,
// chart and printing layers never include this header (the layer check
// fails when one does).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/oracle.h"

// The date the program shows. Every change that is to be shown or printed is
// followed by BuildOracleText.
extern GregorianDate CurrentDate;
// The program's day: CurrentDate as it stood at the last BuildOracleText,
// its record and its text. CurrentMayan, OracleText and OracleWriteIndex are
// its parts under the names the rest of the program knows.
const Day& CurrentDay();
extern MayanDate& CurrentMayan;
extern char (&OracleText)[OracleTextSize];
extern uint16_t& OracleWriteIndex;

// Makes CurrentDate the program's day: recomputes CurrentMayan and refills
// OracleText. Returns 1.
int BuildOracleText();
// Appends text and a NUL at OracleWriteIndex; never writes past the buffer
// (a line that does not fit is cut). Returns 1.
int AppendOracleLine(const char* text);
// Copies line n (0..10; n <= 0 gives line 0) into destination, cut to size
// bytes with its NUL. Returns 1.
int GetOracleLine(char* destination, std::size_t size, int n);
// Line n of OracleText as a string (GetOracleLine's rules).
std::string OracleLineText(int n);
// " *" on a portal day, " C" on a core day, else " ", for CurrentMayan.
const char* KinMark();
// CurrentDate one day forward / back (DayAfter, DayBefore). The date stays
// within 1/1/1 .. 12/31/32767 (the years a 16-bit year holds): a step past
// either end leaves it where it is. Return 1.
int StepDateForward();
int StepDateBack();
// ReadTypedDate from position with CurrentDate as the base, into
// CurrentDate. Returns the position after the year's separator.
int ParseDate(const char* text, int position);

// The console edition's reading of its first argument.
void ParseDateArgument(const char* text);

// The text export of CurrentDate and OracleText (TextExportName,
// TextExportContents).
std::string TextExportName();
std::string TextExportContents();
