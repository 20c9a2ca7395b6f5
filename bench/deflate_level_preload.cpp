// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into zentrik by bench/pdf_levels.sh: deflateInit at the level
// in ZENTRIK_BENCH_DEFLATE_LEVEL (0-9) where the default is asked for, so
// that PDF pages can be timed at each level. A preloaded library comes
// before the graphics module's own deflateInit.
#include <zlib.h>

#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level,
                                                                  const char* version,
                                                                  int streamSize) {
  if (const char* chosen = std::getenv("ZENTRIK_BENCH_DEFLATE_LEVEL");
      chosen != nullptr && level == Z_DEFAULT_COMPRESSION)
    level = std::atoi(chosen);
  return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version,
                       streamSize);
}
