// SPDX-License-Identifier: GPL-3.0-or-later
// The system backend of ProgramLauncher, over posix_spawnp.
// Implements: starting a program found on PATH with an argument vector, the
// environment and the descriptors 0-2 inherited, no shell; each child's
// status when asked (children are reaped then, and all that have ended when
// the launcher goes away); a short run whose standard output is read.
// Does not: detach a program from the session, or wait for a launched one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/launch/launcher.h"

extern char** environ;

namespace {

constexpr std::size_t kMaxOutput = 64 * 1024;

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 127;
}

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Starts argv with actions applied in the child; 0 when it cannot.
pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
  if (argv.empty() || argv[0].empty()) return 0;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // The child starts with the default signal mask and dispositions, not
  // with whatever this program blocks or ignores.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return 0;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // The C library reports a failed exec here, not as a child's exit.
  const int rc = posix_spawnp(&pid, args[0], actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : 0;
}

class SpawnLauncher : public ProgramLauncher {
 public:
  ~SpawnLauncher() override {
    for (auto& [pid, status] : children_)
      if (!status) Status(pid);
  }

  int Launch(const std::vector<std::string>& argv) override {
    const pid_t pid = Spawn(argv, nullptr);
    if (pid > 0) children_[pid] = std::nullopt;
    return pid;
  }

  std::optional<int> Status(int id) override {
    auto it = children_.find(id);
    if (it == children_.end()) return 127;
    if (!it->second) {
      int status = 0;
      const pid_t got = ::waitpid(id, &status, WNOHANG);
      if (got == id) it->second = StatusOf(status);
      else if (got < 0) it->second = 127;  // reaped elsewhere
    }
    return it->second;
  }

  std::optional<std::string> Output(const std::vector<std::string>& argv, int timeoutMs) override {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    const pid_t pid = Spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (pid <= 0) {
      ::close(fds[0]);
      return std::nullopt;
    }
    std::string out;
    const long long deadline = NowMs() + timeoutMs;
    bool timedOut = false;
    for (;;) {
      const long long left = deadline - NowMs();
      pollfd p{fds[0], POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) {
        timedOut = true;
        break;
      }
      char buffer[4096];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;  // end of output: the program is ending
      if (out.size() < kMaxOutput) out.append(buffer, std::size_t(n));
    }
    ::close(fds[0]);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || StatusOf(status) != 0) return std::nullopt;
    if (out.size() > kMaxOutput) out.resize(kMaxOutput);
    return out;
  }

 private:
  std::map<int, std::optional<int>> children_;  // started: running, or their status
};

}  // namespace

std::unique_ptr<ProgramLauncher> CreateSystemLauncher() {
  return std::make_unique<SpawnLauncher>();
}
