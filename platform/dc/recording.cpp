// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dc/recording.h"

#include <algorithm>
#include <cstdio>

#include "platform/dc/gdi_registry.h"

namespace {

// What a recording bitmap holds: the primitives drawn into it.
class RecordingSurface : public BitmapSurface {
 public:
  // In drawing order. The bitmap owns this list, so it outlasts the context that drew it.
  std::vector<Primitive> drawn;
};

Primitive Make(Primitive::Kind kind) {
  Primitive p;
  p.kind = kind;
  return p;
}

Primitive Shape(Primitive::Kind kind, const DeviceRect& r, const DevicePen& pen,
                const DeviceBrush& brush) {
  Primitive p = Make(kind);
  p.rect = r;
  p.pen = pen;
  p.brush = brush;
  return p;
}

}  // namespace

RecordingDc::RecordingDc(int width, int height, int dotsPerInch)
    : width_(width), height_(height), dpi_(dotsPerInch) {}

RecordingDc::~RecordingDc() = default;

// A memory context of the same size; what it draws goes to its own list and
// to the bitmap selected into it.
std::unique_ptr<Dc> RecordingDc::CreateCompatibleDC() {
  return std::make_unique<RecordingDc>(width_, height_, dpi_);
}

namespace {

// Every primitive passes through here, so a context's own list and the list of its selected bitmap
// gain it together. Without a bitmap, or with a surface of another kind, only the own list grows.
void Record(std::vector<Primitive>& own, Dc& dc, Primitive p) {
  HGdiObj bitmap = dc.CurrentBitmap();
  if (bitmap != nullptr && bitmap->bitmap != nullptr) {
    if (auto* surface = dynamic_cast<RecordingSurface*>(bitmap->bitmap.get())) {
      // Copied here, because p is moved into the own list below.
      surface->drawn.push_back(p);
    }
  }
  own.push_back(std::move(p));
}

}  // namespace

void RecordingDc::DeviceLine(int x1, int y1, int x2, int y2, const DevicePen& pen) {
  Primitive p = Make(Primitive::Line);
  // For a line the rect holds the two end points as given, start in left and top, so it may not be
  // normalised.
  p.rect = {x1, y1, x2, y2};
  p.pen = pen;
  Record(primitives_, *this, std::move(p));
}

void RecordingDc::DeviceArc(const DeviceRect& r, double startDeg, double sweepDeg, int xs, int ys,
                            int xe, int ye, const DevicePen& pen) {
  Primitive p = Make(Primitive::Arc);
  p.rect = r;
  p.startDeg = startDeg;
  p.sweepDeg = sweepDeg;
  p.arcStart = {xs, ys};
  p.arcEnd = {xe, ye};
  p.pen = pen;
  Record(primitives_, *this, std::move(p));
}

void RecordingDc::DeviceEllipse(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) {
  Record(primitives_, *this, Shape(Primitive::Ellipse, r, pen, brush));
}

void RecordingDc::DeviceRectangle(const DeviceRect& r, const DevicePen& pen,
                                  const DeviceBrush& brush) {
  Record(primitives_, *this, Shape(Primitive::Rectangle, r, pen, brush));
}

void RecordingDc::DeviceRoundRect(const DeviceRect& r, int cornerWidth, int cornerHeight,
                                  const DevicePen& pen, const DeviceBrush& brush) {
  Primitive p = Shape(Primitive::RoundRect, r, pen, brush);
  p.cornerWidth = cornerWidth;
  p.cornerHeight = cornerHeight;
  Record(primitives_, *this, std::move(p));
}

void RecordingDc::DevicePixel(int x, int y, Color color) {
  Primitive p = Make(Primitive::Pixel);
  // The far corner is one past the pixel: (3, 4) is recorded as (3, 4, 4, 5).
  p.rect = {x, y, x + 1, y + 1};
  p.color = color;
  Record(primitives_, *this, std::move(p));
}

void RecordingDc::DeviceText(int x, int y, std::string_view text, const DeviceFont& font,
                             Color color, bool opaque) {
  Primitive p = Make(Primitive::Text);
  // Uses the same measure that answers extent queries, so the recorded box agrees with them.
  const GSize extent = DeviceTextExtent(text, font);
  p.rect = {x, y, x + extent.cx, y + extent.cy};
  // The view need not outlive this call, so the record keeps its own copy of the characters.
  p.text = std::string(text);
  p.font = font;
  p.color = color;
  p.opaque = opaque;
  Record(primitives_, *this, std::move(p));
}

GSize RecordingDc::DeviceTextExtent(std::string_view text, const DeviceFont& font) {
  // One byte is one character in code page 1252, so the width is the byte count times a fixed
  // advance. Empty text has width 0 but keeps the font's height.
  return {int(text.size()) * TextAdvance(font.height), font.height};
}

