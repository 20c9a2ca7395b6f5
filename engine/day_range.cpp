// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/day_range.h"

#include <cerrno>
#include <cstdlib>

#include "engine/date_input.h"
#include "engine/ics.h"

namespace {

std::string DateText(const GregorianDate& date) {
  return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
         std::to_string(date.year);
}

// A typed date read by the rules of every date argument, from today.
GregorianDate ReadDate(const std::string& text, const GregorianDate& today) {
  return ReadTypedDate(text.c_str(), 0, today).date;
}

bool CheckDay(const GregorianDate& date, const char* what, std::string& error) {
  if (date.year < IcsFirstYear || date.year > IcsLastYear) {
    error = std::string(what) + " " + DateText(date) + ": the year must be from " +
            std::to_string(IcsFirstYear) + " to " + std::to_string(IcsLastYear);
    return false;
  }
  if (!IsIcsDay(date)) {
    error = std::string(what) + " " + DateText(date) + " is not a day of the calendar (" +
            std::to_string(CivilMonthLength(date.year, date.month)) + " days in that month)";
    return false;
  }
  return true;
}

}  // namespace

std::optional<int32_t> ReadDayCount(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < 1 || value > INT32_MAX) return std::nullopt;
  return int32_t(value);
}

std::string DayCountError(const std::string& text) {
  return "--days: expected a number of days, 1 or more: " + text;
}

bool ResolveDayRange(const std::optional<std::string>& date, std::optional<int32_t> days,
                     const std::optional<std::string>& to, const GregorianDate& today,
                     int32_t defaultDays, DayRange& range, std::string& error) {
  const GregorianDate first = date ? ReadDate(*date, today) : today;
  if (!CheckDay(first, "the first day", error)) return false;
  const int32_t firstNumber = CivilDayNumber(first);
  // An iCalendar event ends on the next day, which must be a day too.
  const int32_t lastPossible = CivilDayNumber({12, 30, IcsLastYear});
  int64_t count = defaultDays;
  if (to) {
    const GregorianDate last = ReadDate(*to, today);
    if (!CheckDay(last, "--to", error)) return false;
    const int32_t lastNumber = CivilDayNumber(last);
    if (lastNumber < firstNumber) {
      error = "--to " + DateText(last) + " is before the first day " + DateText(first);
      return false;
    }
    count = int64_t(lastNumber) - firstNumber + 1;
  } else if (days) {
    count = *days;
  }
  if (count < 1) {
    error = "--days: expected a number of days, 1 or more";
    return false;
  }
  if (firstNumber + count - 1 > lastPossible) {
    error = "the range runs past 12/30/" + std::to_string(IcsLastYear) +
            ", the last day that can be exported";
    return false;
  }
  range.first = first;
  range.count = int32_t(count);
  return true;
}
