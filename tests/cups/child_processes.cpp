// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/cups/child_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

// The text of a /proc file; empty when it cannot be read, as when its
// process ends meanwhile (a read then fails with ESRCH).
std::string ReadProcFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) text.clear();
    if (got <= 0) break;
    text.append(buffer, std::size_t(got));
  }
  ::close(fd);
  return text;
}

// The parent and state fields of /proc/PID/stat; false once pid is gone.
// The command name (field 2) may hold blanks and parentheses: the fields
// after it start after its last ')'.
bool ReadStat(pid_t pid, pid_t& parent, char& state) {
  const std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(stat.substr(close + 1));
  long ppid = 0;
  if (!(fields >> state >> ppid)) return false;
  parent = pid_t(ppid);
  return true;
}

}  // namespace

bool TakeOrphans() { return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

std::set<pid_t> ChildProcesses(const std::set<pid_t>& kept) {
  std::set<pid_t> children;
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (proc == nullptr) return children;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    pid_t parent = 0;
    char state = 0;
    if (!ReadStat(pid_t(pid), parent, state) || parent != self) continue;
    if (state == 'Z' && kept.count(pid_t(pid)) == 0) {
      ::waitpid(pid_t(pid), nullptr, WNOHANG);
      continue;
    }
    children.insert(pid_t(pid));
  }
  return children;
}

std::string CommandLineOf(pid_t pid) {
  std::string line = ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline");
  while (!line.empty() && line.back() == '\0') line.pop_back();
  for (char& c : line)
    if (c == '\0') c = ' ';
  return line;
}

int EndChildProcesses(const std::set<pid_t>& kept) {
  int ended = 0;
  // Each round ends the children seen; the orphans of those come to this
  // process as they end, for the next round.
  for (;;) {
    std::set<pid_t> left;
    for (pid_t pid : ChildProcesses(kept))
      if (kept.count(pid) == 0) left.insert(pid);
    if (left.empty()) return ended;
    for (pid_t pid : left) ::kill(pid, SIGKILL);
    for (pid_t pid : left) ::waitpid(pid, nullptr, 0);
    ended += int(left.size());
  }
}
