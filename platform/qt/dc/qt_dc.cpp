// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/dc/qt_dc.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#include "engine/charset.h"
#include "platform/dc/leak_checker.h"

namespace {

QColor ToQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// A line of odd width is centred on pixel centres (half-unit offset) and one
// of even width on pixel edges, so that straight strokes cover whole pixels.
double StrokeOffset(int width) { return (width % 2) != 0 ? 0.5 : 0.0; }

// The outline of a shape in (l, t)-(r, b): the pen is centred on the edge
// pixels l and r - 1 (t and b - 1), as far as its width allows.
QRectF OutlineRect(const DeviceRect& r, int penWidth) {
  const double a = StrokeOffset(penWidth);
  return QRectF(r.left + a, r.top + a, std::max(0.0, r.right - r.left - 2 * a),
                std::max(0.0, r.bottom - r.top - 2 * a));
}

// The path with every point moved to the nearest whole painter unit: on a
// PDF page a whole number is written in a few digits, a fraction in nine.
QPainterPath OnWholeUnits(QPainterPath path) {
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    path.setElementPositionAt(i, std::round(e.x), std::round(e.y));
  }
  return path;
}

// Degrees to radians.
constexpr double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// How far, in device units, a curve drawn on a PDF page may stray from the
// ellipse it follows: well below what a page at its resolution shows.
constexpr double kCurveTolerance = 0.125;

// The fewest cubic curves that follow sweepDeg degrees of an ellipse whose
// larger radius is radius to within tolerance (same units), and never more
// than one a quarter turn (as Qt's own arcs): a large ellipse strays from its
// curves as far as it always has. A curve over a circle's arc of angle d
// strays at most 2/27 sin^6(d/4) / cos^2(d/4) of the radius from it; an
// ellipse is a circle's affine image, its error at most that times its
// larger radius.
int CurvesForArc(double radius, double sweepDeg, double tolerance) {
  const double sweep = Radians(std::abs(sweepDeg));
  const int quarters = std::max(1, int(std::ceil(std::abs(sweepDeg) / 90 - 1e-9)));
  int n = 1;
  for (; n < quarters; ++n) {
    const double s = std::sin(sweep / n / 4), c = std::cos(sweep / n / 4);
    if (sweep / n < std::numbers::pi && radius * 2.0 / 27 * std::pow(s, 6) / (c * c) <= tolerance) break;
  }
  return n;
}

// The point of the ellipse inscribed in rect at the parametric angle t
// (radians, counter-clockwise as seen with y down, as QPainterPath's arcs).
QPointF EllipsePoint(const QRectF& rect, double t) {
  return {rect.center().x() + rect.width() / 2 * std::cos(t),
          rect.center().y() - rect.height() / 2 * std::sin(t)};
}

// Appends to path, whose current point is the arc's start, the arc of the
// ellipse inscribed in rect from startDeg through sweepDeg (degrees, signed
// as the angle) in as few curves as keep within tolerance of it.
void AppendArc(QPainterPath& path, const QRectF& rect, double startDeg, double sweepDeg,
               double tolerance) {
  const double rx = rect.width() / 2, ry = rect.height() / 2;
  const int n = CurvesForArc(std::max(rx, ry), sweepDeg, tolerance);
  const double step = Radians(sweepDeg) / n;
  const double k = 4.0 / 3 * std::tan(step / 4);  // control arm per unit of tangent
  auto tangent = [&](double t) { return QPointF(-rx * std::sin(t), -ry * std::cos(t)); };
  double t0 = Radians(startDeg);
  for (int i = 0; i < n; ++i) {
    const double t1 = t0 + step;
    path.cubicTo(EllipsePoint(rect, t0) + k * tangent(t0), EllipsePoint(rect, t1) - k * tangent(t1),
                 EllipsePoint(rect, t1));
    t0 = t1;
  }
}

// The whole ellipse inscribed in rect as one closed curve, filled by the
// winding rule (a page writes "B", one letter less than "B*").
QPainterPath EllipsePath(const QRectF& rect, double tolerance) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  path.moveTo(EllipsePoint(rect, 0));
  AppendArc(path, rect, 0, 360, tolerance);
  path.setElementPositionAt(path.elementCount() - 1, path.elementAt(0).x, path.elementAt(0).y);
  path.closeSubpath();
  return path;
}

