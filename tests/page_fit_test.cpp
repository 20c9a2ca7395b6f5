// SPDX-License-Identifier: GPL-3.0-or-later
// Every page of every style fits its paper: on letter and A4 sheets, portrait
// and landscape, each inside a printer's printable area (a quarter inch of
// margin at 300 dpi), over every day the date-dependent styles can show, no
// line of text leaves the printable area or crosses a frame, no stroke
// reaches past the printable area with its pen's width, and no text is
// smaller than 5-point type. The views do the same in a window of any size.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "draw/views.h"
#include "engine/oracle.h"
#include "platform/dc/page_output.h"
#include "print/page_styles.h"
#include "tests/draw_fixture.h"

namespace {

constexpr int Dpi = 300;
// Type of 5 points: an em of 5 / 72 inch, whose cell (ascent + descent, what
// a font is asked for) is 2288 / 2048 of the em in Arial's metrics: 23.3
// device units, rounded up.
constexpr int FloorUnits = 24;

struct Paper {
  const char* name;
  int sheetWidth, sheetHeight;
};
const Paper Papers[] = {
    {"letter portrait", 2550, 3300},
    {"letter landscape", 3300, 2550},
    {"A4 portrait", 2480, 3508},
    {"A4 landscape", 3508, 2480},
};

bool Overlaps(const DeviceRect& a, const DeviceRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const DeviceRect& inner, const DeviceRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

std::string Show(const Primitive& text) {
  char out[200];
  std::snprintf(out, sizeof out, "\"%s\" (%d,%d)-(%d,%d) height %d", text.text.c_str(),
                text.rect.left, text.rect.top, text.rect.right, text.rect.bottom,
                text.font.height);
  return out;
}

// What breaks the rules on one page of width x height, in words: text
// outside the page; text that reaches into a frame (a thin-pen rectangle:
// grid cells, chart squares, label boxes) without lying inside it, clear of
// its one-unit outline; text across a frame line (a heavy line, or a
// vertical one: the planners' rows and rulings).
std::vector<std::string> FitFaults(const std::vector<Primitive>& all, int width, int height) {
  std::vector<std::string> faults;
  const DeviceRect page{0, 0, width, height};
  for (const Primitive& t : all) {
    if (t.kind != Primitive::Text || t.text.empty()) continue;
    if (!Inside(t.rect, page)) faults.push_back("off the page: " + Show(t));
    for (const Primitive& f : all) {
      if (f.kind == Primitive::Rectangle && f.pen.width == 1) {
        const DeviceRect inside{f.rect.left + 1, f.rect.top + 1, f.rect.right - 1,
                                f.rect.bottom - 1};
        if (Overlaps(t.rect, inside) && !Inside(t.rect, inside)) {
          faults.push_back("across a frame: " + Show(t));
          break;
        }
      } else if (f.kind == Primitive::Line) {
        const DeviceRect& r = f.rect;  // the two end points
        const bool vertical = r.left == r.right;
        const bool heavy = f.pen.width > 1 && r.top == r.bottom;
        if (!vertical && !heavy) continue;
        const int lo = vertical ? std::min(r.top, r.bottom) : std::min(r.left, r.right);
        const int hi = vertical ? std::max(r.top, r.bottom) : std::max(r.left, r.right);
        const bool crosses =
            vertical ? (t.rect.left < r.left && r.left < t.rect.right && t.rect.top < hi &&
                        lo < t.rect.bottom)
                     : (t.rect.top < r.top && r.top < t.rect.bottom && t.rect.left < hi &&
                        lo < t.rect.right);
        if (crosses) {
          faults.push_back("across a line: " + Show(t));
          break;
        }
      }
    }
  }
  return faults;
}

// Strokes that leave the page, pen width included: a stroke of width p along
// device coordinate c covers the columns (or rows) c - p / 2 .. c + (p - 1) / 2
// (a line's round ends as far past its end points); a shape's outline runs
// on its rectangle's left .. right - 1. Arcs are left out: their rectangle
// is the whole ellipse.
std::vector<std::string> StrokeFaults(const std::vector<Primitive>& all, int width, int height) {
  std::vector<std::string> faults;
  for (const Primitive& p : all) {
    const bool line = p.kind == Primitive::Line;
    const bool shape = p.kind == Primitive::Rectangle || p.kind == Primitive::Ellipse ||
                       p.kind == Primitive::RoundRect;
    if (!line && !shape) continue;
    const int w = p.pen.width;
    const int far = shape ? 1 : 0;  // a shape's right and bottom are past its outline
    const int left = std::min(p.rect.left, p.rect.right) - w / 2;
    const int top = std::min(p.rect.top, p.rect.bottom) - w / 2;
    const int right = std::max(p.rect.left, p.rect.right) - far + (w - 1) / 2;
    const int bottom = std::max(p.rect.top, p.rect.bottom) - far + (w - 1) / 2;
    if (left < 0 || top < 0 || right > width - 1 || bottom > height - 1) {
      char out[160];
      std::snprintf(out, sizeof out, "stroke of kind %d, pen %d, covers (%d,%d)-(%d,%d)",
                    int(p.kind), w, left, top, right, bottom);
      faults.push_back(out);
    }
  }
  return faults;
}

// The smallest text on a page; nullptr when it has none.
const Primitive* SmallestText(const std::vector<Primitive>& all) {
  const Primitive* smallest = nullptr;
  for (const Primitive& t : all)
    if (t.kind == Primitive::Text && !t.text.empty() &&
        (smallest == nullptr || t.font.height < smallest->font.height))
      smallest = &t;
  return smallest;
}

struct StyleCase {
  int style;
  bool dated;  // the text depends on the date
};
const StyleCase Styles[] = {{0, true},   {1, true},   {2, true},   {3, false},  {4, true},
                            {5, true},   {6, true},   {7, false},  {8, false},  {9, false},
                            {10, false}, {11, false}, {12, false}, {100, true}, {101, true}};

class PageFit : public DrawTest, public ::testing::WithParamInterface<StyleCase> {};

// Pages started on each of 365 consecutive days: every kin, every day of the
// 13-moon year, every month and weekday name, at every place of a grid.
TEST_P(PageFit, EveryLineInsideThePrintableAreaAndItsFrame) {
  const StyleCase c = GetParam();
  const PageRoutine routine = FindPageRoutine(c.style);
  ASSERT_NE(routine, nullptr);
  for (int16_t color : {int16_t(1), int16_t(0)}) {
    options_.color = color;
    for (const Paper& paper : Papers) {
      SCOPED_TRACE(::testing::Message() << "style " << c.style << ", " << paper.name
                                        << (color ? ", colour" : ", black and white"));
      const PrintableArea area =
          PrintableAreaOf(paper.sheetWidth, paper.sheetHeight, Dpi / 4);
      SetDay(7, 26, 1995);
      const int days = c.dated ? 365 : 1;
      int smallest = 0, failures = 0;
      for (int day = 0; day < days && failures < 5; ++day) {
        RecordingDc dc(area.width, area.height, Dpi);
        Page(routine, dc);
        std::vector<std::string> faults = FitFaults(dc.Primitives(), area.width, area.height);
        for (std::string& f : StrokeFaults(dc.Primitives(), area.width, area.height))
          faults.push_back("off the printable area: " + f);
        for (const std::string& f : faults) {
          ADD_FAILURE() << day_.date.month << "/" << day_.date.day << "/" << day_.date.year
                        << ": " << f;
          ++failures;
        }
        if (const Primitive* least = SmallestText(dc.Primitives())) {
          EXPECT_GE(least->font.height, FloorUnits)
              << "a text below 5-point type on " << day_.date.month << "/" << day_.date.day
              << "/" << day_.date.year << ": " << Show(*least);
          if (least->font.height < FloorUnits) ++failures;
          smallest = smallest == 0 ? least->font.height : std::min(smallest, least->font.height);
        }
        day_ = MakeDay(DayAfter(day_.date));
      }
      if (smallest != 0)
        RecordProperty("smallest_" + std::to_string(paper.sheetWidth) + "x" +
                           std::to_string(paper.sheetHeight) + (color ? "_colour" : "_bw"),
                       smallest);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, PageFit, ::testing::ValuesIn(Styles),
                         [](const ::testing::TestParamInfo<StyleCase>& info) {
                           return "Style" + std::to_string(info.param.style);
                         });

// In the window (no floor) every view keeps its text inside the client area
// whatever its size and shape, over a whole 260-day cycle.
using WindowFit = DrawTest;

TEST_F(WindowFit, ViewsKeepTheirTextInsideTheWindowAtAnySize) {
  struct Size {
    int16_t width, height;
  };
  const Size sizes[] = {{320, 381}, {160, 190}, {1000, 381}, {320, 900},
                        {200, 150}, {96, 114},  {640, 762},  {2000, 300}};
  const DayPainter painters[] = {PaintNormalView, PaintAdvancedView, PaintGalacticSignaturePage};
  SetDay(7, 26, 1995);
  for (int day = 0; day < 260; ++day) {
    for (const Size& size : sizes) {
      for (std::size_t i = 0; i < std::size(painters); ++i) {
        RecordingDc dc(size.width, size.height, 96);
        Paint(painters[i], dc, 0, 0, 0, size.width, size.height);
        for (const std::string& f : FitFaults(dc.Primitives(), size.width, size.height))
          ADD_FAILURE() << "painter " << i << " in " << size.width << " x " << size.height
                        << " on " << day_.date.month << "/" << day_.date.day << ": " << f;
      }
    }
    day_ = MakeDay(DayAfter(day_.date));
  }
}

}  // namespace
