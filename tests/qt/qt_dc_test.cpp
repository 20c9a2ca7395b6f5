// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt backend drawing into images: fonts, text placement, pens, shapes,
// arcs, pixels and off-screen bitmaps, checked on the pixels.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/qt/dc/qt_dc.h"
#include "tests/support/test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// An image of a background colour with a context drawing into it.
struct Canvas {
  QImage image;
  QPainter painter;
  std::unique_ptr<QtDc> dc;
  Canvas(int w, int h, QColor background = Qt::white, int dpi = 96)
      : image(w, h, QImage::Format_RGB32) {
    image.fill(background);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    painter.begin(&image);
    dc = std::make_unique<QtDc>(painter, w, h);
  }
  // Ends drawing; the image is complete afterwards.
  const QImage& Done() {
    dc.reset();
    if (painter.isActive()) painter.end();
    return image;
  }
};

int Gray(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }

// The darkest grey level in the (2r+1) square around (x, y).
int DarkestNear(const QImage& image, double x, double y, int r = 1) {
  int darkest = 255;
  for (int j = int(std::floor(y)) - r; j <= int(std::floor(y)) + r; ++j) {
    for (int i = int(std::floor(x)) - r; i <= int(std::floor(x)) + r; ++i) {
      if (i >= 0 && j >= 0 && i < image.width() && j < image.height()) darkest = std::min(darkest, Gray(image, i, j));
    }
  }
  return darkest;
}

struct InkBox { int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1; };

