// SPDX-License-Identifier: GPL-3.0-or-later
// Profile files read as bytes with their length: NUL bytes, binary bytes and
// very long lines are ordinary content and never cut the reading of later
// lines. A line ends at "\n", "\r\n", or, on the last line, at a final "\r";
// it is a section header ("[name]", blanks allowed around it and the name),
// a key line ("key=value"), or anything else, kept and ignored (comments,
// blank lines, lines without "=", a "[" never closed). Reading and writing
// walk the lines once and keep no table of them.
#include "platform/files/profile.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files/file_calls.h"
#include "platform/files/output_file.h"
#include "platform/i18n/messages.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

enum class LineKind { Other, Section, Key };

// One line of the file. Offsets index the whole file's bytes.
struct Line {
  size_t begin = 0;       // first byte of the line
  size_t contentEnd = 0;  // end of the text, before its line end
  size_t end = 0;         // after the line end
  LineKind kind = LineKind::Other;
  std::string_view name;  // section or key name, blanks removed
  std::string_view value; // key lines: the value text, blanks removed
  size_t valueBegin = 0;  // key lines: offset of value
};

// Classifies one line's text (without its line end).
void ClassifyLine(std::string_view text, size_t textBegin, Line& line) {
  std::string_view t = TrimBlanks(text);
  if (t.empty()) return;
  if (t.front() == '[') {
    size_t close = t.find(']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::Section;
      line.name = TrimBlanks(t.substr(1, close - 1));
    }
    return;  // a "[" never closed is no header and no key
  }
  if (t.front() == ';' || t.front() == '#') return;  // comment
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return;
  std::string_view key = TrimBlanks(text.substr(0, eq));
  if (key.empty()) return;
  line.kind = LineKind::Key;
  line.name = key;
  size_t v = eq + 1;
  while (v < text.size() && IsBlank(text[v])) ++v;
  line.value = TrimBlanks(text.substr(v));
  line.valueBegin = textBegin + v;
}

// Walks the lines of bytes one at a time.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes)
      : bytes_(bytes), pos_(bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0) {}

  size_t BodyBegin() const { return bytes_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; }

  bool Next(Line& line) {
    if (pos_ >= bytes_.size()) return false;
    line = Line{};
    line.begin = pos_;
    const void* nl = std::memchr(bytes_.data() + pos_, '\n', bytes_.size() - pos_);
    if (nl) {
      size_t nlPos = static_cast<size_t>(static_cast<const char*>(nl) - bytes_.data());
      line.end = nlPos + 1;
      line.contentEnd = (nlPos > pos_ && bytes_[nlPos - 1] == '\r') ? nlPos - 1 : nlPos;
    } else {
      line.end = bytes_.size();
      line.contentEnd = (line.end > pos_ && bytes_[line.end - 1] == '\r') ? line.end - 1 : line.end;
    }
    ClassifyLine(bytes_.substr(pos_, line.contentEnd - pos_), pos_, line);
    pos_ = line.end;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_;
};

enum class ReadResult { Ok, Missing, Failed };

constexpr const char* kCannotRead = N_("cannot read \"%1$s\": %2$s");
constexpr const char* kCannotWrite = N_("cannot write \"%1$s\": %2$s");

std::string TooLong() {
  return Fill(Tr(N_("it is longer than %1$s MiB")), {std::to_string(MaxProfileFileBytes >> 20)});
}

// Reads a regular file whole, at most MaxProfileFileBytes. Missing: there is
// nothing at path (a dangling symbolic link is something). Failed: it exists
// but is no regular file, cannot be read or is too long; cause says which.
ReadResult ReadWholeFile(const std::string& path, std::string& out, std::string& cause) {
  out.clear();
  int fd =
      CurrentFileCalls().OpenToRead(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    struct stat link {};
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      cause = Tr(N_("it is a symbolic link to a missing file"));
      return ReadResult::Failed;
    }
    if (error == ENOENT) return ReadResult::Missing;
    cause = std::strerror(error);
    return ReadResult::Failed;
  }
  auto fail = [&](std::string why) {
    ::close(fd);
    out.clear();
    cause = std::move(why);
    return ReadResult::Failed;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(FileKindText(st.st_mode));
  if (std::uintmax_t(st.st_size) > MaxProfileFileBytes) return fail(TooLong());
  try {
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(std::strerror(errno));
      if (n == 0) break;
      // A file that grows while it is read is held to the same limit.
      if (out.size() + size_t(n) > MaxProfileFileBytes) return fail(TooLong());
      out.append(buf, static_cast<size_t>(n));
    }
  } catch (...) {  // out of memory
    return fail(Tr(N_("out of memory")));
  }
  ::close(fd);
  return ReadResult::Ok;
}

