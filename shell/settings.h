// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file zentrik.ini: read at start-up into AppSettings
// (shell/app_settings.h); four settings are written back when the main window
// closes.
#pragma once
#include <string>
#include <vector>

#include "shell/app_settings.h"

// Reads every setting from file (default: SettingsFilePath()) in one read;
// missing keys and unreadable values give the defaults. A number outside its
// setting's range (Copies kMinCopies..kMaxCopies, ServerTimeout 1..300, the
// others the int16_t range)
// is clamped to the range, and the returned warnings name the file, the key
// and the value. A file that is there but cannot be read (not a regular
// file, a dangling link, unreadable, longer than 16 MiB) gives the defaults
// and a warning naming it. Never writes.
std::vector<std::string> LoadSettings(const std::string& file);
// The same, with the warnings written to standard error.
void LoadSettings();
// Writes PaintSelect, PrintFormat, Copies and Color, each held to the range
// LoadSettings reads it in (Copies 0 is written as 1). A file made
// read-only is not written. Returns what went wrong (cannot write "FILE":
// CAUSE), empty on success; on failure the old file is as it was.
std::string SaveSettings(const std::string& file);
std::string SaveSettings();

// red + 256 * green + 65536 * blue of a text of three decimal components.
Color ParseColor(const char* text);
// Reads one component (mod 256) from position into value; returns the
// position where the next component starts.
int ParseColorComponent(const char* text, int position, int& value);
