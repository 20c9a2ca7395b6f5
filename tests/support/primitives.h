// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for tests that compare what painters record: recording a paint,
// comparing primitive lists, finding primitives; and the days they paint
// (tests/support/days.h).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/oracle.h"
#include "platform/dc/recording.h"
#include "tests/support/days.h"

namespace test_support {

inline std::string Describe(const Primitive& p) {
  static const char* const kinds[] = {"Line",    "Arc",   "Ellipse", "Rectangle",
                                      "RoundRect", "Pixel", "Text",    "Blit"};
  char buffer[320];
  std::snprintf(buffer, sizeof buffer,
                "%s (%d, %d)-(%d, %d) pen %d/%06X brush %06X color %06X font %d \"%s\" "
                "source (%d, %d) of %zu",
                kinds[p.kind], p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, p.pen.width,
                unsigned(p.pen.color), unsigned(p.brush.color), unsigned(p.color), p.font.height,
                p.text.c_str(), p.sourceX, p.sourceY, p.blitted.size());
  return buffer;
}

inline bool SamePrimitive(const Primitive& a, const Primitive& b);

// The same primitives in the same order.
inline bool SameList(const std::vector<Primitive>& a, const std::vector<Primitive>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SamePrimitive);
}

// Every field the recording holds, a blit's source drawing among them.
inline bool SamePrimitive(const Primitive& a, const Primitive& b) {
  return a.kind == b.kind && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
         a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom &&
         a.cornerWidth == b.cornerWidth && a.cornerHeight == b.cornerHeight &&
         a.startDeg == b.startDeg && a.sweepDeg == b.sweepDeg && a.arcStart.x == b.arcStart.x &&
         a.arcStart.y == b.arcStart.y && a.arcEnd.x == b.arcEnd.x && a.arcEnd.y == b.arcEnd.y &&
         a.pen.width == b.pen.width && a.pen.color == b.pen.color &&
         a.brush.color == b.brush.color && a.color == b.color && a.text == b.text &&
         a.font.height == b.font.height && a.font.weight == b.font.weight &&
         a.font.italic == b.font.italic && a.font.face == b.font.face && a.opaque == b.opaque &&
         a.sourceX == b.sourceX && a.sourceY == b.sourceY && SameList(a.blitted, b.blitted);
}

// The two lists are the same drawing; otherwise the first difference.
inline ::testing::AssertionResult SamePrimitives(const std::vector<Primitive>& got,
                                                 const std::vector<Primitive>& want) {
  const std::size_t n = std::min(got.size(), want.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!SamePrimitive(got[i], want[i]))
      return ::testing::AssertionFailure() << "primitive " << i << ": got " << Describe(got[i])
                                           << ", want " << Describe(want[i]);
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << got.size() << " primitives, want " << want.size();
  return ::testing::AssertionSuccess();
}

// Where the run of needle starts in haystack at or after from, or -1.
inline long FindRun(const std::vector<Primitive>& haystack, const std::vector<Primitive>& needle,
                    std::size_t from = 0) {
  if (needle.empty()) return -1;
  for (std::size_t start = from; start + needle.size() <= haystack.size(); ++start) {
    std::size_t k = 0;
    while (k < needle.size() && SamePrimitive(haystack[start + k], needle[k])) ++k;
    if (k == needle.size()) return long(start);
  }
  return -1;
}

// What paint records on a fresh page of width x height.
// Painted on a page measured in points (72 units per inch), so that the
// smallest printed text (5 points) is 5 units.
inline std::vector<Primitive> Record(int width, int height, const std::function<void(Dc&)>& paint) {
  RecordingDc dc(width, height, 72);
  paint(dc);
  return dc.Primitives();
}

inline std::vector<const Primitive*> Texts(const std::vector<Primitive>& primitives) {
  std::vector<const Primitive*> texts;
  for (const Primitive& p : primitives)
    if (p.kind == Primitive::Text) texts.push_back(&p);
  return texts;
}

// The first Rectangle with exactly these corners, or nullptr.
inline const Primitive* FindRectangle(const std::vector<Primitive>& primitives, int left, int top,
                                      int right, int bottom, std::size_t* index = nullptr) {
  for (std::size_t i = 0; i < primitives.size(); ++i) {
    const Primitive& p = primitives[i];
    if (p.kind == Primitive::Rectangle && p.rect.left == left && p.rect.top == top &&
        p.rect.right == right && p.rect.bottom == bottom) {
      if (index) *index = i;
      return &p;
    }
  }
  return nullptr;
}

// Width of text on the recording backend.
inline int RecordedWidth(const Primitive& text) {
  return int(text.text.size()) * RecordingDc::TextAdvance(text.font.height);
}

// The size labels of a set share on the recording backend: fullHeight when
// every one fits its room, else the largest height at which all of them fit.
inline int SetHeight(const std::vector<std::string>& labels, int fullHeight, int room) {
  for (int h = fullHeight; h > 1; --h) {
    bool fits = true;
    for (const std::string& label : labels)
      fits = fits && int(label.size()) * RecordingDc::TextAdvance(h) <= room;
    if (fits) return h;
  }
  return 1;
}

// A label of a set drawn at the set's height, moved down by half the height
// it lost so that it keeps the line's middle, and inside its room.
inline void ExpectFittedLabel(const Primitive& label, int fullHeight, int setHeight, int top,
                              int room) {
  EXPECT_EQ(label.font.height, setHeight) << label.text;
  EXPECT_LE(RecordedWidth(label), room) << label.text;
  EXPECT_EQ(label.rect.top, top + (fullHeight - setHeight) / 2) << label.text;
}

}  // namespace test_support
