// SPDX-License-Identifier: GPL-3.0-or-later
// Pages on real output, with the fonts they print in: the PDF's own text
// stays inside the printable area on every style and paper, and a shape
// smaller than its pen comes out solid on a PNG page as it does on paper.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "engine/oracle.h"
#include "platform/dc/page_output.h"
#include "print/print_to_file.h"
#include "shell/settings.h"
#include "tests/cairo/pixels.h"
#include "tests/support/days.h"
#include "tests/support/test_support.h"

namespace {

using test_support::DayOf;
using test_support::TempDir;

using PageFitOutput = ::testing::Test;

struct WordBox {
  std::string word;
  double xMin, yMin, xMax, yMax;  // points from the sheet's top-left corner
};

// The words of a PDF with their boxes, from pdftotext -bbox.
std::vector<WordBox> PdfWords(const std::string& pdf, std::string& error) {
  const test_support::CommandResult r = test_support::RunCommand("pdftotext", {"-bbox", pdf, "-"});
  if (r.exitStatus != 0) {
    error = r.err;
    return {};
  }
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<WordBox> words;
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), word);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return words;
}

// On dates whose names are among the longest (the issue's examples: a
// Wavespell of Caminante de Cielos, a title of Conector de Mundos
// Auto-Existente Blanco, the longest guide sentence), every word of every
// style's PDF lies inside the sheet less its quarter-inch margin.
TEST_F(PageFitOutput, PdfWordsStayInsideThePrintableArea) {
  if (!test_support::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
  struct Date { int month, day, year; };
  const Date dates[] = {{6, 15, 1995}, {2, 8, 1995}, {7, 26, 1995}};
  const int styles[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 100, 101};
  for (bool a4 : {false, true}) {
    for (bool landscape : {false, true}) {
      const double sheetWidth = a4 ? 595.28 : 612, sheetHeight = a4 ? 841.89 : 792;
      const double width = landscape ? sheetHeight : sheetWidth;
      const double height = landscape ? sheetWidth : sheetHeight;
      for (const Date& date : dates) {
        for (int style : styles) {
          if (style == 7 || style == 8 || style == 9 || style == 10 || style == 12) {
            if (date.month != 6) continue;  // the same on every date
          }
          SCOPED_TRACE(::testing::Message() << "style " << style << (a4 ? " A4" : " letter")
                                            << (landscape ? " landscape " : " portrait ")
                                            << date.month << "/" << date.day << "/" << date.year);
          TempDir dir;
          PrintToFileRequest request;
          request.output.path = dir.File("page.pdf");
          request.output.a4 = a4;
          request.output.landscape = landscape;
          request.output.dpi = 150;
          request.pages.day = DayOf(date.month, date.day, date.year);
          request.pages.style = style;
          std::string error, warning;
          ASSERT_TRUE(PrintToFile(request, error, warning)) << error;
          const std::vector<WordBox> words = PdfWords(request.output.path, error);
          ASSERT_FALSE(words.empty()) << error;
          constexpr double Margin = 18, Slack = 0.5;  // a quarter inch; rounding
          for (const WordBox& w : words) {
            EXPECT_TRUE(w.xMin >= Margin - Slack && w.yMin >= Margin - Slack &&
                        w.xMax <= width - Margin + Slack && w.yMax <= height - Margin + Slack)
                << "\"" << w.word << "\" at (" << w.xMin << ", " << w.yMin << ")-(" << w.xMax
                << ", " << w.yMax << ")";
          }
        }
      }
    }
  }
}

// Seal 16 (Tierra) has six dots of 150 glyph units under its 250-unit pen:
// no inside is left, so each is a solid black disc, not a ring around the
// seal's colour. The full-size glyph page of a Tierra day, as a PNG.
TEST_F(PageFitOutput, EarthDotsAreSolidOnAPngPage) {
  Day day = DayOf(7, 26, 1995);
  while (day.record.seal != 16) day = MakeDay(DayAfter(day.date));
  ASSERT_EQ(day.record.color, 0);  // a red seal: a red hole would show
  TempDir dir;
  PrintToFileRequest request;
  request.output.path = dir.File("earth.png");
  request.output.format = PageOutputOptions::Format::Png;
  request.output.dpi = 100;
  request.pages.day = day;
  request.pages.style = 3;
  std::string error, warning;
  ASSERT_TRUE(PrintToFile(request, error, warning)) << error;
  const pixels::Image image = pixels::Image::Load(request.output.path);
  ASSERT_FALSE(image.isNull());
  // The page routine's square frame in the 800 x 1050 printable area, 25
  // pixels in from the sheet's corner; the glyph box 5/320 inside it.
  const int margin = 25, area = 800, frameTop = (1050 - 800) / 2;
  const int boxLeft = MulDiv(5, area, 320), boxSide = MulDiv(310, area, 320);
  for (int k = 0; k < 6; ++k) {
    // The centre of the dot whose corner is (7500 - 400k, 5500 + 500k).
    const int x = margin + boxLeft + MulDiv(7575 - 400 * k, boxSide, 10000);
    const int y = margin + frameTop + boxLeft + MulDiv(5575 + 500 * k, boxSide, 10000);
    SCOPED_TRACE(::testing::Message() << "dot " << k << " at (" << x << ", " << y << ")");
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const pixels::Rgb32 c = image.pixel(x + dx, y + dy);
        EXPECT_LT(pixels::Red(c) + pixels::Green(c) + pixels::Blue(c), 3 * 60)
            << "not black at (" << x + dx << ", " << y + dy << "): #" << std::hex << c;
      }
    }
  }
}

}  // namespace
