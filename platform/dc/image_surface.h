// SPDX-License-Identifier: GPL-3.0-or-later
// An off-screen image to paint into, for benchmarks and pixel checks.
#pragma once
#include <memory>
#include <string>

#include "platform/dc/gdi.h"

class ImageSurface {
 public:
  virtual ~ImageSurface() = default;
  // Clears the image to white and returns a fresh context on it (thin black
  // pen, white brush, black opaque text), valid until the next call.
  virtual Dc& Begin() = 0;
  // Finishes painting; pixels can be read afterwards.
  virtual void End() = 0;
  virtual Color PixelAt(int x, int y) const = 0;
  virtual bool SavePng(const std::string& path, std::string& error) const = 0;
};

// A width x height image of dpi device units per inch. InitOffscreenGraphics
// must have run.
std::unique_ptr<ImageSurface> CreateImageSurface(int width, int height, int dpi = 96);
