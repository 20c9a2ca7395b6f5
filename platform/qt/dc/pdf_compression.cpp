// SPDX-License-Identifier: GPL-3.0-or-later
// The compression level of PDF streams.
//
// Qt's PDF engine deflates each page's content and each embedded font with
// deflateInit at zlib's default level (6), and has no setting for it. At
// that level deflating is a third of the work of a page of charts; level 2
// does it in about a third of the time, for files about 12% larger
// (bench/pdf_levels.sh times the levels).
//
// This library defines deflateInit itself: Qt Gui's call binds to it,
// since the library comes before zlib wherever Qt Gui is found from it (the
// module's load, or a test program linking it). A call that asks for the
// default gets kPdfDeflateLevel; one that names a level keeps it. Nothing
// else differs from zlib's own deflateInit.
#include <zlib.h>

#include "platform/qt/dc/pdf_document.h"

extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level,
                                                                  const char* version,
                                                                  int streamSize) {
  if (level == Z_DEFAULT_COMPRESSION) level = kPdfDeflateLevel;
  return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version,
                       streamSize);
}
