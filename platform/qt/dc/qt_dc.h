// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt backend of the drawing layer: one device context over a QPainter,
// for every paint device (images, PDF writers, printers, windows).
//
// Implements: every device primitive of Dc (lines, arcs, shapes, pixels,
// text and its extent), memory contexts drawing into their selected bitmap
// at the painter's pixel ratio, device fonts resolved to installed faces
// (QtFontFor). The mapping, the objects and their selection are gdi.cpp's,
// the same for every backend.
// Does not implement: blits from a context that draws into no image (a PDF
// or printer page): nothing is copied.
#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <optional>

#include "platform/dc/gdi.h"

// How a device font is drawn with Qt. Qt sizes fonts in whole pixels, so the
// cell height is met by drawing font under a uniform scale: its ascent +
// descent times scale is the device font's height.
struct QtFont {
  QFont font;          // the face asked for (or the system's substitute), no kerning
  double scale = 1;    // close to 1
  double ascent = 0;   // device units, scaled: the baseline's depth below the cell's top
};

class QtDc : public Dc {
 public:
  // Draws with painter, already begun on its device, onto a drawable of
  // width x height device units whose top-left corner is the device point
  // origin (a printable area inside a sheet). Antialiasing is switched on.
  // The painter's pen, brush, font and transform are this context's until
  // it is destroyed, which gives back what the painter had. On a PDF page a
  // device unit may be grain painter units (the writer at grain times the
  // page's resolution): every point is then drawn on a grid grain times
  // finer, where the half-unit edges of strokes and the points of curves
  // lie on whole units, each written in a few digits (curves' points moved
  // at most half a painter unit to get there). Other devices ignore grain.
  // On a PDF page arcs and ellipses take as few curves as keep within an
  // eighth of a device unit of them (at most one a quarter turn).
  QtDc(QPainter& painter, int width, int height, GPoint origin = {}, int grain = 1);
  ~QtDc() override;

  int DeviceWidth() const override { return width_; }
  int DeviceHeight() const override { return height_; }
  int DotsPerInch() const override;
  // A memory context with the size and resolution of this one; it draws
  // into the bitmap selected into it.
  std::unique_ptr<Dc> CreateCompatibleDC() override;

  // The pixels this context draws into when they are an image (a memory
  // context's bitmap, or a painter on a QImage); nullptr otherwise.
  const QImage* Image() const;

 protected:
  void DeviceLine(int x1, int y1, int x2, int y2, const DevicePen& pen) override;
  void DeviceArc(const DeviceRect& r, double startDeg, double sweepDeg, int xs, int ys, int xe,
                 int ye, const DevicePen& pen) override;
  void DeviceEllipse(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) override;
  void DeviceRectangle(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) override;
  void DeviceRoundRect(const DeviceRect& r, int cornerWidth, int cornerHeight, const DevicePen& pen,
                       const DeviceBrush& brush) override;
  void DevicePixel(int x, int y, Color color) override;
  void DeviceText(int x, int y, std::string_view text, const DeviceFont& font, Color color,
                  bool opaque) override;
  GSize DeviceTextExtent(std::string_view text, const DeviceFont& font) override;
  void DeviceBlit(int x, int y, int w, int h, Dc& source, int sx, int sy) override;
  std::unique_ptr<BitmapSurface> NewBitmapSurface(int width, int height) override;
  void BitmapSelected(GdiObject* bitmap) override;

 private:
  struct MemoryTag {};
  QtDc(MemoryTag, int width, int height, int dpiX, int dpiY, qreal pixelRatio);
  // The painter's state, set only when it changes: a PDF page writes every
  // change into its content.
  void UsePen(const DevicePen& pen);
  void UseNoPen();
  void UseBrush(Color color);
  void UseNoBrush();
  void UseTransform(const QTransform& transform);
  void UseShapeTransform() { UseTransform(shapeTransform_); }
  void UseShapeState(const DevicePen& pen, const DeviceBrush& brush);
  // On a PDF page, strokes of one pen are gathered into one path (joined
  // where one goes on from the last), drawn when anything else is drawn, the
  // pen changes or the context ends, so the drawing order is kept.
  void GatherStroke(const QPainterPath& piece, const DevicePen& pen);
  void DrawStrokes();
  // Fills the union of count rectangles (device units) in color, unstroked,
  // as one shape.
  void Fill(const QRectF* rects, int count, Color color);
  // A point or rectangle in device units on the painter's device.
  QPointF At(double x, double y) const { return {(x + offset_.x) * grain_, (y + offset_.y) * grain_}; }
  QRectF On(const QRectF& r) const {
    return {(r.x() + offset_.x) * grain_, (r.y() + offset_.y) * grain_, r.width() * grain_,
            r.height() * grain_};
  }
  // A path of painter units as it is drawn: on whole units when the grid is
  // finer than the device's (grain > 1).
  QPainterPath Placed(const QPainterPath& path) const;
  // Where shapes are placed: a PDF page writes every change of transform
  // into its content, so there the origin is added to the coordinates and
  // the painter's transform stays; on pixels the painter is moved to the
  // origin (added coordinates round differently at curves' edges).
  void PlaceShapes();
  // The painter's device, or for a memory context without a bitmap a 1 x 1
  // image of the same resolution.
  const QPaintDevice& MetricsDevice() const;
  // The width of text (code page 1252) in font, unrounded device units.
  static double TextWidth(const DeviceFont& font, std::string_view text);

  QPainter* painter_ = nullptr;           // nullptr: a memory context with no bitmap
  std::unique_ptr<QPainter> ownPainter_;  // memory contexts: the painter on their bitmap
  QImage* bitmapImage_ = nullptr;         // memory contexts: the selected bitmap's pixels
  QImage metricsImage_;
  int width_, height_;
  GPoint origin_{};      // where device point (0, 0) lies on the painter's device
  int grain_ = 1;        // painter units per device unit: 1, or more on a PDF page
  bool memory_ = false;  // made by CreateCompatibleDC
  bool vector_ = false;  // the painter draws a PDF page
  // Device pixels per device unit of the drawable (a window on a scaled
  // screen: 2); compatible bitmaps hold that many pixels per unit, so what
  // is composed off-screen stays as sharp as what is drawn directly.
  qreal pixelRatio_ = 1;
  // What this context last gave the painter; unset until it gives it.
  std::optional<QPen> pen_;
  std::optional<QBrush> brush_;
  std::optional<QTransform> transform_;
  QTransform base_;            // the painter's transform when this context began
  QTransform shapeTransform_;  // the transform shapes are drawn under
  GPoint offset_{};            // what is added to shapes' coordinates
  QPainterPath strokes_;       // gathered strokes, painter units, not yet drawn
  DevicePen strokesPen_{};     // their pen
  bool strokesCurved_ = false; // whether any of them is a curve
};

// The Qt font for a device font. Says once on standard error when "Arial" is
// asked for and the face found does not have Arial's metrics.
QtFont QtFontFor(const DeviceFont& font);

// Whether a font has Arial's vertical metrics and advance widths (Arial
// itself, or a metric-compatible face such as Liberation Sans).
bool HasArialMetrics(const QFont& font);

// Text in code page 1252 as a QString.
QString Cp1252ToQString(std::string_view text);
