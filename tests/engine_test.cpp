// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar record: known dates, the cycles' invariants, the tables.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/mayan_date.h"
#include "engine/names.h"

namespace {

using Fields = std::array<int, 15>;

// Flattens the record into one array so that a single EXPECT_EQ compares all fifteen fields. The
// order must match the rows of KnownDate, because a swapped pair would compare the wrong fields
// without a compile error.
Fields FieldsOf(const MayanDate& r) {
  return {r.portal, r.core,    r.color,   r.cell, r.harmonicTone, r.tone,    r.waveSeal, r.seal,
          r.guide,  r.castle,  r.kin,     r.weekDay, r.moonDay,   r.moon,    r.moonYear};
}

// The year is cast to uint16_t, so 40000 and 65535 arrive intact where a signed 16-bit value would
// not hold them. A return other than 1 is reported but does not stop the caller, which then gets
// whatever the record holds.
MayanDate Compute(int year, int month, int day) {
  MayanDate r{};
  EXPECT_EQ(ComputeMayanDate(r, uint16_t(year), int16_t(month), int16_t(day)), 1);
  return r;
}

struct KnownDate {
  int year, month, day;
  Fields fields;  // portal, core, color, cell, harmonicTone, tone, waveSeal, seal, guide, castle,
                  // kin, weekDay, moonDay, moon, moonYear
};

// The year 95 must give the same record as 1995, and February 29 the same record as March 1. In
// the first row kin 147 gives seal 147 % 20 = 7, tone 147 % 13 = 4 and castle 147 / 52 = 2.
TEST(EngineRecord, KnownDatesGiveTheirWholeRecord) {
  const KnownDate cases[] = {
      {1995, 1, 1, {1, 0, 3, 1, 4, 4, 3, 7, 15, 2, 147, 5, 19, 5, 1994}},
      {95, 1, 1, {1, 0, 3, 1, 4, 4, 3, 7, 15, 2, 147, 5, 19, 5, 1994}},
      {1994, 12, 31, {1, 0, 2, 1, 4, 3, 3, 6, 2, 2, 146, 4, 18, 5, 1994}},
      {1995, 7, 26, {0, 0, 1, 3, 4, 2, 11, 13, 17, 1, 93, 0, 0, 0, 1995}},
      {1995, 7, 25, {1, 0, 0, 3, 4, 1, 11, 12, 4, 1, 92, 0, 0, 13, 1994}},
      {1996, 2, 29, {0, 0, 3, 2, 12, 12, 19, 11, 15, 0, 51, 1, 22, 7, 1995}},
      {1996, 3, 1, {0, 0, 3, 2, 12, 12, 19, 11, 15, 0, 51, 1, 22, 7, 1995}},
      {1995, 8, 22, {0, 1, 0, 0, 6, 3, 17, 0, 16, 2, 120, 6, 27, 0, 1995}},
      {1995, 9, 10, {0, 1, 3, 4, 9, 9, 10, 19, 7, 2, 139, 4, 18, 1, 1995}},
      {1995, 9, 11, {0, 0, 0, 0, 0, 10, 10, 0, 0, 2, 140, 5, 19, 1, 1995}},
      {1987, 8, 16, {0, 0, 2, 3, 3, 2, 12, 14, 18, 1, 54, 0, 21, 0, 1987}},
  };
  for (const KnownDate& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(FieldsOf(Compute(c.year, c.month, c.day)), c.fields);
  }
}

// February counts 28 days even in 1996, so its day 30 is the second day after the 28th, the same
// as March 2.
TEST(EngineRecord, ADayPastTheMonthRunsOnIntoTheNext) {
  EXPECT_EQ(FieldsOf(Compute(1996, 2, 30)), FieldsOf(Compute(1996, 3, 2)));
  EXPECT_EQ(FieldsOf(Compute(1995, 2, 31)), FieldsOf(Compute(1995, 3, 3)));
}

// Every field stays in its range and keeps its rules for every day of a
// whole 52-year round and for the extreme years the record accepts.
TEST(EngineRecord, FieldsKeepTheirRulesOverManyYears) {
  const int years[] = {0, 1, 99, 100, 1899, 1900, 1987, 1995, 2000, 2026, 2047, 32767, 40000, 65535};
  for (int year : years) {
    // No previous day yet: the step check below skips January 1 of each year, as the listed years
    // are not consecutive.
    int previousKin = -1;
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= MonthLengthTable[month - 1]; ++day) {
        MayanDate r = Compute(year, month, day);
        SCOPED_TRACE(testing::Message() << year << "-" << month << "-" << day);
        ASSERT_GE(r.kin, 0);
        ASSERT_LT(r.kin, 260);
        ASSERT_EQ(r.seal, r.kin % 20);
        ASSERT_EQ(r.tone, r.kin % 13);
        ASSERT_EQ(r.color, r.seal & 3);
        ASSERT_EQ(r.cell, r.seal / 4);
        ASSERT_EQ(r.castle, r.kin / 52);
        ASSERT_EQ(r.portal, IsPortalKin(r.kin));
        ASSERT_EQ(r.core, r.kin >= 120 && r.kin <= 139 ? 1 : 0);
        // The difference can be negative, hence the added 20: kin 51 has seal 11 and tone 12, and
        // -1 becomes 19.
        ASSERT_EQ(r.waveSeal, ((r.seal - r.tone) % 20 + 20) % 20);
        ASSERT_EQ(r.guide, (r.waveSeal + 13 * r.tone) % 20);
        // The guide equals (seal + 12 * tone) % 20, so it meets the seal just when 12 * tone is a
        // multiple of 20, which for tones 0 to 12 means 0, 5 and 10.
        ASSERT_EQ(r.guide == r.seal, r.tone == 0 || r.tone == 5 || r.tone == 10);
        ASSERT_EQ(r.weekDay, r.moonDay % 7);
        ASSERT_LE(r.moon, 13);
        ASSERT_EQ(r.moon == 13, month == 7 && day == 25);
        if (previousKin >= 0) {
          ASSERT_EQ(r.kin, (previousKin + 1) % 260);
        }
        previousKin = r.kin;
      }
    }
  }
}

