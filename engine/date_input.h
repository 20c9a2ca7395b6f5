// Reading a month/day/year date typed by a person: the console argument and
// the list file's lines follow the same rules.
#pragma once
#include <cstdint>

// Reads decimal digits from text[position] in signed 16-bit arithmetic
// (wrapping) into value. Stops at the first non-digit (bytes >= 128 are
// non-digits) and returns the position after it, so exactly one separator is
// consumed; at the end of the text returns the end's position.
int ReadDecimal(const char* text, int position, int16_t& value);

// Reads month, day and year with three ReadDecimal calls from position; every
// value above 0 replaces that part of CurrentDate; then a year below 100 gets
// 1900 added, the day is clamped to 1..31 and the month to 1..12 (in that
// order). Returns the position after the year's separator.
int ParseDate(const char* text, int position);

// The console edition's reading of its first argument.
void ParseDateArgument(const char* text);

struct GregorianDate;
// Today's local date from the system clock.
GregorianDate LocalToday();
