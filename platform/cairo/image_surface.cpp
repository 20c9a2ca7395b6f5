// SPDX-License-Identifier: GPL-3.0-or-later
// Image surfaces over cairo (platform/dc/image_surface.h).
//
// Implements: CreateImageSurface, a cairo image surface at a resolution
// drawn through a CairoDc, its pixels, and saving it as PNG through
// OutputFile with the page files' encoder.
#include "platform/dc/image_surface.h"

#include <cairo.h>

#include <cstdint>

#include "platform/cairo/cairo_dc.h"
#include "platform/cairo/png_encoder.h"
#include "platform/files/output_file.h"
#include "platform/i18n/messages.h"

namespace {

// Holds one cairo surface for its whole life and lends out a context to draw on it. Begin starts a
// drawing on white, End closes it, and PixelAt and SavePng then read what the surface holds. A
// later Begin paints over the earlier drawing.
class CairoImageSurface : public ImageSurface {
 public:
  // Does not fail when cairo cannot make the surface: cairo then returns one in an error state,
  // never null.
  CairoImageSurface(int width, int height, int dpi)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
        width_(width), height_(height), dpi_(dpi) {}
  ~CairoImageSurface() override {
    // Before the destroy, since End still flushes surface_.
    End();
    cairo_surface_destroy(surface_);
  }

  Dc& Begin() override {
    // Ends a drawing still open, so the Dc returned by an earlier Begin is gone.
    End();
    cr_ = cairo_create(surface_);
    PaintBackground(cr_, Rgb(255, 255, 255));
    dc_ = std::make_unique<CairoDc>(cr_, width_, height_, GPoint{}, dpi_);
    return *dc_;
  }

  void End() override {
    // Before cr_ is destroyed: the CairoDc's destructor gives cr_ its state back.
    dc_.reset();
    if (cr_ != nullptr) cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_flush(surface_);
  }

  Color PixelAt(int x, int y) const override {
    // A surface in an error state has no pixel data to read.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ ||
        cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
      return 0;
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    // A pixel is one native-endian word with its top byte unused: 0x00FF8000 gives 255, 128, 0.
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return Rgb(int(p >> 16) & 255, int(p >> 8) & 255, int(p) & 255);
  }

  bool SavePng(const std::string& path, std::string& error) const override {
    OutputFile file;
    if (!file.Open(path, error)) return false;
    std::string why;
    // A failed write does not stop the encoder; the file keeps the failure.
    const PngBytes write = [&file](const char* data, std::size_t size) { file.Write(data, size); };
    if (!EncodePng(surface_, dpi_, kPagePngEncoding, write, why)) {
      error = Fill(Tr(N_("cannot write \"%1$s\": %2$s")), {path, why});
      return false;
    }
    return file.Commit(error);
  }

 private:
  cairo_surface_t* surface_;
  int width_, height_, dpi_;
  cairo_t* cr_ = nullptr;
  std::unique_ptr<CairoDc> dc_;
};

}  // namespace

std::unique_ptr<ImageSurface> CreateImageSurface(int width, int height, int dpi) {
  return std::make_unique<CairoImageSurface>(width, height, dpi);
}
