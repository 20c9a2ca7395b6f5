// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics start-up over Qt.
//
// Implements: the graphics module's InitOffscreenGraphics (platform/dc/app.h), and
// for both application objects, this one and the window backend's, the
// program-name-only arguments and the quiet start-up (quiet_startup.h).
// Does not implement: the window's application object (qt_window.cpp).
#include "platform/dc/app.h"
#include "platform/qt/dc/entry_points.h"
#include "platform/qt/dc/plugin_folders.h"
#include "platform/qt/dc/quiet_startup.h"

#include <dlfcn.h>

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QtPlugin>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;

// Without a login session (a server, a build machine) Qt remarks that it
// found no runtime directory; that says nothing to someone printing a page.
void QuietStartUpHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

// The plugin folders Qt would search, while they are set aside (empty when
// they are not).
QStringList& SetAsidePluginFolders() {
  static auto& folders = *new QStringList;
  return folders;
}

// Qt finds a platform by reading the description of every plugin in its
// platforms folder, ten on a desktop system, and of its theme plugins too.
// The off-screen one is the only one used here: it is opened directly and
// offered to Qt as one built into the program, and the plugin folders are
// set aside until a plugin is needed (ReopenQtPluginFolders). Nothing
// changes, and Qt searches as usual, when the plugin cannot be opened, was
// built for another Qt, or the user names plugin folders.
void OfferOffscreenPlatform() {
  if (qEnvironmentVariableIsSet("QT_PLUGIN_PATH") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM_PLUGIN_PATH"))
    return;
  const QByteArray file =
      QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms/libqoffscreen.so"));
  void* plugin = dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
  if (plugin == nullptr) return;
  const auto instance = reinterpret_cast<QtPluginInstanceFunction>(dlsym(plugin, "qt_plugin_instance"));
  const auto metaData = reinterpret_cast<QtPluginMetaDataFunction>(dlsym(plugin, "qt_plugin_query_metadata_v2"));
  // The description starts with the Qt it was built for.
  const QPluginMetaData described = metaData != nullptr ? metaData() : QPluginMetaData{nullptr, 0};
  const auto* header = static_cast<const QPluginMetaData::Header*>(described.data);
  if (instance == nullptr || header == nullptr || described.size < sizeof *header ||
      header->version != QPluginMetaData::CurrentMetaDataVersion || header->qt_major_version != QT_VERSION_MAJOR ||
      header->qt_minor_version > QT_VERSION_MINOR) {
    dlclose(plugin);
    return;
  }
  qRegisterStaticPluginFunction(QStaticPlugin(instance, metaData));  // the plugin stays open
  SetAsidePluginFolders() = QCoreApplication::libraryPaths();
  QCoreApplication::setLibraryPaths({});
}

}  // namespace

void ReopenQtPluginFolders() {
  QStringList& folders = SetAsidePluginFolders();
  if (folders.isEmpty()) return;
  // Started, Qt has put the program's own folder in the list; it goes last,
  // where Qt itself puts it.
  for (const QString& folder : QCoreApplication::libraryPaths())
    if (!folders.contains(folder)) folders.append(folder);
  QCoreApplication::setLibraryPaths(folders);
  folders.clear();
}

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
// QT_QPA_PLATFORM and DISPLAY say. Qt sees only the program name. Page files
// need no other plugin, and the folders stay set aside until a printer
// service asks for them (ReopenQtPluginFolders).
void QtInitOffscreenGraphics(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QtArguments qt = ProgramNameOnly(argc, argv);
  OfferOffscreenPlatform();
  BeginQuietStartUp();
  new QGuiApplication(qt.argc, qt.argv);  // lives as long as the process
  EndQuietStartUp();
}
