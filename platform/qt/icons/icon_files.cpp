// SPDX-License-Identifier: GPL-3.0-or-later
// Icon files over Qt: a transparent ARGB image saved as PNG, and Qt's SVG
// generator for the scalable drawing. Both draw through QtDc, so the files
// show what the window shows. Implements platform/dc/icon_files.h; nothing else.
// Kept out of the program's own Qt backend so that only the build's icon
// tool links the SVG library.
#include "platform/dc/icon_files.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/files/output_file.h"
#include "platform/qt/dc/qt_dc.h"

namespace {

constexpr int kMaxSize = 4096;

bool SizeOk(int size, std::string& error) {
  if (size >= 1 && size <= kMaxSize) return true;
  error = "icon size out of range: " + std::to_string(size);
  return false;
}

// Writes bytes as path's whole new content (platform/files/output_file.h).
bool SaveWhole(const std::string& path, const QByteArray& bytes, std::string& error) {
  return ReplaceFileContents(path, std::string_view(bytes.constData(), std::size_t(bytes.size())),
                             error);
}

}  // namespace

bool WriteIconPng(const std::string& path, int size, const SquarePainter& paint, std::string& error) {
  if (!SizeOk(size, error)) return false;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    QtDc dc(painter, size, size);
    paint(dc, int16_t(size));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    error = "cannot encode the PNG image of \"" + path + "\"";
    return false;
  }
  return SaveWhole(path, bytes, error);
}

bool WriteIconSvg(const std::string& path, int size, const SquarePainter& paint, std::string& error) {
  if (!SizeOk(size, error)) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(QSize(size, size));
  generator.setViewBox(QRect(0, 0, size, size));
  generator.setTitle(QStringLiteral("Zentrik"));
  generator.setDescription(QStringLiteral("The icon of the Zentrik calendar"));
  {
    QPainter painter;
    if (!painter.begin(&generator)) {
      error = "cannot start the SVG drawing of \"" + path + "\"";
      return false;
    }
    {
      QtDc dc(painter, size, size);
      paint(dc, int16_t(size));
    }
    painter.end();
  }
  return SaveWhole(path, bytes, error);
}
