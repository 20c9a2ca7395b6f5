// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics start-up over cairo (platform/dc/app.h): cairo needs none; the
// font configuration is read here, once, so that the first text of a page
// does not pay for it.
#include "platform/dc/app.h"

#include <fontconfig/fontconfig.h>


void InitOffscreenGraphics(int& argc, char** argv) {
  (void)argc;
  (void)argv;
  FcInit();
}
