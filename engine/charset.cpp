// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/charset.h"

// Converts text between code page 1252 and UTF-8. Every reading of UTF-8 goes through DecodeUtf8,
// which checks one sequence and returns 0 for a bad one; each caller decides what that means.
// IsValidUtf8 gives up, MessageToUtf8 reads the byte as code page 1252, and Utf8ToCp1252 copies it
// unchanged. The bad byte is stepped over alone, so reading resumes at the very next one.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // The extra eighth is room for bytes from 0x80 up, which grow to two or three; a text with more
  // of them only makes the string grow again.
  out.reserve(text.size() + text.size() / 8);
  for (unsigned char c : text) AppendUtf8(out, Cp1252ToCodePoint(c));
  return out;
}

namespace {
// The length of the UTF-8 sequence starting at text[i] and its code point,
// or 0 when it is not well-formed.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  std::size_t length;
  char32_t lowest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000, cp = lead & 0x07;
  } else {
    return 0;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
  }
  // Tested before the continuation bytes are read, so a sequence cut off by the end of the text is
  // refused without reading past it.
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below 0x800, and
  // ED A0 80 to the surrogate U+D800.
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

int CodePointToCp1252(char32_t cp) {
  // U+0080..U+009F are left to the table: U+0081 is found there, but U+0080 is not and gives -1.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
  for (int k = 0; k < 32; ++k)
    if (Cp1252HighControls[k] == cp) return 0x80 + k;
  return -1;
}

bool IsValidUtf8(std::string_view text) {
  char32_t cp;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string MessageToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  char32_t cp;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = DecodeUtf8(text, i, cp);
    // ASCII (n is 1) and bad bytes (n is 0) share the other branch, since an ASCII byte is the
    // same in both encodings.
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(text[i++])));
    }
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string out;
  out.reserve(text.size());
  char32_t cp;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) {  // not UTF-8 here: the byte as it stands
      out += text[i++];
      continue;
    }
    const int byte = CodePointToCp1252(cp);
    out += byte < 0 ? replacement : char(byte);
    i += n;
  }
  return out;
}
