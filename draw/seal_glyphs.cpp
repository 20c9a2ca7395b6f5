// SPDX-License-Identifier: GPL-3.0-or-later
// The twenty seal glyphs: a coloured rounded square with a picture in thick
// black strokes, each glyph a fixed list of primitives in a 10000 x 10000 box
// (x right, y down). Coordinates outside the box occur: many arcs belong to
// larger ellipses.
#include <cstdint>
#include <span>

#include "draw/glyphs.h"

namespace {

enum class Op : uint8_t {
  Line,       // v: x1, y1, x2, y2
  Polyline,   // count points in v: x1, y1, x2, y2, ...
  Ellipse,    // v: l, t, r, b
  Rectangle,  // v: l, t, r, b
  RoundRect,  // v: l, t, r, b, corner width, corner height
  Arc,        // v: l, t, r, b, xs, ys, xe, ye
  Dot,        // v: x, y
  BlackFill,  // select the black brush: filled shapes after it are black
  ThinPen,    // create and select the thin pen
  Curl,       // the curl group
  Cup,        // the cup group
  Profile,    // v: x, y, extended
};

struct Shape {
  Op op;
  int count = 0;  // Polyline: number of points
  int16_t v[24] = {};
};

constexpr Shape L(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return {Op::Line, 0, {x1, y1, x2, y2}};
}
constexpr Shape E(int16_t l, int16_t t, int16_t r, int16_t b) {
  return {Op::Ellipse, 0, {l, t, r, b}};
}
constexpr Shape R(int16_t l, int16_t t, int16_t r, int16_t b) {
  return {Op::Rectangle, 0, {l, t, r, b}};
}
constexpr Shape RR(int16_t l, int16_t t, int16_t r, int16_t b, int16_t w, int16_t h) {
  return {Op::RoundRect, 0, {l, t, r, b, w, h}};
}
constexpr Shape A(int16_t l, int16_t t, int16_t r, int16_t b, int16_t xs, int16_t ys, int16_t xe,
                  int16_t ye) {
  return {Op::Arc, 0, {l, t, r, b, xs, ys, xe, ye}};
}
constexpr Shape Dot(int16_t x, int16_t y) { return {Op::Dot, 0, {x, y}}; }
constexpr Shape Profile(int16_t x, int16_t y, int16_t extended) {
  return {Op::Profile, 0, {x, y, extended}};
}
constexpr Shape BlackFill{Op::BlackFill};
constexpr Shape ThinPen{Op::ThinPen};
constexpr Shape Curl{Op::Curl};
constexpr Shape Cup{Op::Cup};
// P(x1,y1 x2,y2 ...): move to the first point, lines through the others.
template <typename... Coords>
constexpr Shape P(Coords... xy) {
  static_assert(sizeof...(xy) % 2 == 0 && sizeof...(xy) <= 24);
  return {Op::Polyline, int(sizeof...(xy) / 2), {int16_t(xy)...}};
}

// Two curled arcs on each side and three black ellipses at the bottom
// (seals 2 and 10).
constexpr Shape CurlGroup[] = {
    A(-2500, 2000, 2500, 6000, 2500, 4000, 100, 2000),
    A(7500, 2000, 12500, 6000, 9900, 2000, 7500, 4000),
    A(-2500, 3000, 2500, 5000, 2500, 4000, 100, 3000),
    A(7500, 3000, 12500, 5000, 9900, 3000, 7500, 4000),
    BlackFill,
    E(3750, 7500, 6250, 10000),
    E(6000, 8750, 9000, 10000),
    E(1000, 8750, 4000, 10000),
};

// A cup standing on two quarter-circle feet (seals 8 and 15); the second
// foot's rectangle is given mirrored.
constexpr Shape CupGroup[] = {
    A(0, 8000, 2000, 10000, 1000, 9900, 2000, 9000),
    A(10000, 8000, 8000, 10000, 8000, 9000, 9000, 9900),
    L(2000, 9000, 2000, 4000),
    L(8000, 9000, 8000, 4000),
    A(2000, 2500, 8000, 5500, 8000, 4000, 2000, 4000),
};

// 0 Dragon
constexpr Shape Seal0[] = {
    L(3000, 9800, 3000, 7000), L(4000, 9800, 4000, 6000), L(5000, 9800, 5000, 5000),
    L(6000, 9800, 6000, 6000), L(7000, 9800, 7000, 7000), E(1000, 0, 9000, 2500),
    BlackFill,                 E(2000, 1250, 8000, 2500),
};
// 1 Viento
constexpr Shape Seal1[] = {
    A(-1000, 1000, 4000, 4000, 1500, 4000, 3500, 3000),
    A(6000, 1000, 11000, 4000, 6500, 3000, 8500, 4000),
    A(2500, 0, 7500, 5000, 2700, 4000, 7300, 4000),
    A(4000, 1000, 12000, 9000, 4000, 4800, 5000, 7500),
    A(-2000, 1000, 6000, 9000, 5000, 7500, 6000, 4800),
    L(5000, 5000, 5000, 6000),
};
// 2 Noche
constexpr Shape Seal2[] = {
    A(5000, -10000, 25000, 10000, 5000, 0, 9850, 8650),
    A(-15000, -10000, 5000, 10000, 100, 8650, 5000, 0),
    Curl,
};
// 3 Semilla
constexpr Shape Seal3[] = {
    E(4000, 2500, 6000, 4500),
    L(5000, 2600, 5000, 4400),
    A(4000, 5000, 6000, 7000, 4000, 6000, 6000, 6000),
    P(0, 6000, 4000, 6000, 4000, 9900),
    P(9900, 6000, 6000, 6000, 6000, 9900),
    L(5000, 7000, 5000, 9900),
};
// 4 Serpiente
constexpr Shape Seal4[] = {
    RR(5000, 0, 10000, 5000, 2000, 2000),
    RR(0, 8000, 6000, 10000, 2000, 2000),
    E(6000, 8000, 10000, 10000),
    E(2000, 4000, 3500, 5000),
    L(1900, 5000, 3600, 4000),
    L(0, 9000, 5000, 9000),
    ThinPen,
    // The scales of the head: for k = 0..3 a row across, then a column down.
    L(5000, 1000, 9900, 1000), L(6000, 0, 6000, 4900),
    L(5000, 2000, 9900, 2000), L(7000, 0, 7000, 4900),
    L(5000, 3000, 9900, 3000), L(8000, 0, 8000, 4900),
    L(5000, 4000, 9900, 4000), L(9000, 0, 9000, 4900),
    L(6000, 9000, 9900, 9000),
    L(7000, 8200, 7000, 9800),
    L(8000, 8000, 8000, 9900),
    L(9000, 8200, 9000, 9800),
};
// 5 Conector de Mundos
constexpr Shape Seal5[] = {
    L(5000, 0, 5000, 6700),
    L(4000, 8000, 4000, 9900),
    A(3000, 5500, 5000, 8000, 4000, 8000, 5000, 6750),
    A(4000, 6500, 6000, 9000, 5000, 6750, 4000, 8000),
    A(500, 3000, 2500, 5000, 1500, 5000, 2500, 4000),
};
// 6 Mano
constexpr Shape Seal6[] = {
    E(0, 7000, 3000, 10000),
    BlackFill,
    E(1000, 8000, 2000, 9000),
    L(5000, 0, 5000, 5000),
    L(6250, 0, 6250, 3750),
    L(7500, 0, 7500, 3750),
    L(8750, 0, 8750, 3750),
    A(3500, 1500, 6500, 5000, 5000, 1500, 5000, 5000),
    A(2500, -1500, 7500, 1500, 2500, 0, 5000, 1500),
};
// 7 Estrella: three of the four corner dots are given with reversed corners.
constexpr Shape Seal7[] = {
    A(-5000, -5000, 5000, 5000, 0, 5000, 5000, 0),
    A(5000, -5000, 15000, 5000, 5000, 0, 9900, 5000),
    A(-5000, 5000, 5000, 15000, 5000, 9900, 0, 5000),
    A(5000, 5000, 15000, 15000, 9900, 5000, 5000, 9900),
    E(1500, 1500, 2700, 2700),
    E(8500, 1500, 7300, 2700),
    E(1500, 8500, 2700, 7300),
    E(8500, 8500, 7300, 7300),
};
// 8 Luna
constexpr Shape Seal8[] = {
    E(4000, 4000, 6000, 6000),
    Cup,
};
// 9 Perro
constexpr Shape Seal9[] = {
    A(-7000, 7000, 7000, 13000, 7000, 9900, 0, 7000),
    L(0, 8500, 3000, 8500),
    E(1000, 3500, 3000, 5500),
    L(1000, 4500, 2900, 4500),
    L(2000, 4500, 2000, 5400),
    A(5000, 0, 12000, 8000, 8000, 0, 5300, 3750),
    A(6300, 1300, 13300, 9300, 9900, 900, 6600, 4900),
    A(3500, -3500, 10900, 5100, 6400, 5050, 9900, 3700),
    A(2200, -4800, 9600, 3800, 5100, 4200, 6400, 3300),
};
// 10 Mono: the face and the crown are black, after the curl group's fill.
constexpr Shape Seal10[] = {
    Curl,
    E(4375, 4000, 5625, 7000),
    R(3750, 100, 6250, 2000),
};
// 11 Humano
constexpr Shape Seal11[] = {
    E(1200, 2700, 2200, 3700),
    L(0, 6500, 1000, 6500),
    L(0, 7500, 3500, 7500),
    A(5000, -1000, 16000, 11000, 7500, 0, 5000, 5500),
    A(3500, 1000, 17000, 17000, 9900, 1000, 6100, 3100),
};
// 12 Caminante de Cielos
constexpr Shape Seal12[] = {
    R(2500, 0, 3500, 5500),     R(6500, 0, 7500, 5500), R(2500, 6500, 3500, 10000),
    R(6500, 6500, 7500, 10000), L(0, 6500, 9900, 6500),
};
// 13 Hechicero
constexpr Shape Seal13[] = {
    RR(2500, 0, 7500, 1000, 1000, 1000),
    RR(3500, 0, 6500, 1000, 1000, 1000),
    A(1500, 2000, 4000, 4500, 1500, 3250, 4000, 3250),
    A(6000, 2000, 8500, 4500, 6000, 3250, 8500, 3250),
    A(3750, 5500, 6250, 8000, 3750, 6750, 6250, 6750),
    A(5000, -5000, 15000, 7000, 5000, 1000, 9900, 7000),
    A(-5000, -5000, 5000, 7000, 0, 7000, 5000, 1000),
};
// 14 Aguila
constexpr Shape Seal14[] = {
    L(3500, 9900, 3500, 7500),
    L(4800, 9900, 4800, 6250),
    L(6100, 9900, 6100, 6250),
    L(7400, 9900, 7400, 5000),
    L(8700, 9900, 8700, 5000),
    L(0, 4750, 3500, 4750),
    A(0, 4750, 7000, 8750, 3500, 4750, 0, 6750),
    L(0, 2500, 6000, 2500),
    RR(1000, 2500, 4500, 3600, 1250, 1100),
    BlackFill,
    RR(2000, 2500, 3500, 3600, 1250, 1100),
};
// 15 Guerrero
constexpr Shape Seal15[] = {
    Cup,
    L(3700, 0, 3700, 2600),
    L(5000, 0, 5000, 2500),
    L(6300, 0, 6300, 2600),
    L(0, 3700, 2000, 3700),
    L(0, 5000, 2000, 5000),
    L(0, 6300, 2000, 6300),
    L(8000, 3700, 9900, 3700),
    L(8000, 5000, 9900, 5000),
    L(8000, 6300, 9900, 6300),
    Profile(2850, 3500, 0),
};
// 16 Tierra: six dots stepping 400 left and 500 down from (7500, 5500), in
// the colour fill.
constexpr Shape Seal16[] = {
    A(1500, 1500, 4500, 3500, 3000, 1500, 1500, 2500),
    L(3000, 1500, 9400, 1500),
    E(7400, 3000, 9400, 5000),
    Dot(7500, 5500),
    Dot(7100, 6000),
    Dot(6700, 6500),
    Dot(6300, 7000),
    Dot(5900, 7500),
    Dot(5500, 8000),
    Profile(1500, 2400, 1),
};
// 17 Espejo
constexpr Shape Seal17[] = {
    P(0, 1000, 1000, 1000, 1000, 2333, 2333, 2333, 2333, 3667, 3667, 3667, 3667, 6333, 2333, 6333,
      2333, 7667, 1000, 7667, 1000, 9000, 0, 9000),
    P(9900, 1000, 9000, 1000, 9000, 2333, 7667, 2333, 7667, 3667, 6333, 3667, 6333, 6333, 7667,
      6333, 7667, 7667, 9000, 7667, 9000, 9000, 9900, 9000),
    L(3667, 5000, 6333, 5000),
};
// 18 Tormenta: the eleven thin strokes rise from y 3000 at x 1500..6500 in
// steps of 500 to the tops 2300, 2000, 1800, 1600, 1500, 1500, 1500, 1600,
// 1800, 2000, 2300, inside the upper half of the cloud's ellipse.
constexpr Shape Seal18[] = {
    E(1000, 1500, 7000, 4500),
    L(4000, 1500, 7500, 1500),
    A(6500, 1500, 8500, 3500, 8500, 2500, 7500, 1500),
    L(8500, 2500, 8500, 7500),
    A(6500, 6500, 8500, 8500, 7500, 8500, 8500, 7500),
    L(7500, 8500, 4000, 8500),
    BlackFill,
    E(1500, 7500, 2500, 8500),
    E(3500, 2500, 4500, 3500),
    ThinPen,
    L(1000, 3000, 6900, 3000),
    L(1300, 2500, 6700, 2500),
    L(2000, 2000, 6000, 2000),
    L(1500, 3000, 1500, 2300),
    L(2000, 3000, 2000, 2000),
    L(2500, 3000, 2500, 1800),
    L(3000, 3000, 3000, 1600),
    L(3500, 3000, 3500, 1500),
    L(4000, 3000, 4000, 1500),
    L(4500, 3000, 4500, 1500),
    L(5000, 3000, 5000, 1600),
    L(5500, 3000, 5500, 1800),
    L(6000, 3000, 6000, 2000),
    L(6500, 3000, 6500, 2300),
};
// 19 Sol
constexpr Shape Seal19[] = {
    E(3800, 7600, 6200, 10000),
    L(5000, 7400, 5000, 200),
    E(2500, 2000, 3500, 3000),
    E(6500, 2000, 7500, 3000),
};

constexpr std::span<const Shape> SealShapes[20] = {
    Seal0,  Seal1,  Seal2,  Seal3,  Seal4,  Seal5,  Seal6,  Seal7,  Seal8,  Seal9,
    Seal10, Seal11, Seal12, Seal13, Seal14, Seal15, Seal16, Seal17, Seal18, Seal19,
};

constexpr int StrokePenWidth = 250;
constexpr int ThinPenWidth = 100;
constexpr int ProfilePenWidth = 375;
constexpr int DotSize = 150;

// The objects a glyph's shapes select in turn, deleted with it; none may
// still be selected then. The thin pen exists only once a list asks for it.
struct GlyphObjects {
  GlyphObjects() = default;
  GlyphObjects(const GlyphObjects&) = delete;
  GlyphObjects& operator=(const GlyphObjects&) = delete;
  ~GlyphObjects() {
    if (thinPen != nullptr) DeleteObject(thinPen);
    DeleteObject(blackBrush);
  }
  HGdiObj blackBrush = nullptr;
  HGdiObj thinPen = nullptr;
};

void DrawShapes(Dc& dc, std::span<const Shape> shapes, GlyphObjects& objects) {
  for (const Shape& s : shapes) {
    const int16_t* v = s.v;
    switch (s.op) {
      case Op::Line:
        DrawLine(dc, v[0], v[1], v[2], v[3]);
        break;
      case Op::Polyline:
        dc.MoveTo(v[0], v[1]);
        for (int i = 1; i < s.count; ++i) dc.LineTo(v[2 * i], v[2 * i + 1]);
        break;
      case Op::Ellipse:
        dc.Ellipse(v[0], v[1], v[2], v[3]);
        break;
      case Op::Rectangle:
        dc.Rectangle(v[0], v[1], v[2], v[3]);
        break;
      case Op::RoundRect:
        dc.RoundRect(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
      case Op::Arc:
        dc.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
      case Op::Dot:
        DrawDot(dc, v[0], v[1]);
        break;
      case Op::BlackFill:
        dc.SelectObject(objects.blackBrush);
        break;
      case Op::ThinPen:
        if (objects.thinPen == nullptr) objects.thinPen = CreatePen(ThinPenWidth, Rgb(0, 0, 0));
        dc.SelectObject(objects.thinPen);
        break;
      case Op::Curl:
        DrawShapes(dc, CurlGroup, objects);
        break;
      case Op::Cup:
        DrawShapes(dc, CupGroup, objects);
        break;
      case Op::Profile:
        DrawProfileFigure(dc, v[0], v[1], v[2]);
        break;
    }
  }
}

}  // namespace

int DrawLine(Dc& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
  return 1;
}

int DrawDot(Dc& dc, int x, int y) {
  if (!dc.Ellipse(x, y, x + DotSize, y + DotSize)) dc.SetPixel(x, y, Rgb(0, 0, 0));
  return 1;
}

// A face in profile looking right: the brow, the back of the head and the
// line of nose, lips and chin; extended carries the chin down to the neck.
int DrawProfileFigure(Dc& dc, int x, int y, int extended) {
  const SelectedObject pen(dc, CreatePen(ProfilePenWidth, Rgb(0, 0, 0)));

  dc.Arc(x, y - 500, x + 2000, y + 2500, x, y + 1000, x + 1800, y + 1400);
  dc.Arc(x - 400, y, x + 4200, y + 4900, x + 4100, y + 2300, x, y + 1000);

  static constexpr int16_t Face[][2] = {{4100, 2300}, {1800, 3700}, {2800, 4000}, {1000, 4500},
                                        {2500, 4800}, {1500, 5100}, {1900, 5300}, {2000, 5700}};
  static constexpr int16_t Neck[][2] = {{2500, 5700}, {1600, 6100}, {2200, 6500}};
  dc.MoveTo(x + Face[0][0], y + Face[0][1]);
  for (std::size_t i = 1; i < std::size(Face); ++i) dc.LineTo(x + Face[i][0], y + Face[i][1]);
  if (extended != 0)
    for (const auto& p : Neck) dc.LineTo(x + p[0], y + p[1]);
  return 1;
}

int16_t SealBoxWithin(int16_t ink) {
  return int16_t(MulDiv(ink, 10000, 10000 + StrokePenWidth));
}

int PaintSealGlyph(Dc& dc, int seal, Color colour) {
  // Declared before the guards: the objects the shapes select in turn are
  // deleted after the guards have put back what the glyph replaced.
  GlyphObjects objects;
  const SelectedObject strokePen(dc, CreatePen(StrokePenWidth, Rgb(0, 0, 0)));
  const SelectedObject colourBrush(dc, CreateSolidBrush(colour));
  objects.blackBrush = CreateSolidBrush(Rgb(0, 0, 0));

  dc.RoundRect(0, 0, 10000, 10000, 2000, 2000);
  if (seal >= 0 && seal < 20) DrawShapes(dc, SealShapes[seal], objects);
  return 1;
}
