// The Qt window backend (to come).
#include "platform/window_backend.h"

std::unique_ptr<WindowBackend> CreateQtWindowBackend(int&, char**) { return nullptr; }
