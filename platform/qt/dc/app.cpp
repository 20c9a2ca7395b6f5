// SPDX-License-Identifier: GPL-3.0-or-later
// Starting Qt's application objects (quiet_startup.h): the window backend's
// and, without a window, the print job's.
//
// Implements: the program-name-only arguments, the quiet start-up, and
// StartQtGuiOffscreen for the printer service.
// Does not implement: the window's application object (qt_window.cpp).
#include "platform/qt/dc/quiet_startup.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>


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

// A print job without a window needs no window system, and one that cannot
// be reached would end the process: the off-screen platform is used,
// whatever QT_QPA_PLATFORM and DISPLAY say.
void StartQtGuiOffscreen() {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QtArguments qt = ProgramNameOnly(0, nullptr);
  BeginQuietStartUp();
  new QGuiApplication(qt.argc, qt.argv);  // lives as long as the process
  EndQuietStartUp();
}
