// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dc/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <numbers>
#include <string>
#include <utility>

#include "platform/dc/gdi_registry.h"

namespace {

// n / d rounded to the nearest integer, halves away from zero; d != 0.
int64_t RoundedQuotient(int64_t n, int64_t d) {
  const bool negative = (n < 0) != (d < 0);
  const uint64_t an = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
  const uint64_t ad = d < 0 ? uint64_t(0) - uint64_t(d) : uint64_t(d);
  // |n| <= 2^62 for the products formed here, so 2|n| + |d| fits.
  const uint64_t q = (2 * an + ad) / (2 * ad);
  return negative ? -int64_t(q) : int64_t(q);
}

// A scaled length: |v * num / den| rounded; den != 0.
int ScaledLength(int v, int num, int den) {
  return int(std::llabs(RoundedQuotient(int64_t(v) * num, den)));
}

// Arial's cell height (winAscent + winDescent) per em, in font units of 2048;
// used to turn a negative height (an em size) into a cell height.
constexpr int kArialCellUnits = 1854 + 434;
constexpr int kArialEmUnits = 2048;
// The cell height a font of height 0 gets, in device units.
constexpr int kDefaultFontCell = 16;

GdiObject* NewObject(GdiKind kind) {
  auto* object = new GdiObject();
  object->kind = kind;
  return object;
}

GdiObject* MakeStock(GdiKind kind) {
  auto* object = NewObject(kind);
  object->stock = true;
  return object;
}

GdiObject* StockPen() {  // the thin black pen of a fresh context
  static GdiObject* pen = [] {
    GdiObject* p = MakeStock(GdiKind::Pen);
    p->penWidth = 0;
    p->color = Rgb(0, 0, 0);
    return p;
  }();
  return pen;
}

GdiObject* StockBrush() {  // the white brush of a fresh context
  static GdiObject* brush = [] {
    GdiObject* b = MakeStock(GdiKind::Brush);
    b->color = Rgb(255, 255, 255);
    return b;
  }();
  return brush;
}

GdiObject* StockFont() {  // the font of a fresh context
  static GdiObject* font = [] {
    GdiObject* f = MakeStock(GdiKind::Font);
    f->font.height = kDefaultFontCell;
    f->font.weight = 400;
    f->font.face = "Arial";
    return f;
  }();
  return font;
}

GdiObject* StockBitmap() {  // the 1 x 1 placeholder a memory context starts with
  static GdiObject* bitmap = [] {
    GdiObject* b = MakeStock(GdiKind::Bitmap);
    b->width = 1;
    b->height = 1;
    return b;
  }();
  return bitmap;
}

GdiObject* Register(GdiObject* object) {
  GdiRegistry& registry = Registry();
  object->serial = registry.nextSerial++;
  registry.live.insert(object);
  return object;
}

bool Exists(GdiObject* object) {
  return object->stock || Registry().live.count(object) != 0;
}

const char* KindName(GdiKind kind) {
  switch (kind) {
    case GdiKind::Pen: return "pen";
    case GdiKind::Brush: return "brush";
    case GdiKind::Font: return "font";
    case GdiKind::Bitmap: return "bitmap";
  }
  return "object";
}

// Notes a fault of the drawing code. One that cannot be noted for want of
// memory is dropped: objects are deleted by destructors while such a
// failure unwinds, halfway through a drawing.
template <class Describe>
void NoteFault(Describe describe) noexcept {
  try {
    Registry().faults.push_back(describe());
  } catch (const std::bad_alloc&) {
  }
}

void Select(HGdiObj& slot, HGdiObj object) {
  if (slot != nullptr) --slot->selectedCount;
  slot = object;
  ++slot->selectedCount;
}

}  // namespace

// Never destroyed: objects that outlive main stay accounted for (and
// reachable) to the very end.
// Made in place, not allocated: destructors reach it while an allocation
// failure unwinds, and its empty containers allocate nothing.
GdiRegistry& Registry() {
  alignas(GdiRegistry) static unsigned char storage[sizeof(GdiRegistry)];
  static GdiRegistry* registry = ::new (storage) GdiRegistry;
  return *registry;
}

