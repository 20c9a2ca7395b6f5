// SPDX-License-Identifier: GPL-3.0-or-later
// Icon files over cairo: a transparent image surface encoded as PNG, and an
// SVG surface for the scalable drawing. Both draw through CairoDc, so the
// files show what the pages show. Implements platform/dc/icon_files.h.
#include "platform/dc/icon_files.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <new>
#include <vector>

#include "platform/cairo/cairo_dc.h"
#include "platform/cairo/png_encoder.h"
#include "platform/files/output_file.h"

namespace {

constexpr int kMaxSize = 4096;

bool SizeOk(int size, std::string& error) {
  if (size >= 1 && size <= kMaxSize) return true;
  error = "icon size out of range: " + std::to_string(size);
  return false;
}

// Paints into surface through a CairoDc; the surface's status after it.
cairo_status_t PaintOn(cairo_surface_t* surface, int size, const SquarePainter& paint) {
  cairo_t* cr = cairo_create(surface);
  cairo_status_t status;
  {
    CairoDc dc(cr, size, size);
    paint(dc, int16_t(size));
    status = dc.Status();
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return status;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<char>*>(closure);
  try {  // called by cairo: no exception may pass through its frames
    bytes->insert(bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

bool SaveWhole(const std::string& path, const std::vector<char>& bytes, std::string& error) {
  return ReplaceFileContents(path, std::string_view(bytes.data(), bytes.size()), error);
}

}  // namespace

bool WriteIconPng(const std::string& path, int size, const SquarePainter& paint, std::string& error) {
  if (!SizeOk(size, error)) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  const cairo_status_t status = PaintOn(surface, size, paint);  // starts transparent
  std::vector<char> bytes;
  std::string why;
  const bool encoded = status == CAIRO_STATUS_SUCCESS &&
                       EncodePng(surface, 0, PngEncoding{}, bytes, why);
  cairo_surface_destroy(surface);
  if (!encoded) {
    error = "cannot encode the PNG image of \"" + path + "\"" +
            (status != CAIRO_STATUS_SUCCESS ? ": " + CairoStatusText(status) : ": " + why);
    return false;
  }
  return SaveWhole(path, bytes, error);
}

bool WriteIconSvg(const std::string& path, int size, const SquarePainter& paint, std::string& error) {
  if (!SizeOk(size, error)) return false;
  std::vector<char> bytes;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(Append, &bytes, size, size);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_USER);
  cairo_status_t status = PaintOn(surface, size, paint);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = "cannot make the SVG drawing of \"" + path + "\": " + CairoStatusText(status);
    return false;
  }
  return SaveWhole(path, bytes, error);
}
