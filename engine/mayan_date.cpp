#include "engine/mayan_date.h"

const uint16_t MonthLengthTable[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const uint16_t GapKinTable[52] = {
    0,   19,  21,  38,  42,  49,  50,  57,  63,  68,  71,  76,  84,  87,  92,  95,  105, 106,
    107, 108, 109, 110, 111, 112, 113, 114, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154,
    164, 167, 172, 175, 183, 188, 191, 196, 202, 209, 210, 217, 221, 238, 240, 259};

int IsPortalKin(int kin) {
  for (uint16_t gap : GapKinTable)
    if (gap == kin) return 1;
  return 0;
}

int16_t DayOfYear(int16_t month, int16_t day) {
  int16_t days = int16_t(day - 1);
  for (int m = 0; m < month - 1 && m < 12; ++m) days = int16_t(days + MonthLengthTable[m]);
  return days;
}

int16_t Mod260(int32_t count) {
  // The exact non-negative remainder; equal to adding or subtracting 260
  // until the count is in range.
  int32_t r = count % 260;
  return int16_t(r < 0 ? r + 260 : r);
}

int16_t ComputeWaveSeal(int16_t seal, int16_t tone) {
  int v = seal - tone;
  while (v < 0) v += 20;
  return int16_t(v % 20);
}

int16_t ComputeGuide(int16_t waveSeal, int16_t tone) {
  int v = waveSeal + 13 * tone;
  while (v < 0) v += 20;
  return int16_t(v % 20);
}

int ComputeMayanDate(MayanDate& record, uint16_t year, int16_t month, int16_t day) {
  uint16_t y = year < 100 ? uint16_t(year + 1900) : year;

  int32_t n = (int32_t(y) - EpochYear) * 365 + DayOfYear(month, day);
  unsigned d = unsigned(Mod260(n));

  record.seal = int16_t((d + EpochSeal) % 20);
  record.tone = int16_t((d + EpochTone) % 13);
  record.kin = int16_t((d + EpochKin) % 260);

  record.color = int16_t(record.seal & 3);
  record.cell = int16_t(record.seal / 4);
  record.harmonicTone = int16_t(((record.kin & 0xFFFC) + 3) % 13);
  record.waveSeal = ComputeWaveSeal(record.seal, record.tone);
  record.guide = ComputeGuide(record.waveSeal, record.tone);
  record.portal = int16_t(IsPortalKin(record.kin));
  record.core = int16_t(record.kin >= 120 && record.kin <= 139);
  record.castle = int16_t(record.kin / 52);

  // Day of the 13-moon year: 0 on 26 July, 364 on 25 July (the free day).
  int m = DayOfYear(month, day) + 1 - MoonYearStartDay;
  while (m < 0) m += 365;
  record.moon = int16_t(m / 28);
  record.moonDay = int16_t(m % 28);
  record.weekDay = int16_t(m % 7);

  bool beforeNewYear = month < 7 || (month == 7 && day < 26);
  record.moonYear = int16_t(beforeNewYear ? y - 1 : y);
  return 1;
}
