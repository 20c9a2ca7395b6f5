// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's record, oracle text and iCalendar event as they were made
// before the table-driven engine: per-field arithmetic with a search of the
// portal table and a loop over the months, each line formatted through a
// scratch buffer, each byte of an event converted on its own. Kept (in a
// namespace of its own, its functions inline) as the reference the present
// engine is compared with on every day of years 1 to 9999
// (previous_engine_test.cpp).
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/charset.h"
#include "engine/ics.h"
#include "engine/mayan_date.h"
#include "engine/names.h"
#include "engine/oracle.h"

namespace previous_engine {

constexpr int IsPortalKin(int kin) {
  for (uint16_t gap : GapKinTable)
    if (gap == kin) return 1;
  return 0;
}

// Days before month plus day - 1: 0 on 1 January, 364 on 31 December.
// month 1..12, day >= 1 (a day past the month's end counts on).
constexpr int16_t DayOfYear(int16_t month, int16_t day) {
  int16_t days = int16_t(day - 1);                                   // [0, 32766]
  for (int m = 0; m < month - 1 && m < 12; ++m) days = int16_t(days + MonthLengthTable[m]);
  return days;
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

// The record of the date. year is read as unsigned 16-bit (below 100 means
// 1900 + year); month must be 1..12 and day at least 1; a day past the
// month's end runs on into the next month (30 February is 2 March).
constexpr MayanDate ComputeMayanDate(uint16_t year, int16_t month, int16_t day) {
  const uint16_t y = year < 100 ? uint16_t(year + 1900) : year;  // [100, 65535]
  const int16_t dayOfYear = DayOfYear(month, day);                 // [0, 364] for a real day

  const int32_t n = (int32_t(y) - EpochYear) * 365 + dayOfYear;  // day count, 0 on 1 Jan 1995
  const unsigned d = unsigned(Mod260(n));                          // [0, 259]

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

  // Day of the 13-moon year: 0 on 26 July, 364 on 25 July (the free day).
  int m = dayOfYear + 1 - MoonYearStartDay;  // [-206, 158] for a real day
  while (m < 0) m += 365;                    // [0, 364]
  r.moon = int16_t(m / 28);                  // [0, 13]
  r.moonDay = int16_t(m % 28);               // [0, 27]
  r.weekDay = int16_t(m % 7);                // [0, 6]

  const bool beforeNewYear = month < 7 || (month == 7 && day < 26);
  r.moonYear = int16_t(beforeNewYear ? y - 1 : y);
  return r;
}

constexpr int kFreeDayMoon = 13;
constexpr std::size_t kWorkSize = 400;  // one formatted line before it is stored

// One argument of FormatLine: a string for %s or a number for %d.
struct LineArg {
  LineArg(const char* text) : text(text) {}
  LineArg(int number) : text(nullptr), number(number) {}
  const char* text;
  int number = 0;
};

// The part of the platform's wsprintf the lines use, %s and %d, into work
// (cut to size with its NUL). By hand because an export composes the lines
// of a million days.
inline void FormatLine(char* work, std::size_t size, const char* format,
                std::initializer_list<LineArg> args) {
  char* at = work;
  char* const end = work + size - 1;
  auto put = [&](char c) {
    if (at < end) *at++ = c;
  };
  const LineArg* arg = args.begin();
  for (const char* f = format; *f; ++f) {
    if (f[0] == '%' && (f[1] == 's' || f[1] == 'd') && arg != args.end()) {
      if (f[1] == 's') {
        for (const char* t = arg->text; *t; ++t) put(*t);
      } else {
        char digits[12];
        int n = 0;
        long value = arg->number;
        if (value < 0) {
          put('-');
          value = -value;
        }
        do {
          digits[n++] = char('0' + value % 10);
        } while ((value /= 10) != 0);
        while (n > 0) put(digits[--n]);
      }
      ++arg;
      ++f;
    } else {
      put(*f);
    }
  }
  *at = '\0';
}

// Appends line and its NUL to text at index; a line that does not fit is cut
// so that text always ends in a NUL. Returns the new index.
inline std::size_t AppendLine(char* text, std::size_t size, std::size_t index, const char* line) {
  std::size_t room = size - std::min(index, size);
  if (room == 0) return index;
  std::size_t n = std::strlen(line);
  if (n > room - 1) n = room - 1;
  std::memcpy(text + index, line, n);
  text[index + n] = '\0';
  return index + n + 1;
}

inline std::size_t ComposeOracleText(const MayanDate& r, const GregorianDate& date, char* text,
                              std::size_t size) {
  std::size_t at = 0;
  auto append = [&](const char* line) { at = AppendLine(text, size, at, line); };
  char work[kWorkSize];
  const bool freeDay = r.moon == kFreeDayMoon;

  FormatLine(work, sizeof work, "%s %s %s",
             {SealNames[r.seal], ToneNames[r.tone], ColorNames[r.color]});
  append(work);
  append("______\n");
  FormatLine(work, sizeof work, "Yo %s para %s,", {ToneVerbs[r.tone], SealVerbs[r.seal]});
  append(work);
  FormatLine(work, sizeof work, "%s %s.", {ToneActions[r.tone], SealEssences[r.seal]});
  append(work);
  FormatLine(work, sizeof work, "Sello %s %s", {SealCells[r.seal], SealPowers[r.seal]});
  append(work);
  FormatLine(work, sizeof work, "Con el tono %s %s.",
             {ToneNamesLower[r.tone], TonePowers[r.tone]});
  append(work);
  if (r.guide == r.seal) {
    append("Estoy guiado por mi propio poder al doble.");
  } else {
    FormatLine(work, sizeof work, "Estoy guiado por el poder %s.", {SealPowers[r.guide]});
    append(work);
  }
  append(r.portal == 1 ? "Soy un Portal de Activacion Galactico." : "");
  FormatLine(work, sizeof work, "%d %s %d", {date.day, MonthNames[date.month - 1], date.year});
  append(work);
  if (freeDay) {
    append(ToneNames[kFreeDayMoon]);
    append(ToneNames[kFreeDayMoon]);
  } else {
    FormatLine(work, sizeof work, "%d %s", {r.moonDay + 1, ToneNames[r.moon]});
    append(work);
    FormatLine(work, sizeof work, "%s, %d %s",
               {WeekdayNames[r.moonDay % 7], r.moonDay + 1, ToneNames[r.moon]});
    append(work);
  }
  return at;
}

constexpr std::size_t kFoldOctets = 75;  // longest line of the file, CR LF not counted

inline bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// value in exactly width decimal digits; value in [0, 10^width).
inline void AppendDigits(std::string& out, int value, int width) {
  char digits[8];
  for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = char('0' + value % 10);
  out.append(digits, std::size_t(width));
}

// Appends c as a TEXT value holds it: backslash, semicolon and comma
// escaped, a line feed as "\n", a carriage return dropped.
inline void AppendEscaped(std::string& out, char c) {
  switch (c) {
    case '\\': out += "\\\\"; break;
    case ';': out += "\\;"; break;
    case ',': out += "\\,"; break;
    case '\n': out += "\\n"; break;
    case '\r': break;
    default: out += c;
  }
}

// "YYYYMMDD" of a day for which IsIcsDay holds. (By hand: an export writes
// millions of them.)
inline void AppendDateValue(std::string& out, const GregorianDate& date) {
  AppendDigits(out, date.year, 4);
  AppendDigits(out, date.month, 2);
  AppendDigits(out, date.day, 2);
}

inline void AppendIcsLine(std::string& out, std::string_view line) {
  std::size_t room = kFoldOctets;  // the first line has no leading blank
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && IsUtf8Continuation(line[cut])) --cut;
    if (cut == 0) cut = room;  // not UTF-8: cut where it stands rather than loop
    out.append(line.data(), cut);
    out += "\r\n ";
    line.remove_prefix(cut);
    room = kFoldOctets - 1;
  }
  out.append(line);
  out += "\r\n";
}

// The lines of a day's composed oracle text, by number.
struct DayLines {
  MayanDate record;
  char text[OracleTextSize];
  const char* line[LineMoonWeekday + 1];
};

inline void ComposeDay(const GregorianDate& date, DayLines& day) {
  day.record = ComputeMayanDate(uint16_t(date.year), date.month, date.day);
  const std::size_t size =
      previous_engine::ComposeOracleText(day.record, date, day.text, sizeof day.text);
  // Lines follow one another, each ended by NUL; the last one or more may be
  // missing only if the buffer were too small, which it never is.
  std::size_t at = 0;
  for (const char*& line : day.line) {
    line = at < size ? day.text + at : "";
    at += std::strlen(line) + 1;
  }
}

// True for the bytes AppendText copies as they stand.
inline bool IsPlain(char c, bool escape) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return false;
  return !escape || (c != '\\' && c != ';' && c != ',' && c != '\n' && c != '\r');
}

// Appends code page 1252 text as UTF-8, escaped as a TEXT value when escape.
inline void AppendText(std::string& out, std::string_view text, bool escape) {
  while (!text.empty()) {
    std::size_t plain = 0;
    while (plain < text.size() && IsPlain(text[plain], escape)) ++plain;
    out.append(text.data(), plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    const char c = text.front();
    text.remove_prefix(1);
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      AppendUtf8(out, Cp1252ToCodePoint(byte));
    } else {
      AppendEscaped(out, c);
    }
  }
}

