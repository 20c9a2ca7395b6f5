// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/dc/png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace {

// Encodes a QImage as PNG through libpng, handing the bytes to a callback as they are produced.
// One Sink on the encoder's stack is both libpng's I/O pointer and its error pointer, so Append
// finds the callback and Fail the error text. A libpng error jumps back into the streaming
// EncodePng, which the vector overload wraps.
struct Sink {
  const PngBytes* write;
  std::string* error;
};

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  (*sink->write)(reinterpret_cast<const char*>(data), size);
}

void Flush(png_structp) {}

// libpng relies on its error handler not returning, so the message is stored first and the jump
// then lands at EncodePng's setjmp.
[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  *sink->error = message != nullptr ? message : "the PNG encoder failed";
  png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

// Out-of-range values fall back to Sub: 4 gives the Paeth mask, 5 or -1 gives PNG_FILTER_SUB.
constexpr int FilterMask(int filterValue) {
  constexpr int masks[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                           PNG_FILTER_PAETH};
  return filterValue >= 0 && filterValue <= 4 ? masks[filterValue] : PNG_FILTER_SUB;
}

}  // namespace

bool EncodePng(const QImage& source, const PngEncoding& encoding, const PngBytes& write,
               std::string& error) {
  // Rows of 32-bit pixels, 0xAARRGGBB in the machine's byte order.
  const bool alpha = source.hasAlphaChannel();
  const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) {
    error = "the page image could not be made";
    return false;
  }
  Sink sink{&write, &error};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, Fail, Warn);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A null png leaves info null too, so this one test covers both failures.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "the PNG encoder could not start";
    return false;
  }
  // png and info are set before this point and not changed until cleanup, so they still hold
  // defined values after a jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, Append, Flush);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterMask(encoding.filter));
  png_set_compression_level(png, encoding.level);
  png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
    png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                 PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  // The machine's words as bytes: B G R A on little-endian, A R G B on
  // big-endian; libpng wants R G B (A).
  if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
    png_set_bgr(png);
    // The filler setting drops each pixel's unused fourth byte: 0xFF112233, stored as 33 22 11 FF,
    // is written as 11 22 33.
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  } else {
    if (alpha) png_set_swap_alpha(png);
    else png_set_filler(png, 0, PNG_FILLER_BEFORE);
  }
  for (int y = 0; y < image.height(); ++y) {
    png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodePng(const QImage& image, const PngEncoding& encoding, std::vector<char>& out,
               std::string& error) {
  // Bytes already in out survive a failure: with 100 there and 40 appended before the error, it
  // shrinks back to 100.
  const std::size_t before = out.size();
  const PngBytes append = [&out](const char* data, std::size_t size) {
    out.insert(out.end(), data, data + size);
  };
  if (EncodePng(image, encoding, append, error)) return true;
  out.resize(before);
  return false;
}
