// SPDX-License-Identifier: GPL-3.0-or-later
// The console argument: ParseDateArgument and the pure reading under it,
// ReadTypedDate, against the reading rules of date_rules.h. The input is the argument (cut at its first NUL, as an
// argument is).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "fuzz/date_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr GregorianDate kToday = {3, 14, 2026};
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();
  CurrentDate = kToday;
  ParseDateArgument(text.c_str());
  size_t position = 0;
  const GregorianDate expected = date_rules::ReadDate(text, position, kToday);
  if (!date_rules::Same(CurrentDate, expected)) std::abort();
  const DateReading reading = ReadTypedDate(text.c_str(), 0, kToday);
  if (!date_rules::Same(reading.date, expected) || size_t(reading.end) != position) std::abort();
  if (CurrentDate.month < 1 || CurrentDate.month > 12 || CurrentDate.day < 1 ||
      CurrentDate.day > 31 || CurrentDate.year < 100)
    std::abort();
  return 0;
}
