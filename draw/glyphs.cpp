// SPDX-License-Identifier: GPL-3.0-or-later
// The glyph wrappers and the tone glyph. The seal glyphs' primitive lists are
// in draw/seal_glyphs.cpp.
#include "draw/glyphs.h"

namespace {

// Maps the logical box (0, 0)-(boxWidth, boxHeight) onto the device rectangle
// for the life of the object and puts the mapping back as it was found:
// mode first, then viewport extent, viewport origin, window extent, window
// origin.
class BoxMapping {
 public:
  BoxMapping(Dc& dc, int16_t x, int16_t y, int16_t width, int16_t height, int boxWidth,
             int boxHeight)
      : dc_(dc),
        mode_(dc.GetMapMode()),
        viewportExt_(dc.GetViewportExt()),
        viewportOrg_(dc.GetViewportOrg()),
        windowExt_(dc.GetWindowExt()),
        windowOrg_(dc.GetWindowOrg()) {
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetViewportOrg(x, y);
    dc.SetViewportExt(width, height);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(boxWidth, boxHeight);
  }
  ~BoxMapping() {
    dc_.SetMapMode(mode_);
    dc_.SetViewportExt(viewportExt_.cx, viewportExt_.cy);
    dc_.SetViewportOrg(viewportOrg_.x, viewportOrg_.y);
    dc_.SetWindowExt(windowExt_.cx, windowExt_.cy);
    dc_.SetWindowOrg(windowOrg_.x, windowOrg_.y);
  }
  BoxMapping(const BoxMapping&) = delete;
  BoxMapping& operator=(const BoxMapping&) = delete;

 private:
  Dc& dc_;
  MapMode mode_;
  GSize viewportExt_;
  GPoint viewportOrg_;
  GSize windowExt_;
  GPoint windowOrg_;
};

// Figure keys: the glyph's kind in the top byte, then what it depends on.
constexpr uint64_t SealFigure = 1ull << 56, ToneFigure = 2ull << 56;

constexpr int ToneBoxWidth = 10000;
constexpr int ToneBoxHeight = 3600;
constexpr int SealBoxSize = 10000;

}  // namespace

// A tone glyph is outlined with the pen the context holds: its width and
// colour are part of the figure.
int DrawToneGlyph(Dc& dc, int16_t x, int16_t y, int16_t width, int16_t height, int tone) {
  const HGdiObj pen = dc.CurrentPen();
  const uint64_t key = ToneFigure | uint64_t(uint8_t(tone)) << 48 |
                       uint64_t(uint16_t(pen != nullptr ? pen->penWidth : 0)) << 32 |
                       (pen != nullptr ? pen->color : 0);
  dc.Figure(key, x, y, width, height, [&](Dc& d) {
    BoxMapping mapping(d, x, y, width, height, ToneBoxWidth, ToneBoxHeight);
    PaintToneGlyph(d, tone);
  });
  return 1;
}

int DrawSealGlyph(Dc& dc, int16_t x, int16_t y, int16_t width, int16_t height, int seal,
                  Color colour) {
  const uint64_t key = SealFigure | uint64_t(uint8_t(seal)) << 32 | colour;
  dc.Figure(key, x, y, width, height, [&](Dc& d) {
    BoxMapping mapping(d, x, y, width, height, SealBoxSize, SealBoxSize);
    PaintSealGlyph(d, seal, colour);
  });
  return 1;
}

// Bars from the bottom up, 800 high with gaps of 200, across the full width;
// then a row of 1600 x 1600 dots, 2800 apart and centred on x 5000, 200 above
// the top bar. The outline is the pen the context holds.
int PaintToneGlyph(Dc& dc, int tone) {
  const SelectedObject black(dc, CreateSolidBrush(Rgb(0, 0, 0)));

  int top = 1600;
  int n = tone;
  while (n > 3) {
    dc.Rectangle(0, top + 1200, ToneBoxWidth, top + 2000);
    top -= 1000;
    n -= 5;
  }
  // n is now -1 (tone numbers 5 and 10: no dots) or 0..3 (n + 1 dots).
  for (int i = 0; i <= n; ++i) {
    int left = 4200 - 1400 * n + 2800 * i;
    dc.Ellipse(left, top + 400, left + 1600, top + 2000);
  }
  return 1;
}
