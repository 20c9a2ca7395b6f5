// Profile files read as bytes with their length: NUL bytes, binary bytes and
// very long lines are ordinary content and never cut the reading of later
// lines. A line is a section header ("[name]", blanks allowed around it and
// the name), a key line ("key=value"), or anything else, kept and ignored
// (comments, blank lines, lines without "=", a "[" never closed).
#include "platform/profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
  size_t contentEnd = 0;  // end of the text, before "\r\n" or "\n"
  size_t end = 0;         // after the line end (== contentEnd on a last line without one)
  LineKind kind = LineKind::Other;
  std::string_view name;  // section or key name, blanks removed
  size_t valueBegin = 0;  // key lines: first byte of the value text (after "=" and blanks)
  int section = -1;       // index of the section header line it belongs to; -1 none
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
  line.valueBegin = textBegin + v;
}

// The lines of bytes, parsed from bodyBegin (after a byte order mark).
std::vector<Line> ParseLines(std::string_view bytes, size_t bodyBegin) {
  std::vector<Line> lines;
  int section = -1;
  size_t pos = bodyBegin;
  while (pos < bytes.size()) {
    Line line;
    line.begin = pos;
    const void* nl = std::memchr(bytes.data() + pos, '\n', bytes.size() - pos);
    if (nl) {
      size_t nlPos = static_cast<size_t>(static_cast<const char*>(nl) - bytes.data());
      line.end = nlPos + 1;
      line.contentEnd = (nlPos > pos && bytes[nlPos - 1] == '\r') ? nlPos - 1 : nlPos;
    } else {
      line.end = line.contentEnd = bytes.size();
    }
    ClassifyLine(bytes.substr(pos, line.contentEnd - pos), pos, line);
    if (line.kind == LineKind::Section) section = static_cast<int>(lines.size());
    line.section = (line.kind == LineKind::Section) ? -1 : section;
    lines.push_back(line);
    pos = line.end;
  }
  return lines;
}

size_t BodyBegin(std::string_view bytes) {
  return bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

bool InSection(const std::vector<Line>& lines, const Line& line, std::string_view section) {
  return line.section >= 0 && SameNameIgnoringCase(lines[line.section].name, section);
}

// Index of the first key line named key in a section named section; -1 none.
int FindKey(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.kind == LineKind::Key && InSection(lines, l, section) &&
        SameNameIgnoringCase(l.name, key))
      return static_cast<int>(i);
  }
  return -1;
}

enum class ReadResult { Ok, Missing, Failed };

// Reads a regular file whole. Missing: it does not exist (or is no regular
// file, for readers). Failed: it exists but cannot be read.
ReadResult ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::Failed;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

// The value text of section/key when present.
bool LookUp(const std::string& file, const char* section, const char* key, std::string& value) {
  if (!section || !key) return false;
  try {
    std::string bytes;
    if (ReadWholeFile(file, bytes) != ReadResult::Ok) return false;
    std::vector<Line> lines = ParseLines(bytes, BodyBegin(bytes));
    int i = FindKey(lines, section, key);
    if (i < 0) return false;
    const Line& l = lines[i];
    value.assign(TrimBlanks(std::string_view(bytes).substr(l.valueBegin, l.contentEnd - l.valueBegin)));
    return true;
  } catch (...) {  // out of memory on an absurd file: treat as missing
    return false;
  }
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
bool WritableValue(std::string_view v) { return !HasAny(v, kLineBreaks); }

// The new file bytes with section/key set to value.
std::string WithValue(const std::string& bytes, std::string_view section, std::string_view key,
                      std::string_view value) {
  std::vector<Line> lines = ParseLines(bytes, BodyBegin(bytes));
  int found = FindKey(lines, section, key);
  if (found >= 0) {
    const Line& l = lines[found];
    std::string out = bytes.substr(0, l.valueBegin);
    out.append(value);
    out.append(bytes, l.contentEnd, std::string::npos);
    return out;
  }
  // New lines take the file's own line end, judged by its first line.
  const bool crlf = !lines.empty() && lines[0].end > lines[0].contentEnd + 1;
  const std::string_view eol = crlf ? "\r\n" : "\n";
  std::string keyLine(key);
  keyLine.append("=").append(value).append(eol);

  // After the last key line of the first section of that name, else after its header.
  int header = -1, after = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (header < 0) {
      if (l.kind == LineKind::Section && SameNameIgnoringCase(l.name, section))
        header = after = static_cast<int>(i);
    } else if (l.kind == LineKind::Section) {
      break;
    } else if (l.kind == LineKind::Key) {
      after = static_cast<int>(i);
    }
  }
  std::string out;
  if (after >= 0) {
    const Line& l = lines[after];
    out = bytes.substr(0, l.end);
    if (l.end == l.contentEnd) out += eol;  // the last line had no line end
    out += keyLine;
    out.append(bytes, l.end, std::string::npos);
    return out;
  }
  out = bytes;
  if (!out.empty() && out.back() != '\n' && out.size() > BodyBegin(out)) out += eol;
  out.append("[").append(section).append("]").append(eol).append(keyLine);
  return out;
}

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

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Replaces path with data: a temporary file beside it is written, flushed and
// renamed over it, so the file is always either the old or the new whole.
// The old file's permissions (and, where allowed, owner) carry over.
bool ReplaceFile(const std::string& path, std::string_view data, const struct stat* old) {
  std::string dir = DirectoryOf(path);
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  std::string tmp = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  if (old) {
    ok = ::fchmod(fd, old->st_mode & 07777) == 0;
    if (ok && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()))
      (void)!::fchown(fd, old->st_uid, old->st_gid);  // only where permitted
  }
  ok = ok && WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(name.data(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(name.data());
    return false;
  }
  // Makes the rename itself durable; some file systems cannot sync a
  // directory, and the new file is in place either way.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace

int GetProfileInt(const std::string& file, const char* section, const char* key, int def) {
  std::string value;
  if (!LookUp(file, section, key, value)) return def;
  std::string_view v = TrimBlanks(value);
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

std::string GetProfileString(const std::string& file, const char* section, const char* key,
                             const char* def) {
  std::string value;
  if (LookUp(file, section, key, value)) return value;
  return def ? def : "";
}

bool WriteProfileString(const std::string& file, const char* section, const char* key,
                        const char* value) {
  if (file.empty() || !section || !key || !value) return false;
  if (!WritableSection(section) || !WritableKey(key) || !WritableValue(value)) return false;
  try {
    std::string path = file;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // Writes go to the file a link points at, so the link stays a link.
      char* real = ::realpath(path.c_str(), nullptr);
      if (!real) return false;
      path = real;
      std::free(real);
    }
    std::string bytes;
    ReadResult r = ReadWholeFile(path, bytes);
    if (r == ReadResult::Failed) return false;  // never replace what could not be read
    bool exists = r == ReadResult::Ok && ::stat(path.c_str(), &st) == 0;
    std::string updated = WithValue(bytes, section, key, value);
    if (exists && updated == bytes) return true;
    if (!MakeDirectories(DirectoryOf(path))) return false;
    return ReplaceFile(path, updated, exists ? &st : nullptr);
  } catch (...) {  // out of memory: the old file is untouched
    return false;
  }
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
