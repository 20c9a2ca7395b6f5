// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing layer every painter draws through: a device context with a
// logical-to-device mapping, pens, brushes and fonts selected into it, and a
// small set of primitives. Backends (cairo for every page, image and the
// window; the recording backend for tests) implement the device-unit
// primitives at the bottom of Dc; everything above them (mapping, object
// selection, rectangle normalisation, arc geometry, pen and font scaling) is
// shared and lives here.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

using Color = uint32_t;  // RGB, red in the low byte, then green, then blue

constexpr Color Rgb(int r, int g, int b) {
  return uint32_t(r & 255) | (uint32_t(g & 255) << 8) | (uint32_t(b & 255) << 16);
}
constexpr int RedOf(Color c) { return int(c & 255); }
constexpr int GreenOf(Color c) { return int((c >> 8) & 255); }
constexpr int BlueOf(Color c) { return int((c >> 16) & 255); }

// a * b / c with a 64-bit product, rounded to the nearest integer (halves away
// from zero); -1 when c is 0 or the result does not fit in 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Which way a sheet is turned: portrait (taller than wide) or landscape.
enum class PageOrientation : uint8_t { Portrait, Landscape };

struct GPoint { int x = 0, y = 0; };
struct GSize { int cx = 0, cy = 0; };

// What a font asks for. height > 0 is the cell height (ascent + descent) in
// logical units, not the em size.
struct LogFont {
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string face;
};

enum class GdiKind : uint8_t { Pen, Brush, Font, Bitmap };

class BitmapSurface;  // backend-owned pixels of a compatible bitmap

// A pen, brush, font or bitmap. Created by the Create functions, selected into
// contexts, deleted with DeleteObject once no context holds it.
struct GdiObject {
  GdiKind kind;
  int penWidth = 0;     // pens: logical units; 0 and 1 are thin
  Color color = 0;      // pens and brushes
  LogFont font;         // fonts
  std::unique_ptr<BitmapSurface> bitmap;  // bitmaps
  int width = 0, height = 0;              // bitmaps, device pixels
  bool stock = false;   // owned by the layer; never deleted
  int selectedCount = 0;
  uint64_t serial = 0;  // creation order, for the object audit
};
using HGdiObj = GdiObject*;

HGdiObj CreatePen(int width, Color color);  // solid pens only
HGdiObj CreateSolidBrush(Color color);
HGdiObj CreateFont(const LogFont& font);
// Deletes a created object. Refused (false) for stock objects, for nullptr and
// for an object still selected into a context; the refusal is reported to the
// object audit.
bool DeleteObject(HGdiObj object);

enum class MapMode { Text = 1, Anisotropic = 8 };
enum class BkMode { Transparent = 1, Opaque = 2 };

// A device rectangle, normalised (left <= right, top <= bottom); right and
// bottom are the far corner as given, as in the shape calls.
struct DeviceRect { int left = 0, top = 0, right = 0, bottom = 0; };

// The pen, brush and font as a backend receives them: in device units.
struct DevicePen { int width = 1; Color color = 0; };  // width >= 1 device unit
struct DeviceBrush { Color color = 0xFFFFFF; };
struct DeviceFont { int height = 0; int weight = 400; bool italic = false; std::string face; };

class Dc {
 public:
  virtual ~Dc();
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  // Selects a pen, brush, font or (memory contexts) bitmap and returns the
  // object of the same kind it replaced; nullptr for nullptr.
  HGdiObj SelectObject(HGdiObj object);

  MapMode SetMapMode(MapMode mode);  // returns the previous mode
  MapMode GetMapMode() const { return mapMode_; }
  GPoint SetWindowOrg(int x, int y);
  GPoint GetWindowOrg() const { return windowOrg_; }
  GSize SetWindowExt(int cx, int cy);
  GSize GetWindowExt() const { return windowExt_; }
  GPoint SetViewportOrg(int x, int y);
  GPoint GetViewportOrg() const { return viewportOrg_; }
  GSize SetViewportExt(int cx, int cy);
  GSize GetViewportExt() const { return viewportExt_; }

  void MoveTo(int x, int y);
  bool LineTo(int x, int y);
  // Unfilled arc of the ellipse inscribed in (l, t, r, b), counter-clockwise
  // as seen on the output, from the ray through (xs, ys) to the ray through
  // (xe, ye), both rays from the ellipse's centre.
  bool Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
  // A shape no wider or taller than its pen's width has no inside left to
  // fill: it is drawn as the solid area the pen covers (the box grown by half
  // the pen on every side, in the pen's colour), as a printer strokes it.
  bool Ellipse(int l, int t, int r, int b);
  bool Rectangle(int l, int t, int r, int b);
  bool RoundRect(int l, int t, int r, int b, int cornerWidth, int cornerHeight);
  Color SetPixel(int x, int y, Color color);
  // Text in code page 1252, the top-left corner of its cell at (x, y); the
  // cell's background is painted white unless the mode is Transparent.
  bool TextOut(int x, int y, std::string_view text);
  // Width and height of text in the selected font, in logical units.
  GSize GetTextExtent(std::string_view text);
  Color SetTextColor(Color color);
  Color GetTextColor() const { return textColor_; }
  BkMode SetBkMode(BkMode mode);
  BkMode GetBkMode() const { return bkMode_; }

