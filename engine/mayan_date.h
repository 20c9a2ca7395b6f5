// The calendar record: one Gregorian date turned into its 260-day count
// position and its 13-moon date. Pure integer arithmetic, no I/O.
#pragma once
#include <cstdint>

// Every field is signed 16-bit; every index is 0-based (the number a user
// sees is the index plus one). Field order is part of the record's contract.
struct MayanDate {
  int16_t portal;        // 0, 1: kin is a Galactic Activation Portal day
  int16_t core;          // 0, 1: 120 <= kin <= 139
  int16_t color;         // 0..3: seal AND 3 (red, white, blue, yellow)
  int16_t cell;          // 0..4: seal >> 2
  int16_t harmonicTone;  // 0..12: ((kin AND 0xFFFC) + 3) mod 13
  int16_t tone;          // 0..12
  int16_t waveSeal;      // 0..19: seal of the wavespell's first day
  int16_t seal;          // 0..19
  int16_t guide;         // 0..19
  int16_t castle;        // 0..4: kin / 52
  int16_t kin;           // 0..259
  int16_t weekDay;       // 0..6: day of the 13-moon year mod 7
  int16_t moonDay;       // 0..27; 0 on the free day
  int16_t moon;          // 0..13; 13 is the free day (25 July)
  int16_t moonYear;      // Gregorian year of the latest 26 July on or before the date
};

// Month lengths January..December; February always has 28 days.
extern const uint16_t MonthLengthTable[12];
// The Gregorian rule, which the count itself ignores: every fourth year, but
// not centuries other than every fourth (1900 and 2100 no, 2000 yes).
constexpr bool IsLeapYear(int32_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
// The 52 portal kins, 0-based, ascending; symmetric (k in it iff 259 - k is).
extern const uint16_t GapKinTable[52];

constexpr int16_t EpochYear = 1995;        // 1 January 1995 has day count 0
constexpr int16_t EpochKin = 147;          // kin of 1 January 1995
constexpr int16_t EpochSeal = 7;           // 147 mod 20
constexpr int16_t EpochTone = 4;           // 147 mod 13
constexpr int16_t MoonYearStartDay = 207;  // 1-based day of the year of 26 July

// Fills record for the date and returns 1. year is read as unsigned 16-bit
// (below 100 means 1900 + year); month must be 1..12 and day at least 1; a day
// past the month's end runs on into the next month.
int ComputeMayanDate(MayanDate& record, uint16_t year, int16_t month, int16_t day);

// 1 when the 0-based kin is in GapKinTable, else 0.
int IsPortalKin(int kin);

// Days before month plus day - 1: 0 on 1 January, 364 on 31 December.
int16_t DayOfYear(int16_t month, int16_t day);
// The non-negative remainder of count by 260, 0..259.
int16_t Mod260(int32_t count);
// (seal - tone) mod 20, 0..19.
int16_t ComputeWaveSeal(int16_t seal, int16_t tone);
// (waveSeal + 13 * tone) mod 20, 0..19.
int16_t ComputeGuide(int16_t waveSeal, int16_t tone);
