// SPDX-License-Identifier: GPL-3.0-or-later
// A program linked with whole parts of the Qt backend and only their Qt
// modules: it starts the graphics and draws a pixel through the drawing
// part, so the part runs without the modules of the parts above it.
#include <cstdio>

#include "platform/dc/app.h"
#include "platform/dc/image_surface.h"

int main(int argc, char** argv) {
  InitOffscreenGraphics(argc, argv);
  auto surface = CreateImageSurface(8, 8);
  Dc& dc = surface->Begin();
  dc.SetPixel(3, 3, 0x0000FF);
  surface->End();
  if (surface->PixelAt(3, 3) != 0x0000FF) {
    std::fprintf(stderr, "the pixel was not drawn\n");
    return 1;
  }
  return 0;
}
