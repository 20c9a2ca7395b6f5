// SPDX-License-Identifier: GPL-3.0-or-later
// The rules for reading a typed date, written here on their own so that the
// fuzz targets can hold the program's reading to them: numbers in wrapping
// 16-bit arithmetic, each ended by exactly one separator (any byte that is no
// ASCII digit); parts above 0 replace today's; a year below 100 gets 1900;
// the day is clamped to 1..31, then the month to 1..12.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/oracle.h"

namespace date_rules {

// One number from text[position]; position moves past its separator (or to
// the end).
inline int16_t ReadNumber(const std::string& text, size_t& position) {
  uint16_t value = 0;  // wraps as the signed 16-bit value does
  while (position < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[position]);
    ++position;
    if (c < '0' || c > '9') return static_cast<int16_t>(value);
    value = static_cast<uint16_t>(value * 10u + (c - '0'));
  }
  return static_cast<int16_t>(value);
}

// The date read from text[position] when today is today; position moves
// past the year's separator.
inline GregorianDate ReadDate(const std::string& text, size_t& position, GregorianDate today) {
  const int16_t m = ReadNumber(text, position);
  const int16_t d = ReadNumber(text, position);
  const int16_t y = ReadNumber(text, position);
  GregorianDate date = today;
  if (m > 0) date.month = m;
  if (d > 0) date.day = d;
  if (y > 0) date.year = y;
  if (date.year < 100) date.year = static_cast<int16_t>(date.year + 1900);
  date.day = static_cast<int16_t>(date.day < 1 ? 1 : date.day > 31 ? 31 : date.day);
  date.month = static_cast<int16_t>(date.month < 1 ? 1 : date.month > 12 ? 12 : date.month);
  return date;
}

inline bool Same(const GregorianDate& a, const GregorianDate& b) {
  return a.month == b.month && a.day == b.day && a.year == b.year;
}

}  // namespace date_rules
