// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering a painter into a real image with the Qt backend, and reading the
// pixels back, for the pixel tests.
#pragma once
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/qt/dc/qt_dc.h"

namespace pixels {

// What paint draws on a white image of w x h.
inline QImage Render(int w, int h, const std::function<void(Dc&)>& paint) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  {
    QtDc dc(painter, w, h);
    paint(dc);
  }
  painter.end();
  return image;
}

inline QRgb ToQRgb(Color c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

inline bool IsGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); }

// The first pixel that is not a grey level (black, white or between), as
// text; empty when there is none.
inline std::string FirstColouredPixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (!IsGrey(line[x])) {
        char text[80];
        std::snprintf(text, sizeof text, "(%d, %d) is #%02X%02X%02X", x, y, qRed(line[x]),
                      qGreen(line[x]), qBlue(line[x]));
        return text;
      }
    }
  }
  return {};
}

}  // namespace pixels