// The summary and description (see IcsDayText) appended to out.
inline void AppendSummary(std::string& out, const DayLines& day, bool escape) {
  // "Kin : %d%s" with the kin number and its mark, then one blank.
  out += "Kin : ";
  out += std::to_string(day.record.kin + 1);
  const std::string_view mark = KinMarkOf(day.record);
  out += mark;
  if (mark.back() != ' ') out += ' ';
  AppendText(out, day.line[LineNames], escape);
}

inline void AppendDescription(std::string& out, const DayLines& day, bool escape) {
  AppendText(out, day.line[LineMoonDay], escape);
  AppendText(out, "\n", escape);
  for (int n = LineSentence1; n <= LinePortal; ++n) {
    if (day.line[n][0] == '\0') continue;  // the portal line on other days
    AppendText(out, "\n", escape);
    AppendText(out, day.line[n], escape);
  }
}

inline IcsDayText IcsDayTextOf(const GregorianDate& date) {
  DayLines lines;
  ComposeDay(date, lines);
  IcsDayText day;
  AppendSummary(day.summary, lines, false);
  AppendDescription(day.description, lines, false);
  return day;
}

inline void AppendIcsEvent(std::string& out, const GregorianDate& date, const IcsStamp& stamp) {
  DayLines day;
  ComposeDay(date, day);
  const GregorianDate next = CivilDate(CivilDayNumber(date) + 1);
  std::string line;
  line.reserve(512);

  AppendIcsLine(out, "BEGIN:VEVENT");
  line = "UID:kin-";
  AppendDateValue(line, date);
  line += "@zentrik";
  AppendIcsLine(out, line);
  line = "DTSTAMP:";
  line += stamp.text;
  AppendIcsLine(out, line);
  line = "DTSTART;VALUE=DATE:";
  AppendDateValue(line, date);
  AppendIcsLine(out, line);
  line = "DTEND;VALUE=DATE:";
  AppendDateValue(line, next);
  AppendIcsLine(out, line);
  line = "SUMMARY:";
  AppendSummary(line, day, true);
  AppendIcsLine(out, line);
  line = "DESCRIPTION:";
  AppendDescription(line, day, true);
  AppendIcsLine(out, line);
  AppendIcsLine(out, "CATEGORIES:Zentrik");
  AppendIcsLine(out, "TRANSP:TRANSPARENT");
  AppendIcsLine(out, "END:VEVENT");
}

}  // namespace previous_engine
