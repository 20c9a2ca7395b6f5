// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing layer's shared semantics, seen through the recording backend:
// MulDiv, the mapping, object selection and defaults, pen and font scaling,
// shape and arc geometry, text placement, memory contexts and the audit.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/dc/gdi.h"
#include "platform/dc/recording.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

const Primitive& Last(const RecordingDc& dc) { return dc.Primitives().back(); }

// Sets the glyph-box mapping: a logical box of boxW x boxH onto the device
// rectangle at (x, y) of size w x h.
void MapBox(Dc& dc, int boxW, int boxH, int x, int y, int w, int h) {
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetViewportOrg(x, y);
  dc.SetViewportExt(w, h);
  dc.SetWindowOrg(0, 0);
  dc.SetWindowExt(boxW, boxH);
}

TEST(GdiMulDiv, RoundsToNearestHalvesAwayFromZeroAndFailsWithMinusOne) {
  struct Case { int32_t a, b, c, expected; } cases[] = {
      {1, 1, 2, 1},      {-1, 1, 2, -1},   {3, 1, 2, 2},     {-3, 1, 2, -2},   {5, 1, -2, -3},
      {-5, 1, -2, 3},    {1, 1, 3, 0},     {2, 1, 3, 1},     {-2, 1, 3, -1},   {400, 320, 381, 336},
      {300, 381, 320, 357}, {381, 640, 320, 762}, {0, 5, 7, 0},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the 64-bit product does not overflow
      {65536, 65536, 2, -1},  // 2^31 does not fit
      {INT_MIN, 1, 1, INT_MIN},
      {7, 3, 0, -1},     {0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
  }
}

TEST(GdiDefaults, FreshContextHoldsThinBlackPenWhiteBrushBlackOpaqueText) {
  RecordingDc dc(320, 381);
  EXPECT_EQ(dc.DeviceWidth(), 320);
  EXPECT_EQ(dc.DeviceHeight(), 381);
  ASSERT_NE(dc.CurrentPen(), nullptr);
  ASSERT_NE(dc.CurrentBrush(), nullptr);
  ASSERT_NE(dc.CurrentFont(), nullptr);
  EXPECT_EQ(dc.GetMapMode(), MapMode::Text);
  EXPECT_EQ(dc.GetTextColor(), Rgb(0, 0, 0));
  EXPECT_EQ(dc.GetBkMode(), BkMode::Opaque);

  dc.Rectangle(10, 10, 50, 40);
  dc.TextOut(5, 6, "Kin");
  ASSERT_EQ(dc.Primitives().size(), 2u);
  const Primitive& rect = dc.Primitives()[0];
  EXPECT_EQ(rect.pen.width, 1);
  EXPECT_EQ(rect.pen.color, Rgb(0, 0, 0));
  EXPECT_EQ(rect.brush.color, Rgb(255, 255, 255));
  const Primitive& text = dc.Primitives()[1];
  EXPECT_EQ(text.color, Rgb(0, 0, 0));
  EXPECT_TRUE(text.opaque);
  EXPECT_GT(text.font.height, 0);

  // A memory context starts the same way.
  std::unique_ptr<Dc> memory = dc.CreateCompatibleDC();
  EXPECT_EQ(memory->CurrentPen(), dc.CurrentPen());
  EXPECT_EQ(memory->CurrentBrush(), dc.CurrentBrush());
  EXPECT_EQ(memory->GetMapMode(), MapMode::Text);
}

TEST(GdiMapping, GetReturnsWhatWasSetAndSetReturnsThePrevious) {
  RecordingDc dc(100, 100);
  EXPECT_EQ(dc.SetMapMode(MapMode::Anisotropic), MapMode::Text);
  EXPECT_EQ(dc.GetMapMode(), MapMode::Anisotropic);
  dc.SetWindowOrg(-7, 11);
  GPoint previousOrg = dc.SetWindowOrg(3, 4);
  EXPECT_EQ(previousOrg.x, -7);
  EXPECT_EQ(previousOrg.y, 11);
  dc.SetViewportOrg(12, 34);
  dc.SetWindowExt(10000, 3600);
  GSize previousExt = dc.SetViewportExt(130, 47);
  EXPECT_EQ(previousExt.cx, 1);
  EXPECT_EQ(previousExt.cy, 1);
  EXPECT_EQ(dc.GetWindowOrg().x, 3);
  EXPECT_EQ(dc.GetWindowOrg().y, 4);
  EXPECT_EQ(dc.GetViewportOrg().x, 12);
  EXPECT_EQ(dc.GetViewportOrg().y, 34);
  EXPECT_EQ(dc.GetWindowExt().cx, 10000);
  EXPECT_EQ(dc.GetWindowExt().cy, 3600);
  EXPECT_EQ(dc.GetViewportExt().cx, 130);
  EXPECT_EQ(dc.GetViewportExt().cy, 47);
  // Back in the text mode the extents are kept as set, for a later restore.
  EXPECT_EQ(dc.SetMapMode(MapMode::Text), MapMode::Anisotropic);
  EXPECT_EQ(dc.GetWindowExt().cx, 10000);
  EXPECT_EQ(dc.GetViewportExt().cy, 47);
  // A zero extent is refused and changes nothing.
  dc.SetWindowExt(0, 5);
  EXPECT_EQ(dc.GetWindowExt().cx, 10000);
  EXPECT_EQ(dc.GetWindowExt().cy, 3600);
}

TEST(GdiMapping, TextModeIsIdentityAndAnisotropicRoundsToNearest) {
  RecordingDc dc(400, 400);
  dc.SetViewportOrg(50, 50);
  dc.SetViewportExt(2, 3);
  EXPECT_EQ(dc.ToDevice(17, -4).x, 17);
  EXPECT_EQ(dc.ToDevice(17, -4).y, -4);

  MapBox(dc, 10000, 3600, 10, 20, 130, 47);
  struct Case { int x, y, dx, dy; } cases[] = {
      {0, 0, 10, 20},       {10000, 3600, 140, 67},  {5000, 1800, 75, 44},  // 43.5 -> 44
      {38, 0, 10, 20},      {39, 0, 11, 20},         // 0.494 -> 0, 0.507 -> 1
      {-38, 0, 10, 20},     {-39, 0, 9, 20},         // rounding is symmetric about 0
  };
  for (const Case& c : cases) {
    GPoint p = dc.ToDevice(c.x, c.y);
    EXPECT_EQ(p.x, c.dx) << c.x;
    EXPECT_EQ(p.y, c.dy) << c.y;
  }
  // The window origin moves the logical point that lands on the viewport origin.
  dc.SetWindowOrg(100, 100);
  EXPECT_EQ(dc.ToDevice(100, 100).x, 10);
  EXPECT_EQ(dc.ToDevice(0, 0).x, 9);   // -1.3 -> -1
  EXPECT_EQ(dc.ToDevice(0, 0).y, 19);  // -1.305 -> -1
  // Exact halves go away from zero.
  MapBox(dc, 2, 2, 0, 0, 1, 1);
  EXPECT_EQ(dc.ToDevice(1, -1).x, 1);
  EXPECT_EQ(dc.ToDevice(1, -1).y, -1);
}

TEST(GdiObjects, SelectObjectReturnsTheReplacedObjectOfTheSameKind) {
  RecordingDc dc(100, 100);
  HGdiObj stockPen = dc.CurrentPen(), stockBrush = dc.CurrentBrush(), stockFont = dc.CurrentFont();
  HGdiObj pen = CreatePen(3, Rgb(255, 0, 0));
  HGdiObj brush = CreateSolidBrush(Rgb(0, 0, 255));
  LogFont lf;
  lf.height = 20;
  lf.face = "Arial";
  HGdiObj font = CreateFont(lf);

  EXPECT_EQ(dc.SelectObject(pen), stockPen);
  EXPECT_EQ(dc.SelectObject(brush), stockBrush);
  EXPECT_EQ(dc.SelectObject(font), stockFont);
  EXPECT_EQ(dc.CurrentPen(), pen);  // selecting a brush and a font left the pen alone
  EXPECT_EQ(dc.SelectObject(nullptr), nullptr);
  EXPECT_EQ(dc.CurrentBrush(), brush);

  HGdiObj pen2 = CreatePen(1, Rgb(0, 255, 0));
  EXPECT_EQ(dc.SelectObject(pen2), pen);
  EXPECT_EQ(dc.SelectObject(stockPen), pen2);
  EXPECT_EQ(dc.SelectObject(stockBrush), brush);
  EXPECT_EQ(dc.SelectObject(stockFont), font);
  for (HGdiObj object : {pen, pen2, brush, font}) EXPECT_TRUE(DeleteObject(object));
}

// Guards of one kind nest: the inner one's object draws while it lives, the
// outer one's again after it, and every way out (here an exception) leaves
// the context holding what it had, with each created object deleted.
TEST(GdiObjects, SelectedObjectPutsBackWhatItReplacedAndDeletesItsOwn) {
  RecordingDc dc(100, 100);
  const HGdiObj stockPen = dc.CurrentPen(), stockBrush = dc.CurrentBrush();
  GdiAudit audit;
  try {
    const SelectedObject red(dc, CreatePen(1, Rgb(255, 0, 0)));
    const SelectedObject fill(dc, CreateSolidBrush(Rgb(0, 0, 255)));
    {
      const SelectedObject green(dc, CreatePen(1, Rgb(0, 255, 0)));
      EXPECT_EQ(dc.CurrentPen(), green.Get());
      dc.Rectangle(0, 0, 10, 10);
    }
    EXPECT_EQ(dc.CurrentPen(), red.Get());
    dc.Rectangle(0, 0, 10, 10);
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(dc.CurrentPen(), stockPen);
  EXPECT_EQ(dc.CurrentBrush(), stockBrush);
  EXPECT_TRUE(audit.Faults().empty());
  ASSERT_EQ(dc.Primitives().size(), 2u);
  EXPECT_EQ(dc.Primitives()[0].pen.color, Rgb(0, 255, 0));
  EXPECT_EQ(dc.Primitives()[1].pen.color, Rgb(255, 0, 0));
  EXPECT_EQ(dc.Primitives()[1].brush.color, Rgb(0, 0, 255));
}

TEST(GdiPens, WidthIsLogicalAndScalesWithTheMappingsXScale) {
  struct Case { int logical; int vpW, vpH, winW, winH; int device; } cases[] = {
      {250, 130, 130, 10000, 10000, 3},    // the glyph box 130 wide: 3.25 -> 3
      {250, 130, 1000, 10000, 10000, 3},   // the y scale plays no part
      {250, -130, 130, 10000, 10000, 3},   // a mirrored axis keeps the width
      {5000, 130, 130, 10000, 10000, 65},
      {1, 130, 130, 10000, 10000, 1},      // below one device unit: thin
      {0, 130, 130, 10000, 10000, 1},
      {250, 1275, 1275, 10000, 10000, 32},  // 31.875 on a page-sized glyph
      {30, 2, 1, 1, 1, 60},
  };
  for (const Case& c : cases) {
    RecordingDc dc(2000, 2000);
    MapBox(dc, c.winW, c.winH, 0, 0, c.vpW, c.vpH);
    HGdiObj pen = CreatePen(c.logical, Rgb(0, 0, 0));
    HGdiObj old = dc.SelectObject(pen);
    dc.MoveTo(0, 0);
    dc.LineTo(10000, 0);
    EXPECT_EQ(Last(dc).pen.width, c.device) << "pen " << c.logical << " on " << c.vpW << "/" << c.winW;
    dc.SelectObject(old);
    DeleteObject(pen);
  }
  RecordingDc text(100, 100);
  HGdiObj pen = CreatePen(5, Rgb(1, 2, 3));
  HGdiObj old = text.SelectObject(pen);
  text.Ellipse(0, 0, 10, 10);
  EXPECT_EQ(Last(text).pen.width, 5);
  EXPECT_EQ(Last(text).pen.color, Rgb(1, 2, 3));
  text.SelectObject(old);
  DeleteObject(pen);
}

TEST(GdiLines, LineToDrawsFromTheCurrentPositionAndMovesIt) {
  RecordingDc dc(1000, 1000);
  MapBox(dc, 10000, 10000, 100, 200, 500, 500);
  dc.MoveTo(1000, 2000);
  dc.LineTo(3000, 2000);
  dc.LineTo(3000, 4000);
  ASSERT_EQ(dc.Primitives().size(), 2u);
  const DeviceRect& a = dc.Primitives()[0].rect;
  const DeviceRect& b = dc.Primitives()[1].rect;
  EXPECT_EQ(a.left, 150);
  EXPECT_EQ(a.top, 300);
  EXPECT_EQ(a.right, 250);
  EXPECT_EQ(a.bottom, 300);
  EXPECT_EQ(b.left, 250);
  EXPECT_EQ(b.top, 300);
  EXPECT_EQ(b.right, 250);
  EXPECT_EQ(b.bottom, 400);
}

TEST(GdiFonts, PositiveHeightIsTheCellHeightScaledOnTheYAxis) {
  struct Case { int height; bool mapped; int device; } cases[] = {
      {15, false, 15},
      {15, true, 30},     // 320 x 381 reference onto 640 x 762
      {-2048, false, 2288},  // an em size becomes Arial's cell
      {0, false, 16},     // the default size
  };
  for (const Case& c : cases) {
    RecordingDc dc(1000, 1000);
    if (c.mapped) MapBox(dc, 320, 381, 0, 0, 640, 762);
    LogFont lf;
    lf.height = c.height;
    lf.weight = 700;
    lf.face = "Arial";
    HGdiObj font = CreateFont(lf);
    HGdiObj old = dc.SelectObject(font);
    dc.TextOut(0, 0, "Kin 1");
    EXPECT_EQ(Last(dc).font.height, c.device) << c.height;
    EXPECT_EQ(Last(dc).font.weight, 700);
    EXPECT_EQ(Last(dc).font.face, "Arial");
    dc.SelectObject(old);
    DeleteObject(font);
  }
}

TEST(GdiText, TopLeftOfTheCellAtThePointOpaqueUnlessTransparent) {
  RecordingDc dc(1000, 1000);
  LogFont lf;
  lf.height = 20;
  lf.face = "Arial";
  HGdiObj font = CreateFont(lf);
  HGdiObj old = dc.SelectObject(font);

  dc.TextOut(30, 40, "Ahau");
  const Primitive& opaque = Last(dc);
  EXPECT_EQ(opaque.kind, Primitive::Text);
  EXPECT_EQ(opaque.text, "Ahau");
  EXPECT_EQ(opaque.rect.left, 30);
  EXPECT_EQ(opaque.rect.top, 40);
  EXPECT_EQ(opaque.rect.right, 30 + 4 * RecordingDc::TextAdvance(20));
  EXPECT_EQ(opaque.rect.bottom, 60);
  EXPECT_TRUE(opaque.opaque);
  EXPECT_EQ(opaque.color, Rgb(0, 0, 0));

  EXPECT_EQ(dc.SetBkMode(BkMode::Transparent), BkMode::Opaque);
  EXPECT_EQ(dc.SetTextColor(Rgb(255, 0, 0)), Rgb(0, 0, 0));
  dc.TextOut(30, 40, "\xC1guila");  // code page 1252 bytes pass through as they are
  EXPECT_FALSE(Last(dc).opaque);
  EXPECT_EQ(Last(dc).color, Rgb(255, 0, 0));
  EXPECT_EQ(Last(dc).text, "\xC1guila");

  GSize extent = dc.GetTextExtent("Ahau");
  EXPECT_EQ(extent.cx, 4 * RecordingDc::TextAdvance(20));
  EXPECT_EQ(extent.cy, 20);

  // Mapped: the point is mapped, and the extent comes back in logical units.
  MapBox(dc, 320, 381, 100, 0, 640, 762);
  dc.TextOut(10, 20, "Kin");
  EXPECT_EQ(Last(dc).rect.left, 120);
  EXPECT_EQ(Last(dc).rect.top, 40);
  EXPECT_EQ(Last(dc).font.height, 40);
  extent = dc.GetTextExtent("Kin");
  EXPECT_EQ(extent.cx, 3 * RecordingDc::TextAdvance(40) / 2);
  EXPECT_EQ(extent.cy, 20);
  dc.SetMapMode(MapMode::Text);

  dc.SelectObject(old);
  DeleteObject(font);
}

// Every shape call with its corners given in every order stands for the
// same normalised rectangle.
TEST(GdiShapes, ReversedCornersAreNormalisedForShapesAndArcs) {
  const int corners[4][4] = {{10, 20, 110, 70}, {110, 70, 10, 20}, {110, 20, 10, 70}, {10, 70, 110, 20}};
  for (const auto& c : corners) {
    RecordingDc dc(200, 200);
    dc.Rectangle(c[0], c[1], c[2], c[3]);
    dc.Ellipse(c[0], c[1], c[2], c[3]);
    dc.RoundRect(c[0], c[1], c[2], c[3], 20, 10);
    dc.Arc(c[0], c[1], c[2], c[3], 110, 20, 10, 70);
    ASSERT_EQ(dc.Primitives().size(), 4u);
    for (const Primitive& p : dc.Primitives()) {
      EXPECT_EQ(p.rect.left, 10) << p.kind;
      EXPECT_EQ(p.rect.top, 20) << p.kind;
      EXPECT_EQ(p.rect.right, 110) << p.kind;
      EXPECT_EQ(p.rect.bottom, 70) << p.kind;
    }
    const Primitive& arc = dc.Primitives()[3];
    EXPECT_NEAR(arc.startDeg, 45, 1e-9);
    EXPECT_NEAR(arc.sweepDeg, 180, 1e-9);
    EXPECT_EQ(dc.Primitives()[2].cornerWidth, 20);
    EXPECT_EQ(dc.Primitives()[2].cornerHeight, 10);
  }
  // Reversed in logical units under a mapping, too.
  RecordingDc dc(200, 200);
  MapBox(dc, 10000, 10000, 0, 0, 100, 100);
  dc.Ellipse(9000, 8000, 1000, 2000);
  EXPECT_EQ(Last(dc).rect.left, 10);
  EXPECT_EQ(Last(dc).rect.top, 20);
  EXPECT_EQ(Last(dc).rect.right, 90);
  EXPECT_EQ(Last(dc).rect.bottom, 80);
}

// An ellipse with no area on the device is not drawn, and says so.
TEST(GdiShapes, EllipseWithoutDeviceAreaFails) {
  RecordingDc dc(100, 100);
  EXPECT_FALSE(dc.Ellipse(10, 10, 10, 40));
  EXPECT_FALSE(dc.Ellipse(10, 10, 40, 10));
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt(10000, 10000);
  dc.SetViewportExt(10, 10);
  EXPECT_FALSE(dc.Ellipse(7500, 5500, 7650, 5650));  // a 0.15-unit dot
  EXPECT_TRUE(dc.Ellipse(0, 0, 1000, 1000));
  ASSERT_EQ(dc.Primitives().size(), 1u);
  const DeviceRect& r = dc.Primitives()[0].rect;
  EXPECT_EQ(r.right - r.left, 1);
  EXPECT_EQ(r.bottom - r.top, 1);
}

TEST(GdiShapes, OutlinedWithThePenAndFilledWithTheBrush) {
  RecordingDc dc(200, 200);
  HGdiObj pen = CreatePen(2, Rgb(0, 0, 255));
  HGdiObj brush = CreateSolidBrush(Rgb(255, 255, 0));
  HGdiObj oldPen = dc.SelectObject(pen);
  HGdiObj oldBrush = dc.SelectObject(brush);
  dc.Rectangle(0, 0, 10, 10);
  dc.Ellipse(0, 0, 10, 10);
  dc.RoundRect(0, 0, 10, 10, 4, 4);
  dc.Arc(0, 0, 10, 10, 10, 5, 0, 5);
  for (const Primitive& p : dc.Primitives()) {
    EXPECT_EQ(p.pen.width, 2);
    EXPECT_EQ(p.pen.color, Rgb(0, 0, 255));
    if (p.kind != Primitive::Arc) {
      EXPECT_EQ(p.brush.color, Rgb(255, 255, 0));
    }
  }
  EXPECT_EQ(dc.SetPixel(3, 4, Rgb(9, 8, 7)), Rgb(9, 8, 7));
  EXPECT_EQ(Last(dc).kind, Primitive::Pixel);
  EXPECT_EQ(Last(dc).rect.left, 3);
  EXPECT_EQ(Last(dc).rect.top, 4);
  EXPECT_EQ(Last(dc).color, Rgb(9, 8, 7));
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// The ellipse of (0, 0)-(200, 100): centre (100, 50), radii 100 and 50.
struct ArcCase {
  int xs, ys, xe, ye;
  double startDeg, sweepDeg;  // parametric
};

void ExpectOnEllipseAndRay(GPoint p, double cx, double cy, double rx, double ry, int rayX, int rayY) {
  const double u = (p.x - cx) / rx, v = (p.y - cy) / ry;
  EXPECT_NEAR(u * u + v * v, 1.0, 0.03) << p.x << "," << p.y;
  // On the ray from the centre through (rayX, rayY): same direction, no cross product.
  const double dx = rayX - cx, dy = rayY - cy, px = p.x - cx, py = p.y - cy;
  EXPECT_NEAR((dx * py - dy * px) / std::hypot(dx, dy), 0.0, 1.0) << p.x << "," << p.y;
  EXPECT_GT(dx * px + dy * py, 0.0);
}

TEST(GdiArc, EndPointsAreWhereTheRaysCrossANonCircularEllipse) {
  const ArcCase cases[] = {
      // Rays at 26.57 degrees cross this ellipse at parametric 45 degrees.
      {200, 0, 0, 100, 45, 180},
      {0, 100, 200, 0, 225, 180},
      {200, 50, 100, 0, 0, 90},      // right to top: a quarter, counter-clockwise
      {100, 0, 200, 50, 90, 270},    // top to right: the long way round
      {200, 100, 200, 0, 315, 90},   // lower right to upper right through the right
      {300, 25, 300, 25, 14.036243467926479, 360},  // start on the end ray: the whole ellipse
  };
  for (const ArcCase& c : cases) {
    RecordingDc dc(300, 200);
    dc.Arc(0, 0, 200, 100, c.xs, c.ys, c.xe, c.ye);
    const Primitive& arc = Last(dc);
    ASSERT_EQ(arc.kind, Primitive::Arc);
    EXPECT_NEAR(arc.startDeg, c.startDeg, 1e-6) << c.xs << "," << c.ys;
    EXPECT_NEAR(arc.sweepDeg, c.sweepDeg, 1e-6) << c.xs << "," << c.ys << " to " << c.xe << "," << c.ye;
    ExpectOnEllipseAndRay(arc.arcStart, 100, 50, 100, 50, c.xs, c.ys);
    ExpectOnEllipseAndRay(arc.arcEnd, 100, 50, 100, 50, c.xe, c.ye);
  }
  // The first case's points exactly: (100 + 100 cos 45, 50 - 50 sin 45) and
  // the opposite one; at the ray's own angle they would be (189, 28) and (11, 72).
  RecordingDc dc(300, 200);
  dc.Arc(0, 0, 200, 100, 200, 0, 0, 100);
  EXPECT_EQ(Last(dc).arcStart.x, 171);
  EXPECT_EQ(Last(dc).arcStart.y, 15);
  EXPECT_EQ(Last(dc).arcEnd.x, 29);
  EXPECT_EQ(Last(dc).arcEnd.y, 85);
}

TEST(GdiArc, CounterClockwiseOnTheOutputUnderAMappingThatFlipsAnAxis) {
  // Logical y grows upward: the logical rectangle (0, 0)-(200, 100) lands on
  // the same device rectangle, and the logical point (200, 100) on (200, 0).
  RecordingDc dc(300, 200);
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt(200, 100);
  dc.SetViewportExt(200, -100);
  dc.SetViewportOrg(0, 100);
  dc.Arc(0, 0, 200, 100, 200, 100, 0, 0);
  const Primitive& arc = Last(dc);
  EXPECT_EQ(arc.rect.top, 0);
  EXPECT_EQ(arc.rect.bottom, 100);
  EXPECT_NEAR(arc.startDeg, 45, 1e-9);  // upper right on the output
  EXPECT_NEAR(arc.sweepDeg, 180, 1e-9);  // over the top to the lower left
  EXPECT_EQ(arc.arcStart.x, 171);
  EXPECT_EQ(arc.arcStart.y, 15);

  // In a glyph box the rays are taken after the mapping, where the ellipse's
  // shape is the one on the output.
  RecordingDc glyph(300, 200);
  MapBox(glyph, 10000, 10000, 0, 0, 200, 100);  // a circle in logical units
  glyph.Arc(0, 0, 10000, 10000, 10000, 0, 0, 10000);
  EXPECT_NEAR(Last(glyph).startDeg, 45, 1e-9);
  EXPECT_EQ(Last(glyph).arcStart.x, 171);
  EXPECT_EQ(Last(glyph).arcStart.y, 15);
}

TEST(GdiMemory, MemoryContextDrawsIntoItsBitmapAndBitBltCopiesIt) {
  RecordingDc window(320, 381);
  GdiAudit audit;
  HGdiObj pen = CreatePen(1, Rgb(255, 255, 255));
  HGdiObj brush = CreateSolidBrush(Rgb(255, 255, 255));
  {
    std::unique_ptr<Dc> memory = window.CreateCompatibleDC();
    HGdiObj bitmap = memory->CreateCompatibleBitmap(320, 320);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 320);
    EXPECT_EQ(bitmap->height, 320);
    HGdiObj oldBitmap = memory->SelectObject(bitmap);
    ASSERT_NE(oldBitmap, nullptr);
    HGdiObj oldPen = memory->SelectObject(pen);
    HGdiObj oldBrush = memory->SelectObject(brush);
    memory->Rectangle(0, 0, 320, 320);
    memory->Ellipse(80, 80, 240, 240);
    EXPECT_TRUE(window.Primitives().empty());  // nothing reaches the window yet

    window.BitBlt(0, 20, 320, 320, *memory, 0, 0);
    ASSERT_EQ(window.Primitives().size(), 1u);
    const Primitive& blit = Last(window);
    EXPECT_EQ(blit.kind, Primitive::Blit);
    EXPECT_EQ(blit.rect.left, 0);
    EXPECT_EQ(blit.rect.top, 20);
    EXPECT_EQ(blit.rect.right, 320);
    EXPECT_EQ(blit.rect.bottom, 340);
    ASSERT_EQ(blit.blitted.size(), 2u);
    EXPECT_EQ(blit.blitted[0].kind, Primitive::Rectangle);
    EXPECT_EQ(blit.blitted[1].kind, Primitive::Ellipse);
    EXPECT_EQ(blit.blitted[1].rect.left, 80);

    EXPECT_FALSE(DeleteObject(bitmap));  // still selected
    memory->SelectObject(oldBrush);
    memory->SelectObject(oldPen);
    EXPECT_EQ(memory->SelectObject(oldBitmap), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  DeleteObject(pen);
  DeleteObject(brush);
  ASSERT_EQ(audit.Faults().size(), 1u);  // the refused deletion above
  EXPECT_NE(audit.Faults()[0].find("still selected"), std::string::npos);
}

TEST(GdiAudit, CatchesLeaksDeletionsOfSelectedObjectsAndBadDeletions) {
  RecordingDc dc(100, 100);
  HGdiObj leaked;
  {
    GdiAudit audit;
    leaked = CreatePen(7, Rgb(255, 0, 0));
    HGdiObj brush = CreateSolidBrush(Rgb(0, 255, 0));
    HGdiObj old = dc.SelectObject(brush);
    EXPECT_FALSE(DeleteObject(brush));
    dc.SelectObject(old);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));         // twice
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteObject(dc.CurrentPen()));  // the stock pen stays
    const std::vector<std::string> faults = audit.Faults();
    ASSERT_EQ(faults.size(), 5u);
    EXPECT_NE(faults[0].find("pen"), std::string::npos);
    EXPECT_NE(faults[0].find("not deleted"), std::string::npos);
    EXPECT_NE(faults[1].find("still selected"), std::string::npos);
    EXPECT_NE(faults[2].find("does not exist"), std::string::npos);
    EXPECT_NE(faults[3].find("null"), std::string::npos);
    EXPECT_NE(faults[4].find("stock"), std::string::npos);
  }
  {
    GdiAudit later;  // a later audit does not inherit the earlier faults
    EXPECT_TRUE(later.Faults().empty());
  }
  EXPECT_TRUE(DeleteObject(leaked));
}

// A painter of the usual shape: saves the mapping, sets a glyph box,
// selects its own objects, draws, restores and deletes.
void TidyPainter(Dc& dc) {
  MapMode mode = dc.GetMapMode();
  GSize vpExt = dc.GetViewportExt(), winExt = dc.GetWindowExt();
  GPoint vpOrg = dc.GetViewportOrg(), winOrg = dc.GetWindowOrg();
  MapBox(dc, 10000, 10000, 5, 5, 90, 90);
  HGdiObj pen = CreatePen(250, Rgb(0, 0, 0));
  HGdiObj brush = CreateSolidBrush(Rgb(255, 0, 0));
  HGdiObj oldPen = dc.SelectObject(pen);
  HGdiObj oldBrush = dc.SelectObject(brush);
  dc.Ellipse(0, 0, 10000, 10000);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  dc.SetMapMode(mode);
  dc.SetViewportExt(vpExt.cx, vpExt.cy);
  dc.SetViewportOrg(vpOrg.x, vpOrg.y);
  dc.SetWindowExt(winExt.cx, winExt.cy);
  dc.SetWindowOrg(winOrg.x, winOrg.y);
}

TEST(GdiBalance, CleanPainterPassesAndEachKindOfImbalanceIsReported) {
  RecordingDc dc(100, 100);
  EXPECT_TRUE(CheckPainterBalance(dc, [&] { TidyPainter(dc); }).empty());
  // Already in an anisotropic mapping with other extents: still clean.
  MapBox(dc, 320, 381, 3, 4, 640, 762);
  EXPECT_TRUE(CheckPainterBalance(dc, [&] { TidyPainter(dc); }).empty());
  EXPECT_EQ(dc.GetWindowExt().cx, 320);
  dc.SetMapMode(MapMode::Text);

  HGdiObj leaked = nullptr;
  struct Case {
    const char* what;
    std::function<void(Dc&)> paint;
    const char* expected;
  } cases[] = {
      {"mode", [](Dc& d) { d.SetMapMode(MapMode::Anisotropic); }, "mapping mode"},
      {"window ext", [](Dc& d) { d.SetWindowExt(10000, 10000); }, "window extent"},
      {"viewport ext", [](Dc& d) { d.SetViewportExt(130, 47); }, "viewport extent"},
      {"window org", [](Dc& d) { d.SetWindowOrg(1, 0); }, "window origin"},
      {"viewport org", [](Dc& d) { d.SetViewportOrg(0, 20); }, "viewport origin"},
      {"leak", [&leaked](Dc&) { leaked = CreateSolidBrush(Rgb(1, 1, 1)); }, "not deleted"},
      {"left selected",
       [](Dc& d) {
         HGdiObj pen = CreatePen(3, 0);
         d.SelectObject(pen);
         DeleteObject(pen);
       },
       "still selected"},
      {"pen swapped", [](Dc& d) { d.SelectObject(d.CurrentPen()); }, ""},
  };
  for (Case& c : cases) {
    RecordingDc fresh(100, 100);
    HGdiObj stockPen = fresh.CurrentPen();
    std::vector<std::string> faults = CheckPainterBalance(fresh, [&] { c.paint(fresh); });
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(faults.empty()) << c.what;  // reselecting the same pen changes nothing
      continue;
    }
    ASSERT_FALSE(faults.empty()) << c.what;
    bool found = false;
    for (const std::string& f : faults) found = found || f.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << faults[0];
    // Tidy up what the faulty painter left behind.
    if (fresh.CurrentPen() != stockPen) {
      HGdiObj pen = fresh.SelectObject(stockPen);
      DeleteObject(pen);
    }
  }
  // A new audit does not count the brush leaked above.
  EXPECT_TRUE(GdiAudit().Faults().empty());
  EXPECT_TRUE(DeleteObject(leaked));
}

TEST(GdiBalance, PenBrushOrFontLeftOtherThanFound) {
  RecordingDc dc(100, 100);
  HGdiObj pen = CreatePen(2, 0), brush = CreateSolidBrush(0);
  LogFont lf;
  lf.height = 12;
  HGdiObj font = CreateFont(lf);
  // Created before the check, so only the selection counts against the painter.
  std::vector<std::string> faults = CheckPainterBalance(dc, [&] {
    dc.SelectObject(pen);
    dc.SelectObject(brush);
    dc.SelectObject(font);
  });
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_NE(faults[0].find("pen"), std::string::npos);
  EXPECT_NE(faults[1].find("brush"), std::string::npos);
  EXPECT_NE(faults[2].find("font"), std::string::npos);
  RecordingDc fresh(1, 1);
  dc.SelectObject(fresh.CurrentPen());
  dc.SelectObject(fresh.CurrentBrush());
  dc.SelectObject(fresh.CurrentFont());
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(font));
}

}  // namespace
