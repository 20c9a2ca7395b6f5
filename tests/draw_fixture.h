// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the painter tests: a fixture that puts the program's global
// drawing state back after each test, and small readers of recorded
// primitives.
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
#include "shell/settings.h"
#include "tests/support/program_state.h"

using test_support::SetCurrentDate;

inline bool operator==(const DeviceRect& a, const DeviceRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const DeviceRect& r) {
  return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// Settings, the glyph-only switch, the current date and the frame are global;
// every painter test starts from the defaults and leaves them as found.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings = Settings{};
    GlyphOnlyView = false;
  }

  static std::string Line(int n) {
    char text[OracleLineBuffer];
    GetOracleLine(text, sizeof text, n);
    return text;
  }

 private:
  test_support::ProgramStateGuard guard_;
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
