// SPDX-License-Identifier: GPL-3.0-or-later
// The cairo backend drawing into images: fonts, text placement, pens,
// shapes, arcs, pixels, off-screen bitmaps and surfaces of a pixel ratio of
// two, checked on the pixels; the sticky status of a failed surface.
#include <gtest/gtest.h>

#include <cairo.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/cairo/cairo_dc.h"
#include "tests/cairo/pixels.h"
#include "tests/support/test_support.h"

namespace {

using pixels::ARgb;
using pixels::Image;
using pixels::Rgb32;

constexpr double kPi = 3.14159265358979323846;

// An image of a background colour with a context drawing into it, at a
// pixel ratio (the image has ratio times the context's units each way).
struct Canvas {
  Image image;
  cairo_t* cr;
  std::unique_ptr<CairoDc> dc;
  Canvas(int w, int h, Rgb32 background = ARgb(255, 255, 255), int ratio = 1)
      : image(Image::Filled(w * ratio, h * ratio, background)) {
    cairo_surface_set_device_scale(image.surface(), ratio, ratio);
    cr = cairo_create(image.surface());
    dc = std::make_unique<CairoDc>(cr, w, h);
  }
  ~Canvas() { Done(); }
  // Ends drawing; the image is complete afterwards.
  const Image& Done() {
    dc.reset();
    if (cr != nullptr) cairo_destroy(cr);
    cr = nullptr;
    cairo_surface_flush(image.surface());
    return image;
  }
};

int Gray(const Image& image, int x, int y) { return pixels::Gray(image.pixel(x, y)); }

// The darkest grey level in the (2r+1) square around (x, y).
int DarkestNear(const Image& image, double x, double y, int r = 1) {
  int darkest = 255;
  for (int j = int(std::floor(y)) - r; j <= int(std::floor(y)) + r; ++j)
    for (int i = int(std::floor(x)) - r; i <= int(std::floor(x)) + r; ++i)
      if (i >= 0 && j >= 0 && i < image.width() && j < image.height())
        darkest = std::min(darkest, Gray(image, i, j));
  return darkest;
}

struct InkBox { int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1; };

// The bounding box of pixels darker than the threshold.
InkBox InkOf(const Image& image, int threshold = 128) {
  InkBox box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Gray(image, x, y) < threshold) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

HGdiObj ArialFont(int height, int weight = 400) {
  LogFont lf;
  lf.height = height;
  lf.weight = weight;
  lf.face = "Arial";
  return CreateFont(lf);
}

TEST(CairoFonts, ArialIsLiberationSansWithArialMetricsAndBoldAsAsked) {
  for (int weight : {400, 700}) {
    const CairoFont& font = CairoFontFor(DeviceFont{40, weight, false, "Arial"});
    EXPECT_EQ(font.family, "Liberation Sans") << weight;
    EXPECT_TRUE(HasArialMetrics(font.face)) << weight;
  }
  // Bold is the bold face: wider than the regular one.
  EXPECT_GT(CairoFontFor(DeviceFont{40, 700, false, "Arial"}).advance['b'],
            CairoFontFor(DeviceFont{40, 400, false, "Arial"}).advance['b']);
  const CairoFont& other = CairoFontFor(DeviceFont{40, 400, false, "DejaVu Sans"});
  if (other.family == "DejaVu Sans") {
    EXPECT_FALSE(HasArialMetrics(other.face));
  }
}

TEST(CairoFonts, CellHeightIsAscentPlusDescentInDeviceUnits) {
  for (int height : {8, 15, 31, 63, 120, 400}) {
    for (int weight : {400, 700}) {
      const CairoFont& font = CairoFontFor(DeviceFont{height, weight, false, "Arial"});
      cairo_matrix_t size, identity;
      cairo_matrix_init_scale(&size, font.em, font.em);
      cairo_matrix_init_identity(&identity);
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      cairo_scaled_font_t* scaled = cairo_scaled_font_create(font.face, &size, &identity, options);
      cairo_font_extents_t extents;
      cairo_scaled_font_extents(scaled, &extents);
      EXPECT_NEAR(extents.ascent + extents.descent, height, 1e-6) << height << ", weight " << weight;
      EXPECT_NEAR(font.ascent, extents.ascent, 1e-6);
      cairo_scaled_font_destroy(scaled);
      cairo_font_options_destroy(options);
    }
  }
}

// With fonts of other metrics only, the layer says so on standard error,
// once however much text is drawn. Runs this same test program again with a
// font configuration that holds the DejaVu fonts alone.
TEST(CairoFonts, SaysOnceWhenArialHasOtherMetrics) {
  if (std::getenv("ZENTRIK_FONT_CHILD") != nullptr) {
    for (int height : {12, 30, 12}) {
      Canvas canvas(200, 60);
      HGdiObj font = ArialFont(height);
      HGdiObj old = canvas.dc->SelectObject(font);
      canvas.dc->TextOut(0, 0, "Kin");
      canvas.dc->SelectObject(old);
      DeleteObject(font);
    }
    return;
  }
  const char* dejavu = "/usr/share/fonts/truetype/dejavu";
  if (!std::filesystem::is_directory(dejavu)) GTEST_SKIP() << "no DejaVu fonts to stand in";
  test_support::TempDir dir;
  const std::string conf = dir.File("fonts.conf");
  ASSERT_TRUE(test_support::WriteFile(
      conf, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n<dir>" +
                std::string(dejavu) + "</dir>\n<cachedir>" + dir.File("cache") +
                "</cachedir>\n</fontconfig>\n"));
  const auto run = test_support::RunCommand(
      "/proc/self/exe", {"--gtest_filter=CairoFonts.SaysOnceWhenArialHasOtherMetrics"}, {},
      {"ZENTRIK_FONT_CHILD=1", "FONTCONFIG_FILE=" + conf});
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  const std::string warning = "whose metrics are not Arial's";
  const std::size_t first = run.err.find(warning);
  ASSERT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(warning, first + 1), std::string::npos) << "said more than once:\n" << run.err;
  EXPECT_NE(run.err.find("DejaVu"), std::string::npos) << run.err;

