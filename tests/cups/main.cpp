// The CUPS tests draw with the Qt backend, without a display.
#include <gtest/gtest.h>

#include "platform/dc/app.h"

int main(int argc, char** argv) {
  InitOffscreenGraphics(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
