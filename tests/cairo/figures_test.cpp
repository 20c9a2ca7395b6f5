// SPDX-License-Identifier: GPL-3.0-or-later
// Figures on a PDF page: a figure drawn again is written once and named at
// each place, and the page shows the same as one drawn in full each time
// (both rendered by pdftoppm); on pixels a figure is drawn each time.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>

#include "platform/cairo/cairo_dc.h"
#include "platform/cairo/pdf_document.h"
#include "tests/cairo/pixels.h"
#include "tests/support/test_support.h"

namespace {

using pixels::Image;

constexpr int kDpi = 300;
constexpr int kBox = 90;  // device units

// Where the figure is placed: odd and even corners, so that a placing that
// is off by a unit or by the stroke offset shows.
constexpr GPoint kCorners[] = {{101, 57}, {350, 58}, {599, 313}};

// A figure of a wide-pen ellipse, a thin diagonal and a filled square,
// mapped onto its box as the glyphs are; counts its drawings.
void PaintFigure(Dc& dc, int x, int y, int& drawings) {
  ++drawings;
  const MapMode mode = dc.SetMapMode(MapMode::Anisotropic);
  const GPoint viewportOrg = dc.SetViewportOrg(x, y);
  const GSize viewportExt = dc.SetViewportExt(kBox, kBox);
  const GSize windowExt = dc.SetWindowExt(1000, 1000);
  {
    const SelectedObject pen(dc, CreatePen(60, Rgb(0, 0, 0)));
    const SelectedObject brush(dc, CreateSolidBrush(Rgb(255, 64, 64)));
    dc.Ellipse(0, 0, 1000, 700);
    dc.Rectangle(600, 750, 950, 990);
  }
  dc.MoveTo(0, 1000);
  dc.LineTo(1000, 0);
  dc.SetWindowExt(windowExt.cx, windowExt.cy);
  dc.SetViewportExt(viewportExt.cx, viewportExt.cy);
  dc.SetViewportOrg(viewportOrg.x, viewportOrg.y);
  dc.SetMapMode(mode);
}

void PlaceAll(Dc& dc, int& drawings) {
  for (const GPoint& at : kCorners)
    dc.Figure(7, at.x, at.y, kBox, kBox, [&](Dc& d) { PaintFigure(d, at.x, at.y, drawings); });
}

// A letter page of the figures, through the print job's document (figures
// kept) or through a context of its own on a PDF surface (drawn each time).
std::string FiguresPdf(const std::string& path, bool kept, int& drawings) {
  const double width = 8.5 * 72, height = 11 * 72;
  if (kept) {
    std::string bytes;
    CairoPdfDocument document(
        [&bytes](const unsigned char* data, unsigned size) {
          bytes.append(reinterpret_cast<const char*>(data), size);
          return true;
        },
        width, height, kDpi, "figures");
    PlaceAll(document.Page(PrintableArea{0, 0, 2550, 3300}), drawings);
    EXPECT_TRUE(document.EndPage());
    EXPECT_TRUE(document.Finish());
    EXPECT_TRUE(test_support::WriteFile(path, bytes));
    return bytes;
  }
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
  {
    CairoDc dc(cr, 2550, 3300, {}, kDpi);
    PlaceAll(dc, drawings);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return test_support::ReadFile(path);
}

Image Rendered(const test_support::TempDir& dir, const std::string& pdf, const std::string& name) {
  const auto r = test_support::RunCommand(
      "pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.File(name)}, "");
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  return Image::Load(dir.File(name + ".png"));
}

int Count(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return int(std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                           std::sregex_iterator()));
}

TEST(CairoFigures, DrawnAgainIsWrittenOnceAndLooksTheSame) {
  test_support::TempDir dir;
  int keptDrawings = 0, plainDrawings = 0;
  const std::string kept = FiguresPdf(dir.File("kept.pdf"), true, keptDrawings);
  const std::string plain = FiguresPdf(dir.File("plain.pdf"), false, plainDrawings);
  // The first placing records the figure, which the others name again.
  EXPECT_EQ(keptDrawings, 1);
  EXPECT_EQ(plainDrawings, 3);
  EXPECT_EQ(Count(kept, "/Subtype /Form"), 1);
  EXPECT_EQ(Count(plain, "/Subtype /Form"), 0);

  const Image a = Rendered(dir, dir.File("kept.pdf"), "kept");
  const Image b = Rendered(dir, dir.File("plain.pdf"), "plain");
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  // The same ink at the same pixels (one device unit is one pixel at the
  // page's resolution); only the antialiased edge may differ, while a
  // figure placed a unit off differs along its whole outline.
  int inked = 0, differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int ga = pixels::Gray(a.pixel(x, y)), gb = pixels::Gray(b.pixel(x, y));
      if (ga < 250 || gb < 250) ++inked;
      if (std::abs(ga - gb) > 48) ++differing;
    }
  EXPECT_GT(inked, 3 * 1000);
  EXPECT_LE(differing, inked / 100) << "of " << inked << " inked pixels";
}

TEST(CairoFigures, OnPixelsAFigureIsDrawnEachTime) {
  Image image = Image::Filled(800, 500, pixels::ARgb(255, 255, 255));
  cairo_t* cr = cairo_create(image.surface());
  FigureCache figures;
  int drawings = 0;
  {
    CairoDc dc(cr, 800, 500);
    dc.UseFigures(&figures);
    PlaceAll(dc, drawings);
  }
  cairo_destroy(cr);
  EXPECT_EQ(drawings, 3);
}

}  // namespace
