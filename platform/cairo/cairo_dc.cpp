// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cairo/cairo_dc.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/charset.h"
#include "platform/dc/leak_checker.h"
#include "platform/i18n/messages.h"

namespace {

void SetColor(cairo_t* cr, Color c) {
  cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

// A line of odd width is centred on pixel centres (half-unit offset) and one
// of even width on pixel edges, so that straight strokes cover whole pixels.
double StrokeOffset(int width) { return (width % 2) != 0 ? 0.5 : 0.0; }

// The outline of a shape in (l, t)-(r, b): the pen is centred on the edge
// pixels l and r - 1 (t and b - 1), as far as its width allows.
struct Box { double x, y, w, h; };
Box OutlineBox(const DeviceRect& r, int penWidth) {
  const double a = StrokeOffset(penWidth);
  return {r.left + a, r.top + a, std::max(0.0, r.right - r.left - 2 * a),
          std::max(0.0, r.bottom - r.top - 2 * a)};
}

constexpr double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Appends to the path the arc of the ellipse inscribed in box, from the
// parametric angle startDeg through sweepDeg (counter-clockwise as seen on
// the output, y down), as cairo's arc of a unit circle under a flip; a line
// joins it to the path's current point, if any.
void EllipseArc(cairo_t* cr, const Box& box, double startDeg, double sweepDeg) {
  const double rx = box.w / 2, ry = box.h / 2;
  if (rx <= 0 || ry <= 0) {
    // A flat ellipse is the line it collapses to.
    const double cx = box.x + rx, cy = box.y + ry;
    cairo_move_to(cr, cx + rx * std::cos(Radians(startDeg)), cy - ry * std::sin(Radians(startDeg)));
    cairo_line_to(cr, cx + rx * std::cos(Radians(startDeg + sweepDeg)),
                  cy - ry * std::sin(Radians(startDeg + sweepDeg)));
    return;
  }
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_translate(cr, box.x + rx, box.y + ry);
  cairo_scale(cr, rx, -ry);
  cairo_arc(cr, 0, 0, 1, Radians(startDeg), Radians(startDeg + sweepDeg));
  cairo_set_matrix(cr, &saved);
}

// Bitmaps of memory contexts: an opaque image surface at the drawable's
// pixel ratio.
class CairoBitmap : public BitmapSurface {
 public:
  explicit CairoBitmap(cairo_surface_t* s) : surface(s) {}
  ~CairoBitmap() override { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
};

// ---- Fonts ----

// Arial's metrics, in its 2048 units per em: winAscent, winDescent and the
// advances of characters that have the same width in every Arial style.
constexpr double kArialAscent = 1854, kArialDescent = 434;
constexpr struct { char32_t ch; double advance; } kArialAdvances[] = {
    {U' ', 569}, {U'a', 1139}, {U'0', 1139}, {U'W', 1933}, {U'M', 1706}};

// Outlines as the face draws them unhinted, and advances that scale with the
// size: a word measures the same at every size, on paper and on pixels.
const cairo_font_options_t* FontOptions() {
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    return o;
  }();
  return options;
}

// The em size a face's proportions are read at.
constexpr double kProbeEm = 1000;

// A face as fontconfig matched it, with its proportions at kProbeEm.
struct Face {
  cairo_font_face_t* face = nullptr;
  std::string family;
  double ascent = 0, descent = 0;   // at kProbeEm
  unsigned long glyph[256] = {};
  double advance[256] = {};         // at kProbeEm
};

int Utf8(char32_t c, char* out) {
  if (c < 0x80) { out[0] = char(c); return 1; }
  if (c < 0x800) { out[0] = char(0xC0 | (c >> 6)); out[1] = char(0x80 | (c & 63)); return 2; }
  out[0] = char(0xE0 | (c >> 12));
  out[1] = char(0x80 | ((c >> 6) & 63));
  out[2] = char(0x80 | (c & 63));
  return 3;
}

cairo_scaled_font_t* ScaledFont(cairo_font_face_t* face, double em) {
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, em, em);
  cairo_matrix_init_identity(&identity);
  return cairo_scaled_font_create(face, &size, &identity, FontOptions());
}

void WarnOnceAboutMetrics(const std::string& family) {
  static std::atomic<bool> warned{false};
  if (warned.exchange(true)) return;
  TellError("zentrik",
            Fill(Tr(N_("warning: the font \"Arial\" was matched with \"%1$s\", whose metrics "
                       "are not Arial's; text will be laid out with it (install fonts-liberation)")),
                 {family}));
}

bool IsArial(const std::string& face) {
  if (face.size() != 5) return false;
  return std::equal(face.begin(), face.end(), "arial",
                    [](char a, char b) { return (a | 0x20) == b; });
}

// The installed face fontconfig gives for the family, weight and style.
Face MatchFace(const std::string& family, int weight, bool italic) {
  Face f;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* matched = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (matched != nullptr) {
    // Unhinted outlines, whatever the system's configuration says of hinting.
    FcPatternDel(matched, FC_HINTING);
    FcPatternAddBool(matched, FC_HINTING, FcFalse);
    FcPatternDel(matched, FC_HINT_STYLE);
    FcPatternAddInteger(matched, FC_HINT_STYLE, FC_HINT_NONE);
    FcChar8* name = nullptr;
    if (FcPatternGetString(matched, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
      f.family = reinterpret_cast<const char*>(name);
    f.face = cairo_ft_font_face_create_for_pattern(matched);
    FcPatternDestroy(matched);
  } else {
    f.face = cairo_toy_font_face_create(family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                        weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    f.family = family;
  }
  cairo_scaled_font_t* probe = ScaledFont(f.face, kProbeEm);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(probe, &extents);
  f.ascent = extents.ascent;
  f.descent = extents.descent;
  for (int byte = 0; byte < 256; ++byte) {
    char utf8[4];
    const int length = Utf8(Cp1252ToCodePoint(static_cast<unsigned char>(byte)), utf8);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(probe, 0, 0, utf8, length, &glyphs, &count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
      f.glyph[byte] = glyphs[0].index;
      cairo_text_extents_t te;
      cairo_scaled_font_glyph_extents(probe, glyphs, 1, &te);
      f.advance[byte] = te.x_advance;
    }
    cairo_glyph_free(glyphs);
  }
  cairo_scaled_font_destroy(probe);
  if (IsArial(family) && !HasArialMetrics(f.face)) WarnOnceAboutMetrics(f.family);
  return f;
}

std::mutex& FontLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

bool HasArialMetrics(cairo_font_face_t* face) {
  cairo_scaled_font_t* font = ScaledFont(face, 2048);
  auto near = [](double a, double b) { return std::abs(a - b) <= 2.0; };
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font, &extents);
  bool same = near(extents.ascent, kArialAscent) && near(extents.descent, kArialDescent);
  for (const auto& [ch, advance] : kArialAdvances) {
    char utf8[4];
    const int length = Utf8(ch, utf8);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (!same) break;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8, length, &glyphs, &count, nullptr,
                                         nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
        count != 1 || glyphs[0].index == 0) {
      same = false;
    } else {
      cairo_text_extents_t te;
      cairo_scaled_font_glyph_extents(font, glyphs, 1, &te);
      same = near(te.x_advance, advance);
    }
    cairo_glyph_free(glyphs);
  }
  cairo_scaled_font_destroy(font);
  return same;
}

const CairoFont& CairoFontFor(const DeviceFont& font) {
  std::lock_guard<std::mutex> hold(FontLock());
  // Never destroyed: the faces stay with fontconfig's to the end.
  static auto& faces = *new std::map<std::tuple<std::string, int, bool>, Face>;
  static auto& fonts = *new std::map<std::tuple<std::string, int, bool, int>, CairoFont>;
  const auto key = std::make_tuple(font.face, font.weight, font.italic, font.height);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  const auto styleKey = std::make_tuple(font.face, font.weight, font.italic);
  auto face = faces.find(styleKey);
  if (face == faces.end()) face = faces.emplace(styleKey, MatchFace(font.face, font.weight, font.italic)).first;
  const Face& f = face->second;
  const double cell = f.ascent + f.descent;
  const double scale = cell > 0 ? std::max(1, font.height) / cell : 1.0 / kProbeEm;
  CairoFont result;
  result.face = f.face;
  result.em = kProbeEm * scale;
  result.ascent = f.ascent * scale;
  result.family = f.family;
  for (int i = 0; i < 256; ++i) {
    result.glyph[i] = f.glyph[i];
    result.advance[i] = f.advance[i] * scale;
  }
  return fonts.emplace(key, result).first->second;
}

void PaintBackground(cairo_t* cr, Color color) {
  SetColor(cr, color);
  cairo_paint(cr);
}

std::string CairoStatusText(cairo_status_t status) {
  switch (status) {
    case CAIRO_STATUS_NO_MEMORY: return Tr(N_("out of memory"));
    case CAIRO_STATUS_WRITE_ERROR: return Tr(N_("the file could not be written"));
    case CAIRO_STATUS_INVALID_SIZE: return Tr(N_("the page is too large"));
    default: return cairo_status_to_string(status);
  }
}

// ---- Figures ----

FigureCache::~FigureCache() {
  for (auto& [key, drawing] : drawings_) cairo_surface_destroy(drawing);
}

cairo_surface_t* FigureCache::Find(uint64_t key, int w, int h, double unit) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto it = drawings_.find({key, w, h, unit});
  return it != drawings_.end() ? it->second : nullptr;
}

cairo_surface_t* FigureCache::Keep(uint64_t key, int w, int h, double unit,
                                   cairo_surface_t* drawing) {
  std::lock_guard<std::mutex> hold(lock_);
  const auto [it, kept] = drawings_.try_emplace({key, w, h, unit}, drawing);
  if (!kept) cairo_surface_destroy(drawing);
  return it->second;
}

FigureCache& DocumentFigures() {
  // Never destroyed, as the fonts: cairo 1.16's PDF surface keeps a
  // reference to every recording it wrote as a form after its document is
  // destroyed, so recordings made per document would stay, one set for each
  // job of a long list; shared, they are one set for the process, bounded
  // by the figures there are (kinds, colours and sizes).
  static auto& figures = *new FigureCache;
  return figures;
}

// ---- CairoDc ----

CairoDc::CairoDc(cairo_t* cr, int width, int height, GPoint origin, int dpi)
    : width_(width), height_(height), dpi_(dpi) {
  cairo_surface_t* target = cairo_get_target(cr);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(target, &sx, &sy);
  pixelRatio_ = sx;
  Begin(cr, origin);
}

CairoDc::CairoDc(MemoryTag, int width, int height, int dpi, double pixelRatio)
    : width_(width), height_(height), dpi_(dpi), memory_(true), pixelRatio_(pixelRatio) {}

CairoDc::~CairoDc() { End(); }

void CairoDc::Begin(cairo_t* cr, GPoint origin) {
  cr_ = cr;
  cairo_save(cr_);  // what the context had comes back with this context's end
  const cairo_surface_type_t type = cairo_surface_get_type(cairo_get_target(cr_));
  vector_ = type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_SVG;
  double ux = 1, uy = 0;
  cairo_user_to_device_distance(cr_, &ux, &uy);
  unit_ = ux;
  cairo_translate(cr_, origin.x, origin.y);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr_);
  held_ = Held{};
}

