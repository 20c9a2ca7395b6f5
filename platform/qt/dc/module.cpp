// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics module's one export (platform/modules/backend_modules.h).
#include "platform/modules/backend_modules.h"
#include "platform/qt/dc/entry_points.h"

// Returns the address of one function-local static table, so the pointer stays valid after the
// call; C linkage keeps the exported symbol's name unmangled.
extern "C" __attribute__((visibility("default"))) const GraphicsModule* ZentrikGraphicsModule() {
  static const GraphicsModule table{ZENTRIK_VERSION, QtInitOffscreenGraphics, QtOpenPageOutput,
                                    QtCreateImageSurface};
  return &table;
}
