// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering a painter into a real image with the cairo backend, reading PNG
// files, and reading the pixels back, for the pixel tests.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/cairo/cairo_dc.h"

namespace pixels {

// A pixel as read: 0xAARRGGBB, alpha 255 for opaque images.
using Rgb32 = uint32_t;
inline constexpr Rgb32 ARgb(int r, int g, int b) {
  return 0xFF000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
inline int Red(Rgb32 p) { return int(p >> 16) & 255; }
inline int Green(Rgb32 p) { return int(p >> 8) & 255; }
inline int Blue(Rgb32 p) { return int(p) & 255; }
inline int Alpha(Rgb32 p) { return int(p >> 24) & 255; }
// The grey level of a pixel, as image tools weigh the three.
inline int Gray(Rgb32 p) { return (Red(p) * 11 + Green(p) * 16 + Blue(p) * 5) / 32; }
inline Rgb32 ToRgb32(Color c) { return ARgb(RedOf(c), GreenOf(c), BlueOf(c)); }
inline bool IsGrey(Rgb32 c) { return Red(c) == Green(c) && Green(c) == Blue(c); }

// A cairo image surface, shared; null when it could not be made or read.
class Image {
 public:
  Image() = default;
  explicit Image(cairo_surface_t* surface)
      : surface_(surface, cairo_surface_destroy) {}
  // A w x h opaque image filled with background.
  static Image Filled(int w, int h, Rgb32 background) {
    Image image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    cairo_t* cr = cairo_create(image.surface());
    cairo_set_source_rgb(cr, Red(background) / 255.0, Green(background) / 255.0,
                         Blue(background) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
  }
  // A PNG file as read by cairo; null when it is none.
  static Image Load(const std::string& path) {
    Image image(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(image.surface()) != CAIRO_STATUS_SUCCESS) return Image();
    return image;
  }
  bool isNull() const { return !surface_; }
  cairo_surface_t* surface() const { return surface_.get(); }
  int width() const { return surface_ ? cairo_image_surface_get_width(surface()) : 0; }
  int height() const { return surface_ ? cairo_image_surface_get_height(surface()) : 0; }
  // The pixel at (x, y), straight (not premultiplied) for images with alpha.
  Rgb32 pixel(int x, int y) const {
    cairo_surface_flush(surface());
    const unsigned char* row =
        cairo_image_surface_get_data(surface()) + y * cairo_image_surface_get_stride(surface());
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    if (cairo_image_surface_get_format(surface()) != CAIRO_FORMAT_ARGB32) return p | 0xFF000000u;
    const int a = Alpha(p);
    if (a == 0 || a == 255) return p;
    auto straight = [a](int c) { return (c * 255 + a / 2) / a; };
    return (uint32_t(a) << 24) | (uint32_t(straight(Red(p))) << 16) |
           (uint32_t(straight(Green(p))) << 8) | uint32_t(straight(Blue(p)));
  }

 private:
  std::shared_ptr<cairo_surface_t> surface_;
};

// The pixels per metre a PNG file's pHYs chunk gives, horizontally and
// vertically; {0, 0} without one.
struct DotsPerMeter { uint32_t x = 0, y = 0; };
inline DotsPerMeter PngDotsPerMeter(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto word = [&](std::size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  for (std::size_t at = 8; at + 8 <= bytes.size();) {  // chunks after the signature
    const uint32_t length = word(at);
    if (bytes.compare(at + 4, 4, "pHYs") == 0 && at + 16 <= bytes.size())
      return {word(at + 8), word(at + 12)};
    at += 12 + std::size_t(length);
  }
  return {};
}

// What paint draws on a white image of w x h device units at dpi, with
// pixelRatio pixels per unit (the surface's device scale, as a window's at
// 2x): an image of w x h times pixelRatio pixels.
inline Image Render(int w, int h, const std::function<void(Dc&)>& paint, int dpi = 96,
                    int pixelRatio = 1) {
  Image image = Image::Filled(w * pixelRatio, h * pixelRatio, ARgb(255, 255, 255));
  cairo_surface_set_device_scale(image.surface(), pixelRatio, pixelRatio);
  cairo_t* cr = cairo_create(image.surface());
  {
    CairoDc dc(cr, w, h, GPoint{}, dpi);
    paint(dc);
  }
  cairo_destroy(cr);
  cairo_surface_flush(image.surface());
  return image;
}

// The first pixel that is not a grey level (black, white or between), as
// text; empty when there is none.
inline std::string FirstColouredPixel(const Image& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Rgb32 p = image.pixel(x, y);
      if (!IsGrey(p)) {
        char text[80];
        std::snprintf(text, sizeof text, "(%d, %d) is #%02X%02X%02X", x, y, Red(p), Green(p),
                      Blue(p));
        return text;
      }
    }
  }
  return {};
}

}  // namespace pixels