bool HasAny(std::string_view s, std::string_view chars) {
  return s.find_first_of(chars) != std::string_view::npos;
}

constexpr std::string_view kLineBreaks("\r\n\0", 3);

// Names and values that would add lines or change how the line is read back
// are refused.
bool WritableSection(std::string_view s) {
  return !s.empty() && !HasAny(s, kLineBreaks) && !HasAny(s, "]") && TrimBlanks(s) == s;
}
bool WritableKey(std::string_view k) {
  return !k.empty() && !HasAny(k, kLineBreaks) && !HasAny(k, "=") && TrimBlanks(k) == k &&
         k.front() != '[' && k.front() != ';' && k.front() != '#';
}
bool WritableValue(std::string_view v) { return !HasAny(v, kLineBreaks) && TrimBlanks(v) == v; }

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p with mode 0700 for the directories it creates.
bool MakeDirectories(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  std::string parent = DirectoryOf(dir);
  if (parent != dir && !MakeDirectories(parent)) return false;
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool ReadProfileKeys(const std::string& file, std::span<ProfileQuery> queries, std::string& error) {
  std::string bytes, cause;
  const bool read = ReadWholeFile(file, bytes, cause) != ReadResult::Failed;
  if (!read) error = Fill(Tr(kCannotRead), {file, cause});
  FindProfileKeys(bytes, queries);
  return read;
}

void ReadProfileKeys(const std::string& file, std::span<ProfileQuery> queries) {
  std::string error;
  (void)ReadProfileKeys(file, queries, error);
}

void FindProfileKeys(std::string_view bytes, std::span<ProfileQuery> queries) {
  for (ProfileQuery& q : queries) {
    q.found = false;
    q.value.clear();
  }
  std::vector<bool> inSection(queries.size(), false);  // query i's section is the current one
  size_t open = 0;                                      // queries not yet found
  for (const ProfileQuery& q : queries) open += (q.section && q.key) ? 1 : 0;
  bool anyInSection = false;
  LineReader reader(bytes);
  Line line;
  while (open > 0 && reader.Next(line)) {
    if (line.kind == LineKind::Section) {
      anyInSection = false;
      for (size_t i = 0; i < queries.size(); ++i) {
        inSection[i] = queries[i].section && SameNameIgnoringCase(line.name, queries[i].section);
        anyInSection = anyInSection || inSection[i];
      }
    } else if (line.kind == LineKind::Key && anyInSection) {
      for (size_t i = 0; i < queries.size(); ++i) {
        ProfileQuery& q = queries[i];
        if (inSection[i] && !q.found && q.key && SameNameIgnoringCase(line.name, q.key)) {
          q.found = true;
          q.value.assign(line.value);
          --open;
        }
      }
    }
  }
}

int ProfileIntOf(std::string_view v) {
  v = TrimBlanks(v);
  bool negative = false;
  if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  long long n = 0;  // saturates beyond the int range
  for (char c : v) {
    if (c < '0' || c > '9') break;
    if (n <= static_cast<long long>(INT_MAX) + 1) n = n * 10 + (c - '0');
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

int GetProfileInt(const std::string& file, const char* section, const char* key, int def) {
  ProfileQuery q{section, key, false, {}};
  ReadProfileKeys(file, std::span(&q, 1));
  return q.found ? ProfileIntOf(q.value) : def;
}

std::string GetProfileString(const std::string& file, const char* section, const char* key,
                             const char* def) {
  ProfileQuery q{section, key, false, {}};
  ReadProfileKeys(file, std::span(&q, 1));
  if (q.found) return q.value;
  return def ? def : "";
}

std::string ProfileWithValue(std::string_view bytes, std::string_view section,
                             std::string_view key, std::string_view value) {
  if (!WritableSection(section) || !WritableKey(key) || !WritableValue(value))
    return std::string(bytes);
  LineReader reader(bytes);
  Line line;
  bool inSection = false;      // the current section has the name
  bool firstSeen = false;      // the first section of the name has begun
  bool inFirst = false;        // ... and is the current one
  size_t insertAfter = 0;      // end of its header or last key line
  bool insertNeedsEnd = false; // that line has no line end
  bool insertAfterCr = false;  // ... and ends in a lone "\r"
  std::string_view eol;        // the file's line end, from its first line that has one
  while (reader.Next(line)) {
    if (eol.empty() && line.end > line.contentEnd && bytes[line.end - 1] == '\n')
      eol = (line.end - line.contentEnd == 2) ? "\r\n" : "\n";
    if (line.kind == LineKind::Section) {
      inSection = SameNameIgnoringCase(line.name, section);
      inFirst = inSection && !firstSeen;
      firstSeen = firstSeen || inSection;
    } else if (line.kind == LineKind::Key && inSection && SameNameIgnoringCase(line.name, key)) {
      // In place: only the value's own bytes change.
      std::string out(bytes.substr(0, line.valueBegin));
      out.append(value);
      out.append(bytes.substr(line.valueBegin + line.value.size()));
      return out;
    }
    if (inFirst && (line.kind == LineKind::Section || line.kind == LineKind::Key)) {
      insertAfter = line.end;
      insertNeedsEnd = line.end == line.contentEnd ||
                       (line.end == bytes.size() && bytes.back() == '\r');
      insertAfterCr = insertNeedsEnd && line.end > line.contentEnd;
    }
  }
  if (eol.empty()) eol = "\n";
  // A last line without "\n" gets one; after a lone "\r" the "\n" alone,
  // so the carriage return stays and the two make one line end.
  auto lineEndFor = [&](bool afterCr) { return afterCr ? std::string_view("\n") : eol; };
  std::string keyLine(key);
  keyLine.append("=").append(value).append(eol);
  std::string out;
  out.reserve(bytes.size() + keyLine.size() + section.size() + 8);
  if (firstSeen) {
    out.append(bytes.substr(0, insertAfter));
    if (insertNeedsEnd) out.append(lineEndFor(insertAfterCr));
    out.append(keyLine);
    out.append(bytes.substr(insertAfter));
    return out;
  }
  out.append(bytes);
  if (out.size() > reader.BodyBegin() && out.back() != '\n') out.append(lineEndFor(out.back() == '\r'));
  out.append("[").append(section).append("]").append(eol).append(keyLine);
  return out;
}

bool WriteProfileStrings(const std::string& file, std::span<const ProfileEntry> entries,
                         std::string* error) {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (file.empty()) return fail(Tr(N_("no file was named")));
  for (const ProfileEntry& e : entries) {
    if (!e.section || !e.key || !e.value) return fail(Tr(N_("no section, key or value")));
    if (!WritableSection(e.section) || !WritableKey(e.key) || !WritableValue(e.value))
      return fail(Tr(N_("the section, key or value cannot be written into a profile line")));
  }
  try {
    std::string path = file;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char* real = ::realpath(path.c_str(), nullptr);
      if (!real) return fail(Fill(Tr(kCannotWrite), {file, std::strerror(errno)}));
      path = real;
      std::free(real);
    }
    std::string bytes, cause, why;
    ReadResult r = ReadWholeFile(path, bytes, cause);
    if (r == ReadResult::Failed)  // never replace what could not be read
      return fail(Fill(Tr(kCannotRead), {file, cause}));
    std::string updated = bytes;
    for (const ProfileEntry& e : entries) updated = ProfileWithValue(updated, e.section, e.key, e.value);
    if (r == ReadResult::Ok && updated == bytes) return true;
    // Never a file the reader would refuse.
    if (updated.size() > MaxProfileFileBytes)
      return fail(Fill(Tr(N_("cannot write \"%1$s\": it would be longer than %2$s MiB")),
                       {file, std::to_string(MaxProfileFileBytes >> 20)}));
    if (!MakeDirectories(DirectoryOf(path)))
      return fail(Fill(Tr(N_("cannot create the directory of \"%1$s\": %2$s")),
                       {file, std::strerror(errno)}));
    if (!ReplaceFileContents(file, updated, why)) return fail(why);
    return true;
  } catch (...) {  // out of memory: the old file is untouched
    return fail(Tr(N_("out of memory")));
  }
}

bool WriteProfileString(const std::string& file, const char* section, const char* key,
                        const char* value, std::string* error) {
  const ProfileEntry entry{section, key, value};
  return WriteProfileStrings(file, std::span(&entry, 1), error);
}

std::string SettingsFilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zentrik/zentrik.ini";
  std::string home;
  const char* h = std::getenv("HOME");
  if (h && h[0]) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0]) {
    home = pw->pw_dir;
  } else {
    return {};  // no home: no settings file
  }
  return home + "/.config/zentrik/zentrik.ini";
}
