// SPDX-License-Identifier: GPL-3.0-or-later
// The recording backend: a device context that keeps every primitive in
// device units, after the mapping, instead of drawing pixels; and the object
// audit that tests use to hold painters to the resource rules.
//
// Implements: every device primitive of Dc as a Primitive, memory contexts
// whose blits carry what their source recorded, text extents of a fixed
// advance per byte (TextAdvance).
// Does not implement: pixels or fonts' real metrics (the Qt backend's
// tests cover those).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/dc/gdi.h"

struct Primitive {
  enum Kind { Line, Arc, Ellipse, Rectangle, RoundRect, Pixel, Text, Blit } kind;
  DeviceRect rect;         // Line: (x1, y1)-(x2, y2) as left/top/right/bottom, not normalised
  int cornerWidth = 0, cornerHeight = 0;  // RoundRect
  double startDeg = 0, sweepDeg = 0;      // Arc, parametric
  GPoint arcStart, arcEnd;                // Arc end points on the ellipse
  DevicePen pen;           // Line, Arc and the shapes
  DeviceBrush brush;       // shapes
  Color color = 0;         // Pixel; Text: the text colour
  std::string text;        // Text, code page 1252
  DeviceFont font;         // Text
  bool opaque = false;     // Text: background painted
  int sourceX = 0, sourceY = 0;  // Blit; rect holds the destination x, y, x + w, y + h
  std::vector<Primitive> blitted;  // Blit: what the source context had recorded
};

class RecordingDc : public Dc {
 public:
  // A page of width x height device units at dotsPerInch (300: a letter
  // page is 2550 x 3300).
  RecordingDc(int width, int height, int dotsPerInch = 300);
  ~RecordingDc() override;

  int DeviceWidth() const override { return width_; }
  int DeviceHeight() const override { return height_; }
  int DotsPerInch() const override { return dpi_; }
  std::unique_ptr<Dc> CreateCompatibleDC() override;

  const std::vector<Primitive>& Primitives() const { return primitives_; }
  void Clear() { primitives_.clear(); }

  // Text metrics of the recording backend, the same on every machine: each
  // byte advances (height + 1) / 2 device units; the extent's height is the
  // font's device height.
  static int TextAdvance(int fontHeight) { return (fontHeight + 1) / 2; }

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

 private:
  int width_, height_, dpi_;
  std::vector<Primitive> primitives_;
};

// Watches every object created while it lives. Faults() lists, in words,
// objects created and not deleted, deletions refused because the object was
// still selected, and deletions of unknown objects.
class GdiAudit {
 public:
  GdiAudit();
  ~GdiAudit();
  std::vector<std::string> Faults() const;

 private:
  uint64_t firstSerial_;
  std::size_t refusedAtStart_;
};

// Runs paint against dc and returns every way it broke the resource rules:
// the object audit's faults, and a pen, brush, font, mapping mode, window or
// viewport origin or extent left other than it was found. Empty when clean.
std::vector<std::string> CheckPainterBalance(Dc& dc, const std::function<void()>& paint);
