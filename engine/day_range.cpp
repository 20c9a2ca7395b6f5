// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/day_range.h"

#include <cerrno>
#include <cstdlib>

#include "engine/date_input.h"
#include "engine/ics.h"

namespace {

// Settles which days an export covers, from an optional first date, a number of days and an
// optional last date. ResolveDayRange reads the dates with the typed-date rules, has CheckDay
// refuse those outside the calendar's limits, and turns either form into a first day and a count.
// Dates are compared and subtracted as civil day numbers, so month lengths and leap years need no
// care here. The first check that fails fills error and ends the work.
std::string DateText(const GregorianDate& date) {
  return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
         std::to_string(date.year);
}

// A typed date read by the rules of every date argument, from today.
GregorianDate ReadDate(const std::string& text, const GregorianDate& today) {
  return ReadTypedDate(text.c_str(), 0, today).date;
}

// The messages of a day that cannot be exported: the first day's, --to's.
struct DayMessages {
  const char* badYear;  // %1$s the date, %2$s and %3$s the first and last years
  const char* noDay;    // %1$s the date, %2$s the days in its month
};
constexpr DayMessages kFirstDay = {
    N_("the first day %1$s: the year must be from %2$s to %3$s"),
    N_("the first day %1$s is not a day of the calendar (%2$s days in that month)")};
constexpr DayMessages kLastDay = {
    N_("--to %1$s: the year must be from %2$s to %3$s"),
    N_("--to %1$s is not a day of the calendar (%2$s days in that month)")};

// The year is tested first, so the month's length is asked only for years in range. Typed dates
// are clamped only to day 31, so 2/30 gets this far and is refused by the second test.
bool CheckDay(const GregorianDate& date, const DayMessages& messages, std::string& error,
              TranslateMessage translate) {
  if (date.year < IcsFirstYear || date.year > IcsLastYear) {
    error = Fill(Translated(translate, messages.badYear),
                 {DateText(date), std::to_string(IcsFirstYear), std::to_string(IcsLastYear)});
    return false;
  }
  if (!IsIcsDay(date)) {
    error = Fill(Translated(translate, messages.noDay),
                 {DateText(date), std::to_string(CivilMonthLength(date.year, date.month))});
    return false;
  }
  return true;
}

}  // namespace

std::optional<int32_t> ReadDayCount(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll reports overflow through errno but never clears it, so an old error would otherwise
  // refuse a good number.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be the number: 7x is refused, while strtoll itself accepts leading spaces
  // and a plus sign.
  if (errno != 0 || *end != '\0' || value < 1 || value > INT32_MAX) return std::nullopt;
  return int32_t(value);
}

std::string DayCountError(const std::string& text, TranslateMessage translate) {
  return Fill(Translated(translate, N_("--days: expected a number of days, 1 or more: %1$s")),
              {text});
}

bool ResolveDayRange(const std::optional<std::string>& date, std::optional<int32_t> days,
                     const std::optional<std::string>& to, const GregorianDate& today,
                     int32_t defaultDays, DayRange& range, std::string& error,
                     TranslateMessage translate) {
  const GregorianDate first = date ? ReadDate(*date, today) : today;
  if (!CheckDay(first, kFirstDay, error, translate)) return false;
  const int32_t firstNumber = CivilDayNumber(first);
  // An iCalendar event ends on the next day, which must be a day too.
  const int32_t lastPossible = CivilDayNumber({12, 30, IcsLastYear});
  int64_t count = defaultDays;
  if (to) {
    // Parts missing from --to are taken from today, not from the first day.
    const GregorianDate last = ReadDate(*to, today);
    if (!CheckDay(last, kLastDay, error, translate)) return false;
    const int32_t lastNumber = CivilDayNumber(last);
    if (lastNumber < firstNumber) {
      error = Fill(Translated(translate, N_("--to %1$s is before the first day %2$s")),
                   {DateText(last), DateText(first)});
      return false;
    }
    // Both ends count: 7/26 to 7/28 is 3 days, and the same day twice is 1. When both are given,
    // --to wins over the number of days.
    count = int64_t(lastNumber) - firstNumber + 1;
  } else if (days) {
    count = *days;
  }
  // Also catches a defaultDays below 1, which no earlier test has looked at.
  if (count < 1) {
    error = Translated(translate, N_("--days: expected a number of days, 1 or more"));
    return false;
  }
  // count is 64 bits wide, so the sum cannot overflow even for the largest number ReadDayCount
  // lets through.
  if (firstNumber + count - 1 > lastPossible) {
    error = Fill(Translated(translate,
                            N_("the range runs past 12/30/%1$s, the last day that can be exported")),
                 {std::to_string(IcsLastYear)});
    return false;
  }
  // The range is written only after every check has passed; on failure the caller's range is
  // untouched.
  range.first = first;
  range.count = int32_t(count);
  return true;
}
