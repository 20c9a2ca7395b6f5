// SPDX-License-Identifier: GPL-3.0-or-later
// The iCalendar writer against a reader's rules (RFC 5545, as the iCalendar
// library of the distribution reads a file): the input is a text value and,
// after its last NUL byte, a day (two bytes from 1 January 1900) and a
// moment. A content line of the text is folded into lines of at most 75
// octets ended by CR LF, each continuation starting with one blank and no
// UTF-8 character split; unfolding gives the line back; the escaped value
// of a text without control characters (but tab, CR and LF: the program's
// texts have no others) reads back as the text, a CR dropped.
// An event of the day is lines of NAME:VALUE or NAME;PARAM=...:VALUE
// between BEGIN:VEVENT and END:VEVENT, its DTSTART the day and its DTEND
// the next.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/charset.h"
#include "engine/ics.h"
#include "fuzz/input_parts.h"

namespace {

[[noreturn]] void Fault() { std::abort(); }

// The physical lines of text, each without its CR LF; every one must end so.
std::vector<std::string> PhysicalLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) Fault();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The content lines of folded text, checked as a reader reads them; a fold
// of well-formed UTF-8 (utf8) splits no character.
std::vector<std::string> Unfold(const std::string& text, bool utf8 = true) {
  std::vector<std::string> content;
  for (const std::string& line : PhysicalLines(text)) {
    if (line.size() > 75) Fault();
    if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos) Fault();
    if (!line.empty() && line[0] == ' ') {
      if (content.empty()) Fault();
      // A fold splits no character: the continuation does not start inside one.
      if (utf8 && line.size() > 1 && (uint8_t(line[1]) & 0xC0) == 0x80) Fault();
      content.back() += line.substr(1);
    } else {
      content.push_back(line);
    }
  }
  return content;
}

// A TEXT value read back: "\\", "\;", "\,", "\n" and "\N" unescaped; any
// other backslash or a bare control character (but a tab) is no value.
bool Unescape(std::string_view value, std::string& text) {
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = value[i];
    if (c < 0x20 && c != '\t') return false;
    if (c == ',' || c == ';') return false;  // unescaped separators
    if (c != '\\') {
      text += char(c);
      continue;
    }
    if (++i == value.size()) return false;
    const char e = value[i];
    if (e == 'n' || e == 'N') text += '\n';
    else if (e == '\\' || e == ';' || e == ',') text += e;
    else return false;
  }
  return true;
}

bool NameIsValid(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

void CheckEvent(const GregorianDate& date, int64_t moment) {
  std::string out;
  AppendIcsEvent(out, date, IcsStampOf(moment));
  if (!IsValidUtf8(out)) Fault();
  const std::vector<std::string> lines = Unfold(out);
  if (lines.size() < 3 || lines.front() != "BEGIN:VEVENT" || lines.back() != "END:VEVENT") Fault();
  char start[32], end[32];
  const GregorianDate next = CivilDate(CivilDayNumber(date) + 1);
  std::snprintf(start, sizeof start, "DTSTART;VALUE=DATE:%04d%02d%02d", date.year, date.month, date.day);
  std::snprintf(end, sizeof end, "DTEND;VALUE=DATE:%04d%02d%02d", next.year, next.month, next.day);
  int starts = 0, ends = 0;
  for (const std::string& line : lines) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) Fault();
    const std::string head = line.substr(0, colon);
    if (!NameIsValid(head.substr(0, head.find(';')))) Fault();
    starts += line == start;
    ends += line == end;
    for (const char* text : {"SUMMARY", "DESCRIPTION"}) {
      std::string value;
      if (head == text && !Unescape(std::string_view(line).substr(colon + 1), value)) Fault();
    }
  }
  if (starts != 1 || ends != 1) Fault();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [text, tail] = SplitAtLastNul(data, size);

  // The text as a value: escaped, folded, unfolded and read back.
  const std::string escaped = EscapeIcsText(text);
  std::string folded;
  AppendIcsLine(folded, "DESCRIPTION:" + escaped);
  const std::vector<std::string> content = Unfold(folded, IsValidUtf8(text));
  if (content.size() != 1 || content[0] != "DESCRIPTION:" + escaped) Fault();
  std::string readBack;
  std::string expected;
  for (char c : text)
    if (c != '\r') expected += c;
  const bool controls = expected.find_first_of(std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f"
                                                           "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b"
                                                           "\x1c\x1d\x1e\x1f", 30)) != std::string::npos;
  if (!controls) {
    if (!Unescape(escaped, readBack) || readBack != expected) Fault();
  }
  if (IsValidUtf8(text))
    for (const std::string& line : PhysicalLines(folded))
      if (!IsValidUtf8(line)) Fault();

  // An event of a day the calendar can hold.
  int32_t offset = tail.size() >= 2 ? int32_t(uint8_t(tail[0]) | uint8_t(tail[1]) << 8) : 0;
  int64_t moment = 0;
  for (size_t i = 2; i < tail.size() && i < 10; ++i) moment = moment << 8 | uint8_t(tail[i]);
  const int32_t first = CivilDayNumber(GregorianDate{1, 1, 1900});
  const int32_t last = CivilDayNumber(GregorianDate{12, 30, IcsLastYear});
  const int32_t day = first + offset * 4;  // 1900 to about 2617
  if (day <= last) CheckEvent(CivilDate(day), moment);
  return 0;
}