// The blit keeps what the source had drawn: into its selected bitmap when it
// is a memory context with one, else everything it recorded.
void RecordingDc::DeviceBlit(int x, int y, int w, int h, Dc& source, int sx, int sy) {
  Primitive p = Make(Primitive::Blit);
  p.rect = {x, y, x + w, y + h};
  p.sourceX = sx;
  p.sourceY = sy;
  HGdiObj bitmap = source.CurrentBitmap();
  // The cast gives nullptr for a missing surface as well as for one of another kind; both fall
  // back to the source context's own list.
  auto* surface = bitmap != nullptr ? dynamic_cast<RecordingSurface*>(bitmap->bitmap.get()) : nullptr;
  if (surface != nullptr) {
    // The whole list is kept, neither clipped to the block nor shifted; sourceX and sourceY tell
    // which part was asked for.
    p.blitted = surface->drawn;
  } else if (auto* recording = dynamic_cast<RecordingDc*>(&source)) {
    p.blitted = recording->Primitives();
  }
  Record(primitives_, *this, std::move(p));
}

// The size is ignored, since the surface stores primitives and not pixels.
std::unique_ptr<BitmapSurface> RecordingDc::NewBitmapSurface(int, int) {
  return std::make_unique<RecordingSurface>();
}

// ---- GdiAudit ----

GdiAudit::GdiAudit()
    : firstSerial_(Registry().nextSerial), refusedAtStart_(Registry().faults.size()) {}

GdiAudit::~GdiAudit() = default;

// Reports what happened since construction by comparing the registry with the two marks taken
// then. It changes nothing, so it can be called again, and an object deleted in between drops out
// of the result.
std::vector<std::string> GdiAudit::Faults() const {
  const GdiRegistry& registry = Registry();
  std::vector<const GdiObject*> leaked;
  for (const GdiObject* object : registry.live) {
    // Serials rise in creation order: with a first serial of 12, object 11 predates the audit and
    // object 12 is reported.
    if (object->serial >= firstSerial_) leaked.push_back(object);
  }
  // The live set has no defined order; sorting by serial makes the report repeatable.
  std::sort(leaked.begin(), leaked.end(),
            [](const GdiObject* a, const GdiObject* b) { return a->serial < b->serial; });
  std::vector<std::string> faults;
  for (const GdiObject* object : leaked) {
    faults.push_back(DescribeObject(*object) + " created and not deleted" +
                     (object->selectedCount > 0 ? " (still selected)" : ""));
  }
  for (std::size_t i = refusedAtStart_; i < registry.faults.size(); ++i) {
    faults.push_back(registry.faults[i]);
  }
  return faults;
}

// ---- CheckPainterBalance ----

namespace {

// What a painter must leave as it found it: the selected pen, brush and font, and the mapping.
// Text colour, background mode and current position are not part of it.
struct DcState {
  HGdiObj pen, brush, font;
  MapMode mode;
  GPoint windowOrg, viewportOrg;
  GSize windowExt, viewportExt;
};

DcState StateOf(const Dc& dc) {
  // The values must follow the order of the members; swapping two of the same type would still
  // compile.
  return {dc.CurrentPen(),    dc.CurrentBrush(),   dc.CurrentFont(),     dc.GetMapMode(),
          dc.GetWindowOrg(),  dc.GetViewportOrg(), dc.GetWindowExt(),    dc.GetViewportExt()};
}

std::string PointText(GPoint p) {
  // The longest result, with two values of -2147483648, takes 26 characters and the terminator.
  char text[48];
  std::snprintf(text, sizeof text, "(%d, %d)", p.x, p.y);
  return text;
}

std::string SizeText(GSize s) { return PointText({s.cx, s.cy}); }

std::string ModeText(MapMode m) { return m == MapMode::Text ? "text" : "anisotropic"; }

}  // namespace

// Runs paint once between two snapshots of dc, with an audit open around it, and returns the
// audit's faults followed by the differences in state. An empty result means the painter was
// balanced.
std::vector<std::string> CheckPainterBalance(Dc& dc, const std::function<void()>& paint) {
  const DcState before = StateOf(dc);
  GdiAudit audit;
  paint();
  const DcState after = StateOf(dc);
  std::vector<std::string> faults = audit.Faults();
  // Objects are compared by identity, so a different pen of the same width and colour still counts
  // as a change.
  if (after.pen != before.pen) faults.push_back("the pen was left other than it was found");
  if (after.brush != before.brush) faults.push_back("the brush was left other than it was found");
  if (after.font != before.font) faults.push_back("the font was left other than it was found");
  if (after.mode != before.mode) {
    faults.push_back("the mapping mode was left " + ModeText(after.mode) + ", found " +
                     ModeText(before.mode));
  }
  // Comparing the texts is enough, as they hold both numbers in full. An origin moved from (0, 0)
  // to (10, 5) reads "the window origin was left (10, 5), found (0, 0)".
  auto compare = [&faults](const char* what, const std::string& found, const std::string& left) {
    if (found != left) faults.push_back(std::string("the ") + what + " was left " + left + ", found " + found);
  };
  compare("window origin", PointText(before.windowOrg), PointText(after.windowOrg));
  compare("viewport origin", PointText(before.viewportOrg), PointText(after.viewportOrg));
  compare("window extent", SizeText(before.windowExt), SizeText(after.windowExt));
  compare("viewport extent", SizeText(before.viewportExt), SizeText(after.viewportExt));
  return faults;
}
