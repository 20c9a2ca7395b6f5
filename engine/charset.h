// SPDX-License-Identifier: GPL-3.0-or-later
// The program keeps text in code page 1252, one byte per character. These
// conversions are for the edges: the terminal and the drawing backends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Code page 1252's bytes 0x80..0x9F; the rest of the page is Latin-1.
// Undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves.
inline constexpr char16_t Cp1252HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Unicode code point of one code page 1252 byte (undefined bytes map to
// themselves, as the Windows converters do).
constexpr char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return Cp1252HighControls[byte - 0x80];
  return byte;
}
// The code page 1252 byte of a code point, or -1 when the page lacks it.
int CodePointToCp1252(char32_t codePoint);
// Appends one code point below U+10000 (every code page 1252 byte's) as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// Text in code page 1252 as UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

// Whether text is well-formed UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Well-formed UTF-8 text in code page 1252; a byte-order mark at the start is
// dropped, and a character the code page lacks becomes replacement.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');
// A message of the program (code page 1252) that may hold parts from outside
// it in UTF-8 (a file name, the system's reason) as UTF-8: each well-formed
// multi-byte UTF-8 sequence is kept as it stands, every other byte is read
// as code page 1252. The catalog's translations hold no byte pair that reads
// as UTF-8 (the catalog's test checks it), so their letters convert.
std::string MessageToUtf8(std::string_view text);
