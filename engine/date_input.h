// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a month/day/year date typed by a person: the console argument,
// the command line and the list file's lines follow the same rules. The
// reading is pure (ReadTypedDate); ParseDate (engine/program_day.h)
// applies it to CurrentDate.
#pragma once
#include <cstdint>

#include "engine/mayan_date.h"

// Reads decimal digits from text[position] in signed 16-bit arithmetic
// (wrapping) into value. Stops at the first non-digit (bytes >= 128 are
// non-digits) and returns the position after it, so exactly one separator is
// consumed; at the end of the text returns the end's position.
constexpr int ReadDecimal(const char* text, int position, int16_t& value) {
  value = 0;
  while (text[position] != '\0') {
    const unsigned char c = static_cast<unsigned char>(text[position]);
    if (c < '0' || c > '9') return position + 1;                  // one separator consumed
    value = int16_t(uint16_t(uint16_t(value) * 10u + unsigned(c - '0')));  // wraps as 16-bit
    ++position;
  }
  return position;
}

// A typed date and where its reading ended. Every text gives a date: what
// is missing or out of range is taken from the base or clamped.
struct DateReading {
  GregorianDate date;
  int end;  // the position after the year's separator
};

// Reads month, day and year with three ReadDecimal calls from position;
// every value above 0 replaces that part of base; then a year below 100 gets
// 1900 added, the day is clamped to 1..31 and the month to 1..12 (in that
// order).
constexpr DateReading ReadTypedDate(const char* text, int position, GregorianDate base) {
  int16_t month = 0, day = 0, year = 0;
  position = ReadDecimal(text, position, month);
  position = ReadDecimal(text, position, day);
  position = ReadDecimal(text, position, year);
  GregorianDate d = base;
  if (month > 0) d.month = month;
  if (day > 0) d.day = day;
  if (year > 0) d.year = year;
  if (d.year < 100) d.year = int16_t(d.year + 1900);
  if (d.day < 1) d.day = 1;
  if (d.day > 31) d.day = 31;
  if (d.month < 1) d.month = 1;
  if (d.month > 12) d.month = 12;
  return {d, position};
}

static_assert(ReadTypedDate("7/26/95", 0, {1, 1, 2000}).date == GregorianDate{7, 26, 1995});
static_assert(ReadTypedDate("0-0-0", 0, {3, 14, 2026}).date == GregorianDate{3, 14, 2026});
static_assert(ReadTypedDate("13/45/", 0, {3, 14, 2026}).date == GregorianDate{12, 31, 2026});
static_assert(ReadTypedDate("1/2/3 rest", 0, {}).end == 6);

// Today's local date from the system clock.
GregorianDate LocalToday();
