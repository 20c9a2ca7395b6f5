// The program keeps text in code page 1252, one byte per character. These
// conversions are for the edges: the terminal and the drawing backends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of one code page 1252 byte (undefined bytes map to
// themselves, as the Windows converters do).
char32_t Cp1252ToCodePoint(unsigned char byte);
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