// The bounding box of pixels darker than the threshold.
InkBox InkOf(const QImage& image, int threshold = 128) {
  InkBox box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (Gray(image, x, y) < threshold) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

HGdiObj ArialFont(int height, int weight = 400) {
  LogFont lf;
  lf.height = height;
  lf.weight = weight;
  lf.charSet = 0;
  lf.quality = 2;
  lf.pitchAndFamily = 34;
  lf.face = "Arial";
  return CreateFont(lf);
}

TEST(QtFonts, ArialIsLiberationSansWithArialMetricsAndBoldAsAsked) {
  for (int weight : {400, 700}) {
    const QFont font = QtFontFor(DeviceFont{40, weight, false, "Arial"}).font;
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans")) << weight;
    EXPECT_EQ(info.weight(), weight);
    EXPECT_TRUE(HasArialMetrics(font)) << weight;
  }
  QFont other(QStringLiteral("DejaVu Sans"));
  if (QFontInfo(other).family() == QStringLiteral("DejaVu Sans")) {
    EXPECT_FALSE(HasArialMetrics(other));  // the check tells a face of other metrics
  }
}

TEST(QtFonts, CellHeightIsAscentPlusDescentInDeviceUnits) {
  for (int height : {8, 15, 31, 63, 120, 400}) {
    for (int weight : {400, 700}) {
      const QtFont font = QtFontFor(DeviceFont{height, weight, false, "Arial"});
      const QFontMetricsF metrics(font.font);
      EXPECT_NEAR((metrics.ascent() + metrics.descent()) * font.scale, height, 1e-6)
          << height << ", weight " << weight;
      EXPECT_NEAR(font.ascent, metrics.ascent() * font.scale, 1e-6);
      EXPECT_NEAR(font.scale, 1.0, 0.1);
    }
  }
}

// With fonts of other metrics only, the layer says so on standard error,
// once however much text is drawn. Runs this same test program again with a
// font configuration that holds the DejaVu fonts alone.
TEST(QtFonts, SaysOnceWhenArialHasOtherMetrics) {
  if (std::getenv("ZENTRIK_FONT_CHILD") != nullptr) {
    for (int height : {12, 30, 12}) {
      QImage image(200, 60, QImage::Format_RGB32);
      QPainter painter(&image);
      QtDc dc(painter, 200, 60);
      HGdiObj font = ArialFont(height);
      HGdiObj old = dc.SelectObject(font);
      dc.TextOut(0, 0, "Kin");
      dc.SelectObject(old);
      DeleteObject(font);
    }
    // A face of other proportions gets the em size its own cell gives (its
    // first font is made at the size Arial's would give, then remade).
    for (int height : {40, 400}) {
      const QtFont font = QtFontFor(DeviceFont{height, 700, true, "Arial"});
      QFont probe(font.font);
      probe.setPixelSize(1000);
      const QFontMetricsF metrics(probe);
      EXPECT_EQ(font.font.pixelSize(),
                int(std::lround(height * 1000 / (metrics.ascent() + metrics.descent()))))
          << height;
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
      "/proc/self/exe", {"--gtest_filter=QtFonts.SaysOnceWhenArialHasOtherMetrics"}, {},
      {"ZENTRIK_FONT_CHILD=1", "FONTCONFIG_FILE=" + conf, "QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  const std::string warning = "whose metrics are not Arial's";
  const std::size_t first = run.err.find(warning);
  ASSERT_NE(first, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(warning, first + 1), std::string::npos) << "said more than once:\n" << run.err;
  EXPECT_NE(run.err.find("DejaVu"), std::string::npos) << run.err;

  // With the system's fonts, nothing is said.
  const auto normal = test_support::RunCommand(
      "/proc/self/exe", {"--gtest_filter=QtFonts.SaysOnceWhenArialHasOtherMetrics"}, {},
      {"ZENTRIK_FONT_CHILD=1", "QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(normal.exitStatus, 0);
  EXPECT_EQ(normal.err.find(warning), std::string::npos) << normal.err;
  EXPECT_EQ(normal.err.find("XDG_RUNTIME_DIR"), std::string::npos) << normal.err;
}

// A tall glyph string, "ÁgÉ" in code page 1252, fills nearly the whole cell
// and stays inside it; an em-sized font of 63 would reach well below it.
TEST(QtText, PaintedGlyphsCoverTheCellFromThePointDown) {
  Canvas canvas(300, 140);
  HGdiObj font = ArialFont(63);
  HGdiObj old = canvas.dc->SelectObject(font);
  canvas.dc->SetBkMode(BkMode::Transparent);
  canvas.dc->TextOut(20, 30, "\xC1g\xC9");
  GSize extent = canvas.dc->GetTextExtent("\xC1g\xC9");
  canvas.dc->SelectObject(old);
  DeleteObject(font);
  const QImage& image = canvas.Done();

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

TEST(QtText, OpaqueWhiteCellUnlessTransparentBlackUnlessColoured) {
  const QColor gray(128, 128, 128);
  for (bool transparent : {false, true}) {
    Canvas canvas(200, 60, gray);
    HGdiObj font = ArialFont(30);
    HGdiObj old = canvas.dc->SelectObject(font);
    if (transparent) canvas.dc->SetBkMode(BkMode::Transparent);
    canvas.dc->TextOut(10, 10, "Imix");
    const GSize extent = canvas.dc->GetTextExtent("Imix");
    canvas.dc->SelectObject(old);
    DeleteObject(font);
    const QImage& image = canvas.Done();

    int white = 0, black = 0, colour = 0;
    for (int y = 10; y < 10 + extent.cy; ++y) {
      for (int x = 10; x < 10 + extent.cx; ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) ++colour;
        if (qGray(p) == 255) ++white;
        if (qGray(p) < 40) ++black;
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
    EXPECT_EQ(image.pixel(10 + extent.cx + 2, 20), gray.rgb());
    EXPECT_EQ(image.pixel(20, 10 + extent.cy + 1), gray.rgb());
    EXPECT_EQ(image.pixel(9, 20), gray.rgb());
  }

  Canvas canvas(200, 60);
  HGdiObj font = ArialFont(30, 700);
  HGdiObj old = canvas.dc->SelectObject(font);
  canvas.dc->SetTextColor(Rgb(255, 0, 0));
  canvas.dc->TextOut(10, 10, "Imix");
  canvas.dc->SelectObject(old);
  DeleteObject(font);
  const QImage& image = canvas.Done();
  int red = 0;
  for (int y = 10; y < 40; ++y) {
    for (int x = 10; x < 80; ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++red;
    }
  }
  EXPECT_GT(red, 50);
}

TEST(QtText, ExtentIsTheSumOfArialAdvancesRounded) {
  QImage image(1, 1, QImage::Format_RGB32);
  QPainter painter(&image);
  QtDc dc(painter, 1, 1);
  HGdiObj font = ArialFont(2288);  // em 2048: advances in Arial's own units
  HGdiObj old = dc.SelectObject(font);
  EXPECT_NEAR(dc.GetTextExtent("a").cx, 1139, 1);
  EXPECT_NEAR(dc.GetTextExtent("AV").cx, 1366 + 1366, 1);  // no kerning
  EXPECT_NEAR(dc.GetTextExtent("W a").cx, 1933 + 569 + 1139, 1);
  dc.SelectObject(old);
  DeleteObject(font);
}

// Widths are kept per font and text once measured: the same text in fonts
// that differ in one property each, asked for again in turns, keeps each
// font's own width, the one its metrics give.
TEST(QtText, TheSameTextInOtherFontsKeepsEachFontsWidth) {
  QImage image(1, 1, QImage::Format_RGB32);
  QPainter painter(&image);
  QtDc dc(painter, 1, 1);
  const DeviceFont fonts[] = {{100, 400, false, "Arial"}, {101, 400, false, "Arial"},
                              {100, 700, false, "Arial"}, {100, 400, true, "Arial"},
                              {100, 400, false, "DejaVu Sans"}};
  const std::string texts[] = {"Wavespell 13", "Wavespell 13 "};
  for (int round = 0; round < 2; ++round) {
    for (const DeviceFont& font : fonts) {
      for (const std::string& text : texts) {
        const QtFont f = QtFontFor(font);
        const long expected =
            std::lround(QFontMetricsF(f.font).horizontalAdvance(Cp1252ToQString(text)) * f.scale);
        LogFont lf;
        lf.height = font.height;
        lf.weight = font.weight;
        lf.italic = font.italic;
        lf.face = font.face;
        HGdiObj selected = CreateFont(lf);
        HGdiObj old = dc.SelectObject(selected);
        EXPECT_EQ(dc.GetTextExtent(text).cx, expected)
            << font.face << " " << font.height << " " << font.weight << " " << font.italic << " \""
            << text << "\"";
        dc.SelectObject(old);
        DeleteObject(selected);
      }
    }
  }
}

// A 3-unit-wide arc of the ellipse (20, 20)-(220, 120), from the ray
// through its top-right corner to the ray through its bottom-left corner:
// parametric 45 to 225 degrees, over the top.
TEST(QtArc, DrawnPixelsRunCounterClockwiseBetweenTheRayCrossings) {
  Canvas canvas(240, 140);
  HGdiObj pen = CreatePen(3, Rgb(0, 0, 0));
  HGdiObj old = canvas.dc->SelectObject(pen);
  canvas.dc->Arc(20, 20, 220, 120, 220, 20, 20, 120);
  canvas.dc->SelectObject(old);
  DeleteObject(pen);
  const QImage& image = canvas.Done();

  const double cx = 120, cy = 70, rx = 99.5, ry = 49.5;
  auto at = [&](double deg) {
    const double t = deg * kPi / 180;
    return QPointF(cx + rx * std::cos(t), cy - ry * std::sin(t));
  };
  for (double deg : {50.0, 90.0, 135.0, 180.0, 220.0}) {
    QPointF p = at(deg);
    EXPECT_LT(DarkestNear(image, p.x(), p.y()), 100) << "painted at " << deg;
  }
  // Just outside both ends, and all along the lower half.
  for (double deg : {38.0, 0.0, 270.0, 315.0, 232.0}) {
    QPointF p = at(deg);
    EXPECT_GT(DarkestNear(image, p.x(), p.y()), 200) << "unpainted at " << deg;
  }
}

TEST(QtPens, WidthsScaleWithTheGlyphBoxAndThinPensAreOnePixel) {
  struct Case { int logical, pixels; } cases[] = {{250, 3}, {0, 1}, {1, 1}, {770, 10}};
  for (const Case& c : cases) {
    Canvas canvas(140, 60);
    QtDc& dc = *canvas.dc;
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
    const QImage& image = canvas.Done();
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

TEST(QtShapes, RectangleIsOutlinedOnItsEdgePixelsAndFilledWithTheBrush) {
  Canvas canvas(80, 60, QColor(128, 128, 128));
  QtDc& dc = *canvas.dc;
  dc.Rectangle(5, 5, 25, 15);  // the fresh context: thin black pen, white brush
  HGdiObj brush = CreateSolidBrush(Rgb(255, 0, 0));
  HGdiObj old = dc.SelectObject(brush);
  dc.Rectangle(50, 40, 30, 20);  // reversed corners
  dc.SelectObject(old);
  DeleteObject(brush);
  dc.SetPixel(70, 5, Rgb(0, 0, 255));
  const QImage& image = canvas.Done();

  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(24, 14), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(15, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(25, 15), qRgb(128, 128, 128));  // the far corner is outside
  EXPECT_EQ(image.pixel(30, 20), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(49, 39), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(40, 30), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(50, 40), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(70, 5), qRgb(0, 0, 255));
}

TEST(QtShapes, EllipseFillsItsBoxAndTouchesItsSides) {
  Canvas canvas(120, 80, QColor(128, 128, 128));
  HGdiObj brush = CreateSolidBrush(Rgb(0, 0, 255));
  HGdiObj old = canvas.dc->SelectObject(brush);
  canvas.dc->Ellipse(10, 10, 110, 70);
  canvas.dc->SelectObject(old);
  DeleteObject(brush);
  const QImage& image = canvas.Done();
  EXPECT_EQ(image.pixel(60, 40), qRgb(0, 0, 255));
  EXPECT_LT(Gray(image, 10, 40), 60);   // left side
  EXPECT_LT(Gray(image, 109, 40), 60);  // right side
  EXPECT_LT(Gray(image, 60, 10), 60);
  EXPECT_LT(Gray(image, 60, 69), 60);
  EXPECT_EQ(image.pixel(12, 12), qRgb(128, 128, 128));  // the corner is outside
}

TEST(QtMemory, OffScreenBitmapReachesTheTargetInOneCopy) {
  Canvas canvas(100, 120, QColor(128, 128, 128));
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
    EXPECT_EQ(canvas.image.pixel(40, 60), qRgb(128, 128, 128));  // not yet on the target
    canvas.dc->BitBlt(0, 20, 80, 80, *memory, 0, 0);
    memory->SelectObject(oldBrush);
    memory->SelectObject(oldPen);
    memory->SelectObject(oldBitmap);
    memory.reset();
    EXPECT_TRUE(DeleteObject(bitmap));
    DeleteObject(pen);
    DeleteObject(brush);
  }
  const QImage& image = canvas.Done();
  EXPECT_EQ(image.pixel(1, 21), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(40, 60), qRgb(255, 0, 0));  // the disc's centre
  EXPECT_EQ(image.pixel(79, 99), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(40, 19), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(40, 100), qRgb(128, 128, 128));
  EXPECT_EQ(image.pixel(80, 60), qRgb(128, 128, 128));
}

}  // namespace
