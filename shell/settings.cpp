#include "shell/settings.h"

#include <cstdio>

#include "platform/profile.h"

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

// A signed 16-bit setting; values outside the range wrap as they do in a
// 16-bit field.
int16_t ReadSetting(const std::string& file, const char* section, const char* key, int def) {
  return static_cast<int16_t>(GetProfileInt(file, section, key, def));
}

void WriteSetting(const std::string& file, const char* section, const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  (void)WriteProfileString(file, section, key, text);  // failures go unnoticed
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

void LoadSettings(const std::string& file) {
  AppSettings.ViewMode = ReadSetting(file, "Viewing", "PaintSelect", 1);
  AppSettings.Animate = ReadSetting(file, "Viewing", "Animate", 0);
  AppSettings.PrintPageStyle = ReadSetting(file, "Printing", "PrintFormat", 0);
  AppSettings.Copies = ReadSetting(file, "Printing", "Copies", 1);
  AppSettings.Color = ReadSetting(file, "Printing", "Color", 1);
  AppSettings.Extended = ReadSetting(file, "Options", "Extended", 0);
  for (int i = 0; i < 5; ++i) {
    std::string text =
        GetProfileString(file, "Print Colors", kPrintColorKeys[i],
                         ColorText(DefaultPrintColors[i]).c_str());
    if (text.size() > kColorTextLimit) text.resize(kColorTextLimit);
    AppSettings.PrintColors[i] = ParseColor(text.c_str());
  }
}

void LoadSettings() { LoadSettings(SettingsFilePath()); }

void SaveSettings(const std::string& file) {
  WriteSetting(file, "Viewing", "PaintSelect", AppSettings.ViewMode);
  WriteSetting(file, "Printing", "PrintFormat", AppSettings.PrintPageStyle);
  WriteSetting(file, "Printing", "Copies", AppSettings.Copies);
  WriteSetting(file, "Printing", "Color", AppSettings.Color);
}

void SaveSettings() { SaveSettings(SettingsFilePath()); }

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
