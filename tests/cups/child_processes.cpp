#include "tests/cups/child_processes.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// The parent and state fields of /proc/PID/stat; false once pid is gone.
// The command name (field 2) may hold blanks and parentheses: the fields
// after it start after its last ')'.
bool ReadStat(pid_t pid, pid_t& parent, char& state) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return children;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc)) {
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
  ::closedir(proc);
  return children;
}

std::string CommandLineOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
