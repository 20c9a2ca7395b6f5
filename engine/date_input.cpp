#include "engine/date_input.h"

#include <ctime>

#include "engine/oracle.h"

int ReadDecimal(const char* text, int position, int16_t& value) {
  value = 0;
  while (text[position] != '\0') {
    unsigned char c = static_cast<unsigned char>(text[position]);
    if (c < '0' || c > '9') return position + 1;  // one separator consumed
    value = int16_t(uint16_t(value) * 10u + unsigned(c - '0'));  // wraps as 16-bit
    ++position;
  }
  return position;
}

int ParseDate(const char* text, int position) {
  int16_t month, day, year;
  position = ReadDecimal(text, position, month);
  position = ReadDecimal(text, position, day);
  position = ReadDecimal(text, position, year);
  if (month > 0) CurrentDate.month = month;
  if (day > 0) CurrentDate.day = day;
  if (year > 0) CurrentDate.year = year;
  if (CurrentDate.year < 100) CurrentDate.year = int16_t(CurrentDate.year + 1900);
  if (CurrentDate.day < 1) CurrentDate.day = 1;
  if (CurrentDate.day > 31) CurrentDate.day = 31;
  if (CurrentDate.month < 1) CurrentDate.month = 1;
  if (CurrentDate.month > 12) CurrentDate.month = 12;
  return position;
}

void ParseDateArgument(const char* text) { ParseDate(text, 0); }

GregorianDate LocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {int16_t(local.tm_mon + 1), int16_t(local.tm_mday), int16_t(local.tm_year + 1900)};
}
