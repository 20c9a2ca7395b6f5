// SPDX-License-Identifier: GPL-3.0-or-later
// The window module's one export (platform/modules/backend_modules.h).
#include "platform/modules/backend_modules.h"
#include "platform/window/window_backend.h"

// qt_window.cpp: Qt's side of CreateQtWindowBackend.
std::unique_ptr<WindowBackend> QtCreateWindowBackend(int& argc, char** argv);

extern "C" __attribute__((visibility("default"))) const WindowModule* ZentrikWindowModule() {
  static const WindowModule table{ZENTRIK_VERSION, QtCreateWindowBackend};
  return &table;
}
