// SPDX-License-Identifier: GPL-3.0-or-later
// Profile (INI) files: sections of key=value lines, as people edit them by
// hand. Section and key names match without regard to ASCII case. Reads never
// write; writes replace the whole file atomically (platform/files/output_file.h),
// keeping every other byte as it was. Every read and write is one pass over
// the file, with memory of about the file's size; a file longer than
// MaxProfileFileBytes is neither read nor written.
#pragma once
#include <cstddef>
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

// The longest profile file read or written, as for the list file: a settings
// file is a few hundred bytes.
constexpr std::size_t MaxProfileFileBytes = 16u << 20;  // 16 MiB

// Reads file once and fills every query whose key it holds (the first key
// line of that name in a section of that name). A missing file fills none
// and is no error. A file that is there but cannot be used (no regular file,
// a dangling symbolic link, unreadable, longer than MaxProfileFileBytes)
// fills none and returns false with error: cannot read "FILE": CAUSE.
// Meant for a few keys: each key line is compared with every query of its
// section.
bool ReadProfileKeys(const std::string& file, std::span<ProfileQuery> queries, std::string& error);
// The same, silent about a file that cannot be used.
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

// One key to set with WriteProfileStrings.
struct ProfileEntry {
  const char* section;
  const char* key;
  const char* value;
};
// Sets every entry as WriteProfileString does, in one replacement of the
// file: it holds all of them or, on failure, is as it was.
bool WriteProfileStrings(const std::string& file, std::span<const ProfileEntry> entries,
                         std::string* error = nullptr);

// The file bytes with section/key set to value (the writer's rule, without
// the file); bytes is returned unchanged when value cannot be written.
std::string ProfileWithValue(std::string_view bytes, std::string_view section,
                             std::string_view key, std::string_view value);

// $XDG_CONFIG_HOME/zentrik/zentrik.ini, or ~/.config/zentrik/zentrik.ini.
std::string SettingsFilePath();