// Bitmaps of memory contexts.
class QtSurface : public BitmapSurface {
 public:
  QImage image;
};

// Arial's metrics, in its 2048 units per em: winAscent, winDescent and the
// advances of characters that have the same width in every Arial style.
constexpr double kArialAscent = 1854, kArialDescent = 434;
constexpr struct { char32_t ch; double advance; } kArialAdvances[] = {
    {U' ', 569}, {U'a', 1139}, {U'0', 1139}, {U'W', 1933}, {U'M', 1706}};

bool IsArial(const std::string& face) {
  return QString::fromStdString(face).compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0;
}

void WarnOnceAboutMetrics(const QFont& font) {
  static std::atomic<bool> warned{false};
  if (warned.exchange(true)) return;
  const QString family = QFontInfo(font).family();
  std::fprintf(stderr,
               "zentrik: warning: the font \"Arial\" was matched with \"%s\", whose metrics are "
               "not Arial's; text will be laid out with it (install fonts-liberation)\n",
               family.toUtf8().constData());
}

// A font of the face, weight and style asked for, its size not yet set.
QFont BaseFont(const DeviceFont& font) {
  QFont f(QString::fromStdString(font.face));
  f.setWeight(QFont::Weight(std::clamp(font.weight, 1, 1000)));
  f.setItalic(font.italic);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

// The em size a face's proportions are read at: one size for every font of
// the face, whatever size the font itself has.
constexpr int kProbeEm = 1000;

// Cell height (ascent + descent) per pixel of em size of font's face, read
// at kProbeEm pixels from the font already open (a copy at another size
// opens no other font: Qt finds and sets up a font once per size).
double CellPerEm(const QFont& font) {
  QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return 1.0;
  raw.setPixelSize(kProbeEm);
  const double cell = raw.ascent() + raw.descent();
  return cell > 0 ? cell / kProbeEm : 1.0;
}

// The em size in whole pixels that gives a cell of height pixels.
int EmPixels(int height, double cellPerEm) {
  return std::max(1, int(std::lround(height / cellPerEm)));
}

// The first guess of a face's cell per em, before any of its fonts is open:
// Arial's (winAscent + winDescent over 2048 units). Only a guess: the face's
// own figure is read from the font made at the guessed size, and a font of
// the right size is made when the two sizes differ.
constexpr double kGuessCellPerEm = (kArialAscent + kArialDescent) / 2048;

}  // namespace

QString Cp1252ToQString(std::string_view text) {
  QString s;
  s.reserve(qsizetype(text.size()));
  for (unsigned char byte : text) s.append(QChar(char16_t(Cp1252ToCodePoint(byte))));
  return s;
}

bool HasArialMetrics(const QFont& font) {
  QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return false;
  raw.setPixelSize(2048);
  auto near = [](double a, double b) { return std::abs(a - b) <= 2.0; };
  if (!near(raw.ascent(), kArialAscent) || !near(raw.descent(), kArialDescent)) return false;
  for (const auto& [ch, advance] : kArialAdvances) {
    const QString s = QString::fromUcs4(&ch, 1);
    const QList<quint32> glyphs = raw.glyphIndexesForString(s);
    if (glyphs.size() != 1 || glyphs[0] == 0) return false;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    if (advances.size() != 1 || !near(advances[0].x(), advance)) return false;
  }
  return true;
}