  // HORZRES and VERTRES: the drawable size in device units. On a printer
  // page that is the printable area, and device point (0, 0) is its top-left
  // corner: nothing a page routine draws can reach the sheet's unprintable
  // edge unless it leaves this size.
  virtual int DeviceWidth() const = 0;
  virtual int DeviceHeight() const = 0;
  // LOGPIXELSY: device units per inch, vertically; what makes a text size in
  // points out of a height in device units.
  virtual int DotsPerInch() const = 0;

  // A memory context compatible with this one; draw into it after selecting
  // a bitmap from CreateCompatibleBitmap.
  virtual std::unique_ptr<Dc> CreateCompatibleDC() = 0;
  HGdiObj CreateCompatibleBitmap(int width, int height);
  // Copies the w x h device block at (sx, sy) of source to (x, y) here.
  bool BitBlt(int x, int y, int w, int h, Dc& source, int sx, int sy);

  // A figure: a drawing that paint makes in the device box of w x h units at
  // (x, y), and that depends only on key and the box's size, not on where
  // the box lies nor on what the context holds (paint selects its own
  // objects and puts back what they replaced, and leaves the mapping as it
  // found it). A backend may draw a key and size once and place that
  // drawing again wherever it is asked for; this one draws each time.
  virtual void Figure(uint64_t key, int x, int y, int w, int h,
                      const std::function<void(Dc&)>& paint);

  // Logical to device, and a logical length on each axis to device units.
  GPoint ToDevice(int x, int y) const;
  int ToDeviceW(int w) const;
  int ToDeviceH(int h) const;

  HGdiObj CurrentPen() const { return pen_; }
  HGdiObj CurrentBrush() const { return brush_; }
  HGdiObj CurrentFont() const { return font_; }
  HGdiObj CurrentBitmap() const { return bitmap_; }

 protected:
  Dc();

  // Device-unit primitives of the backend. Shapes are outlined with pen and
  // filled with brush; rectangles arrive normalised.
  virtual void DeviceLine(int x1, int y1, int x2, int y2, const DevicePen& pen) = 0;
  // startDeg and sweepDeg are parametric angles of the ellipse (degrees,
  // counter-clockwise on the output, 0 at the right); (xs, ys) and (xe, ye)
  // are the arc's end points on the ellipse.
  virtual void DeviceArc(const DeviceRect& r, double startDeg, double sweepDeg, int xs, int ys,
                         int xe, int ye, const DevicePen& pen) = 0;
  virtual void DeviceEllipse(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) = 0;
  virtual void DeviceRectangle(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) = 0;
  virtual void DeviceRoundRect(const DeviceRect& r, int cornerWidth, int cornerHeight,
                               const DevicePen& pen, const DeviceBrush& brush) = 0;
  virtual void DevicePixel(int x, int y, Color color) = 0;
  virtual void DeviceText(int x, int y, std::string_view text, const DeviceFont& font, Color color,
                          bool opaque) = 0;
  virtual GSize DeviceTextExtent(std::string_view text, const DeviceFont& font) = 0;
  virtual void DeviceBlit(int x, int y, int w, int h, Dc& source, int sx, int sy) = 0;
  virtual std::unique_ptr<BitmapSurface> NewBitmapSurface(int width, int height) = 0;
  // A memory context got a new bitmap to draw into (nullptr: none).
  virtual void BitmapSelected(GdiObject* bitmap) { (void)bitmap; }

 private:
  DevicePen ResolvePen() const;
  DeviceBrush ResolveBrush() const;
  DeviceFont ResolveFont() const;
  DeviceRect ToDeviceRect(int l, int t, int r, int b) const;

  MapMode mapMode_ = MapMode::Text;
  GPoint windowOrg_{}, viewportOrg_{};
  GSize windowExt_{1, 1}, viewportExt_{1, 1};
  GPoint position_{};
  Color textColor_ = 0;
  BkMode bkMode_ = BkMode::Opaque;
  HGdiObj pen_ = nullptr;     // a fresh context: thin black pen
  HGdiObj brush_ = nullptr;   // white brush
  HGdiObj font_ = nullptr;    // the system font
  HGdiObj bitmap_ = nullptr;  // memory contexts: the selected bitmap
};

// The base of a backend's bitmap pixels.
class BitmapSurface {
 public:
  virtual ~BitmapSurface() = default;
};

// A pen, brush, font or bitmap a painter creates for itself, selected into
// dc for the life of this object. On every way out it selects back the
// object it replaced and then deletes its own, so none is deleted while
// selected and none outlives the painter. Nested guards of one kind put the
// selections back in reverse order, the outermost last.
class SelectedObject {
 public:
  // Takes ownership of created (from CreatePen, CreateSolidBrush,
  // CreateFont or CreateCompatibleBitmap) and selects it into dc.
  SelectedObject(Dc& dc, HGdiObj created)
      : dc_(dc), object_(created), replaced_(dc.SelectObject(created)) {}
  ~SelectedObject() {
    dc_.SelectObject(replaced_);
    DeleteObject(object_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

  HGdiObj Get() const { return object_; }

 private:
  Dc& dc_;
  HGdiObj object_;
  HGdiObj replaced_;
};
