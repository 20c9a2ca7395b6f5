// SPDX-License-Identifier: GPL-3.0-or-later
// --format templates: the input is a template, then after its last NUL
// byte the day (two bytes: days from 1 January 1900). The reading is held
// to the template rules, read here on their own: "{key}" a known field,
// "{{" and "}}" braces, "\n", "\t" and "\\" a line end, a tab and a
// backslash, any other backslash as it stands, a lone "}" or an unclosed
// "{" refused. A template read is filled for the day: its literal text
// comes out as read, each field as that field alone fills it, in order,
// and names in UTF-8 are well-formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/charset.h"
#include "engine/day_fields.h"
#include "engine/ics.h"
#include "fuzz/input_parts.h"

namespace {

[[noreturn]] void Fault() { std::abort(); }

struct Piece {
  std::string literal;
  int field = -1;
};

// The rules, read on their own; false when text is no template.
bool ReadByTheRules(std::string_view text, std::vector<Piece>& pieces) {
  std::string literal;
  auto literalEnds = [&] {
    if (!literal.empty()) pieces.push_back({literal, -1});
    literal.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\\n")) literal += '\n', i += 2;
    else if (rest.starts_with("\\t")) literal += '\t', i += 2;
    else if (rest.starts_with("\\\\")) literal += '\\', i += 2;
    else if (rest.starts_with("{{")) literal += '{', i += 2;
    else if (rest.starts_with("}}")) literal += '}', i += 2;
    else if (rest[0] == '}') return false;
    else if (rest[0] == '{') {
      const size_t close = rest.find('}');
      if (close == std::string_view::npos) return false;
      const int field = FindDayField(rest.substr(1, close - 1));
      if (field < 0) return false;
      literalEnds();
      pieces.push_back({std::string(), field});
      i += close + 1;
    } else {
      literal += rest[0];
      ++i;
    }
  }
  literalEnds();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [text, tail] = SplitAtLastNul(data, size);
  const int offset = tail.size() >= 2 ? (uint8_t(tail[0]) | uint8_t(tail[1]) << 8) : 0;

  DayTemplate read;
  std::string error;
  const bool ok = ReadDayTemplate(text, read, error);
  std::vector<Piece> expected;
  if (ok != ReadByTheRules(text, expected)) Fault();
  if (!ok) {
    if (error.empty()) Fault();
    return 0;
  }
  // The same pieces, literal text joined as the rules join it.
  if (read.pieces.size() != expected.size()) Fault();
  for (size_t k = 0; k < expected.size(); ++k)
    if (read.pieces[k].field != expected[k].field ||
        (expected[k].field < 0 && read.pieces[k].literal != expected[k].literal))
      Fault();

  DayFacts day;
  ComposeDay(CivilDate(CivilDayNumber(GregorianDate{1, 1, 1900}) + offset), day);
  for (bool utf8 : {true, false}) {
    std::string out;
    AppendDayTemplate(out, read, day, utf8);
    std::string pieceByPiece;
    for (const DayTemplate::Piece& p : read.pieces) {
      if (p.field < 0) {
        pieceByPiece += p.literal;
        continue;
      }
      DayTemplate alone;
      alone.pieces.push_back(p);
      std::string value;
      AppendDayTemplate(value, alone, day, utf8);
      if (utf8 && !IsValidUtf8(value)) Fault();
      if (value.find('\0') != std::string::npos) Fault();
      pieceByPiece += value;
    }
    if (out != pieceByPiece) Fault();
  }
  return 0;
}