QtFont QtFontFor(const DeviceFont& font) {
  // Fonts are asked for again and again with the same few sizes.
  using Key = std::tuple<std::string, int, bool, int>;
  // Never destroyed: fonts must not outlive the font database at exit.
  static auto& cache = *new std::map<Key, QtFont>;
  static auto& cellPerEm = *new std::map<std::tuple<std::string, int, bool>, double>;
  const Key key{font.face, font.weight, font.italic, font.height};
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  QtFont result;
  result.font = BaseFont(font);
  const int height = std::max(1, font.height);
  const auto styleKey = std::make_tuple(font.face, font.weight, font.italic);
  auto ratio = cellPerEm.find(styleKey);
  if (ratio != cellPerEm.end()) {
    result.font.setPixelSize(EmPixels(height, ratio->second));
  } else {
    // A face's first font: made at the size a guess gives, then measured.
    result.font.setPixelSize(EmPixels(height, cellPerEm.empty() ? kGuessCellPerEm
                                                                 : cellPerEm.begin()->second));
    ratio = cellPerEm.emplace(styleKey, CellPerEm(result.font)).first;
    if (IsArial(font.face) && !HasArialMetrics(result.font)) WarnOnceAboutMetrics(result.font);
    result.font.setPixelSize(EmPixels(height, ratio->second));
  }
  const QFontMetricsF metrics(result.font);
  const double cell = metrics.ascent() + metrics.descent();
  result.scale = cell > 0 ? height / cell : 1.0;
  result.ascent = metrics.ascent() * result.scale;
  if (cache.size() > 512) cache.clear();
  cache.emplace(key, result);
  return result;
}

// ---- QtDc ----

