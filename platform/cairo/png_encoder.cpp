// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cairo/png_encoder.h"

#include <png.h>

#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>
#include "platform/i18n/messages.h"

namespace {

// Turns a cairo image surface into a PNG through libpng, row by row, with no copy of the whole
// picture. The streaming EncodePng drives libpng, whose callbacks get back to the caller's writer
// and error string through one Sink on its stack. Opaque rows go to libpng straight from the
// surface, while rows with alpha are first converted in a scratch row. The vector form wraps the
// streaming one and undoes a partial append.
struct Sink {
  const PngBytes* write;
  std::string* error;
};

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  (*sink->write)(reinterpret_cast<const char*>(data), size);
}

// Append holds nothing back, so there is nothing to flush; given a null function, libpng would
// fall back to its own, which takes the io pointer for a FILE.
void Flush(png_structp) {}

// libpng needs its error handler not to return: the message is stored first, then control jumps to
// the setjmp in EncodePng, which frees the structs.
[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  *sink->error = message != nullptr ? message : Tr(N_("the PNG encoder failed"));
  png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

constexpr int FilterMask(int filterValue) {
  constexpr int masks[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                           PNG_FILTER_PAETH};
  // A value outside 0 to 4 falls back to the sub filter instead of reading past the table.
  return filterValue >= 0 && filterValue <= 4 ? masks[filterValue] : PNG_FILTER_SUB;
}

// A row of premultiplied 0xAARRGGBB words as straight R G B A bytes.
void Unpremultiply(const uint32_t* in, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const uint32_t p = in[x];
    const unsigned a = p >> 24;
    unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    // Alpha 0 would divide by zero, and 255 is already straight. Adding a / 2 rounds to nearest: a
    // = 128, r = 64 gives (16320 + 64) / 128 = 128.
    if (a != 0 && a != 255) {
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    out[4 * x] = uint8_t(r);
    out[4 * x + 1] = uint8_t(g);
    out[4 * x + 2] = uint8_t(b);
    out[4 * x + 3] = uint8_t(a);
  }
}

}  // namespace

bool EncodePng(cairo_surface_t* image, int dpi, const PngEncoding& encoding, const PngBytes& write,
               std::string& error) {
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
      (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)) {
    error = Tr(N_("the page image could not be made"));
    return false;
  }
  const bool alpha = format == CAIRO_FORMAT_ARGB32;
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  Sink sink{&write, &error};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Fail, Warn);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = Tr(N_("the PNG encoder could not start"));
    return false;
  }
  // Made before setjmp, so that a jump back from libpng skips no destructor and the row is freed
  // on return.
  std::vector<uint8_t> row(alpha ? std::size_t(width) * 4 : 0);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, Append, Flush);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterMask(encoding.filter));
  png_set_compression_level(png, encoding.level);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (dpi > 0) {
    // pHYs counts pixels per metre: 300 dpi gives 300 / 0.0254 = 11811.02, stored as 11811.
    const auto perMeter = png_uint_32(std::lround(dpi / 0.0254));
    png_set_pHYs(png, info, perMeter, perMeter, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  // Opaque rows are the machine's 0x00RRGGBB words: B G R x on
  // little-endian, x R G B on big-endian; libpng wants R G B.
  if (!alpha) {
    // Set after png_write_info, which resets the channel count that the filler call changes;
    // earlier, the four-byte pixels would be read as three.
    if constexpr (std::endian::native == std::endian::little) {
      png_set_bgr(png);
      png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
      png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
  }
  for (int y = 0; y < height; ++y) {
    const unsigned char* line = data + std::size_t(y) * std::size_t(stride);
    if (alpha) {
      Unpremultiply(reinterpret_cast<const uint32_t*>(line), width, row.data());
      png_write_row(png, row.data());
    } else {
      png_write_row(png, const_cast<png_bytep>(line));
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodePng(cairo_surface_t* image, int dpi, const PngEncoding& encoding, std::vector<char>& out,
               std::string& error) {
  const std::size_t before = out.size();
  const PngBytes append = [&out](const char* data, std::size_t size) {
    out.insert(out.end(), data, data + size);
  };
  if (EncodePng(image, dpi, encoding, append, error)) return true;
  // Drops the bytes of the unfinished file and keeps what the caller had in out before.
  out.resize(before);
  return false;
}
