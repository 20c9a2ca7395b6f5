// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the desktop program's start-up: the least Qt Widgets
// window, 320 x 381 and centred like the program's, painting one line of
// text. Not part of the program.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class LineWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 150, width(), 60), Qt::AlignCenter, QStringLiteral("Zentrik Zentrik Zentrik"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  LineWindow window;
  window.setWindowTitle(QStringLiteral("Bare Window"));
  window.resize(320, 381);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  window.move((screen.width() - 320) / 2, (screen.height() - 381) / 2);
  window.show();
  return app.exec();
}
