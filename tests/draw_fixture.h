// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the painter tests: a fixture that holds the day and the options
// a test paints with, and small readers of recorded primitives.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "draw/frame.h"
#include "draw/views.h"
#include "engine/oracle.h"
#include "platform/dc/recording.h"
#include "print/page_styles.h"
#include "tests/support/days.h"

using test_support::DayOf;

inline bool operator==(const DeviceRect& a, const DeviceRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const DeviceRect& r) {
  return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// What a painter test paints: day_ with options_ (the defaults: colour
// printing in the default print colours, the whole view, no notes).
class DrawTest : public ::testing::Test {
 protected:
  void SetDay(int month, int day, int year) { day_ = DayOf(month, day, year); }
  std::string Line(int n) const { return DayLineText(day_, n); }

  // A painter of day_ (or of no day) on dc, for the window (forPrinter 0)
  // or a printed page (1), with options_.
  int Paint(DayPainter painter, Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
            int16_t height) {
    PaintContext pc{dc, forPrinter, options_};
    return painter(day_, pc, x, y, width, height);
  }
  int Paint(Painter painter, Dc& dc, int forPrinter, int16_t x, int16_t y, int16_t width,
            int16_t height) {
    PaintContext pc{dc, forPrinter, options_};
    return painter(pc, x, y, width, height);
  }
  // A page routine for day_ on the page dc.
  void Page(PageRoutine routine, Dc& dc) {
    PaintContext pc{dc, 1, options_};
    routine(day_, pc);
  }

  Day day_ = DayOf(1, 1, 1995);
  PaintOptions options_;
};

// The balance checker's faults as one text, empty when clean.
inline std::string Faults(const std::vector<std::string>& faults) {
  std::string out;
  for (const std::string& f : faults) out += f + "\n";
  return out;
}

inline std::vector<Primitive> OfKind(const std::vector<Primitive>& all, Primitive::Kind kind) {
  std::vector<Primitive> out;
  for (const Primitive& p : all)
    if (p.kind == kind) out.push_back(p);
  return out;
}

// The indexes of the seal glyph frames (10000 x 10000 rounded squares with
// 2000 x 2000 corners, scaled) among the primitives: every RoundRect whose
// corner is a fifth of its side.
inline std::vector<std::size_t> GlyphFrames(const std::vector<Primitive>& all) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Primitive& p = all[i];
    if (p.kind == Primitive::RoundRect &&
        std::abs(p.cornerWidth * 5 - (p.rect.right - p.rect.left)) <= 5 &&
        std::abs(p.cornerHeight * 5 - (p.rect.bottom - p.rect.top)) <= 5)
      out.push_back(i);
  }
  return out;
}
