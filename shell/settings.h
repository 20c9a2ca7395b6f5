// The program's settings, read from zentrik.ini at start-up; four of them are
// written back when the main window closes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Color = uint32_t;  // RGB, red in the low byte, then green, then blue

struct Settings {
  int16_t ViewMode = 1;        // 1 Normal, 2 Advanced, 3 thirteen-moon page; other values Normal
  int16_t Animate = 0;         // non-zero: the start-up animation plays
  int16_t PrintPageStyle = 0;  // page style: 0..12, 100, 101
  int16_t Copies = 1;          // copies printed
  int16_t Color = 1;           // non-zero: printed pages use PrintColors, else black and white
  int16_t Extended = 0;        // non-zero: File > Print opens the print options dialog
  uint32_t PrintColors[5] = {0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FFFF, 0x00FF00};  // red..green
};

extern Settings AppSettings;

// The copies a print job makes: the same limits for the settings file and
// the command line.
constexpr int kMinCopies = 1, kMaxCopies = 999;

// Reads every setting from file (default: SettingsFilePath()) in one read;
// missing keys and unreadable values give the defaults. A number outside its
// setting's range (kSettingLimits) is clamped to the range, and the returned
// warnings name the file, the key and the value. Never writes.
std::vector<std::string> LoadSettings(const std::string& file);
// The same, with the warnings written to standard error.
void LoadSettings();
// Writes PaintSelect, PrintFormat, Copies and Color. Failures are ignored.
void SaveSettings(const std::string& file);
void SaveSettings();

// red + 256 * green + 65536 * blue of a text of three decimal components.
Color ParseColor(const char* text);
// Reads one component (mod 256) from position into value; returns the
// position where the next component starts.
int ParseColorComponent(const char* text, int position, int& value);
