// SPDX-License-Identifier: GPL-3.0-or-later
// A program linked with whole parts of the Qt backend and only their Qt
// modules: it starts Qt Gui and draws a pixel through the drawing part, so
// the part runs without the modules of the parts above it.
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "platform/qt/dc/qt_dc.h"
#include "platform/qt/dc/quiet_startup.h"

int main() {
  StartQtGuiOffscreen();
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QtDc dc(painter, 8, 8);
    dc.SetPixel(3, 3, 0x0000FF);
  }
  if (image.pixel(3, 3) != qRgb(255, 0, 0)) {
    std::fprintf(stderr, "the pixel was not drawn\n");
    return 1;
  }
  return 0;
}
