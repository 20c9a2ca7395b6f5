// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ics.h"

#include <cstdio>
#include <cstring>

#include "engine/mayan_date.h"
#include "engine/text_pieces.h"

namespace {

constexpr std::size_t kFoldOctets = 75;  // longest line of the file, CR LF not counted

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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

// Folds line as AppendIcsLine promises, giving each piece of the result to
// emit in order: the line's parts, the "\r\n " between them and the closing
// "\r\n".
template <typename Emit>
void Fold(std::string_view line, Emit emit) {
  std::size_t room = kFoldOctets;  // the first line has no leading blank
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && IsUtf8Continuation(line[cut])) --cut;
    if (cut == 0) cut = room;  // not UTF-8: cut where it stands rather than loop
    emit(line.substr(0, cut));
    emit(std::string_view("\r\n ", 3));
    line.remove_prefix(cut);
    room = kFoldOctets - 1;
  }
  emit(line);
  emit(std::string_view("\r\n", 2));
}
// The most Fold gives for a line of size octets of well-formed UTF-8: a
// fold at least every kFoldOctets - 4 octets (a cut backs over at most
// three continuation bytes), three octets a fold, and the closing CR LF.
constexpr std::size_t FoldedSize(std::size_t size) {
  return size + 3 * (size / (kFoldOctets - 4) + 1) + 2;
}
// Fold into a buffer at out with room for FoldedSize(line.size()) bytes;
// line is well-formed UTF-8. Returns the end of what it wrote.
char* FoldInto(char* out, std::string_view line) {
  Fold(line, [&](std::string_view piece) {
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
  });
  return out;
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
  Fold(line, [&](std::string_view piece) { out.append(piece); });
}

namespace {

// The lines' pieces as an event holds them, and as IcsDayTextOf gives them.
constexpr TextPieces kIcsPieces = TextPiecesIn(TextEncoding::IcsText);
constexpr TextPieces kUtf8Pieces = TextPiecesIn(TextEncoding::Utf8);

// The summary (see IcsDayText) in t's encoding: "Kin : %d%s" with the kin
// number and its mark, a blank unless the mark ends in one, then line 0.
PieceWriter PutSummary(PieceWriter w, const TextPieces& t, const MayanDate& r,
                       const GregorianDate& date) {
  w.PutAscii("Kin : ");
  w.PutNumber(r.kin + 1);
  const char* mark = KinMarkOf(r);
  char last = ' ';
  for (; *mark != '\0'; ++mark) w.PutByte(last = *mark);
  if (last != ' ') w.PutByte(' ');
  return PutLine(w, t, r, date, LineNames);
}

// The description (see IcsDayText) in t's encoding: line 9, an empty line,
// then lines 2 to 7 one a line, a line with nothing (the portal line on
// other days) left out.
PieceWriter PutDescription(PieceWriter w, const TextPieces& t, const MayanDate& r,
                           const GregorianDate& date) {
  w = PutLine(w, t, r, date, LineMoonDay);
  w.Put(t.lineFeed);
  for (int n = LineSentence1; n <= LinePortal; ++n) {
    char* const lineStart = w.at();
    w.Put(t.lineFeed);
    char* const textStart = w.at();
    w = PutLine(w, t, r, date, n);
    if (w.at() == textStart) w.MoveTo(lineStart);
  }
  return w;
}

// Room for the summary or the description with the name of its property
// ("DESCRIPTION:" and "Kin : " with the longest number and mark are under 40
// octets): every line at its longest and every line feed between them.
constexpr std::size_t kContentRoom = 40 + LongestLines(kIcsPieces) +
                                     (LinePortal + 1) * kIcsPieces.lineFeed.size +
                                     PieceWriterSlack;
static_assert(LongestLines(kUtf8Pieces) <= LongestLines(kIcsPieces));  // unescaped is shorter
// Room for a whole event: the fixed lines, the stamp and the two dates are
// under 256 octets; the summary and the description folded.
constexpr std::size_t kEventRoom = 256 + 2 * FoldedSize(kContentRoom);

// "YYYYMMDD" of a day for which IsIcsDay holds.
void PutDateValue(PieceWriter& w, const GregorianDate& date) {
  w.PutDigits(date.year, 4);
  w.PutDigits(date.month, 2);
  w.PutDigits(date.day, 2);
}

std::string_view ViewOf(const char* start, const PieceWriter& w) {
  return std::string_view(start, std::size_t(w.at() - start));
}

}  // namespace

IcsDayText IcsDayTextOf(const GregorianDate& date) {
  const MayanDate r = ComputeMayanDate(date);
  char text[kContentRoom];
  IcsDayText day;
  day.summary = ViewOf(text, PutSummary(PieceWriter(text), kUtf8Pieces, r, date));
  day.description = ViewOf(text, PutDescription(PieceWriter(text), kUtf8Pieces, r, date));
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
  const MayanDate r = ComputeMayanDate(date);
  const GregorianDate next = CivilDate(CivilDayNumber(date) + 1);
  // The event is written whole here, then appended at once. Every line but
  // the summary and the description is shorter than a fold; those two are
  // UTF-8 made from the encoded pieces, so FoldedSize bounds them.
  char event[kEventRoom];
  char content[kContentRoom];
  PieceWriter e(event);
  e.PutAscii("BEGIN:VEVENT\r\nUID:kin-");
  PutDateValue(e, date);
  e.PutAscii("@zentrik\r\nDTSTAMP:");
  const std::size_t stampSize = strnlen(stamp.text, sizeof stamp.text);
  std::memcpy(e.at(), stamp.text, stampSize);
  e.MoveTo(e.at() + stampSize);
  e.PutAscii("\r\nDTSTART;VALUE=DATE:");
  PutDateValue(e, date);
  e.PutAscii("\r\nDTEND;VALUE=DATE:");
  PutDateValue(e, next);
  e.PutAscii("\r\n");

  PieceWriter c(content);
  c.PutAscii("SUMMARY:");
  e.MoveTo(FoldInto(e.at(), ViewOf(content, PutSummary(c, kIcsPieces, r, date))));
  c = PieceWriter(content);
  c.PutAscii("DESCRIPTION:");
  e.MoveTo(FoldInto(e.at(), ViewOf(content, PutDescription(c, kIcsPieces, r, date))));

  e.PutAscii("CATEGORIES:Zentrik\r\nTRANSP:TRANSPARENT\r\nEND:VEVENT\r\n");
  out.append(event, std::size_t(e.at() - event));
}

void AppendIcsFooter(std::string& out) { AppendIcsLine(out, "END:VCALENDAR"); }
