// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzz input as a text and a tail: the bytes before its last NUL and the
// bytes after it (no NUL: all text, no tail), for targets that read a text
// and a few parameters of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct InputParts {
  std::string text, tail;
};

inline InputParts SplitAtLastNul(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.rfind('\0');
  if (nul == std::string::npos) return {input, std::string()};
  return {input.substr(0, nul), input.substr(nul + 1)};
}