void CairoDc::End() {
  if (cr_ == nullptr) return;
  Flush();
  cairo_restore(cr_);
  if (ownContext_) cairo_destroy(cr_);
  cr_ = nullptr;
  ownContext_ = false;
}

cairo_status_t CairoDc::Status() {
  Flush();
  if (memoryStatus_ != CAIRO_STATUS_SUCCESS) return memoryStatus_;
  if (cr_ == nullptr) return CAIRO_STATUS_SUCCESS;
  const cairo_status_t status = cairo_status(cr_);
  return status != CAIRO_STATUS_SUCCESS ? status : cairo_surface_status(cairo_get_target(cr_));
}

cairo_surface_t* CairoDc::Image() const {
  if (bitmap_ != nullptr) return bitmap_;
  if (cr_ != nullptr && cairo_surface_get_type(cairo_get_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE)
    return cairo_get_target(cr_);
  return nullptr;
}

std::unique_ptr<Dc> CairoDc::CreateCompatibleDC() {
  return std::unique_ptr<Dc>(new CairoDc(MemoryTag{}, width_, height_, dpi_, pixelRatio_));
}

// Compatible bitmaps start black, as the screen's do; painters fill them.
std::unique_ptr<BitmapSurface> CairoDc::NewBitmapSurface(int width, int height) {
  const int w = int(std::ceil(std::max(1, width) * pixelRatio_));
  const int h = int(std::ceil(std::max(1, height) * pixelRatio_));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_set_device_scale(surface, pixelRatio_, pixelRatio_);
    cairo_t* cr = cairo_create(surface);
    PaintBackground(cr, Rgb(0, 0, 0));
    cairo_destroy(cr);
  }
  return std::make_unique<CairoBitmap>(surface);
}