  // With the system's fonts, nothing is said.
  const auto normal = test_support::RunCommand(
      "/proc/self/exe", {"--gtest_filter=CairoFonts.SaysOnceWhenArialHasOtherMetrics"}, {},
      {"ZENTRIK_FONT_CHILD=1"});
  EXPECT_EQ(normal.exitStatus, 0) << normal.out;
  EXPECT_EQ(normal.err.find(warning), std::string::npos) << normal.err;
}

// A tall glyph string, "ÁgÉ" in code page 1252, fills nearly the whole cell
// and stays inside it; an em-sized font of 63 would reach well below it.
TEST(CairoText, PaintedGlyphsCoverTheCellFromThePointDown) {
  Canvas canvas(300, 140);
  HGdiObj font = ArialFont(63);
  HGdiObj old = canvas.dc->SelectObject(font);
  canvas.dc->SetBkMode(BkMode::Transparent);
  canvas.dc->TextOut(20, 30, "\xC1g\xC9");
  GSize extent = canvas.dc->GetTextExtent("\xC1g\xC9");
  canvas.dc->SelectObject(old);
  DeleteObject(font);
  const Image& image = canvas.Done();

  EXPECT_EQ(extent.cy, 63);
  const InkBox ink = InkOf(image);
  EXPECT_GE(ink.top, 30);
  EXPECT_LT(ink.bottom, 30 + 63);
  EXPECT_GE(ink.bottom - ink.top + 1, 56);  // accents to descender: most of the cell
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.left, 22);
  EXPECT_LE(ink.right, 20 + extent.cx);
  EXPECT_GE(ink.right, 20 + extent.cx - 4);
}

TEST(CairoText, OpaqueWhiteCellUnlessTransparentBlackUnlessColoured) {
  const Rgb32 gray = ARgb(128, 128, 128);
  for (bool transparent : {false, true}) {
    Canvas canvas(200, 60, gray);
    HGdiObj font = ArialFont(30);
    HGdiObj old = canvas.dc->SelectObject(font);
    if (transparent) canvas.dc->SetBkMode(BkMode::Transparent);
    canvas.dc->TextOut(10, 10, "Imix");
    const GSize extent = canvas.dc->GetTextExtent("Imix");
    canvas.dc->SelectObject(old);
    DeleteObject(font);
    const Image& image = canvas.Done();

    int white = 0, black = 0, colour = 0;
    for (int y = 10; y < 10 + extent.cy; ++y) {
      for (int x = 10; x < 10 + extent.cx; ++x) {
        const Rgb32 p = image.pixel(x, y);
        if (!pixels::IsGrey(p)) ++colour;
        if (pixels::Gray(p) == 255) ++white;
        if (pixels::Gray(p) < 40) ++black;
      }
    }
    EXPECT_EQ(colour, 0);
    EXPECT_GT(black, 50) << "black text";
    if (transparent) {
      EXPECT_EQ(white, 0) << "the background shows through";
    } else {
      EXPECT_GT(white, extent.cx * extent.cy / 2) << "the cell is painted white";
    }
    // Outside the cell nothing changes.
    EXPECT_EQ(image.pixel(10 + extent.cx + 2, 20), gray);
    EXPECT_EQ(image.pixel(20, 10 + extent.cy + 1), gray);
    EXPECT_EQ(image.pixel(9, 20), gray);
  }

  Canvas canvas(200, 60);
  HGdiObj font = ArialFont(30, 700);
  HGdiObj old = canvas.dc->SelectObject(font);
  canvas.dc->SetTextColor(Rgb(255, 0, 0));
  canvas.dc->TextOut(10, 10, "Imix");
  canvas.dc->SelectObject(old);
  DeleteObject(font);
  const Image& image = canvas.Done();
  int red = 0;
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 80; ++x) {
      const Rgb32 p = image.pixel(x, y);
      if (pixels::Red(p) > 200 && pixels::Green(p) < 60 && pixels::Blue(p) < 60) ++red;
    }
  EXPECT_GT(red, 50);
}

