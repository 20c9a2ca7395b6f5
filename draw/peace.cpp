// SPDX-License-Identifier: GPL-3.0-or-later
// The peace symbol (a red ring with three red discs on white) and one frame
// of the start-up animation, in which the symbol grows from the centre of a
// 320 x 320 square.
#include "draw/frame.h"
#include "draw/views.h"

namespace {

// An ellipse given in the 320 x 320 reference space.
void ReferenceEllipse(PaintContext& pc, int16_t x, int16_t y, int16_t l, int16_t t, int16_t r,
                      int16_t b) {
  pc.dc.Ellipse(x + pc.ScaleX(l), y + pc.ScaleY(t), x + pc.ScaleX(r), y + pc.ScaleY(b));
}

constexpr int16_t AnimationSquare = 320;
constexpr int16_t AnimationTop = 20;  // the square's device y in the window

}  // namespace

// The colours are fixed: red and white whatever the print colour setting.
int PaintPeaceSymbol(PaintContext& pc, int16_t x, int16_t y, int16_t width, int16_t height) {
  Dc& dc = pc.dc;
  const FrameSaver frame = FitFrame(pc, width, height, 320, 320);
  const SelectedObject redPen(dc, CreatePen(1, Rgb(255, 0, 0)));
  const SelectedObject redBrush(dc, CreateSolidBrush(Rgb(255, 0, 0)));
  ReferenceEllipse(pc, x, y, 0, 0, 320, 320);  // the outer disc
  {
    const SelectedObject whitePen(dc, CreatePen(1, Rgb(255, 255, 255)));
    const SelectedObject whiteBrush(dc, CreateSolidBrush(Rgb(255, 255, 255)));
    ReferenceEllipse(pc, x, y, 45, 45, 275, 275);  // leaves a ring 45 wide
  }  // red again
  ReferenceEllipse(pc, x, y, 125, 90, 195, 160);   // top centre
  ReferenceEllipse(pc, x, y, 90, 150, 160, 220);   // lower left
  ReferenceEllipse(pc, x, y, 160, 150, 230, 220);  // lower right
  return 1;
}

// Composed off-screen in a 320 x 320 bitmap and copied to the window in one
// operation, flush left and 20 below the client area's top.
int PaintAnimationFrame(PaintContext& pc, int16_t xInset, int16_t yInset, int16_t width,
                        int16_t height) {
  Dc& dc = pc.dc;
  // Declared first, so the guards put its own objects back before it goes.
  std::unique_ptr<Dc> memory = dc.CreateCompatibleDC();
  const SelectedObject bitmap(*memory, dc.CreateCompatibleBitmap(AnimationSquare, AnimationSquare));
  const SelectedObject whitePen(*memory, CreatePen(1, Rgb(255, 255, 255)));
  const SelectedObject whiteBrush(*memory, CreateSolidBrush(Rgb(255, 255, 255)));

  memory->Rectangle(0, 0, AnimationSquare, AnimationSquare);
  PaintContext composed{*memory, pc.forPrinter, pc.options};
  PaintPeaceSymbol(composed, xInset, yInset, width, height);
  dc.BitBlt(0, AnimationTop, AnimationSquare, AnimationSquare, *memory, 0, 0);
  return 1;
}
