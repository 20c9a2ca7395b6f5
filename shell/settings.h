// The settings file zentrik.ini: read at start-up into AppSettings
// (engine/app_settings.h); four settings are written back when the main window
// closes.
#pragma once
#include <string>

#include "engine/app_settings.h"

// Reads every setting from file (default: SettingsFilePath()); missing keys
// and unreadable values give the defaults. Never writes.
void LoadSettings(const std::string& file);
void LoadSettings();
// Writes PaintSelect, PrintFormat, Copies and Color. Failures are ignored.
void SaveSettings(const std::string& file);
void SaveSettings();

// red + 256 * green + 65536 * blue of a text of three decimal components.
Color ParseColor(const char* text);
// Reads one component (mod 256) from position into value; returns the
// position where the next component starts.
int ParseColorComponent(const char* text, int position, int& value);