// Thirteen moons of 28 days make 364, and July 25 is the one day left over, as moon 13 of the year
// that is ending. January 1 comes 159 days after July 26, which is moon 5, day 19.
TEST(EngineRecord, ThirteenMoonYearTurnsOnTwentySixthOfJuly) {
  for (int year : {1900, 1995, 1996, 2000, 2100}) {
    SCOPED_TRACE(year);
    MayanDate first = Compute(year, 7, 26);
    EXPECT_EQ(first.moon, 0);
    EXPECT_EQ(first.moonDay, 0);
    EXPECT_EQ(first.weekDay, 0);
    EXPECT_EQ(first.moonYear, year);
    MayanDate freeDay = Compute(year, 7, 25);
    EXPECT_EQ(freeDay.moon, 13);
    EXPECT_EQ(freeDay.moonDay, 0);
    EXPECT_EQ(freeDay.moonYear, year - 1);
    EXPECT_EQ(Compute(year, 1, 1).moonYear, year - 1);
    EXPECT_EQ(Compute(year, 12, 31).moonYear, year);
  }
}

// A year always moves the kin by 365 % 260 = 105, leap years included, since February 29 adds no
// kin: 252 + 105 - 260 = 97 for 1997.
TEST(EngineRecord, KinOfNewYearAdvancesBy105) {
  EXPECT_EQ(Compute(1995, 1, 1).kin, 147);
  EXPECT_EQ(Compute(1996, 1, 1).kin, 252);
  EXPECT_EQ(Compute(1997, 1, 1).kin, 97);
  for (int year = 1900; year < 2100; ++year)
    ASSERT_EQ(Compute(year + 1, 7, 26).kin, (Compute(year, 7, 26).kin + 105) % 260) << year;
}

