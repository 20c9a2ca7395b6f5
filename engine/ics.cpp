#include "engine/ics.h"

#include <cstdio>
#include <cstring>

#include "engine/charset.h"
#include "engine/mayan_date.h"

namespace {

constexpr std::size_t kFoldOctets = 75;  // longest line of the file, CR LF not counted

bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// "YYYYMMDD" of a day for which IsIcsDay holds.
void AppendDateValue(std::string& out, const GregorianDate& date) {
  char text[24];  // room for any int16_t values, though a day gives 8 digits
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  out += text;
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
  const int32_t yearOfEra = year - era * 400;                                     // [0, 399]
  const int32_t month = date.month;
  const int32_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;  // [0, 365]
  const int32_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;  // [0, 146096]
  return era * 146097 + dayOfEra - 719468;  // 719468: 1 March 0000 to 1 January 1970
}

GregorianDate CivilDate(int32_t dayNumber) {
  const int32_t z = dayNumber + 719468;
  const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int32_t dayOfEra = z - era * 146097;                                        // [0, 146096]
  const int32_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;    // [0, 399]
  const int32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);  // [0, 365]
  const int32_t monthFromMarch = (5 * dayOfYear + 2) / 153;                         // [0, 11]
  const int32_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;               // [1, 31]
  const int32_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;  // [1, 12]
  const int32_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {int16_t(month), int16_t(day), int16_t(year)};
}

IcsStamp IcsStampOf(int64_t unixSeconds) {
  if (unixSeconds < 0) unixSeconds = 0;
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
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ';': out += "\\;"; break;
      case ',': out += "\\,"; break;
      case '\n': out += "\\n"; break;
      case '\r': break;
      default: out += c;
    }
  }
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

IcsDayText IcsDayTextOf(const GregorianDate& date) {
  MayanDate record;
  ComputeMayanDate(record, uint16_t(date.year), date.month, date.day);
  char text[OracleTextSize];
  const std::size_t size = ComposeOracleText(record, date, text, sizeof text);
  char line[OracleLineBuffer];

  IcsDayText day;
  CopyOracleLine(text, size, line, sizeof line, LineNames);
  char label[64];
  std::snprintf(label, sizeof label, "Kin : %d%s", record.kin + 1, KinMarkOf(record));
  day.summary = label;
  if (day.summary.back() != ' ') day.summary += ' ';
  day.summary += Cp1252ToUtf8(line);

  CopyOracleLine(text, size, line, sizeof line, LineMoonDay);
  day.description = Cp1252ToUtf8(line);
  day.description += '\n';
  for (int n = LineSentence1; n <= LinePortal; ++n) {
    CopyOracleLine(text, size, line, sizeof line, n);
    if (line[0] == '\0') continue;  // the portal line on other days
    day.description += '\n';
    day.description += Cp1252ToUtf8(line);
  }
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
  const IcsDayText day = IcsDayTextOf(date);
  const GregorianDate next = CivilDate(CivilDayNumber(date) + 1);
  std::string line;
  line.reserve(400);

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
  line = "SUMMARY:" + EscapeIcsText(day.summary);
  AppendIcsLine(out, line);
  line = "DESCRIPTION:" + EscapeIcsText(day.description);
  AppendIcsLine(out, line);
  AppendIcsLine(out, "CATEGORIES:Zentrik");
  AppendIcsLine(out, "TRANSP:TRANSPARENT");
  AppendIcsLine(out, "END:VEVENT");
}

void AppendIcsFooter(std::string& out) { AppendIcsLine(out, "END:VCALENDAR"); }
