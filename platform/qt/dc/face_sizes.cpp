// SPDX-License-Identifier: GPL-3.0-or-later
// A face's size set again to what it already is: a call that changes nothing.
//
// Qt's font engine sets a face to its design size (1 em to the pixel) again
// before every glyph outline it reads for a PDF's embedded fonts, and
// FreeType, told of a new size, runs the font's control value program again
// at the next glyph: about 115,000 instructions of the font's bytecode a
// glyph, 4.6M for a page of 40 characters.
//
// This library defines FT_Set_Char_Size itself; Qt Gui's calls bind to it,
// as they do to deflateInit (pdf_compression.cpp). A request equal to the
// last one FreeType took for the face's current size, whose metrics have
// not changed since, returns success without FreeType: the size is the one
// asked for, and its hinting state is what FreeType keeps between glyphs of
// one size. Every other request goes to FreeType's own function.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstddef>
#include <mutex>

#include "platform/qt/dc/freetype_own.h"

namespace {

// One request FreeType took, and the metrics it gave the size.
struct Request {
  FT_Size size = nullptr;
  FT_F26Dot6 width = 0, height = 0;
  FT_UInt horizontal = 0, vertical = 0;
  FT_Size_Metrics metrics{};
};

bool SameMetrics(const FT_Size_Metrics& a, const FT_Size_Metrics& b) {
  return a.x_ppem == b.x_ppem && a.y_ppem == b.y_ppem && a.x_scale == b.x_scale &&
         a.y_scale == b.y_scale && a.ascender == b.ascender && a.descender == b.descender &&
         a.height == b.height && a.max_advance == b.max_advance;
}

// The last requests, one a size, for the few sizes in use at once; a size
// freed and made again at the same address is told apart by its metrics.
std::mutex mutex;
std::array<Request, 16> requests;  // guarded by mutex
std::size_t nextRequest = 0;       // the entry replaced next

}  // namespace

extern "C" __attribute__((visibility("default"))) FT_Error FT_Set_Char_Size(
    FT_Face face, FT_F26Dot6 width, FT_F26Dot6 height, FT_UInt horizontal, FT_UInt vertical) {
  static const auto own =
      FreeTypeOwn<FT_Error (*)(FT_Face, FT_F26Dot6, FT_F26Dot6, FT_UInt, FT_UInt)>(
          "FT_Set_Char_Size");
  FT_Size size = face == nullptr ? nullptr : face->size;
  if (size == nullptr) return own(face, width, height, horizontal, vertical);
  std::lock_guard lock(mutex);
  Request* entry = nullptr;
  for (Request& request : requests) {
    if (request.size == size) entry = &request;
  }
  if (entry != nullptr && entry->width == width && entry->height == height &&
      entry->horizontal == horizontal && entry->vertical == vertical &&
      SameMetrics(entry->metrics, size->metrics))
    return FT_Err_Ok;
  const FT_Error error = own(face, width, height, horizontal, vertical);
  if (error != FT_Err_Ok) {
    if (entry != nullptr) entry->size = nullptr;
    return error;
  }
  if (entry == nullptr) {
    entry = &requests[nextRequest];
    nextRequest = (nextRequest + 1) % requests.size();
  }
  *entry = {face->size, width, height, horizontal, vertical, face->size->metrics};
  return error;
}