TEST(EngineRecord, HelpersAtTheirEdges) {
  EXPECT_EQ(DayOfYear(1, 1), 0);
  EXPECT_EQ(DayOfYear(12, 31), 364);
  EXPECT_EQ(DayOfYear(7, 26), 206);
  // Negative counts must wrap upward, unlike the % operator: -2693 + 11 * 260 = 167.
  const std::pair<int32_t, int> mods[] = {{0, 0},       {259, 259}, {260, 0},      {-1, 259},
                                          {-260, 0},    {-261, 259}, {-2693, 167}, {23196040, 140}};
  for (auto [count, expected] : mods) EXPECT_EQ(Mod260(count), expected) << count;
  EXPECT_EQ(ComputeWaveSeal(0, 12), 8);
  EXPECT_EQ(ComputeGuide(19, 12), 15);
}

TEST(EngineRecord, PortalTableIsTheSymmetricSetOf52) {
  for (int k : {0, 147, 259}) EXPECT_EQ(IsPortalKin(k), 1) << k;
  // -1 and 260 lie just outside the range and must give 0, not wrap round to the portals 259 and
  // 0.
  for (int k : {1, 115, 258, -1, 260}) EXPECT_EQ(IsPortalKin(k), 0) << k;
  int count = 0;
  for (int k = 0; k < 260; ++k) {
    // Summing works as a count only while IsPortalKin returns exactly 0 or 1.
    count += IsPortalKin(k);
    EXPECT_EQ(IsPortalKin(k), IsPortalKin(259 - k)) << k;
    if (k >= 120 && k <= 139) {
      EXPECT_EQ(IsPortalKin(k), 0) << k;
    }
  }
  EXPECT_EQ(count, 52);
}

TEST(EngineNames, TablesHoldTheSystemsOwnWords) {
  EXPECT_STREQ(SealNames[5], "Conector de Mundos");
  EXPECT_STREQ(SealNames[12], "Caminante de Cielos");
  // Tones end at 12, so index 13 is an extra entry, the same number as the moon of July 25.
  EXPECT_STREQ(ToneNames[13], "Un dia fuera del tiempo");
  EXPECT_STREQ(MoonTotems[13], "");
  EXPECT_STREQ(MonthNames[0], "enero");
  EXPECT_STREQ(MonthNames[7], "augosto");
  EXPECT_STREQ(MonthNames[11], "diciembre");
  EXPECT_STREQ(SealVerbs[5], "equlibrar");
  EXPECT_STREQ(SealPowers[17], "de la interminabilidad");
  // Accented letters are single code page 1252 bytes.
  EXPECT_STREQ(WeekdayNames[3], "mi\xE9rcoles");
  // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
  // would become part of it.
  EXPECT_STREQ(SealVerbs[2], "so\xF1" "ar");
  EXPECT_STREQ(ToneNames[4], "Arm\xF3nico");
  EXPECT_STREQ(SealPowers[18], "de la auto-generaci\xF3n");

  // The lengths are in bytes, so an accented letter counts once. Both power tables share one
  // maximum.
  std::size_t longestSeal = 0, longestTone = 0, longestPower = 0;
  for (const char* s : SealNames) longestSeal = std::max(longestSeal, std::strlen(s));
  for (const char* s : ToneNames) longestTone = std::max(longestTone, std::strlen(s));
  for (const char* s : SealPowers) longestPower = std::max(longestPower, std::strlen(s));
  for (const char* s : TonePowers) longestPower = std::max(longestPower, std::strlen(s));
  EXPECT_EQ(longestSeal, 19u);
  EXPECT_EQ(longestTone, 23u);
  EXPECT_EQ(longestPower, 22u);
}

}  // namespace
