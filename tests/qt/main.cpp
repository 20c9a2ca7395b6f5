// The Qt backend's tests run without a display, on the off-screen platform.
#include <gtest/gtest.h>

#include "platform/app.h"

int main(int argc, char** argv) {
  InitOffscreenGraphics(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
