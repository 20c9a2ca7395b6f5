#include "engine/ics.h"

#include <cstdio>
#include <cstring>

#include "engine/charset.h"
#include "engine/mayan_date.h"

namespace {

constexpr std::size_t kFoldOctets = 75;  // longest line of the file, CR LF not counted

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// value in exactly width decimal digits; value in [0, 10^width).
void AppendDigits(std::string& out, int value, int width) {
  char digits[8];
  for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = char('0' + value % 10);
  out.append(digits, std::size_t(width));
}

// Appends c as a TEXT value holds it: backslash, semicolon and comma
// escaped, a line feed as "\n", a carriage return dropped.
void AppendEscaped(std::string& out, char c) {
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
void AppendDateValue(std::string& out, const GregorianDate& date) {
  AppendDigits(out, date.year, 4);
  AppendDigits(out, date.month, 2);
  AppendDigits(out, date.day, 2);
}

}  // namespace

int16_t CivilMonthLength(int16_t year, int16_t month) {
  if (month == 2 && IsLeapYear(year)) return 29;
  return int16_t(MonthLengthTable[month - 1]);
}

bool IsIcsDay(const GregorianDate& date) {
  return date.year >= IcsFirstYear && date.year <= IcsLastYear && date.month >= 1 &&
         date.month <= 12 && date.day >= 1 && date.day <= CivilMonthLength(date.year, date.month);
}

// Both conversions count in 400-year eras of 146097 days, with years that
// start on 1 March so that the leap day is the last day of a year.
int32_t CivilDayNumber(const GregorianDate& date) {
  const int32_t year = date.year - (date.month <= 2 ? 1 : 0);
  const int32_t era = (year >= 0 ? year : year - 399) / 400;
  const int32_t yearOfEra = year - era * 400;  // [0, 399]
  const int32_t month = date.month;
  const int32_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  // dayOfYear [0, 365], counted from 1 March
  const int32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // dayOfEra [0, 146096]; 719468 days from 1 March 0000 to 1 January 1970
  return era * 146097 + dayOfEra - 719468;
}

GregorianDate CivilDate(int32_t dayNumber) {
  const int32_t z = dayNumber + 719468;
  const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int32_t dayOfEra = z - era * 146097;  // [0, 146096]
  const int32_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // [0, 399]
  const int32_t dayOfYear =
      dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // [0, 365]
  const int32_t monthFromMarch = (5 * dayOfYear + 2) / 153;            // [0, 11]
  const int32_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;  // [1, 31]
  const int32_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;  // [1, 12]
  const int32_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {int16_t(month), int16_t(day), int16_t(year)};
}

IcsStamp IcsStampOf(int64_t unixSeconds) {
  constexpr int64_t kLastSecond = 253402300799;  // 31 December 9999, 23:59:59
  if (unixSeconds < 0) unixSeconds = 0;
  if (unixSeconds > kLastSecond) unixSeconds = kLastSecond;
  const GregorianDate day = CivilDate(int32_t(unixSeconds / 86400));
  const int32_t second = int32_t(unixSeconds % 86400);  // [0, 86399]
  IcsStamp stamp;
  std::snprintf(stamp.text, sizeof stamp.text, "%04d%02d%02dT%02d%02d%02dZ", day.year, day.month,
                day.day, second / 3600, second / 60 % 60, second % 60);
  return stamp;
}

std::string EscapeIcsText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) AppendEscaped(out, c);
  return out;
}

void AppendIcsLine(std::string& out, std::string_view line) {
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

namespace {

// The lines of a day's composed oracle text, by number.
struct DayLines {
  MayanDate record;
  char text[OracleTextSize];
  const char* line[LineMoonWeekday + 1];
};

void ComposeDay(const GregorianDate& date, DayLines& day) {
  ComputeMayanDate(day.record, uint16_t(date.year), date.month, date.day);
  const std::size_t size = ComposeOracleText(day.record, date, day.text, sizeof day.text);
  // Lines follow one another, each ended by NUL; the last one or more may be
  // missing only if the buffer were too small, which it never is.
  std::size_t at = 0;
  for (const char*& line : day.line) {
    line = at < size ? day.text + at : "";
    at += std::strlen(line) + 1;
  }
}

// True for the bytes AppendText copies as they stand.
bool IsPlain(char c, bool escape) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return false;
  return !escape || (c != '\\' && c != ';' && c != ',' && c != '\n' && c != '\r');
}

// Appends code page 1252 text as UTF-8, escaped as a TEXT value when escape.
void AppendText(std::string& out, std::string_view text, bool escape) {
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
void AppendSummary(std::string& out, const DayLines& day, bool escape) {
  // "Kin : %d%s" with the kin number and its mark, then one blank.
  out += "Kin : ";
  out += std::to_string(day.record.kin + 1);
  const std::string_view mark = KinMarkOf(day.record);
  out += mark;
  if (mark.back() != ' ') out += ' ';
  AppendText(out, day.line[LineNames], escape);
}

void AppendDescription(std::string& out, const DayLines& day, bool escape) {
  AppendText(out, day.line[LineMoonDay], escape);
  AppendText(out, "\n", escape);
  for (int n = LineSentence1; n <= LinePortal; ++n) {
    if (day.line[n][0] == '\0') continue;  // the portal line on other days
    AppendText(out, "\n", escape);
    AppendText(out, day.line[n], escape);
  }
}

}  // namespace

IcsDayText IcsDayTextOf(const GregorianDate& date) {
  DayLines lines;
  ComposeDay(date, lines);
  IcsDayText day;
  AppendSummary(day.summary, lines, false);
  AppendDescription(day.description, lines, false);
  return day;
}

void AppendIcsHeader(std::string& out) {
  AppendIcsLine(out, "BEGIN:VCALENDAR");
  AppendIcsLine(out, "VERSION:2.0");
  AppendIcsLine(out, "PRODID:-//Zentrik//Zentrik " ZENTRIK_VERSION "//ES");
  AppendIcsLine(out, "CALSCALE:GREGORIAN");
  AppendIcsLine(out, "METHOD:PUBLISH");
  AppendIcsLine(out, "X-WR-CALNAME:Zentrik");
}

void AppendIcsEvent(std::string& out, const GregorianDate& date, const IcsStamp& stamp) {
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

void AppendIcsFooter(std::string& out) { AppendIcsLine(out, "END:VCALENDAR"); }
