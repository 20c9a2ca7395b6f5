// Profile (INI) files: sections of key=value lines, as people edit them by
// hand. Section and key names match without regard to ASCII case. Reads never
// write; writes replace the whole file atomically (written beside it, flushed
// and renamed over it), keeping every other line as it was.
#pragma once
#include <string>

// The decimal number at the start of the value (optional sign), def when the
// key is missing, 0 when the value is no number.
int GetProfileInt(const std::string& file, const char* section, const char* key, int def);

// The value text (blanks around it removed), or def when the key is missing.
std::string GetProfileString(const std::string& file, const char* section, const char* key,
                             const char* def);

// Sets key's value in section: in place when the key exists, else appended to
// the section (the section appended to the file when missing); the file and
// its directory are created when missing. Returns true on success; on failure
// the old file is left whole.
bool WriteProfileString(const std::string& file, const char* section, const char* key,
                        const char* value);

// $XDG_CONFIG_HOME/zentrik/zentrik.ini, or ~/.config/zentrik/zentrik.ini.
std::string SettingsFilePath();
