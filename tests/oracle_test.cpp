// SPDX-License-Identifier: GPL-3.0-or-later
// The oracle lines, day stepping and the text export file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "engine/program_day.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> LinesOf(int month, int day, int year) {
  CurrentDate = {int16_t(month), int16_t(day), int16_t(year)};
  BuildOracleText();
  std::vector<std::string> lines;
  char buffer[OracleLineBuffer];
  for (int n = 0; n <= 10; ++n) {
    GetOracleLine(buffer, sizeof buffer, n);
    lines.emplace_back(buffer);
  }
  return lines;
}

TEST(OracleText, FirstOfJanuary1995) {
  const std::vector<std::string> expected = {
      "Estrella Arm\xF3nico Amarillo",
      "______\n",
      "Yo autorizo para embellezar,",
      "Ordenando arte.",
      "Sello el proveer de la elegancia",
      "Con el tono arm\xF3nico del resplandor.",
      "Estoy guiado por el poder de la intelligencia.",
      "Soy un Portal de Activacion Galactico.",
      "1 enero 1995",
      "20 R\xEDtmico",
      "viernes, 20 R\xEDtmico"};
  EXPECT_EQ(LinesOf(1, 1, 1995), expected);
}

TEST(OracleText, NewYearFreeDayAndOwnGuide) {
  std::vector<std::string> first = LinesOf(7, 26, 1995);
  EXPECT_EQ(first[0], "Hechicero Electrico Blanco");
  EXPECT_EQ(first[7], "");
  EXPECT_EQ(first[9], "1 Magnetico");
  EXPECT_EQ(first[10], "domingo, 1 Magnetico");

  std::vector<std::string> freeDay = LinesOf(7, 25, 1995);
  EXPECT_EQ(freeDay[0], "Caminante de Cielos Lunar Rojo");
  EXPECT_EQ(freeDay[9], "Un dia fuera del tiempo");
  EXPECT_EQ(freeDay[10], "Un dia fuera del tiempo");

  // 1 January 1996: tone index 5, guided by its own seal.
  EXPECT_EQ(LinesOf(1, 1, 1996)[6], "Estoy guiado por mi propio poder al doble.");
}

TEST(OracleText, LinesKeepTheirNumbersAndFitTheBuffer) {
  CurrentDate = {1, 1, 1995};
  std::size_t longestFill = 0, longestLine = 0;
  // 365 * 52 = 18980 is the least common multiple of 365 and 260. As stepping passes over 29
  // February, the loop ends after 31 December 2046, having paired each day of the year with each
  // kin once.
  for (int i = 0; i < 365 * 52; ++i) {
    BuildOracleText();
    longestFill = std::max<std::size_t>(longestFill, OracleWriteIndex);
    int nuls = 0;
    for (std::size_t at = 0; at < OracleWriteIndex; ++at) nuls += OracleText[at] == '\0';
    ASSERT_EQ(nuls, 11);
    char buffer[OracleLineBuffer];
    for (int n = 0; n <= 10; ++n) {
      GetOracleLine(buffer, sizeof buffer, n);
      longestLine = std::max(longestLine, std::strlen(buffer));
    }
    StepDateForward();
  }
  EXPECT_LE(longestFill, 330u);
  EXPECT_EQ(longestLine, 49u);
}

TEST(OracleText, GetOracleLineClampsAndCuts) {
  LinesOf(7, 26, 1995);
  char buffer[OracleLineBuffer];
  GetOracleLine(buffer, sizeof buffer, -3);
  EXPECT_STREQ(buffer, "Hechicero Electrico Blanco");
  // Room for five characters and the terminator, so the line is cut to "Hechi".
  char small[6];
  GetOracleLine(small, sizeof small, 0);
  EXPECT_STREQ(small, "Hechi");
}

TEST(OracleText, AppendNeverPassesTheBuffer) {
  OracleWriteIndex = 0;
  std::string big(OracleTextSize * 2, 'x');
  AppendOracleLine(big.c_str());
  EXPECT_EQ(OracleText[OracleTextSize - 1], '\0');
  AppendOracleLine("more");  // no room left: nothing written
  EXPECT_LE(OracleWriteIndex, OracleTextSize);
}

// KinMark takes no argument: it answers for the date built last, hence LinesOf before each check.
// An ordinary day gives a single space, not an empty string.
TEST(OracleText, KinMarks) {
  LinesOf(1, 1, 1995);  // kin 148, a portal day
  EXPECT_STREQ(KinMark(), " *");
  LinesOf(8, 22, 1995);  // kin 121, a core day
  EXPECT_STREQ(KinMark(), " C");
  LinesOf(7, 26, 1995);  // kin 94
  EXPECT_STREQ(KinMark(), " ");
}

// Both forward and back are one step from the same starting date; they are not chained.
struct Step {
  GregorianDate from;
  GregorianDate forward;
  GregorianDate back;
};

// 29 February is never landed on, even in a leap year: 28 February 1996 steps to 1 March, and 1
// March steps back to 28 February.
TEST(DateStepping, AcrossMonthAndYearEnds) {
  const Step steps[] = {
      {{2, 28, 1996}, {3, 1, 1996}, {2, 27, 1996}},
      {{2, 28, 1995}, {3, 1, 1995}, {2, 27, 1995}},
      {{3, 1, 1996}, {3, 2, 1996}, {2, 28, 1996}},
      {{12, 31, 1995}, {1, 1, 1996}, {12, 30, 1995}},
      {{1, 1, 1996}, {1, 2, 1996}, {12, 31, 1995}},
      {{4, 30, 2026}, {5, 1, 2026}, {4, 29, 2026}},
      // The ends of the years a date can hold: a step past them stays.
      {{12, 31, 32767}, {12, 31, 32767}, {12, 30, 32767}},
      {{1, 1, 1}, {1, 2, 1}, {1, 1, 1}},
  };
  for (const Step& s : steps) {
    CurrentDate = s.from;
    StepDateForward();
    EXPECT_EQ(CurrentDate.month, s.forward.month);
    EXPECT_EQ(CurrentDate.day, s.forward.day);
    EXPECT_EQ(CurrentDate.year, s.forward.year);
    // The forward step has moved the global date, so it is set again before stepping back.
    CurrentDate = s.from;
    StepDateBack();
    EXPECT_EQ(CurrentDate.month, s.back.month);
    EXPECT_EQ(CurrentDate.day, s.back.day);
    EXPECT_EQ(CurrentDate.year, s.back.year);
  }
}

// 260 is 20 seals times 13 tones, so both return together. The starts make the walk cross a leap
// day, a year's end and 25 July, none of which may add or drop a kin.
TEST(DateStepping, TwoHundredSixtyStepsReturnToTheSameKin) {
  for (GregorianDate start : {GregorianDate{1, 1, 1995}, GregorianDate{2, 20, 1996},
                              GregorianDate{12, 1, 1999}, GregorianDate{7, 25, 2026}}) {
    CurrentDate = start;
    BuildOracleText();
    MayanDate before = CurrentMayan;
    for (int i = 0; i < 260; ++i) StepDateForward();
    BuildOracleText();
    EXPECT_EQ(CurrentMayan.kin, before.kin);
    EXPECT_EQ(CurrentMayan.seal, before.seal);
    EXPECT_EQ(CurrentMayan.tone, before.tone);
    for (int i = 0; i < 260; ++i) StepDateBack();
    EXPECT_EQ(CurrentDate.month, start.month);
    EXPECT_EQ(CurrentDate.day, start.day);
    EXPECT_EQ(CurrentDate.year, start.year);
  }
}

}  // namespace