std::string DescribeObject(const GdiObject& object) {
  char text[160];
  switch (object.kind) {
    case GdiKind::Pen:
      std::snprintf(text, sizeof text, "pen #%llu (width %d, colour 0x%06X)",
                    (unsigned long long)object.serial, object.penWidth, object.color);
      break;
    case GdiKind::Brush:
      std::snprintf(text, sizeof text, "brush #%llu (colour 0x%06X)",
                    (unsigned long long)object.serial, object.color);
      break;
    case GdiKind::Font:
      std::snprintf(text, sizeof text, "font #%llu (\"%s\", height %d, weight %d)",
                    (unsigned long long)object.serial, object.font.face.c_str(),
                    object.font.height, object.font.weight);
      break;
    case GdiKind::Bitmap:
      std::snprintf(text, sizeof text, "bitmap #%llu (%d x %d)", (unsigned long long)object.serial,
                    object.width, object.height);
      break;
  }
  return text;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t q = RoundedQuotient(int64_t(a) * b, c);
  if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) return -1;
  return int32_t(q);
}

HGdiObj CreatePen(int width, Color color) {
  auto* pen = NewObject(GdiKind::Pen);
  pen->penWidth = width;
  pen->color = color & 0xFFFFFF;
  return Register(pen);
}

HGdiObj CreateSolidBrush(Color color) {
  auto* brush = NewObject(GdiKind::Brush);
  brush->color = color & 0xFFFFFF;
  return Register(brush);
}

HGdiObj CreateFont(const LogFont& font) {
  auto* object = NewObject(GdiKind::Font);
  object->font = font;
  return Register(object);
}

bool DeleteObject(HGdiObj object) {
  GdiRegistry& registry = Registry();
  if (object == nullptr) {
    NoteFault([] { return std::string("deletion of a null object"); });
    return false;
  }
  // Checked by address before the object is looked at: it may be gone.
  if (registry.live.count(object) == 0) {
    if (object == StockPen() || object == StockBrush() || object == StockFont() ||
        object == StockBitmap()) {
      NoteFault([object] { return std::string("deletion of the stock ") + KindName(object->kind); });
    } else {
      NoteFault([] { return std::string("deletion of an object that does not exist (deleted twice?)"); });
    }
    return false;
  }
  if (object->selectedCount > 0) {
    NoteFault([object] {
      return "deletion of " + DescribeObject(*object) + " while it is still selected";
    });
    return false;
  }
  registry.live.erase(object);
  delete object;
  return true;
}

// ---- Dc ----

Dc::Dc() {
  Select(pen_, StockPen());
  Select(brush_, StockBrush());
  Select(font_, StockFont());
  Select(bitmap_, StockBitmap());
}

void Dc::Figure(uint64_t, int, int, int, int, const std::function<void(Dc&)>& paint) {
  paint(*this);
}

Dc::~Dc() {
  for (HGdiObj object : {pen_, brush_, font_, bitmap_}) {
    if (object != nullptr) --object->selectedCount;
  }
}

HGdiObj Dc::SelectObject(HGdiObj object) {
  if (object == nullptr) return nullptr;
  if (!Exists(object)) {
    NoteFault([] { return std::string("selection of an object that does not exist (deleted?)"); });
    return nullptr;
  }
  HGdiObj* slot = nullptr;
  switch (object->kind) {
    case GdiKind::Pen: slot = &pen_; break;
    case GdiKind::Brush: slot = &brush_; break;
    case GdiKind::Font: slot = &font_; break;
    case GdiKind::Bitmap: slot = &bitmap_; break;
  }
  HGdiObj previous = *slot;
  if (previous == object) return previous;
  Select(*slot, object);
  if (object->kind == GdiKind::Bitmap) BitmapSelected(object->bitmap ? object : nullptr);
  return previous;
}

MapMode Dc::SetMapMode(MapMode mode) {
  return std::exchange(mapMode_, mode);
}

GPoint Dc::SetWindowOrg(int x, int y) {
  return std::exchange(windowOrg_, {x, y});
}

GPoint Dc::SetViewportOrg(int x, int y) {
  return std::exchange(viewportOrg_, {x, y});
}

// A zero extent would make the mapping undefined; it is refused and the
// extent stays as it was.
GSize Dc::SetWindowExt(int cx, int cy) {
  GSize previous = windowExt_;
  if (cx != 0 && cy != 0) windowExt_ = {cx, cy};
  return previous;
}

GSize Dc::SetViewportExt(int cx, int cy) {
  GSize previous = viewportExt_;
  if (cx != 0 && cy != 0) viewportExt_ = {cx, cy};
  return previous;
}

