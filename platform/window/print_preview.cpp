// SPDX-License-Identifier: GPL-3.0-or-later
// What both window backends keep the same way in a print preview.
#include "platform/window/print_preview.h"

#include <algorithm>
#include <cstdio>

#include "platform/i18n/messages.h"

int PreviewPageAfter(Key key, int page, int count) {
  if (count <= 0) return 0;
  switch (key) {
    case KeyPageDown: page += 1; break;
    case KeyPageUp: page -= 1; break;
    case KeyHome: page = 0; break;
    case KeyEnd: page = count - 1; break;
    default: break;
  }
  return std::clamp(page, 0, count - 1);
}

std::string PreviewPageLabel(const PreviewTexts& texts, int page, int count) {
  if (count <= 0) return Tr(texts.nothing);
  char label[128];
  std::snprintf(label, sizeof label, Tr(texts.pageOf), page + 1, count);
  return label;
}
