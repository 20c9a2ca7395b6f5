// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a run of consecutive days from the command line: the first DATE,
// then --days N or --to DATE. The desktop program's --ics export and the
// console edition's JSON Lines read a range by these rules and refuse what
// they refuse with the same words.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/message_format.h"
#include "engine/oracle.h"

// count consecutive Gregorian days from first on (leap days counted).
struct DayRange {
  GregorianDate first;
  int32_t count;
};

// What --days and --to need when their value is missing ("--days needs
// ..."), and the rule between them: messages, translated where shown.
constexpr const char* DayCountNeeds = N_("a number of days");
constexpr const char* LastDayNeeds = N_("the last date of the range");
constexpr const char* DaysAndToExclude = N_("--days and --to exclude each other");

// The value of --days: a whole decimal number from 1 to 2147483647, or nothing.
std::optional<int32_t> ReadDayCount(const std::string& text);
// The message for a --days value that ReadDayCount refuses, in translate's
// language.
std::string DayCountError(const std::string& text, TranslateMessage translate = nullptr);

// The range asked for: date (default today), then days (default
// defaultDays) or to, both read from today as every date argument is (a
// missing or zero part keeps today's). False with error filled when a date
// is not a day of the Gregorian calendar within years 100..9999, to lies
// before the first day, or the range runs past 30 December 9999; the error
// in translate's language.
bool ResolveDayRange(const std::optional<std::string>& date, std::optional<int32_t> days,
                     const std::optional<std::string>& to, const GregorianDate& today,
                     int32_t defaultDays, DayRange& range, std::string& error,
                     TranslateMessage translate = nullptr);