// In the text mode logical units are device units; in the anisotropic mode
// device = (logical - window origin) * viewport extent / window extent +
// viewport origin, rounded to the nearest unit on each axis.
GPoint Dc::ToDevice(int x, int y) const {
  if (mapMode_ != MapMode::Anisotropic) return {x, y};
  return {int(RoundedQuotient((int64_t(x) - windowOrg_.x) * viewportExt_.cx, windowExt_.cx)) +
              viewportOrg_.x,
          int(RoundedQuotient((int64_t(y) - windowOrg_.y) * viewportExt_.cy, windowExt_.cy)) +
              viewportOrg_.y};
}

int Dc::ToDeviceW(int w) const {
  if (mapMode_ != MapMode::Anisotropic) return w;
  return int(RoundedQuotient(int64_t(w) * viewportExt_.cx, windowExt_.cx));
}

int Dc::ToDeviceH(int h) const {
  if (mapMode_ != MapMode::Anisotropic) return h;
  return int(RoundedQuotient(int64_t(h) * viewportExt_.cy, windowExt_.cy));
}

DeviceRect Dc::ToDeviceRect(int l, int t, int r, int b) const {
  GPoint a = ToDevice(l, t), c = ToDevice(r, b);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// Pen widths are logical units on the x axis; 0, and anything that maps
// below one device unit, is the thinnest line: one device unit.
DevicePen Dc::ResolvePen() const {
  DevicePen pen;
  pen.color = pen_->color;
  const int w = mapMode_ == MapMode::Anisotropic
                    ? ScaledLength(pen_->penWidth, viewportExt_.cx, windowExt_.cx)
                    : std::abs(pen_->penWidth);
  pen.width = std::max(1, w);
  return pen;
}

DeviceBrush Dc::ResolveBrush() const { return DeviceBrush{brush_->color}; }

// A positive height is the cell height in logical units on the y axis; a
// negative one is an em size, turned into a cell with Arial's proportions;
// 0 asks for the default size.
DeviceFont Dc::ResolveFont() const {
  const LogFont& f = font_->font;
  DeviceFont font;
  font.weight = f.weight == 0 ? 400 : f.weight;
  font.italic = f.italic;
  font.face = f.face.empty() ? "Arial" : f.face;
  int cell = f.height;
  if (cell < 0) {
    cell = int(RoundedQuotient(int64_t(-cell) * kArialCellUnits, kArialEmUnits));
  }
  if (cell == 0) {
    font.height = kDefaultFontCell;
    return font;
  }
  font.height = mapMode_ == MapMode::Anisotropic
                    ? ScaledLength(cell, viewportExt_.cy, windowExt_.cy)
                    : cell;
  font.height = std::max(1, font.height);
  return font;
}

void Dc::MoveTo(int x, int y) { position_ = {x, y}; }

bool Dc::LineTo(int x, int y) {
  GPoint from = ToDevice(position_.x, position_.y), to = ToDevice(x, y);
  DeviceLine(from.x, from.y, to.x, to.y, ResolvePen());
  position_ = {x, y};
  return true;
}

// The arc is worked out on the output, after the mapping, so that
// "counter-clockwise" holds as seen there whatever the signs of the extents.
// A ray from the centre at direction (dx, dy) (y down) crosses the ellipse
// of radii (rx, ry) at the parametric angle atan2(-dy / ry, dx / rx).
bool Dc::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  const DeviceRect rect = ToDeviceRect(l, t, r, b);
  const GPoint s = ToDevice(xs, ys), e = ToDevice(xe, ye);
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const double rx = (rect.right - rect.left) / 2.0, ry = (rect.bottom - rect.top) / 2.0;
  // A flat ellipse has no shape to speak of; its rays are taken unscaled.
  const double sx = rx > 0 ? rx : 1, sy = ry > 0 ? ry : 1;
  const double ts = std::atan2(-(s.y - cy) / sy, (s.x - cx) / sx);
  const double te = std::atan2(-(e.y - cy) / sy, (e.x - cx) / sx);
  double startDeg = ts * 180 / std::numbers::pi;
  double sweepDeg = (te - ts) * 180 / std::numbers::pi;
  while (sweepDeg <= 1e-9) sweepDeg += 360;  // equal rays: the whole ellipse
  while (sweepDeg > 360 + 1e-9) sweepDeg -= 360;
  if (startDeg < 0) startDeg += 360;
  const int x0 = int(std::lround(cx + rx * std::cos(ts))), y0 = int(std::lround(cy - ry * std::sin(ts)));
  const int x1 = int(std::lround(cx + rx * std::cos(te))), y1 = int(std::lround(cy - ry * std::sin(te)));
  DeviceArc(rect, startDeg, sweepDeg, x0, y0, x1, y1, ResolvePen());
  return true;
}

