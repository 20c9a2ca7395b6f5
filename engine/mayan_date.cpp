// SPDX-License-Identifier: GPL-3.0-or-later
// Known records, checked when the engine is compiled: the field order is
// that of MayanDate.
#include "engine/mayan_date.h"

namespace {

constexpr bool Is(uint16_t year, int16_t month, int16_t day, MayanDate expected) {
  return ComputeMayanDate(year, month, day) == expected;
}

// 1 January 1995, day count 0, and its two-digit year.
static_assert(Is(1995, 1, 1, {1, 0, 3, 1, 4, 4, 3, 7, 15, 2, 147, 5, 19, 5, 1994}));
static_assert(Is(95, 1, 1, {1, 0, 3, 1, 4, 4, 3, 7, 15, 2, 147, 5, 19, 5, 1994}));
// Day count -1: a negative count keeps a non-negative kin.
static_assert(Is(1994, 12, 31, {1, 0, 2, 1, 4, 3, 3, 6, 2, 2, 146, 4, 18, 5, 1994}));
// The first day of a 13-moon year, and the free day before it.
static_assert(Is(1995, 7, 26, {0, 0, 1, 3, 4, 2, 11, 13, 17, 1, 93, 0, 0, 0, 1995}));
static_assert(Is(1995, 7, 25, {1, 0, 0, 3, 4, 1, 11, 12, 4, 1, 92, 0, 0, 13, 1994}));
// 29 February repeats 1 March: the count has no leap days.
static_assert(Is(1996, 2, 29, {0, 0, 3, 2, 12, 12, 19, 11, 15, 0, 51, 1, 22, 7, 1995}));
static_assert(ComputeMayanDate(1996, 2, 29) == ComputeMayanDate(1996, 3, 1));
// The first and last core days.
static_assert(Is(1995, 8, 22, {0, 1, 0, 0, 6, 3, 17, 0, 16, 2, 120, 6, 27, 0, 1995}));
static_assert(Is(1995, 9, 10, {0, 1, 3, 4, 9, 9, 10, 19, 7, 2, 139, 4, 18, 1, 1995}));
// Day count -2693.
static_assert(Is(1987, 8, 16, {0, 0, 2, 3, 3, 2, 12, 14, 18, 1, 54, 0, 21, 0, 1987}));

// Stepping across a month, a year and February in both directions.
static_assert(DayAfter({2, 28, 1996}) == GregorianDate{3, 1, 1996});
static_assert(DayAfter({12, 31, 1995}) == GregorianDate{1, 1, 1996});
static_assert(DayBefore({3, 1, 1996}) == GregorianDate{2, 28, 1996});
static_assert(DayBefore({1, 1, 1996}) == GregorianDate{12, 31, 1995});
static_assert(DayAfter({2, 30, 1996}) == GregorianDate{3, 1, 1996});  // a list file's 30 February
static_assert(DayAfter({12, 31, 32767}) == GregorianDate{12, 31, 32767});  // the last day
static_assert(DayBefore({1, 1, 1}) == GregorianDate{1, 1, 1});              // the first day

}  // namespace
