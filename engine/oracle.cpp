#include "engine/oracle.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/names.h"

GregorianDate CurrentDate = {1, 1, 1995};
MayanDate CurrentMayan = {};
char OracleText[OracleTextSize] = {};
uint16_t OracleWriteIndex = 0;

namespace {
constexpr int kFreeDayMoon = 13;
constexpr std::size_t kWorkSize = 400;  // one formatted line before it is stored
}  // namespace

int AppendOracleLine(const char* text) {
  // Room for the text's bytes and its NUL; a line that does not fit is cut so
  // that the buffer always ends in a NUL.
  std::size_t room = OracleTextSize - std::min<std::size_t>(OracleWriteIndex, OracleTextSize);
  if (room == 0) return 1;
  std::size_t n = std::strlen(text);
  if (n > room - 1) n = room - 1;
  std::memcpy(OracleText + OracleWriteIndex, text, n);
  OracleText[OracleWriteIndex + n] = '\0';
  OracleWriteIndex = uint16_t(OracleWriteIndex + n + 1);
  return 1;
}

int BuildOracleText() {
  const MayanDate& r = CurrentMayan;
  ComputeMayanDate(CurrentMayan, uint16_t(CurrentDate.year), CurrentDate.month, CurrentDate.day);
  OracleWriteIndex = 0;
  char work[kWorkSize];
  const bool freeDay = r.moon == kFreeDayMoon;

  std::snprintf(work, sizeof work, "%s %s %s", SealNames[r.seal], ToneNames[r.tone],
                ColorNames[r.color]);
  AppendOracleLine(work);
  AppendOracleLine("______\n");
  std::snprintf(work, sizeof work, "Yo %s para %s,", ToneVerbs[r.tone], SealVerbs[r.seal]);
  AppendOracleLine(work);
  std::snprintf(work, sizeof work, "%s %s.", ToneActions[r.tone], SealEssences[r.seal]);
  AppendOracleLine(work);
  std::snprintf(work, sizeof work, "Sello %s %s", SealCells[r.seal], SealPowers[r.seal]);
  AppendOracleLine(work);
  std::snprintf(work, sizeof work, "Con el tono %s %s.", ToneNamesLower[r.tone],
                TonePowers[r.tone]);
  AppendOracleLine(work);
  if (r.guide == r.seal) {
    AppendOracleLine("Estoy guiado por mi propio poder al doble.");
  } else {
    std::snprintf(work, sizeof work, "Estoy guiado por el poder %s.", SealPowers[r.guide]);
    AppendOracleLine(work);
  }
  AppendOracleLine(r.portal == 1 ? "Soy un Portal de Activacion Galactico." : "");
  std::snprintf(work, sizeof work, "%d %s %d", CurrentDate.day, MonthNames[CurrentDate.month - 1],
                CurrentDate.year);
  AppendOracleLine(work);
  if (freeDay) {
    AppendOracleLine(ToneNames[kFreeDayMoon]);
    AppendOracleLine(ToneNames[kFreeDayMoon]);
  } else {
    std::snprintf(work, sizeof work, "%d %s", r.moonDay + 1, ToneNames[r.moon]);
    AppendOracleLine(work);
    std::snprintf(work, sizeof work, "%s, %d %s", WeekdayNames[r.moonDay % 7], r.moonDay + 1,
                  ToneNames[r.moon]);
    AppendOracleLine(work);
  }
  return 1;
}

int GetOracleLine(char* destination, std::size_t size, int n) {
  if (size == 0) return 1;
  std::size_t at = 0;
  for (int count = n; count > 0 && at < OracleTextSize; ++at)
    if (OracleText[at] == '\0') --count;
  std::size_t i = 0;
  while (i + 1 < size && at + i < OracleTextSize && OracleText[at + i] != '\0') {
    destination[i] = OracleText[at + i];
    ++i;
  }
  destination[i] = '\0';
  return 1;
}

const char* KinMark() {
  if (CurrentMayan.portal == 1) return " *";
  if (CurrentMayan.core == 1) return " C";
  return " ";
}

int StepDateForward() {
  GregorianDate& d = CurrentDate;
  d.day = int16_t(d.day + 1);
  if (d.day > MonthLengthTable[d.month - 1]) {
    d.day = 1;
    d.month = int16_t(d.month + 1);
    if (d.month > 12) {
      d.month = 1;
      d.year = int16_t(d.year + 1);
    }
  }
  return 1;
}

int StepDateBack() {
  GregorianDate& d = CurrentDate;
  d.day = int16_t(d.day - 1);
  if (d.day < 1) {
    d.month = int16_t(d.month - 1);
    if (d.month < 1) {
      d.month = 12;
      d.year = int16_t(d.year - 1);
    }
    d.day = int16_t(MonthLengthTable[d.month - 1]);
  }
  return 1;
}

int WriteTextExport() {
  char name[32];
  // The year's last two digits, never negative, so the name keeps its shape.
  int yy = ((CurrentDate.year % 100) + 100) % 100;
  std::snprintf(name, sizeof name, "zk%02d%02d%02d.txt", yy, CurrentDate.month, CurrentDate.day);

  int fd = ::open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  char line[OracleLineBuffer + 2];
  for (int n = 0; n <= LineGregorian; ++n) {
    GetOracleLine(line, OracleLineBuffer, n);
    std::size_t len = std::strlen(line);
    line[len++] = '\r';
    line[len++] = '\n';
    std::size_t done = 0;
    while (done < len) {
      ssize_t w = ::write(fd, line + done, len - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ::close(fd);
        return 0;
      }
      done += std::size_t(w);
    }
  }
  return ::close(fd) == 0 ? 1 : 0;
}
