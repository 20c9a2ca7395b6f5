// SPDX-License-Identifier: GPL-3.0-or-later
// The list file's character sets: any code page 1252 text comes back whole
// through UTF-8 and its UTF-8 is well-formed; any input converts to at most
// as many bytes, a byte-order mark dropped, and ASCII passes unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = Cp1252ToUtf8(input);
  if (!IsValidUtf8(utf8)) std::abort();
  if (Utf8ToCp1252(utf8) != input) std::abort();

  const bool valid = IsValidUtf8(input);
  const std::string converted = Utf8ToCp1252(input);
  if (converted.size() > input.size()) std::abort();
  bool ascii = true;
  for (unsigned char c : input) ascii = ascii && c < 0x80;
  if (ascii && converted != input) std::abort();
  // A well-formed text loses only its mark; a byte stands for each character.
  if (valid) {
    std::size_t characters = 0;
    for (unsigned char c : input) characters += (c & 0xC0) != 0x80;
    const bool mark = input.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (converted.size() != characters - (mark ? 1 : 0)) std::abort();
  }
  return 0;
}
