// Profile (INI) files: sections of key=value lines, as people edit them by
// hand. Section and key names match without regard to ASCII case. Reads never
// write; writes replace the whole file atomically (platform/files/output_file.h),
// keeping every other byte as it was. Every read and write is one pass over
// the file, with memory of about the file's size.
#pragma once
#include <span>
#include <string>
#include <string_view>

// One key to look up with ReadProfileKeys.
struct ProfileQuery {
  const char* section;
  const char* key;
  bool found = false;
  std::string value;  // the value text, blanks around it removed
};

// Reads file once and fills every query whose key it holds (the first key
// line of that name in a section of that name). A missing or unreadable
// file fills none. Meant for a few keys: each key line is compared with
// every query of its section.
void ReadProfileKeys(const std::string& file, std::span<ProfileQuery> queries);

// The same over a file's bytes already in memory.
void FindProfileKeys(std::string_view bytes, std::span<ProfileQuery> queries);

// The decimal number at the start of a value text (blanks, then an optional
// sign); 0 when it is no number; saturated to the int range.
int ProfileIntOf(std::string_view value);

// The decimal number at the start of the value (optional sign), def when the
// key is missing, 0 when the value is no number.
int GetProfileInt(const std::string& file, const char* section, const char* key, int def);

// The value text (blanks around it removed), or def when the key is missing.
std::string GetProfileString(const std::string& file, const char* section, const char* key,
                             const char* def);

// Sets key's value in section: in place when the key exists, else appended to
// the section (the section appended to the file when missing); the file and
// its directory are created when missing. A value with blanks at either end
// is refused (reads remove them, so it could not be read back). Returns true
// on success; on failure the old file is left whole and error, when given,
// says why.
bool WriteProfileString(const std::string& file, const char* section, const char* key,
                        const char* value, std::string* error = nullptr);

// The file bytes with section/key set to value (the writer's rule, without
// the file); bytes is returned unchanged when value cannot be written.
std::string ProfileWithValue(std::string_view bytes, std::string_view section,
                             std::string_view key, std::string_view value);

// $XDG_CONFIG_HOME/zentrik/zentrik.ini, or ~/.config/zentrik/zentrik.ini.
std::string SettingsFilePath();
