// SPDX-License-Identifier: GPL-3.0-or-later
// Image surfaces over Qt (platform/dc/image_surface.h).
//
// Implements: CreateImageSurface, an image at a resolution drawn through a
// QtDc, its pixels, and saving it as PNG with Qt's own writer.
// Does not implement: writing through OutputFile (the surfaces serve
// benchmarks and pixel checks; the program's PNG pages are page_output.cpp's).
#include "platform/dc/image_surface.h"

#include <QImage>
#include <QPainter>

#include "platform/qt/dc/entry_points.h"
#include "platform/qt/dc/qt_dc.h"

namespace {

class QtImageSurface : public ImageSurface {
 public:
  QtImageSurface(int width, int height, int dpi)
      : image_(width, height, QImage::Format_ARGB32_Premultiplied) {
    int dotsPerMeter = int(dpi / 0.0254 + 0.5);
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    image_.fill(Qt::white);
  }
  ~QtImageSurface() override { End(); }

  Dc& Begin() override {
    End();
    image_.fill(Qt::white);
    painter_.begin(&image_);
    dc_ = std::make_unique<QtDc>(painter_, image_.width(), image_.height());
    return *dc_;
  }

  void End() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
  }

  Color PixelAt(int x, int y) const override {
    QRgb p = image_.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
  }

  bool SavePng(const std::string& path, std::string& error) const override {
    if (image_.save(QString::fromStdString(path), "PNG")) return true;
    error = "cannot write \"" + path + "\"";
    return false;
  }

 private:
  QImage image_;
  QPainter painter_;
  std::unique_ptr<QtDc> dc_;
};

}  // namespace

std::unique_ptr<ImageSurface> QtCreateImageSurface(int width, int height, int dpi) {
  return std::make_unique<QtImageSurface>(width, height, dpi);
}