void CairoDc::BitmapSelected(GdiObject* bitmap) {
  if (!memory_) return;  // a context over a caller's cairo context draws where that one does
  End();
  bitmap_ = nullptr;
  auto* surface = bitmap != nullptr ? dynamic_cast<CairoBitmap*>(bitmap->bitmap.get()) : nullptr;
  if (surface == nullptr) return;
  if (cairo_surface_status(surface->surface) != CAIRO_STATUS_SUCCESS) {
    memoryStatus_ = cairo_surface_status(surface->surface);
    return;
  }
  bitmap_ = surface->surface;
  Begin(cairo_create(bitmap_), {});
  ownContext_ = true;
}

void CairoDc::UseColor(Color color) {
  if (held_.colorSet && held_.color == color) return;
  SetColor(cr_, color);
  held_.color = color;
  held_.colorSet = true;
}

// Thin lines are crisp with square ends and mitred corners; wide ones get
// round ends and joins, so that strokes meeting at an angle close up. The
// path is stroked under the surface's own units (its width scaled to them),
// which is how it was built: cairo keeps paths in the surface's units.
void CairoDc::Stroke(const DevicePen& pen) {
  if (held_.penSet && held_.pen.width == pen.width && held_.pen.color == pen.color && gathered_)
    return;
  const bool thin = pen.width <= 1;
  cairo_matrix_t matrix;
  cairo_get_matrix(cr_, &matrix);
  cairo_identity_matrix(cr_);
  cairo_set_line_width(cr_, std::max(1, pen.width) * unit_);
  cairo_set_line_cap(cr_, thin ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, thin ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
  UseColor(pen.color);
  held_.pen = pen;
  held_.penSet = true;
  if (vector_) {
    gathered_ = true;
  } else {
    cairo_stroke(cr_);
  }
  cairo_set_matrix(cr_, &matrix);
}

void CairoDc::Flush() {
  if (!gathered_ || cr_ == nullptr) return;
  gathered_ = false;
  cairo_matrix_t matrix;
  cairo_get_matrix(cr_, &matrix);
  cairo_identity_matrix(cr_);
  cairo_stroke(cr_);
  cairo_set_matrix(cr_, &matrix);
}

void CairoDc::FillAndStroke(const DevicePen& pen, const DeviceBrush& brush) {
  UseColor(brush.color);
  cairo_fill_preserve(cr_);
  Stroke(pen);
  Flush();
}

// A stroke of another pen than the gathered ones draws them first.
void CairoDc::DeviceLine(int x1, int y1, int x2, int y2, const DevicePen& pen) {
  if (cr_ == nullptr) return;
  if (gathered_ && (held_.pen.width != pen.width || held_.pen.color != pen.color)) Flush();
  const double a = StrokeOffset(pen.width);
  // A wide pen's round ends and joins cover the same where a stroke goes on
  // from the last as where it starts anew: a gathered path joins them.
  double cx = 0, cy = 0;
  if (gathered_ && pen.width > 1) cairo_get_current_point(cr_, &cx, &cy);
  if (!gathered_ || pen.width <= 1 || std::abs(cx - (x1 + a)) > 1e-6 || std::abs(cy - (y1 + a)) > 1e-6)
    cairo_move_to(cr_, x1 + a, y1 + a);
  cairo_line_to(cr_, x2 + a, y2 + a);
  Stroke(pen);
}

void CairoDc::DeviceArc(const DeviceRect& r, double startDeg, double sweepDeg, int, int, int, int,
                        const DevicePen& pen) {
  if (cr_ == nullptr) return;
  if (gathered_ && (held_.pen.width != pen.width || held_.pen.color != pen.color)) Flush();
  cairo_new_sub_path(cr_);
  EllipseArc(cr_, OutlineBox(r, pen.width), startDeg, sweepDeg);
  Stroke(pen);
}

void CairoDc::DeviceEllipse(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) {
  if (cr_ == nullptr) return;
  Flush();
  // The whole turn ends where it began, and the fill closes it: no close,
  // which a page would write as a close and a move more.
  cairo_new_sub_path(cr_);
  EllipseArc(cr_, OutlineBox(r, pen.width), 0, 360);
  FillAndStroke(pen, brush);
}

// A thin outline is the rectangle's edge pixels: the pen, one unit wide with
// mitred corners, centred on them covers them whole, over the inside
// filled with the brush (one path, filled and stroked).
void CairoDc::DeviceRectangle(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) {
  if (cr_ == nullptr) return;
  Flush();
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (pen.width <= 1) {
    if (w <= 0 || h <= 0) return;
    if (w <= 2 || h <= 2 || brush.color == pen.color) {
      // No inside to tell from the outline: the area the pen covers.
      cairo_rectangle(cr_, r.left, r.top, w, h);
      UseColor(pen.color);
      cairo_fill(cr_);
      return;
    }
  }
  const Box box = OutlineBox(r, pen.width);
  cairo_rectangle(cr_, box.x, box.y, box.w, box.h);
  FillAndStroke(pen, brush);
}

// The corner sizes are the width and height of the ellipse that rounds each
// corner.
void CairoDc::DeviceRoundRect(const DeviceRect& r, int cornerWidth, int cornerHeight,
                              const DevicePen& pen, const DeviceBrush& brush) {
  if (cr_ == nullptr) return;
  Flush();
  const Box box = OutlineBox(r, pen.width);
  const double rx = std::min(cornerWidth / 2.0, box.w / 2), ry = std::min(cornerHeight / 2.0, box.h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr_, box.x, box.y, box.w, box.h);
  } else {
    const double l = box.x, t = box.y, rr = box.x + box.w, b = box.y + box.h;
    cairo_new_sub_path(cr_);
    EllipseArc(cr_, {rr - 2 * rx, t, 2 * rx, 2 * ry}, 0, 90);
    EllipseArc(cr_, {l, t, 2 * rx, 2 * ry}, 90, 90);
    EllipseArc(cr_, {l, b - 2 * ry, 2 * rx, 2 * ry}, 180, 90);
    EllipseArc(cr_, {rr - 2 * rx, b - 2 * ry, 2 * rx, 2 * ry}, 270, 90);
    cairo_line_to(cr_, rr, t + ry);  // back to the start, unclosed (as the ellipse)
  }
  FillAndStroke(pen, brush);
}