namespace {

// A pen wider than one unit whose stroke, centred on the outline, covers
// the whole inside of r: the shape becomes a solid one.
bool PenCoversShape(const DeviceRect& r, const DevicePen& pen) {
  return pen.width > 1 && std::min(r.right - r.left, r.bottom - r.top) <= pen.width;
}

// The area such a pen covers, drawn with a thin pen and a brush of its colour.
DeviceRect CoveredArea(const DeviceRect& r, const DevicePen& pen) {
  const int grow = pen.width / 2;
  return {r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
}

}  // namespace

bool Dc::Ellipse(int l, int t, int r, int b) {
  // An ellipse that maps to no area on the device cannot be drawn; saying so
  // lets a caller mark the place another way (a tiny glyph's dots).
  DeviceRect rect = ToDeviceRect(l, t, r, b);
  if (rect.right == rect.left || rect.bottom == rect.top) return false;
  const DevicePen pen = ResolvePen();
  if (PenCoversShape(rect, pen)) {
    DeviceEllipse(CoveredArea(rect, pen), DevicePen{1, pen.color}, DeviceBrush{pen.color});
    return true;
  }
  DeviceEllipse(rect, pen, ResolveBrush());
  return true;
}

bool Dc::Rectangle(int l, int t, int r, int b) {
  const DeviceRect rect = ToDeviceRect(l, t, r, b);
  const DevicePen pen = ResolvePen();
  if (PenCoversShape(rect, pen)) {
    DeviceRectangle(CoveredArea(rect, pen), DevicePen{1, pen.color}, DeviceBrush{pen.color});
    return true;
  }
  DeviceRectangle(rect, pen, ResolveBrush());
  return true;
}

bool Dc::RoundRect(int l, int t, int r, int b, int cornerWidth, int cornerHeight) {
  const DeviceRect rect = ToDeviceRect(l, t, r, b);
  const int cw = std::min(std::abs(ToDeviceW(cornerWidth)), rect.right - rect.left);
  const int ch = std::min(std::abs(ToDeviceH(cornerHeight)), rect.bottom - rect.top);
  DeviceRoundRect(rect, cw, ch, ResolvePen(), ResolveBrush());
  return true;
}

Color Dc::SetPixel(int x, int y, Color color) {
  GPoint p = ToDevice(x, y);
  DevicePixel(p.x, p.y, color & 0xFFFFFF);
  return color & 0xFFFFFF;
}

bool Dc::TextOut(int x, int y, std::string_view text) {
  GPoint p = ToDevice(x, y);
  DeviceText(p.x, p.y, text, ResolveFont(), textColor_, bkMode_ != BkMode::Transparent);
  return true;
}

GSize Dc::GetTextExtent(std::string_view text) {
  GSize device = DeviceTextExtent(text, ResolveFont());
  if (mapMode_ != MapMode::Anisotropic) return device;
  return {ScaledLength(device.cx, windowExt_.cx, viewportExt_.cx),
          ScaledLength(device.cy, windowExt_.cy, viewportExt_.cy)};
}

Color Dc::SetTextColor(Color color) {
  return std::exchange(textColor_, color & 0xFFFFFF);
}

BkMode Dc::SetBkMode(BkMode mode) {
  return std::exchange(bkMode_, mode);
}

HGdiObj Dc::CreateCompatibleBitmap(int width, int height) {
  auto* bitmap = NewObject(GdiKind::Bitmap);
  bitmap->width = std::max(0, width);
  bitmap->height = std::max(0, height);
  bitmap->bitmap = NewBitmapSurface(bitmap->width, bitmap->height);
  return Register(bitmap);
}

// The block is given in device units on both sides.
bool Dc::BitBlt(int x, int y, int w, int h, Dc& source, int sx, int sy) {
  if (w <= 0 || h <= 0) return true;
  DeviceBlit(x, y, w, h, source, sx, sy);
  return true;
}
