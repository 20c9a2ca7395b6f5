// Whether a window system can be reached: the environment alone says, so
// that the report is printed without loading any graphics library.
#include "platform/dc/app.h"

#include <cstdlib>

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }
