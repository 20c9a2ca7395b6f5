// SPDX-License-Identifier: GPL-3.0-or-later
// A PDF document drawn page by page through CairoDc on one cairo PDF
// surface, its bytes handed to a writer as cairo makes them: the print
// job's document, spooled for the printer or written into a file.
//
// Implements: sheets of one size (fonts embedded as subsets), a page context
// per page on the page's printable area, the surface's sticky status read
// once per page and at the end.
// Does not implement: pages of different sizes in one document.
#pragma once
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/cairo/cairo_dc.h"
#include "platform/dc/page_output.h"

class CairoPdfDocument {
 public:
  // Takes the document's bytes in order; false when they could not be kept
  // (the document then fails, and is said to at the page it happens on).
  using Writer = std::function<bool(const unsigned char* data, unsigned size)>;

  // Sheets of widthPoints x heightPoints (1/72 inch), drawn at dpi device
  // units per inch; title is the document's title.
  CairoPdfDocument(Writer writer, double widthPoints, double heightPoints, int dpi,
                   const std::string& title);
  ~CairoPdfDocument();
  CairoPdfDocument(const CairoPdfDocument&) = delete;
  CairoPdfDocument& operator=(const CairoPdfDocument&) = delete;

  // The context of the page in progress, on area (device units of the
  // sheet, its top-left corner the context's (0, 0)); a page begins at the
  // first call after the start or an EndPage. Valid until EndPage.
  Dc& Page(const PrintableArea& area);
  // Ends the page in progress (none begun: a blank page). False once the
  // document has failed (Error says why); what follows is lost then.
  bool EndPage();
  // Writes the rest of the document; false when any of it failed.
  bool Finish();
  // Why the document failed, in words; empty while it did not.
  std::string Error() const;

 private:
  bool Check();

  Writer writer_;
  int dpi_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::unique_ptr<CairoDc> page_;
  cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
};
