// SPDX-License-Identifier: GPL-3.0-or-later
// PNG encoding of page images through libpng, with one filter for every row
// and a chosen compression level: the filter search of a general writer costs
// more than the rest of a page, and a page's flat colours compress as well
// with one fixed filter.
#pragma once
#include <cairo.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct PngEncoding {
  // One of libpng's PNG_FILTER_VALUE_* (0 none, 1 sub, 2 up, 3 average, 4 Paeth).
  int filter = 1;
  // zlib's level, 0 (store) to 9.
  int level = 6;
};

// What page files use, chosen with bench/png_pages.sh on 300 dpi pages: no
// filter at level 3 is the fastest encoding whose files stay near the
// smallest (levels above 3 take twice the time for a sixth less).
constexpr PngEncoding kPagePngEncoding{0, 3};

// Where the encoder hands its bytes, in file order.
using PngBytes = std::function<void(const char* data, std::size_t size)>;

// Hands the PNG file of image (a cairo image surface, flushed) to write as it
// is made: 8-bit RGB for an opaque image (CAIRO_FORMAT_RGB24), RGBA with
// straight alpha for one with alpha (CAIRO_FORMAT_ARGB32), and dpi, when
// above 0, as its pHYs. False, with error filled, when libpng refuses or
// the image is of another format; what was handed over by then is no
// whole file.
bool EncodePng(cairo_surface_t* image, int dpi, const PngEncoding& encoding, const PngBytes& write,
               std::string& error);

// The same, appended to out; out is as it was after a refusal.
bool EncodePng(cairo_surface_t* image, int dpi, const PngEncoding& encoding, std::vector<char>& out,
               std::string& error);