void CairoDc::DevicePixel(int x, int y, Color color) {
  if (cr_ == nullptr) return;
  Flush();
  cairo_rectangle(cr_, x, y, 1, 1);
  UseColor(color);
  cairo_fill(cr_);
}

namespace {

double TextWidth(const CairoFont& f, std::string_view text) {
  double width = 0;
  for (unsigned char byte : text) width += f.advance[byte];
  return width;
}

}  // namespace

// The text's cell (ascent + descent = font.height) has its top-left corner
// at (x, y); the baseline lies the font's ascent below. Each glyph follows
// the last by its advance: no kerning.
void CairoDc::DeviceText(int x, int y, std::string_view text, const DeviceFont& font, Color color,
                         bool opaque) {
  if (cr_ == nullptr || text.empty()) return;
  Flush();
  const CairoFont& f = CairoFontFor(font);
  if (opaque) {
    cairo_rectangle(cr_, x, y, std::lround(TextWidth(f, text)), font.height);
    UseColor(0xFFFFFF);
    cairo_fill(cr_);
  }
  cairo_glyph_t stack[128];
  std::vector<cairo_glyph_t> heap;
  cairo_glyph_t* glyphs = stack;
  if (text.size() > std::size(stack)) {
    heap.resize(text.size());
    glyphs = heap.data();
  }
  double pen = x;
  const double baseline = y + f.ascent;
  int count = 0;
  for (unsigned char byte : text) {
    glyphs[count++] = cairo_glyph_t{f.glyph[byte], pen, baseline};
    pen += f.advance[byte];
  }
  if (held_.font != &f) {
    cairo_set_font_face(cr_, f.face);
    cairo_set_font_size(cr_, f.em);
    cairo_set_font_options(cr_, FontOptions());
    held_.font = &f;
  }
  UseColor(color);
  cairo_show_glyphs(cr_, glyphs, count);
}

