// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar record: one Gregorian date turned into its 260-day count
// position and its 13-moon date. Pure integer arithmetic over tables made
// from the rules when the engine is compiled; no I/O, no state: every
// function here is constexpr, and engine/mayan_date.cpp checks known dates
// at compile time.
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

  friend constexpr bool operator==(const MayanDate&, const MayanDate&) = default;
};

struct GregorianDate {
  int16_t month;  // 1..12
  int16_t day;    // 1..31 (may exceed the month's length when set from a list file)
  int16_t year;   // four digits in practice

  friend constexpr bool operator==(const GregorianDate&, const GregorianDate&) = default;
};

// Month lengths January..December; February always has 28 days.
inline constexpr uint16_t MonthLengthTable[12] = {31, 28, 31, 30, 31, 30,
                                                  31, 31, 30, 31, 30, 31};
// The Gregorian rule, which the count itself ignores: every fourth year, but
// not centuries other than every fourth (1900 and 2100 no, 2000 yes).
constexpr bool IsLeapYear(int32_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
// The 52 portal kins, 0-based, ascending; symmetric (k in it iff 259 - k is).
inline constexpr uint16_t GapKinTable[52] = {
    0,   19,  21,  38,  42,  49,  50,  57,  63,  68,  71,  76,  84,  87,  92,  95,  105, 106,
    107, 108, 109, 110, 111, 112, 113, 114, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154,
    164, 167, 172, 175, 183, 188, 191, 196, 202, 209, 210, 217, 221, 238, 240, 259};

constexpr int16_t EpochYear = 1995;        // 1 January 1995 has day count 0
constexpr int16_t EpochKin = 147;          // kin of 1 January 1995
constexpr int16_t EpochSeal = 7;           // 147 mod 20
constexpr int16_t EpochTone = 4;           // 147 mod 13
constexpr int16_t MoonYearStartDay = 207;  // 1-based day of the year of 26 July

// The day count of a year 100..65535 is in [-689675, 23192679]: it needs the
// 32 bits it gets, and no more.
static_assert(int64_t(65535 - EpochYear) * 365 + 364 <= INT32_MAX);
static_assert(int64_t(100 - EpochYear) * 365 >= INT32_MIN);

// 1 when the 0-based kin is in GapKinTable, else 0 (kin outside 0..259 too).
// A search of the table: the record reads its answer from DayCountRecords.
constexpr int IsPortalKin(int kin) {
  for (uint16_t gap : GapKinTable)
    if (gap == kin) return 1;
  return 0;
}

// Days of the year before each month: [0] = 0 before January, [11] = 334
// before December, [12] = 365 after it. From MonthLengthTable.
struct MonthStarts {
  int16_t days[13];
};
constexpr MonthStarts DaysBeforeMonth = [] {
  MonthStarts starts{};
  for (int m = 0; m < 12; ++m) starts.days[m + 1] = int16_t(starts.days[m] + MonthLengthTable[m]);
  return starts;
}();
static_assert(DaysBeforeMonth.days[6] == 181 && DaysBeforeMonth.days[12] == 365);

// Days before month plus day - 1: 0 on 1 January, 364 on 31 December.
// month 1..12 (below 1 counts no month before it, above 12 all twelve),
// day >= 1 (a day past the month's end counts on); the sum wraps as a
// signed 16-bit value.
constexpr int16_t DayOfYear(int16_t month, int16_t day) {
  const int before = month < 1 ? 0 : month > 12 ? 12 : month - 1;  // [0, 12]
  return int16_t(day - 1 + DaysBeforeMonth.days[before]);
}

// The non-negative remainder of count by 260, 0..259: the exact remainder,
// equal to adding or subtracting 260 until the count is in range.
constexpr int16_t Mod260(int32_t count) {
  const int32_t r = count % 260;  // [-259, 259]
  return int16_t(r < 0 ? r + 260 : r);
}

// (seal - tone) mod 20, 0..19.
constexpr int16_t ComputeWaveSeal(int16_t seal, int16_t tone) {
  int v = seal - tone;  // [-12, 19] for a record's seal and tone
  while (v < 0) v += 20;
  return int16_t(v % 20);
}

// (waveSeal + 13 * tone) mod 20, 0..19.
constexpr int16_t ComputeGuide(int16_t waveSeal, int16_t tone) {
  int v = waveSeal + 13 * tone;  // [0, 175]
  while (v < 0) v += 20;
  return int16_t(v % 20);
}

// The fields of a record that follow from the day count alone, portal..kin,
// for d = the day count mod 260 (0..259); the 13-moon fields are 0.
constexpr MayanDate DayCountRecord(unsigned d) {
  MayanDate r{};
  r.seal = int16_t((d + EpochSeal) % 20);
  r.tone = int16_t((d + EpochTone) % 13);
  r.kin = int16_t((d + EpochKin) % 260);

  r.color = int16_t(r.seal & 3);
  r.cell = int16_t(r.seal / 4);
  r.harmonicTone = int16_t(((r.kin & 0xFFFC) + 3) % 13);
  r.waveSeal = ComputeWaveSeal(r.seal, r.tone);
  r.guide = ComputeGuide(r.waveSeal, r.tone);
  r.portal = int16_t(IsPortalKin(r.kin));
  r.core = int16_t(r.kin >= 120 && r.kin <= 139);
  r.castle = int16_t(r.kin / 52);
  return r;
}

// DayCountRecord(d) for every d, 0..259, made when the engine is compiled.
struct DayCountRecordTable {
  MayanDate byCount[260];
};
constexpr DayCountRecordTable DayCountRecords = [] {
  DayCountRecordTable table{};
  for (unsigned d = 0; d < 260; ++d) table.byCount[d] = DayCountRecord(d);
  return table;
}();

// The 13-moon fields of m, the day of the 13-moon year counted from 0 on
// 26 July (m >= 0; a real day has m <= 364).
struct MoonDayFields {
  int16_t weekDay;  // m mod 7, 0..6
  int16_t moonDay;  // m mod 28, 0..27
  int16_t moon;     // m / 28, 0..13 for a real day; 13 is the free day
};
constexpr MoonDayFields MoonDayOf(int m) {
  return {int16_t(m % 7), int16_t(m % 28), int16_t(m / 28)};
}
// MoonDayOf(m) for every m, 0..364, made when the engine is compiled.
struct MoonDayTable {
  MoonDayFields of[365];
};
constexpr MoonDayTable MoonDays = [] {
  MoonDayTable table{};
  for (int m = 0; m < 365; ++m) table.of[m] = MoonDayOf(m);
  return table;
}();

// The record of the date. year is read as unsigned 16-bit (below 100 means
// 1900 + year); month must be 1..12 and day at least 1; a day past the
// month's end runs on into the next month (30 February is 2 March).
constexpr MayanDate ComputeMayanDate(uint16_t year, int16_t month, int16_t day) {
  const uint16_t y = year < 100 ? uint16_t(year + 1900) : year;  // [100, 65535]
  const int16_t dayOfYear = DayOfYear(month, day);                 // [0, 364] for a real day

  const int32_t n = (int32_t(y) - EpochYear) * 365 + dayOfYear;  // day count, 0 on 1 Jan 1995
  MayanDate r = DayCountRecords.byCount[Mod260(n)];

  // Day of the 13-moon year: 0 on 26 July, 364 on 25 July (the free day).
  int m = dayOfYear + 1 - MoonYearStartDay;  // [-206, 158] for a real day
  if (m < 0) m += 365;                       // [0, 364] for a real day
  if (m < 0) m = (m % 365 + 365) % 365;      // a day before the year: 365 added until in it
  const MoonDayFields moonDay = m < 365 ? MoonDays.of[m] : MoonDayOf(m);  // m > 364: past the year
  r.weekDay = moonDay.weekDay;
  r.moonDay = moonDay.moonDay;
  r.moon = moonDay.moon;

  const bool beforeNewYear = month < 7 || (month == 7 && day < 26);
  r.moonYear = int16_t(beforeNewYear ? y - 1 : y);
  return r;
}
constexpr MayanDate ComputeMayanDate(const GregorianDate& date) {
  return ComputeMayanDate(uint16_t(date.year), date.month, date.day);
}

// Fills record with ComputeMayanDate(year, month, day) and returns 1.
inline int ComputeMayanDate(MayanDate& record, uint16_t year, int16_t month, int16_t day) {
  record = ComputeMayanDate(year, month, day);
  return 1;
}

// The next and the previous day with 28-day Februaries: stepping never
// visits a 29 February. month 1..12; a day past the month's end (from a list
// file) steps to the 1st of the next month. The dates stay within 1/1/1 ..
// 12/31/32767, the years a 16-bit year holds: a step past either end gives
// the date it started from, where the year would otherwise wrap (there is
// no year 0).
constexpr GregorianDate DayAfter(GregorianDate d) {
  if (d.year == INT16_MAX && d.month == 12 && d.day >= 31) return d;
  d.day = int16_t(d.day + 1);
  if (d.day > MonthLengthTable[d.month - 1]) {
    d.day = 1;
    d.month = int16_t(d.month + 1);
    if (d.month > 12) {
      d.month = 1;
      d.year = int16_t(d.year + 1);
    }
  }
  return d;
}
constexpr GregorianDate DayBefore(GregorianDate d) {
  if (d.year <= 1 && d.month == 1 && d.day <= 1) return d;
  d.day = int16_t(d.day - 1);
  if (d.day < 1) {
    d.month = int16_t(d.month - 1);
    if (d.month < 1) {
      d.month = 12;
      d.year = int16_t(d.year - 1);
    }
    d.day = int16_t(MonthLengthTable[d.month - 1]);
  }
  return d;
}
