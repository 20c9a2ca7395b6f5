// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "platform/files/profile.h"
#include "platform/i18n/messages.h"

namespace {

// Colour texts are read into a 100-byte buffer: at most 99 bytes count.
constexpr size_t kColorTextLimit = 99;

// The keys of [Print Colors], in the order of PrintColors.
constexpr const char* kPrintColorKeys[5] = {"Red", "White", "Blue", "Yellow", "Green"};

// A missing key reads as the default colour written the way the file holds it.
std::string ColorText(Color color) {
  char text[16];
  std::snprintf(text, sizeof text, "%u, %u, %u", color & 0xFFu, (color >> 8) & 0xFFu,
                (color >> 16) & 0xFFu);
  return text;
}

// The numeric settings in the order they are read (and the saved ones
// written), with the range each accepts: a value outside it is clamped,
// never wrapped.
struct NumberKey {
  const char* section;
  const char* key;
  int def;
  int low, high;
  int16_t Settings::*field;
  bool saved;  // written back by SaveSettings
};
constexpr NumberKey kNumberKeys[] = {
    {"Viewing", "PaintSelect", 1, INT16_MIN, INT16_MAX, &Settings::ViewMode, true},
    {"Viewing", "Animate", 0, INT16_MIN, INT16_MAX, &Settings::Animate, false},
    {"Printing", "PrintFormat", 0, INT16_MIN, INT16_MAX, &Settings::PrintPageStyle, true},
    {"Printing", "Copies", 1, kMinCopies, kMaxCopies, &Settings::Copies, true},
    {"Printing", "Color", 1, INT16_MIN, INT16_MAX, &Settings::Color, true},
    {"Options", "Extended", 0, INT16_MIN, INT16_MAX, &Settings::Extended, false},
    {"Printing", "ServerTimeout", 5, 1, 300, &Settings::ServerTimeout, false},
};
constexpr size_t kNumberCount = std::size(kNumberKeys);

// A value for a message: at most 24 bytes, anything unprintable as "?".
std::string Shown(const std::string& value) {
  std::string shown;
  for (unsigned char c : value.substr(0, 24)) shown += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
  if (value.size() > 24) shown += "...";
  return shown;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::vector<std::string> LoadSettings(const std::string& file) {
  ProfileQuery queries[kNumberCount + 5];
  for (size_t i = 0; i < kNumberCount; ++i)
    queries[i] = ProfileQuery{kNumberKeys[i].section, kNumberKeys[i].key, false, {}};
  for (size_t i = 0; i < 5; ++i)
    queries[kNumberCount + i] = ProfileQuery{"Print Colors", kPrintColorKeys[i], false, {}};
  std::vector<std::string> warnings;
  if (std::string error; !ReadProfileKeys(file, queries, error))
    warnings.push_back(Fill(Tr(N_("%1$s; the defaults are used")), {error}));
  for (size_t i = 0; i < kNumberCount; ++i) {
    const NumberKey& k = kNumberKeys[i];
    const int read = queries[i].found ? ProfileIntOf(queries[i].value) : k.def;
    const int value = std::clamp(read, k.low, k.high);
    if (value != read) {
      std::string entry = "[";  // as the file holds it: "[Options] Copies=5000"
      entry.append(k.section).append("] ").append(k.key).append("=").append(Shown(queries[i].value));
      warnings.push_back(Fill(Tr(N_("%1$s: %2$s is outside %3$s..%4$s; %5$s is used")),
                              {file, entry, std::to_string(k.low), std::to_string(k.high),
                               std::to_string(value)}));
    }
    AppSettings.*k.field = static_cast<int16_t>(value);
  }
  for (size_t i = 0; i < 5; ++i) {
    const ProfileQuery& q = queries[kNumberCount + i];
    std::string text = q.found ? q.value : ColorText(DefaultPrintColors[i]);
    if (text.size() > kColorTextLimit) text.resize(kColorTextLimit);
    AppSettings.PrintColors[i] = ParseColor(text.c_str());
  }
  return warnings;
}

void LoadSettings() {
  for (const std::string& warning : LoadSettings(SettingsFilePath()))
    TellError("zentrik", Fill(Tr(N_("warning: %1$s")), {warning}));
}

std::string SaveSettings(const std::string& file) {
  if (file.empty()) return {};  // no home: no settings file, nothing lost
  // A file the user made read-only (no one may write it, or this user may
  // not) stays as it is: the program would otherwise put a new one in its
  // place, as the folder allows.
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0))
    return Fill(Tr(N_("cannot write \"%1$s\": it is read-only")), {file});
  // Each value as the next start will read it: a count the print options
  // dialog took in outside the file's range (no copies, from text that is
  // no number) is written as the reader would clamp it, so the program
  // never writes a file it then warns about.
  char texts[kNumberCount][16];
  ProfileEntry entries[kNumberCount];
  size_t count = 0;
  for (const NumberKey& k : kNumberKeys) {
    if (!k.saved) continue;
    std::snprintf(texts[count], sizeof texts[count], "%d", std::clamp(int(AppSettings.*k.field), k.low, k.high));
    entries[count] = ProfileEntry{k.section, k.key, texts[count]};
    ++count;
  }
  std::string error;
  if (!WriteProfileStrings(file, std::span<const ProfileEntry>(entries, count), &error)) return error;
  return {};
}

std::string SaveSettings() { return SaveSettings(SettingsFilePath()); }

Color ParseColor(const char* text) {
  int red = 0, green = 0, blue = 0;
  int position = ParseColorComponent(text, 0, red);
  position = ParseColorComponent(text, position, green);
  ParseColorComponent(text, position, blue);
  return static_cast<Color>(red) + 256u * static_cast<Color>(green) +
         65536u * static_cast<Color>(blue);
}

int ParseColorComponent(const char* text, int position, int& value) {
  value = 0;
  if (!text) return position;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (s[position] != 0 && !IsDigit(s[position])) ++position;
  while (IsDigit(s[position])) {
    value = (value * 10 + (s[position] - '0')) % 256;
    ++position;
  }
  if (s[position] != 0) ++position;  // one separator stepped past
  return position;
}