// At a cell of 2288 units the em is 2048: the advances are Arial's own
// units, added one to the next without kerning.
TEST(CairoText, ExtentIsTheSumOfArialAdvancesRounded) {
  Canvas canvas(1, 1);
  HGdiObj font = ArialFont(2288);
  HGdiObj old = canvas.dc->SelectObject(font);
  EXPECT_NEAR(canvas.dc->GetTextExtent("a").cx, 1139, 1);
  EXPECT_NEAR(canvas.dc->GetTextExtent("AV").cx, 1366 + 1366, 1);  // no kerning
  EXPECT_NEAR(canvas.dc->GetTextExtent("W a").cx, 1933 + 569 + 1139, 1);
  canvas.dc->SelectObject(old);
  DeleteObject(font);
}

// The glyphs are placed as measured: "AV" drawn is as wide as its extent
// says, its V no nearer the A than an unkerned pair.
TEST(CairoText, DrawnTextIsAsWideAsItsExtent) {
  Canvas canvas(400, 100);
  HGdiObj font = ArialFont(80);
  HGdiObj old = canvas.dc->SelectObject(font);
  canvas.dc->SetBkMode(BkMode::Transparent);
  canvas.dc->TextOut(10, 10, "AV");
  const GSize extent = canvas.dc->GetTextExtent("AV");
  canvas.dc->SelectObject(old);
  DeleteObject(font);
  const InkBox ink = InkOf(canvas.Done());
  // A and V have almost no side bearing: the ink spans the advances.
  EXPECT_NEAR(ink.right - ink.left + 1, extent.cx, 3);
}

// A 3-unit-wide arc of the ellipse (20, 20)-(220, 120), from the ray
// through its top-right corner to the ray through its bottom-left corner:
// parametric 45 to 225 degrees, over the top.
TEST(CairoArc, DrawnPixelsRunCounterClockwiseBetweenTheRayCrossings) {
  Canvas canvas(240, 140);
  HGdiObj pen = CreatePen(3, Rgb(0, 0, 0));
  HGdiObj old = canvas.dc->SelectObject(pen);
  canvas.dc->Arc(20, 20, 220, 120, 220, 20, 20, 120);
  canvas.dc->SelectObject(old);
  DeleteObject(pen);
  const Image& image = canvas.Done();

  const double cx = 120, cy = 70, rx = 99.5, ry = 49.5;
  auto at = [&](double deg, double& x, double& y) {
    const double t = deg * kPi / 180;
    x = cx + rx * std::cos(t);
    y = cy - ry * std::sin(t);
  };
  double x, y;
  for (double deg : {50.0, 90.0, 135.0, 180.0, 220.0}) {
    at(deg, x, y);
    EXPECT_LT(DarkestNear(image, x, y), 100) << "painted at " << deg;
  }
  // Just outside both ends, and all along the lower half.
  for (double deg : {38.0, 0.0, 270.0, 315.0, 232.0}) {
    at(deg, x, y);
    EXPECT_GT(DarkestNear(image, x, y), 200) << "unpainted at " << deg;
  }
}

TEST(CairoPens, WidthsScaleWithTheGlyphBoxAndThinPensAreOnePixel) {
  struct Case { int logical, pixels; } cases[] = {{250, 3}, {0, 1}, {1, 1}, {770, 10}};
  for (const Case& c : cases) {
    Canvas canvas(140, 60);
    CairoDc& dc = *canvas.dc;
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetViewportOrg(5, 5);
    dc.SetViewportExt(130, 47);
    dc.SetWindowExt(10000, 3600);
    HGdiObj pen = CreatePen(c.logical, Rgb(0, 0, 0));
    HGdiObj old = dc.SelectObject(pen);
    dc.MoveTo(5000, 300);
    dc.LineTo(5000, 3300);
    dc.SelectObject(old);
    DeleteObject(pen);
    dc.SetMapMode(MapMode::Text);
    const Image& image = canvas.Done();
    int dark = 0, partial = 0;
    for (int x = 0; x < image.width(); ++x) {
      const int g = Gray(image, x, 30);
      if (g < 50) ++dark;
      else if (g < 250) ++partial;
    }
    EXPECT_EQ(dark, c.pixels) << "pen " << c.logical;
    EXPECT_EQ(partial, 0) << "a crisp stroke, pen " << c.logical;
  }
}

