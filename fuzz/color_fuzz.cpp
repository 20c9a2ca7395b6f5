// SPDX-License-Identifier: GPL-3.0-or-later
// The colour texts of the settings file: ParseColor and ParseColorComponent
// against the rule computed here on its own (skip to a digit; digits build
// the value mod 256; one character after them is stepped past; a missing
// component reads 0).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/settings.h"

namespace {

int Component(const std::string& text, size_t& position) {
  while (position < text.size() && (text[position] < '0' || text[position] > '9')) ++position;
  int value = 0;
  while (position < text.size() && text[position] >= '0' && text[position] <= '9')
    value = (value * 10 + (text[position++] - '0')) % 256;
  if (position < text.size()) ++position;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // a profile string ends at its first NUL
  size_t position = 0;
  const int red = Component(text, position);
  const int green = Component(text, position);
  const int blue = Component(text, position);
  const Color color = ParseColor(text.c_str());
  if (color != static_cast<Color>(red + 256 * green + 65536 * blue)) std::abort();
  if (color > 0xFFFFFFu) std::abort();

  // Component by component, the positions agree too.
  int value = -1;
  size_t model = 0;
  int at = 0;
  for (int i = 0; i < 3; ++i) {
    const int expected = Component(text, model);
    at = ParseColorComponent(text.c_str(), at, value);
    if (value != expected || static_cast<size_t>(at) != model) std::abort();
  }
  return 0;
}
