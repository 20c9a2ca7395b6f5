// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/date_input.h"

#include <ctime>

#include "engine/program_day.h"

// Applies the typed-date rules to CurrentDate, which is both the base and the result: parts
// missing from the text keep their value from the call before.
int ParseDate(const char* text, int position) {
  const DateReading reading = ReadTypedDate(text, position, CurrentDate);
  CurrentDate = reading.date;
  return reading.end;
}

void ParseDateArgument(const char* text) { ParseDate(text, 0); }

GregorianDate LocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {int16_t(local.tm_mon + 1), int16_t(local.tm_mday), int16_t(local.tm_year + 1900)};
}
