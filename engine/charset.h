// The program keeps text in code page 1252, one byte per character. These
// conversions are for the edges: the terminal and the drawing backends.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of one code page 1252 byte (undefined bytes map to
// themselves, as the Windows converters do).
char32_t Cp1252ToCodePoint(unsigned char byte);
// Appends one code point below U+10000 (every code page 1252 byte's) as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// Text in code page 1252 as UTF-8.
std::string Cp1252ToUtf8(std::string_view text);
