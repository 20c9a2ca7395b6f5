// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cairo/pdf_document.h"

#include <cairo-pdf.h>

#include <exception>
#include <new>
#include <utility>

namespace {

// Called by cairo: no exception may pass through its frames.
cairo_status_t WriteThrough(void* closure, const unsigned char* data, unsigned int length) {
  const auto& writer = *static_cast<const CairoPdfDocument::Writer*>(closure);
  try {
    return writer(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  } catch (const std::bad_alloc&) {
    return CAIRO_STATUS_NO_MEMORY;
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

}  // namespace

CairoPdfDocument::CairoPdfDocument(Writer writer, double widthPoints, double heightPoints, int dpi,
                                   const std::string& title)
    : writer_(std::move(writer)), dpi_(dpi) {
  surface_ = cairo_pdf_surface_create_for_stream(WriteThrough, &writer_, widthPoints, heightPoints);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Zentrik");
  cr_ = cairo_create(surface_);
  // User space in device units.
  cairo_scale(cr_, 72.0 / dpi, 72.0 / dpi);
}

CairoPdfDocument::~CairoPdfDocument() {
  page_.reset();
  // A PDF surface that ran out of memory, or one left while an allocation
  // failure unwinds, is not destroyed: destroying finishes it, and cairo's
  // finish of such a surface may abort the process. Its memory goes with
  // the process, which ends on that failure.
  Check();
  if (status_ == CAIRO_STATUS_NO_MEMORY || std::uncaught_exceptions() > 0) return;
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Dc& CairoPdfDocument::Page(const PrintableArea& area) {
  if (!page_) {
    page_ = std::make_unique<CairoDc>(cr_, area.width, area.height, GPoint{area.left, area.top}, dpi_);
    page_->UseFigures(&DocumentFigures());
  }
  return *page_;
}

bool CairoPdfDocument::EndPage() {
  if (page_) {
    const cairo_status_t drawn = page_->Status();
    page_.reset();
    if (status_ == CAIRO_STATUS_SUCCESS) status_ = drawn;
  }
  cairo_show_page(cr_);
  return Check();
}

bool CairoPdfDocument::Finish() {
  page_.reset();
  if (!Check()) return false;
  cairo_surface_finish(surface_);
  return Check();
}

std::string CairoPdfDocument::Error() const {
  return status_ == CAIRO_STATUS_SUCCESS ? std::string() : CairoStatusText(status_);
}

// The first failure of the context or its surface, kept.
bool CairoPdfDocument::Check() {
  if (status_ == CAIRO_STATUS_SUCCESS) status_ = cairo_status(cr_);
  if (status_ == CAIRO_STATUS_SUCCESS) status_ = cairo_surface_status(surface_);
  return status_ == CAIRO_STATUS_SUCCESS;
}
