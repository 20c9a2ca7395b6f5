// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview's first page on the screen, as a whole program: the Qt
// window backend starts, File > Print Preview opens on 26 July 1995 with
// the page style given (Extended on), its first page is drawn and shown,
// and the preview closes. bench/print_preview.sh times it against
// `zentrik --print-to` of the same style. Needs a display.
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/program_day.h"
#include "platform/window/window_backend.h"
#include "shell/app_settings.h"
#include "shell/commands.h"

namespace {

// Closes the preview once its first page has been painted: the page's
// paint is the event after which it shows.
class CloseAfterFirstPage : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!closing_ && event->type() == QEvent::Paint && widget != nullptr &&
        widget->accessibleName().startsWith(QStringLiteral("Page 1 of"))) {
      closing_ = true;
      QTimer::singleShot(0, [] {
        if (QWidget* preview = QApplication::activeModalWidget()) preview->close();
      });
    }
    return false;
  }

 private:
  bool closing_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s STYLE\n", argv[0]);
    return 2;
  }
  const int style = std::atoi(argv[1]);
  std::unique_ptr<WindowBackend> backend = CreateQtWindowBackend(argc, argv);
  if (!backend) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  SetWindowBackend(backend.get());
  AppSettings.Extended = 1;
  AppSettings.PrintPageStyle = int16_t(style);
  CurrentDate = {7, 26, 1995};
  BuildOracleText();
  CloseAfterFirstPage filter;
  qApp->installEventFilter(&filter);
  RunPrintPreviewCommand(0);
  return 0;
}
