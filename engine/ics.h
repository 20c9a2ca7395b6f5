// SPDX-License-Identifier: GPL-3.0-or-later
// The days of the calendar as an iCalendar file (RFC 5545): one all-day
// event per Gregorian day. Pure text composition: every function takes a date
// (or text) and gives text; no I/O, no global state, so callers may compose
// any number of days side by side. The caller writes the text out.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/oracle.h"

// The days an event can have: the engine reads a year below 100 as 19xx, and
// an iCalendar date has four digits.
constexpr int16_t IcsFirstYear = 100;
constexpr int16_t IcsLastYear = 9999;

// Days of the month in the Gregorian calendar as the user's calendar counts
// them: February has 29 days in a leap year. month 1..12.
int16_t CivilMonthLength(int16_t year, int16_t month);
// True when date is a day of the Gregorian calendar within IcsFirstYear..IcsLastYear.
bool IsIcsDay(const GregorianDate& date);
// Days from 1 January 1970 to date, leap days counted (negative before it).
// date must be a real Gregorian day with a positive year.
int32_t CivilDayNumber(const GregorianDate& date);
// The date of a day number: the inverse of CivilDayNumber.
GregorianDate CivilDate(int32_t dayNumber);

// The DTSTAMP value of a moment: "YYYYMMDDTHHMMSSZ" in UTC, from seconds
// since 1970 (moments outside 1970..9999 are taken as its nearest end).
struct IcsStamp {
  char text[40];  // 16 characters and NUL; room for any field values
};
IcsStamp IcsStampOf(int64_t unixSeconds);

// A TEXT value with backslash, semicolon and comma escaped and line breaks
// written as "\n" (a carriage return is dropped).
std::string EscapeIcsText(std::string_view text);
// Appends one content line, folded so that no line exceeds 75 octets (a fold
// never splits a UTF-8 character; continuation lines start with one blank),
// each ended by CR LF.
void AppendIcsLine(std::string& out, std::string_view contentLine);

// What an event of date says, in UTF-8 and not yet escaped.
struct IcsDayText {
  // The Normal view's first lines: "Kin : 94 Hechicero Electrico Blanco";
  // the kin mark stays ("Kin : 121 C Dragon Auto-Existente Rojo").
  std::string summary;
  // The 13-moon date (the free day's name on the free day), an empty line,
  // then the oracle sentences one a line (the portal line on portal days).
  std::string description;
};
IcsDayText IcsDayTextOf(const GregorianDate& date);

// The calendar's opening lines: BEGIN:VCALENDAR, VERSION, PRODID and the
// calendar's name.
void AppendIcsHeader(std::string& out);
// One VEVENT for date. date and the day after it (the event's end) must both
// be days for which IsIcsDay holds: the last day an event can have is
// 30 December of IcsLastYear.
void AppendIcsEvent(std::string& out, const GregorianDate& date, const IcsStamp& stamp);
// END:VCALENDAR.
void AppendIcsFooter(std::string& out);