GSize CairoDc::DeviceTextExtent(std::string_view text, const DeviceFont& font) {
  return {int(std::lround(TextWidth(CairoFontFor(font), text))), font.height};
}

// What paint draws at the device box corner (x, y), recorded unbounded with
// that corner as the recording's origin, in the units of this context's
// surface (the linear part of matrix, cr_'s user to surface transform).
cairo_surface_t* CairoDc::Record(int x, int y,
                                 const cairo_matrix_t& matrix,
                                 const std::function<void(Dc&)>& paint) {
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* own = cairo_create(recording);
  cairo_matrix_t linear = matrix;
  linear.x0 = linear.y0 = 0;
  cairo_set_matrix(own, &linear);
  cairo_translate(own, -x, -y);
  cairo_set_fill_rule(own, CAIRO_FILL_RULE_WINDING);
  cairo_set_tolerance(own, cairo_get_tolerance(cr_));
  cairo_t* outer = std::exchange(cr_, own);
  const Held held = std::exchange(held_, Held{});
  paint(*this);
  Flush();
  cr_ = outer;
  held_ = held;
  if (cairo_status(own) != CAIRO_STATUS_SUCCESS && memoryStatus_ == CAIRO_STATUS_SUCCESS)
    memoryStatus_ = cairo_status(own);
  cairo_destroy(own);
  return recording;
}

