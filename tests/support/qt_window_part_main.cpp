// SPDX-License-Identifier: GPL-3.0-or-later
// A program linked with the whole window part of the Qt backend and only
// Qt Widgets: it opens the main window on the off-screen platform and paints
// its client area once through the window procedure, so the part runs
// without the modules of the parts above it.
#include <cstdio>
#include <memory>

#include "platform/window/window_backend.h"

namespace {

int paints = 0;

LParam Procedure(Hwnd window, Msg message, WParam wParam, LParam lParam) {
  if (message != Msg::Paint) return DefWindowProc(window, message, wParam, lParam);
  Dc& dc = BeginPaint(window);
  dc.SetPixel(3, 3, 0x0000FF);
  EndPaint(window);
  ++paints;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<WindowBackend> backend = CreateQtWindowBackend(argc, argv);
  if (backend == nullptr) {
    std::fprintf(stderr, "no window backend\n");
    return 1;
  }
  SetWindowBackend(backend.get());
  WindowClass windowClass;
  windowClass.name = "PartClass";
  windowClass.procedure = Procedure;
  RegisterWindowClass(windowClass);
  const Hwnd window = CreateAppWindow("PartClass", "Part", 64, 48);
  ShowWindow(window);
  UpdateWindow(window);
  PumpPendingMessages();
  SetWindowBackend(nullptr);
  if (paints == 0) {
    std::fprintf(stderr, "the client area was not painted\n");
    return 1;
  }
  return 0;
}
