// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt backend's tests run without a display, on the off-screen platform.
// The window backend's application object serves the drawing tests too.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dc/app.h"
#include "platform/window/window_backend.h"

int main(int argc, char** argv) {
  std::unique_ptr<WindowBackend> windows = CreateQtWindowBackend(argc, argv);
  SetWindowBackend(windows.get());
  InitOffscreenGraphics(argc, argv);  // nothing to do when the backend made the application
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  SetWindowBackend(nullptr);
  return result;
}
