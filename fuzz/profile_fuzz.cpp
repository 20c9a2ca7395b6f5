// SPDX-License-Identifier: GPL-3.0-or-later
// Profile files: reading, and a write followed by a read. The input's first
// line is "section|key|value" (the target of the write), the rest is the
// file. Checked against the rules:
// - a value read has no blanks at either end and no line break;
// - a write that cannot be read back as written (line breaks, blanks at the
//   ends, names that would change the file's structure) is refused and
//   leaves the bytes as they were;
// - otherwise the key reads back as the value written, every other key reads
//   as before, writing the same again changes nothing, and the only bytes
//   that change are the old value's (or new bytes are inserted in one place).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/profile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool Has(std::string_view s, std::string_view chars) {
  return s.find_first_of(chars) != std::string_view::npos;
}

constexpr std::string_view kBreaks("\r\n\0", 3);

bool Writable(std::string_view section, std::string_view key, std::string_view value) {
  const bool sectionOk = !section.empty() && !Has(section, kBreaks) && !Has(section, "]") &&
                         Trim(section) == section;
  const bool keyOk = !key.empty() && !Has(key, kBreaks) && !Has(key, "=") && Trim(key) == key &&
                     key.front() != '[' && key.front() != ';' && key.front() != '#';
  const bool valueOk = !Has(value, kBreaks) && Trim(value) == value;
  return sectionOk && keyOk && valueOk;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// Section and key names that the file seems to hold, to look up before and
// after the write (a rough reading: a wrong guess is just a missing key).
std::vector<std::pair<std::string, std::string>> Candidates(std::string_view bytes) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  size_t pos = 0;
  while (pos < bytes.size() && names.size() < 16) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = Trim(bytes.substr(pos, end - pos));
    if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
      section = std::string(Trim(line.substr(1, line.find(']') - 1)));
    } else if (size_t eq = line.find('='); eq != std::string_view::npos) {
      // Queries are C strings: names holding a NUL cannot be asked for.
      std::string key(Trim(line.substr(0, eq)));
      if (key.find('\0') == std::string::npos && section.find('\0') == std::string::npos)
        names.emplace_back(section, key);
    }
    pos = end + 1;
  }
  return names;
}

std::vector<ProfileQuery> Queries(const std::vector<std::pair<std::string, std::string>>& names) {
  std::vector<ProfileQuery> queries;
  for (const auto& [section, key] : names)
    queries.push_back(ProfileQuery{section.c_str(), key.c_str(), false, {}});
  return queries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t headerEnd = std::min(input.find('\n'), input.size());
  const std::string_view header = input.substr(0, headerEnd);
  const std::string_view bytes = input.substr(std::min(headerEnd + 1, input.size()));
  std::string section = "Printing", key = "Copies", value(header);
  if (size_t a = header.find('|'); a != std::string_view::npos) {
    if (size_t b = header.find('|', a + 1); b != std::string_view::npos) {
      section = header.substr(0, a);
      key = header.substr(a + 1, b - a - 1);
      value = header.substr(b + 1);
    }
  }

  const auto names = Candidates(bytes);
  std::vector<ProfileQuery> before = Queries(names);
  FindProfileKeys(bytes, before);
  for (const ProfileQuery& q : before)
    if (q.found && (Trim(q.value) != q.value || Has(q.value, "\n"))) std::abort();

  ProfileQuery target{section.c_str(), key.c_str(), false, {}};
  FindProfileKeys(bytes, std::span(&target, 1));

  const std::string updated = ProfileWithValue(bytes, section, key, value);
  if (!Writable(section, key, value)) {
    if (updated != bytes) std::abort();
    return 0;
  }

  ProfileQuery back{section.c_str(), key.c_str(), false, {}};
  FindProfileKeys(updated, std::span(&back, 1));
  if (!back.found || back.value != value) std::abort();

  std::vector<ProfileQuery> after = Queries(names);
  FindProfileKeys(updated, after);
  for (size_t i = 0; i < names.size(); ++i) {
    if (SameName(names[i].first, section) && SameName(names[i].second, key)) continue;
    if (before[i].found != after[i].found || before[i].value != after[i].value) std::abort();
  }

  if (ProfileWithValue(updated, section, key, value) != updated) std::abort();

  // Only the old value's bytes changed, or bytes were inserted in one place.
  const size_t limit = std::min(bytes.size(), updated.size());
  size_t prefix = 0;
  while (prefix < limit && bytes[prefix] == updated[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < limit - prefix && bytes[bytes.size() - 1 - suffix] == updated[updated.size() - 1 - suffix])
    ++suffix;
  const size_t kept = target.found ? bytes.size() - target.value.size() : bytes.size();
  if (prefix + suffix < kept) std::abort();
  return 0;
}
