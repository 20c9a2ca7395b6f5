// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/message_format.h"

// Builds the result in one left-to-right pass over format; inserted parts go straight to the
// output and are not scanned again.
std::string Fill(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string text;
  text.reserve(format.size());
  std::size_t next = 0;  // the argument a bare "%s" takes
  for (std::size_t k = 0; k < format.size(); ++k) {
    const char c = format[k];
    if (c != '%' || k + 1 == format.size()) {
      text += c;
      continue;
    }
    if (format[k + 1] == '%') {
      text += '%';
      ++k;
      continue;
    }
    // Starting at args.size() sends a "%" that opens no placeholder down the same path as one
    // lacking its argument.
    std::size_t index = args.size(), length = 0;  // placeholder: args[index], length bytes after '%'
    if (format[k + 1] == 's') {
      index = next;
      length = 1;
    } else if (format[k + 1] >= '1' && format[k + 1] <= '9' && k + 3 < format.size() &&
               format[k + 2] == '$' && format[k + 3] == 's') {
      index = std::size_t(format[k + 1] - '1');
      length = 3;
    }
    // Only the "%" is copied here; the characters after it follow as ordinary text.
    if (index >= args.size()) {
      text += c;
      continue;
    }
    text.append(args.begin()[index]);
    // Numbered placeholders move this too: after "%2$s", a bare "%s" takes args[2].
    next = index + 1;
    k += length;
  }
  return text;
}