// A figure is recorded at its first drawing, and every placing paints that
// recording with the box's corner on the surface.
void CairoDc::Figure(uint64_t key, int x, int y, int w, int h,
                     const std::function<void(Dc&)>& paint) {
  if (figures_ == nullptr || !vector_ || cr_ == nullptr || w <= 0 || h <= 0) {
    paint(*this);
    return;
  }
  Flush();
  cairo_matrix_t matrix;
  cairo_get_matrix(cr_, &matrix);
  cairo_surface_t* drawing = figures_->Find(key, w, h, unit_);
  if (drawing == nullptr) {
    drawing = figures_->Keep(key, w, h, unit_, Record(x, y, matrix, paint));
  }
  double dx = x, dy = y;
  cairo_user_to_device(cr_, &dx, &dy);
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_set_source_surface(cr_, drawing, dx, dy);
  cairo_paint(cr_);
  cairo_restore(cr_);
  held_.colorSet = false;
}

// A plain copy of the source's pixels, one for one where both have the same
// pixel ratio; sources that are not images (a PDF page, say) have none to
// give.
void CairoDc::DeviceBlit(int x, int y, int w, int h, Dc& source, int sx, int sy) {
  if (cr_ == nullptr) return;
  Flush();
  auto* cairoSource = dynamic_cast<CairoDc*>(&source);
  cairo_surface_t* image = cairoSource != nullptr ? cairoSource->Image() : nullptr;
  if (image == nullptr) return;
  cairo_surface_flush(image);
  // Where the source's device point (0, 0) lies on its image, in units (the
  // image's device scale is cairo's to apply).
  double ox = 0, oy = 0;
  if (cairoSource->cr_ != nullptr && cairoSource->bitmap_ == nullptr)
    cairo_user_to_device(cairoSource->cr_, &ox, &oy);
  cairo_save(cr_);
  cairo_rectangle(cr_, x, y, w, h);
  cairo_clip(cr_);
  cairo_set_source_surface(cr_, image, x - sx - ox, y - sy - oy);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_paint(cr_);
  cairo_restore(cr_);
  held_.colorSet = false;
}
