// SPDX-License-Identifier: GPL-3.0-or-later
// Pages drawn into a file: a vector PDF (all pages in one file), PNG images
// or SVG drawings (one file per page). Nothing appears under the final name until Finish
// succeeds: pages are written to unnamed files and linked into place, so a
// target is its old file or a whole new one (platform/files/output_file.h); a
// target that is not a regular file is refused. PNG and SVG pages go in as one set
// (platform/files/page_set.h): the only pages under the name when Finish returns.
//
// A file page behaves as a printer's: the page context covers the printable
// area, the sheet less a margin on every side, with device point (0, 0) at
// the area's top-left corner; the margin stays blank.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/dc/gdi.h"

struct PageOutputOptions {
  enum class Format { Pdf, Png, Svg };
  std::string path;
  Format format = Format::Pdf;
  bool a4 = false;         // else US Letter
  bool landscape = false;
  int dpi = 300;           // device units per inch
  double marginInches = DefaultMarginInches;  // 0 (the whole sheet) to MaxMarginInches
  static constexpr double DefaultMarginInches = 0.25;  // what office printers leave
  static constexpr double MaxMarginInches = 2;
};

// The printable area of a sheet of sheetWidth x sheetHeight device units with
// margin device units left on every side; empty when nothing is left.
struct PrintableArea {
  int left = 0, top = 0, width = 0, height = 0;
};
PrintableArea PrintableAreaOf(int sheetWidth, int sheetHeight, int margin);
// The sheet the options name, US Letter or A4 (210 x 297 mm) turned as
// asked: in inches; in device units at their resolution, rounded; and its
// printable area there, the sheet less the options' margin.
struct SheetInches {
  double width, height;
};
SheetInches PageSheetInches(const PageOutputOptions& options);
GSize PageSheetSize(const PageOutputOptions& options);
PrintableArea PagePrintableArea(const PageOutputOptions& options);

class PageOutput {
 public:
  virtual ~PageOutput() = default;
  // A fresh page context (thin black pen, white brush, black opaque text),
  // valid until EndPage.
  virtual Dc& BeginPage() = 0;
  virtual bool EndPage() = 0;
  // Commits every page under the final name(s); on failure removes what was
  // written and fills error.
  virtual bool Finish(std::string& error) = 0;
  // The file names Finish writes (known after the last EndPage).
  virtual std::vector<std::string> OutputNames() const = 0;
};

// Opens an output; nullptr and error on failure.
std::unique_ptr<PageOutput> OpenPageOutput(const PageOutputOptions& options, std::string& error);
