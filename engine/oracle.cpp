// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/oracle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/program_day.h"
#include "engine/text_pieces.h"

GregorianDate CurrentDate = {1, 1, 1995};

namespace {
Day ProgramDay = {};
}  // namespace

const Day& CurrentDay() { return ProgramDay; }
MayanDate& CurrentMayan = ProgramDay.record;
char (&OracleText)[OracleTextSize] = ProgramDay.text.bytes;
uint16_t& OracleWriteIndex = ProgramDay.text.size;

namespace {
// Appends line and its NUL to text at index; a line that does not fit is cut
// so that text always ends in a NUL. Returns the new index.
std::size_t AppendLine(char* text, std::size_t size, std::size_t index, const char* line) {
  std::size_t room = size - std::min(index, size);
  if (room == 0) return index;
  std::size_t n = std::strlen(line);
  if (n > room - 1) n = room - 1;
  std::memcpy(text + index, line, n);
  text[index + n] = '\0';
  return index + n + 1;
}

// The lines' pieces in the program's own bytes, and the room the composer
// needs: the eleven lines at their longest with their NULs, and the slack
// of the last whole-slot copy.
constexpr TextPieces kPieces = TextPiecesIn(TextEncoding::Cp1252);
constexpr std::size_t kComposeRoom = LongestLines(kPieces) + 11 + PieceWriterSlack;
static_assert(kComposeRoom <= OracleTextSize);

// The eleven lines of the day, each ended by NUL, into text, which has
// kComposeRoom bytes (the bytes after the last NUL are left as the slots
// leave them). Returns the bytes stored.
std::size_t ComposeLines(const MayanDate& r, const GregorianDate& date, char* text) {
  PieceWriter w(text);
  // Each line by a constant number, so that each PutLine is its own case.
  auto line = [&](int n) {
    w = PutLine(w, kPieces, r, date, n);
    w.PutByte('\0');
  };
  line(0), line(1), line(2), line(3), line(4), line(5), line(6), line(7), line(8), line(9),
      line(10);
  return std::size_t(w.at() - text);
}

}  // namespace

int AppendOracleLine(const char* text) {
  OracleWriteIndex = uint16_t(AppendLine(OracleText, OracleTextSize, OracleWriteIndex, text));
  return 1;
}

std::size_t ComposeOracleText(const MayanDate& r, const GregorianDate& date, char* text,
                              std::size_t size) {
  if (size >= kComposeRoom) return ComposeLines(r, date, text);
  // A smaller buffer: the lines composed aside, then stored one by one and
  // cut where they do not fit.
  char whole[kComposeRoom];
  const std::size_t wholeSize = ComposeLines(r, date, whole);
  std::size_t at = 0;
  for (std::size_t line = 0; line < wholeSize; line += std::strlen(whole + line) + 1)
    at = AppendLine(text, size, at, whole + line);
  return at;
}

void MakeDay(GregorianDate date, Day& day) {
  day.date = date;
  day.record = ComputeMayanDate(date);
  day.text.size = uint16_t(ComposeOracleText(day.record, date, day.text.bytes, OracleTextSize));
}

int BuildOracleText() {
  MakeDay(CurrentDate, ProgramDay);
  return 1;
}

int CopyOracleLine(const char* text, std::size_t textSize, char* destination, std::size_t size,
                   int n) {
  if (size == 0) return 1;
  std::size_t at = 0;
  for (int count = n; count > 0 && at < textSize; ++at)
    if (text[at] == '\0') --count;
  std::size_t i = 0;
  while (i + 1 < size && at + i < textSize && text[at + i] != '\0') {
    destination[i] = text[at + i];
    ++i;
  }
  destination[i] = '\0';
  return 1;
}

int CopyDayLine(const Day& day, char* destination, std::size_t size, int n) {
  return CopyOracleLine(day.text.bytes, day.text.size, destination, size, n);
}

std::string DayLineText(const Day& day, int n) {
  char line[OracleLineBuffer];
  CopyDayLine(day, line, sizeof line, n);
  return line;
}

int GetOracleLine(char* destination, std::size_t size, int n) {
  return CopyOracleLine(OracleText, OracleTextSize, destination, size, n);
}

std::string OracleLineText(int n) {
  char line[OracleLineBuffer];
  GetOracleLine(line, sizeof line, n);
  return line;
}

const char* KinMarkOf(const MayanDate& record) {
  if (record.portal == 1) return " *";
  if (record.core == 1) return " C";
  return " ";
}

const char* KinMark() { return KinMarkOf(CurrentMayan); }

int StepDateForward() {
  CurrentDate = DayAfter(CurrentDate);
  return 1;
}

int StepDateBack() {
  CurrentDate = DayBefore(CurrentDate);
  return 1;
}

std::string TextExportName(const GregorianDate& date) {
  char name[32];
  // The year's last two digits, never negative, so the name keeps its shape.
  int yy = ((date.year % 100) + 100) % 100;
  std::snprintf(name, sizeof name, "zk%02d%02d%02d.txt", yy, date.month, date.day);
  return name;
}

std::string TextExportContents(const Day& day) {
  std::string text;
  char line[OracleLineBuffer];
  for (int n = 0; n <= LineGregorian; ++n) {
    CopyDayLine(day, line, OracleLineBuffer, n);
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string TextExportName() { return TextExportName(CurrentDate); }

std::string TextExportContents() { return TextExportContents(CurrentDay()); }
