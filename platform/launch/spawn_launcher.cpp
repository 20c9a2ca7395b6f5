// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/spawn_launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace {

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 127;
}

// Whether an environment entry ("NAME=value") sets one of kOwnStartVariables.
bool NamesOwnStart(const char* entry) {
  for (const char* name : kOwnStartVariables) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(entry, name, n) == 0 && entry[n] == '=') return true;
  }
  return false;
}

// Starts argv; 0 when it cannot.
pid_t Spawn(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return 0;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!NamesOwnStart(*entry)) env.push_back(*entry);
  env.push_back(nullptr);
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
  const int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), env.data());
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : 0;
}

}  // namespace

SpawnLauncher::~SpawnLauncher() {
  for (auto& [pid, status] : children_)
    if (!status) Status(pid);
}

int SpawnLauncher::Launch(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv);
  if (pid > 0) Watch(pid);
  return pid;
}

std::optional<int> SpawnLauncher::Status(int id) {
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

HandlerStart SpawnLauncher::StartDefaultHandler(const std::string&, const std::string&) {
  return {};
}

std::unique_ptr<ProgramLauncher> CreateSystemLauncher() {
  return std::make_unique<SpawnLauncher>();
}
