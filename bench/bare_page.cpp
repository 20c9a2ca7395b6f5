// The floor of a page file: a bare Qt program that starts the graphics
// offscreen, draws one line of bold Arial text on a letter page at 300 dpi
// and writes it as a PDF (QPdfWriter) or a PNG (QImageWriter). What a page
// style costs beyond starting Qt and writing a file is measured against it.
// Usage: bare_qt_page pdf|png FILE
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <cstring>

namespace {

void DrawPage(QPainter& painter) {
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(50);
  painter.setFont(font);
  painter.drawText(QPointF(75, 125), QStringLiteral("Zentrik Calendar"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "pdf") != 0 && std::strcmp(argv[1], "png") != 0)) {
    std::fprintf(stderr, "usage: bare_qt_page pdf|png FILE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString path = QString::fromLocal8Bit(argv[2]);
  if (std::strcmp(argv[1], "pdf") == 0) {
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    DrawPage(painter);
    return painter.end() ? 0 : 1;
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