TEST(CairoShapes, RectangleIsOutlinedOnItsEdgePixelsAndFilledWithTheBrush) {
  Canvas canvas(80, 60, ARgb(128, 128, 128));
  CairoDc& dc = *canvas.dc;
  dc.Rectangle(5, 5, 25, 15);  // the fresh context: thin black pen, white brush
  HGdiObj brush = CreateSolidBrush(Rgb(255, 0, 0));
  HGdiObj old = dc.SelectObject(brush);
  dc.Rectangle(50, 40, 30, 20);  // reversed corners
  dc.SelectObject(old);
  DeleteObject(brush);
  dc.SetPixel(70, 5, Rgb(0, 0, 255));
  const Image& image = canvas.Done();

  EXPECT_EQ(image.pixel(5, 5), ARgb(0, 0, 0));
  EXPECT_EQ(image.pixel(24, 14), ARgb(0, 0, 0));
  EXPECT_EQ(image.pixel(15, 10), ARgb(255, 255, 255));
  EXPECT_EQ(image.pixel(6, 6), ARgb(255, 255, 255));     // the inside starts next to the edge
  EXPECT_EQ(image.pixel(25, 15), ARgb(128, 128, 128));  // the far corner is outside
  EXPECT_EQ(image.pixel(30, 20), ARgb(0, 0, 0));
  EXPECT_EQ(image.pixel(49, 39), ARgb(0, 0, 0));
  EXPECT_EQ(image.pixel(40, 30), ARgb(255, 0, 0));
  EXPECT_EQ(image.pixel(50, 40), ARgb(128, 128, 128));
  EXPECT_EQ(image.pixel(70, 5), ARgb(0, 0, 255));
}

TEST(CairoShapes, EllipseAndRoundRectFillTheirBoxAndTouchTheirSides) {
  Canvas canvas(240, 80, ARgb(128, 128, 128));
  HGdiObj brush = CreateSolidBrush(Rgb(0, 0, 255));
  HGdiObj old = canvas.dc->SelectObject(brush);
  canvas.dc->Ellipse(10, 10, 110, 70);
  canvas.dc->RoundRect(130, 10, 230, 70, 30, 30);
  canvas.dc->SelectObject(old);
  DeleteObject(brush);
  const Image& image = canvas.Done();
  for (int left : {10, 130}) {
    SCOPED_TRACE(left);
    EXPECT_EQ(image.pixel(left + 50, 40), ARgb(0, 0, 255));
    EXPECT_LT(Gray(image, left, 40), 60);        // left side
    EXPECT_LT(Gray(image, left + 99, 40), 60);   // right side
    EXPECT_LT(Gray(image, left + 50, 10), 60);   // top
    EXPECT_LT(Gray(image, left + 50, 69), 60);   // bottom
    EXPECT_EQ(image.pixel(left + 2, 12), ARgb(128, 128, 128));  // the rounded corner is outside
  }
  // The round rectangle's straight sides are drawn whole (one closed outline).
  for (int y = 30; y <= 50; ++y) EXPECT_LT(Gray(image, 229, y), 60) << y;
}

