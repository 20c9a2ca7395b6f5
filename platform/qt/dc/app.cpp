// Graphics start-up over Qt.
//
// Implements: the graphics module's InitOffscreenGraphics (platform/dc/app.h), and
// for both application objects, this one and the window backend's, the
// program-name-only arguments and the quiet start-up (quiet_startup.h).
// Does not implement: the window's application object (qt_window.cpp).
#include "platform/dc/app.h"
#include "platform/qt/dc/entry_points.h"
#include "platform/qt/dc/quiet_startup.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;

// Without a login session (a server, a build machine) Qt remarks that it
// found no runtime directory; that says nothing to someone printing a page.
void QuietStartUpHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

}  // namespace

void BeginQuietStartUp() { previousHandler = qInstallMessageHandler(QuietStartUpHandler); }
void EndQuietStartUp() { qInstallMessageHandler(previousHandler); }

QtArguments ProgramNameOnly(int argc, char** argv) {
  static char fallbackName[] = "zentrik";
  static int qtArgc = 1;
  static char* qtArgv[2] = {nullptr, nullptr};
  qtArgv[0] = (argc > 0 && argv != nullptr && argv[0] != nullptr) ? argv[0] : fallbackName;
  return {qtArgc, qtArgv};
}

// Drawing into files needs no window system, and one that cannot be reached
// would end the process: the off-screen platform is always used, whatever
// QT_QPA_PLATFORM and DISPLAY say. Qt sees only the program name.
void QtInitOffscreenGraphics(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QtArguments qt = ProgramNameOnly(argc, argv);
  BeginQuietStartUp();
  new QGuiApplication(qt.argc, qt.argv);  // lives as long as the process
  EndQuietStartUp();
}
