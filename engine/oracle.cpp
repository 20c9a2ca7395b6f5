#include "engine/oracle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/names.h"

GregorianDate CurrentDate = {1, 1, 1995};

namespace {
Day ProgramDay = {};
}  // namespace

const Day& CurrentDay() { return ProgramDay; }
MayanDate& CurrentMayan = ProgramDay.record;
char (&OracleText)[OracleTextSize] = ProgramDay.text.bytes;
uint16_t& OracleWriteIndex = ProgramDay.text.size;

namespace {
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
void FormatLine(char* work, std::size_t size, const char* format,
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
std::size_t AppendLine(char* text, std::size_t size, std::size_t index, const char* line) {
  std::size_t room = size - std::min(index, size);
  if (room == 0) return index;
  std::size_t n = std::strlen(line);
  if (n > room - 1) n = room - 1;
  std::memcpy(text + index, line, n);
  text[index + n] = '\0';
  return index + n + 1;
}

}  // namespace

int AppendOracleLine(const char* text) {
  OracleWriteIndex = uint16_t(AppendLine(OracleText, OracleTextSize, OracleWriteIndex, text));
  return 1;
}

std::size_t ComposeOracleText(const MayanDate& r, const GregorianDate& date, char* text,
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
  const GregorianDate& d = CurrentDate;
  // The last day a 16-bit year can hold: a step past it would wrap the year.
  if (d.year == INT16_MAX && d.month == 12 && d.day >= 31) return 1;
  CurrentDate = DayAfter(CurrentDate);
  return 1;
}

int StepDateBack() {
  const GregorianDate& d = CurrentDate;
  // 1 January of the year 1 is the first day: there is no year 0.
  if (d.year <= 1 && d.month == 1 && d.day <= 1) return 1;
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
