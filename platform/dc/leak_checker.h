// SPDX-License-Identifier: GPL-3.0-or-later
// Builds with the leak checker: fontconfig, which cairo and Qt load, keeps
// its configuration until the process ends and never frees it, and the
// D-Bus library a window's accessibility bridge loads keeps a buffer
// likewise; not ours to report. The checker reads these from the program.
// Each drawing backend's Dc includes this header, so every program that
// draws has them whichever backends it links; the definitions are weak, one
// of them kept. Include it in one source file of a layer only.
#pragma once

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
extern "C" __attribute__((weak)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}
