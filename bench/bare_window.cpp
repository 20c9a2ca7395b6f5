// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the desktop program's start-up: the least Qt Widgets
// window, 320 x 381 and centred like the program's, with the program's four
// menus in a menu bar above a client area painting one line of text. Not
// part of the program.
#include <QApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <initializer_list>
#include <utility>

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

// The menus as the program's window has them: four, with their items and
// accelerators.
struct Menu {
  const char* title;
  std::initializer_list<std::pair<const char*, QKeySequence>> items;
};
const Menu kMenus[] = {
    {"&File", {{"&Print...", QKeySequence(QStringLiteral("Ctrl+P"))}, {"E&xit", QKeySequence(QStringLiteral("Ctrl+Q"))}}},
    {"&Calculate", {{"&Calculate Zentrik Date...", QKeySequence()}}},
    {"&View", {{"&Normal", QKeySequence()}, {"&Advanced", QKeySequence()}}},
    {"&Help", {{"&Keys...", QKeySequence(Qt::Key_F1)}, {"&About...", QKeySequence()}}},
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QMenuBar(&window);
  for (const Menu& menu : kMenus) {
    QMenu* drop = bar->addMenu(QString::fromLatin1(menu.title));
    for (const auto& [text, keys] : menu.items) drop->addAction(QString::fromLatin1(text))->setShortcut(keys);
  }
  layout->setMenuBar(bar);
  layout->addWidget(new LineWindow);
  window.setWindowTitle(QStringLiteral("Bare Window"));
  window.resize(320, 381);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  window.move((screen.width() - 320) / 2, (screen.height() - 381) / 2);
  window.show();
  return app.exec();
}