TEST(CairoMemory, OffScreenBitmapReachesTheTargetInOneCopy) {
  Canvas canvas(100, 120, ARgb(128, 128, 128));
  {
    std::unique_ptr<Dc> memory = canvas.dc->CreateCompatibleDC();
    HGdiObj bitmap = memory->CreateCompatibleBitmap(80, 80);
    HGdiObj pen = CreatePen(1, Rgb(255, 255, 255));
    HGdiObj brush = CreateSolidBrush(Rgb(255, 255, 255));
    HGdiObj oldBitmap = memory->SelectObject(bitmap);
    HGdiObj oldPen = memory->SelectObject(pen);
    HGdiObj oldBrush = memory->SelectObject(brush);
    memory->Rectangle(0, 0, 80, 80);
    HGdiObj red = CreateSolidBrush(Rgb(255, 0, 0));
    memory->SelectObject(red);
    memory->Ellipse(20, 20, 60, 60);
    memory->SelectObject(brush);
    DeleteObject(red);
    EXPECT_EQ(canvas.image.pixel(40, 60), ARgb(128, 128, 128));  // not yet on the target
    canvas.dc->BitBlt(0, 20, 80, 80, *memory, 0, 0);
    memory->SelectObject(oldBrush);
    memory->SelectObject(oldPen);
    memory->SelectObject(oldBitmap);
    memory.reset();
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteObject(pen);
    DeleteObject(brush);
  }
  const Image& image = canvas.Done();
  EXPECT_EQ(image.pixel(1, 21), ARgb(255, 255, 255));
  EXPECT_EQ(image.pixel(40, 60), ARgb(255, 0, 0));  // the disc's centre
  EXPECT_EQ(image.pixel(79, 99), ARgb(255, 255, 255));
  EXPECT_EQ(image.pixel(40, 19), ARgb(128, 128, 128));
  EXPECT_EQ(image.pixel(40, 100), ARgb(128, 128, 128));
  EXPECT_EQ(image.pixel(80, 60), ARgb(128, 128, 128));
}

// On a surface of twice the pixels each way (a window at 2x), a context
// draws at the surface's pixels: a thin line is two crisp pixels wide, a
// one-unit pixel two by two, and a bitmap composed off-screen reaches the
// target as sharp as what is drawn directly.
TEST(CairoPixelRatio, TwiceThePixelsDrawSharp) {
  Canvas canvas(60, 40, ARgb(255, 255, 255), 2);
  CairoDc& dc = *canvas.dc;
  EXPECT_EQ(dc.DeviceWidth(), 60);
  dc.MoveTo(10, 5);
  dc.LineTo(10, 35);
  dc.SetPixel(20, 20, Rgb(255, 0, 0));
  {
    std::unique_ptr<Dc> memory = dc.CreateCompatibleDC();
    HGdiObj bitmap = memory->CreateCompatibleBitmap(20, 20);
    HGdiObj oldBitmap = memory->SelectObject(bitmap);
    HGdiObj white = CreateSolidBrush(Rgb(255, 255, 255));
    HGdiObj oldBrush = memory->SelectObject(white);
    memory->Rectangle(0, 0, 20, 20);  // black edge pixels, white inside
    memory->SelectObject(oldBrush);
    DeleteObject(white);
    dc.BitBlt(30, 10, 20, 20, *memory, 0, 0);
    memory->SelectObject(oldBitmap);
    memory.reset();
    DeleteObject(bitmap);
  }
  const Image& image = canvas.Done();
  ASSERT_EQ(image.width(), 120);
  int dark = 0, partial = 0;
  for (int x = 0; x < 40; ++x) {
    const int g = Gray(image, x, 40);
    if (g < 50) ++dark;
    else if (g < 250) ++partial;
  }
  EXPECT_EQ(dark, 2);
  EXPECT_EQ(partial, 0);
  for (int y : {40, 41})
    for (int x : {40, 41}) EXPECT_EQ(image.pixel(x, y), ARgb(255, 0, 0)) << x << "," << y;
  EXPECT_EQ(image.pixel(39, 40), ARgb(255, 255, 255));
  EXPECT_EQ(image.pixel(42, 41), ARgb(255, 255, 255));
  // The bitmap's one-unit edge: two pixels, then its white inside.
  EXPECT_EQ(image.pixel(60, 40), ARgb(0, 0, 0));
  EXPECT_EQ(image.pixel(61, 40), ARgb(0, 0, 0));
  EXPECT_EQ(image.pixel(62, 40), ARgb(255, 255, 255));
  EXPECT_EQ(image.pixel(59, 40), ARgb(255, 255, 255));  // the target beside it
}

// A surface that failed (here: one too large to be made) keeps its status
// to the end; the context draws nothing and says so once asked.
TEST(CairoStatus, AFailedSurfaceIsSticky) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40000, 40000);
  cairo_t* cr = cairo_create(surface);
  {
    CairoDc dc(cr, 40000, 40000);
    dc.Rectangle(0, 0, 10, 10);
    HGdiObj font = ArialFont(20);
    HGdiObj old = dc.SelectObject(font);
    dc.TextOut(0, 0, "Kin");
    dc.SelectObject(old);
    DeleteObject(font);
    EXPECT_NE(dc.Status(), CAIRO_STATUS_SUCCESS);
    EXPECT_NE(CairoStatusText(dc.Status()), "");
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);

  Canvas fine(10, 10);
  fine.dc->Rectangle(0, 0, 5, 5);
  EXPECT_EQ(fine.dc->Status(), CAIRO_STATUS_SUCCESS);
}

}  // namespace
