// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a page file: a bare Qt program that starts the graphics
// offscreen, draws one line of bold Arial text on a letter page at 300 dpi
// and writes it as a PDF (QPdfWriter) or a PNG (QImageWriter). What a page
// style costs beyond starting Qt and writing a file is measured against it.
// With --safe, the PDF is put in place as zentrik puts its files (the old file
// or the whole new one: a temporary file flushed to the disk, then linked over
// the target), so that the program's own cost can be told from that of the rule.
// Usage: bare_qt_page pdf|png FILE [--safe]
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/files/output_file.h"

namespace {

void DrawPage(QPainter& painter) {
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(50);
  painter.setFont(font);
  painter.drawText(QPointF(75, 125), QStringLiteral("Zentrik Calendar"));
}

// One letter page at 300 dpi with the text line, into writer's device.
bool WritePdfPage(QPdfWriter& writer) {
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
  QPainter painter(&writer);
  DrawPage(painter);
  return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
  const bool safe = argc == 4 && std::strcmp(argv[3], "--safe") == 0 && std::strcmp(argv[1], "pdf") == 0;
  if ((argc != 3 && !safe) || (std::strcmp(argv[1], "pdf") != 0 && std::strcmp(argv[1], "png") != 0)) {
    std::fprintf(stderr, "usage: bare_qt_page pdf|png FILE, or bare_qt_page pdf FILE --safe\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString path = QString::fromLocal8Bit(argv[2]);
  if (safe) {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&bytes);
      if (!WritePdfPage(writer)) return 1;
    }
    std::string error;
    if (!ReplaceFileContents(argv[2], std::string_view(bytes.data().constData(), bytes.size()), error)) {
      std::fprintf(stderr, "bare_qt_page: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (std::strcmp(argv[1], "pdf") == 0) {
    QPdfWriter writer(path);
    return WritePdfPage(writer) ? 0 : 1;
  }
  QImage image(QPageSize(QPageSize::Letter).sizePixels(300), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    DrawPage(painter);
  }
  QImageWriter writer(path, "png");
  return writer.write(image) ? 0 : 1;
}