QtDc::QtDc(QPainter& painter, int width, int height, GPoint origin, int grain)
    : painter_(&painter), width_(width), height_(height), origin_(origin), grain_(std::max(1, grain)) {
  if (painter_->device() != nullptr) pixelRatio_ = painter_->device()->devicePixelRatioF();
  painter_->save();  // what the painter had comes back with this context's end
  base_ = painter_->worldTransform();
  PlaceShapes();
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

QtDc::QtDc(MemoryTag, int width, int height, int dpiX, int dpiY, qreal pixelRatio)
    : metricsImage_(1, 1, QImage::Format_RGB32),
      width_(width),
      height_(height),
      memory_(true),
      pixelRatio_(pixelRatio) {
  metricsImage_.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
  metricsImage_.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
}

QtDc::~QtDc() {
  DrawStrokes();
  if (ownPainter_) ownPainter_->end();
  else if (!memory_ && painter_ != nullptr && painter_->isActive()) painter_->restore();
}

std::unique_ptr<Dc> QtDc::CreateCompatibleDC() {
  const QPaintDevice& device = MetricsDevice();
  return std::unique_ptr<Dc>(new QtDc(MemoryTag{}, width_, height_, device.logicalDpiX() / grain_,
                                      device.logicalDpiY() / grain_, pixelRatio_));
}

int QtDc::DotsPerInch() const { return MetricsDevice().logicalDpiY() / grain_; }

const QPaintDevice& QtDc::MetricsDevice() const {
  if (painter_ != nullptr && painter_->device() != nullptr) return *painter_->device();
  return metricsImage_;
}

const QImage* QtDc::Image() const {
  if (bitmapImage_ != nullptr) return bitmapImage_;
  if (painter_ != nullptr && painter_->device() != nullptr &&
      painter_->device()->devType() == QInternal::Image) {
    return static_cast<const QImage*>(painter_->device());
  }
  return nullptr;
}

// Compatible bitmaps start black, as the screen's do; painters fill them.
std::unique_ptr<BitmapSurface> QtDc::NewBitmapSurface(int width, int height) {
  auto surface = std::make_unique<QtSurface>();
  surface->image = QImage(int(std::ceil(std::max(1, width) * pixelRatio_)),
                          int(std::ceil(std::max(1, height) * pixelRatio_)), QImage::Format_RGB32);
  surface->image.setDevicePixelRatio(pixelRatio_);
  surface->image.fill(Qt::black);
  const QPaintDevice& device = MetricsDevice();
  surface->image.setDotsPerMeterX(int(std::lround(device.logicalDpiX() / grain_ / 0.0254)));
  surface->image.setDotsPerMeterY(int(std::lround(device.logicalDpiY() / grain_ / 0.0254)));
  return surface;
}

void QtDc::BitmapSelected(GdiObject* bitmap) {
  if (!memory_) return;  // a context over a caller's painter draws where that painter does
  if (ownPainter_) ownPainter_->end();
  ownPainter_.reset();
  painter_ = nullptr;
  bitmapImage_ = nullptr;
  auto* surface = bitmap != nullptr ? dynamic_cast<QtSurface*>(bitmap->bitmap.get()) : nullptr;
  if (surface == nullptr) return;
  bitmapImage_ = &surface->image;
  ownPainter_ = std::make_unique<QPainter>(bitmapImage_);
  painter_ = ownPainter_.get();
  pen_.reset();
  brush_.reset();
  transform_.reset();
  base_ = QTransform();
  PlaceShapes();
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

void QtDc::PlaceShapes() {
  const QPaintEngine* engine = painter_->paintEngine();
  const bool vector = engine != nullptr && engine->type() == QPaintEngine::Pdf;
  vector_ = vector;
  offset_ = vector ? origin_ : GPoint{};
  if (!vector) grain_ = 1;
  shapeTransform_ = base_;
  if (!vector) shapeTransform_.translate(origin_.x, origin_.y);
}

QPainterPath QtDc::Placed(const QPainterPath& path) const {
  return grain_ > 1 ? OnWholeUnits(path) : path;
}

// Ellipses and rounded rectangles are drawn as the painter draws them on
// pixels (its own rasterisation), and on a PDF page as paths on its grid.

void QtDc::UsePen(const DevicePen& pen) {
  // Thin lines are crisp with square ends and corners; wide ones get round
  // ends and joins, so that strokes meeting at an angle close up.
  const bool thin = pen.width <= 1;
  QPen p(ToQColor(pen.color), pen.width * grain_, Qt::SolidLine, thin ? Qt::SquareCap : Qt::RoundCap,
         thin ? Qt::MiterJoin : Qt::RoundJoin);
  if (pen_ && *pen_ == p) return;
  painter_->setPen(p);
  pen_ = p;
}

void QtDc::UseNoPen() {
  if (pen_ && pen_->style() == Qt::NoPen) return;
  painter_->setPen(Qt::NoPen);
  pen_ = QPen(Qt::NoPen);
}

void QtDc::UseBrush(Color color) {
  const QColor c = ToQColor(color);
  if (brush_ && brush_->style() == Qt::SolidPattern && brush_->color() == c) return;
  brush_ = QBrush(c);
  painter_->setBrush(*brush_);
}

void QtDc::UseNoBrush() {
  if (brush_ && brush_->style() == Qt::NoBrush) return;
  brush_ = QBrush(Qt::NoBrush);
  painter_->setBrush(*brush_);
}

// Shapes are drawn under the painter's own transform, the origin added to
// their coordinates, so that one transform serves every shape of a page;
// text is drawn under a transform of its own.
void QtDc::UseTransform(const QTransform& transform) {
  if (transform_ && *transform_ == transform) return;
  painter_->setWorldTransform(transform);
  transform_ = transform;
}

void QtDc::Fill(const QRectF* rects, int count, Color color) {
  UseShapeTransform();
  UseNoPen();
  UseBrush(color);
  QRectF placed[4];
  for (int i = 0; i < count && i < 4; ++i) placed[i] = On(rects[i]);
  painter_->drawRects(placed, std::min(count, 4));
}

void QtDc::DeviceLine(int x1, int y1, int x2, int y2, const DevicePen& pen) {
  if (painter_ == nullptr) return;
  const double a = StrokeOffset(pen.width);
  if (vector_) {
    QPainterPath line(At(x1 + a, y1 + a));
    line.lineTo(At(x2 + a, y2 + a));
    GatherStroke(Placed(line), pen);
    return;
  }
  UseShapeTransform();
  UsePen(pen);
  painter_->drawLine(At(x1 + a, y1 + a), At(x2 + a, y2 + a));
}

void QtDc::DeviceArc(const DeviceRect& r, double startDeg, double sweepDeg, int, int, int, int,
                     const DevicePen& pen) {
  if (painter_ == nullptr) return;
  const QRectF rect = On(OutlineRect(r, pen.width));
  QPainterPath path;
  if (vector_) {
    path.moveTo(EllipsePoint(rect, Radians(startDeg)));
    AppendArc(path, rect, startDeg, sweepDeg, kCurveTolerance * grain_);
    GatherStroke(Placed(path), pen);
    return;
  }
  UseShapeTransform();
  UsePen(pen);
  UseNoBrush();
  path.arcMoveTo(rect, startDeg);
  path.arcTo(rect, startDeg, sweepDeg);
  painter_->drawPath(Placed(path));
}

// Wide pens have round ends and joins, so a stroke that goes on from where
// the last one ended covers the same pixels joined to it as beside it; thin
// pens' square ends would differ from a join at a slant, so their strokes
// stay apart.
void QtDc::GatherStroke(const QPainterPath& piece, const DevicePen& pen) {
  if (!strokes_.isEmpty() && (strokesPen_.width != pen.width || strokesPen_.color != pen.color)) {
    DrawStrokes();
  }
  strokesPen_ = pen;
  const bool goesOn = pen.width > 1 && !strokes_.isEmpty() &&
                      strokes_.currentPosition() == QPointF(piece.elementAt(0));
  if (!goesOn) strokes_.moveTo(piece.elementAt(0));
  for (int i = 1; i < piece.elementCount(); ++i) {
    const QPainterPath::Element e = piece.elementAt(i);
    if (e.isLineTo()) {
      strokes_.lineTo(e);
    } else {
      strokes_.cubicTo(e, piece.elementAt(i + 1), piece.elementAt(i + 2));
      strokesCurved_ = true;
      i += 2;
    }
  }
}

// Lines alone are drawn as polylines, which leave the brush as it is (a
// page writes a brush again after any change); curves need no brush.
void QtDc::DrawStrokes() {
  if (strokes_.isEmpty() || painter_ == nullptr) return;
  UseShapeTransform();
  UsePen(strokesPen_);
  if (strokesCurved_ || (brush_ && brush_->style() == Qt::NoBrush)) {
    UseNoBrush();
    painter_->drawPath(strokes_);
  } else {
    std::vector<QPointF> run;
    for (int i = 0; i <= strokes_.elementCount(); ++i) {
      if (i == strokes_.elementCount() || strokes_.elementAt(i).isMoveTo()) {
        if (run.size() > 1) painter_->drawPolyline(run.data(), int(run.size()));
        run.clear();
      }
      if (i < strokes_.elementCount()) run.push_back(strokes_.elementAt(i));
    }
  }
  strokes_.clear();
  strokesCurved_ = false;
}

// A closed shape's state: the strokes gathered so far drawn first (they were
// drawn before it), then the shape's transform, pen and brush.
void QtDc::UseShapeState(const DevicePen& pen, const DeviceBrush& brush) {
  DrawStrokes();
  UseShapeTransform();
  UsePen(pen);
  UseBrush(brush.color);
}

void QtDc::DeviceEllipse(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) {
  if (painter_ == nullptr) return;
  UseShapeState(pen, brush);
  const QRectF rect = On(OutlineRect(r, pen.width));
  if (!vector_) {
    painter_->drawEllipse(rect);
    return;
  }
  painter_->drawPath(Placed(EllipsePath(rect, kCurveTolerance * grain_)));
}

// A thin outline on pixels is four one-unit bands on the edge pixels,
// filled rather than stroked, which stays exact at the corners (antialiased
// strokes leave them grey): one fill for the bands, one for the inside. On a
// PDF page it is one path, filled and stroked: the pen, one unit wide with
// mitred corners, centred on the edge pixels covers the same bands, and the
// page writes no change of brush and no bands.
void QtDc::DeviceRectangle(const DeviceRect& r, const DevicePen& pen, const DeviceBrush& brush) {
  if (painter_ == nullptr) return;
  DrawStrokes();
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (pen.width <= 1) {
    if (w <= 0 || h <= 0) return;
    if (vector_ && w >= 2 && h >= 2) {
      UseShapeState(pen, brush);
      painter_->drawRect(On(OutlineRect(r, pen.width)));
      return;
    }
    const bool hasInside = w > 2 && h > 2;
    const QRectF whole(r.left, r.top, w, h);
    if (!hasInside || brush.color == pen.color) {
      Fill(&whole, 1, pen.color);
      return;
    }
    const QRectF inside(r.left + 1, r.top + 1, w - 2, h - 2);
    Fill(&inside, 1, brush.color);
    const QRectF bands[] = {{double(r.left), double(r.top), double(w), 1},
                            {double(r.left), double(r.bottom - 1), double(w), 1},
                            {double(r.left), double(r.top + 1), 1, double(h - 2)},
                            {double(r.right - 1), double(r.top + 1), 1, double(h - 2)}};
    Fill(bands, 4, pen.color);
    return;
  }
  UseShapeState(pen, brush);
  painter_->drawRect(On(OutlineRect(r, pen.width)));
}

// The corner sizes are the width and height of the ellipse that rounds each
// corner.
void QtDc::DeviceRoundRect(const DeviceRect& r, int cornerWidth, int cornerHeight,
                           const DevicePen& pen, const DeviceBrush& brush) {
  if (painter_ == nullptr) return;
  UseShapeState(pen, brush);
  const QRectF rect = On(OutlineRect(r, pen.width));
  const double rx = cornerWidth * grain_ / 2.0, ry = cornerHeight * grain_ / 2.0;
  if (grain_ == 1) {
    painter_->drawRoundedRect(rect, rx, ry, Qt::AbsoluteSize);
    return;
  }
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);  // one closed outline: "B", not "B*"
  path.addRoundedRect(rect, rx, ry, Qt::AbsoluteSize);
  painter_->drawPath(Placed(path));
}

void QtDc::DevicePixel(int x, int y, Color color) {
  if (painter_ == nullptr) return;
  DrawStrokes();
  const QRectF dot(x, y, 1, 1);
  Fill(&dot, 1, color);
}

// Each text is measured once in each font: a page measures the same words
// again and again while it fits them, and again to place them.
double QtDc::TextWidth(const DeviceFont& font, std::string_view text) {
  using Key = std::tuple<std::string, int, bool, int, std::string>;
  static auto& widths = *new std::map<Key, double>;  // kept to the end, as the fonts are
  Key key{font.face, font.weight, font.italic, font.height, std::string(text)};
  if (auto it = widths.find(key); it != widths.end()) return it->second;
  const QtFont f = QtFontFor(font);
  const double width = QFontMetricsF(f.font).horizontalAdvance(Cp1252ToQString(text)) * f.scale;
  if (widths.size() > 4096) widths.clear();
  widths.emplace(std::move(key), width);
  return width;
}

// The text's cell (ascent + descent = font.height) has its top-left corner
// at (x, y); the baseline lies the font's ascent below.
void QtDc::DeviceText(int x, int y, std::string_view text, const DeviceFont& font, Color color,
                      bool opaque) {
  if (painter_ == nullptr) return;
  DrawStrokes();
  const QtFont f = QtFontFor(font);
  const QString s = Cp1252ToQString(text);
  if (opaque) {
    const int width = int(std::lround(TextWidth(font, text)));
    const QRectF cell(x, y, width, font.height);
    Fill(&cell, 1, 0xFFFFFF);
  }
  // The cell's corner moved to the baseline, then the font's scale.
  QTransform transform = base_;
  transform.scale(grain_, grain_);
  transform.translate(origin_.x, origin_.y);
  transform.translate(x, y + f.ascent);
  transform.scale(f.scale, f.scale);
  UseTransform(transform);
  painter_->setFont(f.font);
  UsePen(DevicePen{1, color});
  painter_->drawText(QPointF(0, 0), s);
}

GSize QtDc::DeviceTextExtent(std::string_view text, const DeviceFont& font) {
  return {int(std::lround(TextWidth(font, text))), font.height};
}

// A plain copy of the source's pixels; sources that are not images (a PDF
// page, say) have none to give.
void QtDc::DeviceBlit(int x, int y, int w, int h, Dc& source, int sx, int sy) {
  if (painter_ == nullptr) return;
  DrawStrokes();
  auto* qtSource = dynamic_cast<QtDc*>(&source);
  const QImage* image = qtSource != nullptr ? qtSource->Image() : nullptr;
  if (image == nullptr) return;
  UseShapeTransform();
  painter_->save();
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Source units to the image's pixels: its origin moves it, its pixel
  // ratio scales it.
  const qreal ratio = image->devicePixelRatioF();
  painter_->drawImage(On(QRectF(x, y, w, h)), *image,
                      QRectF((sx + qtSource->origin_.x) * ratio, (sy + qtSource->origin_.y) * ratio,
                             w * ratio, h * ratio));
  painter_->restore();
}
