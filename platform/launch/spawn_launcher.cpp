// The system backend of ProgramLauncher, over posix_spawnp.
// Implements: starting a program found on PATH with an argument vector, the
// environment and the descriptors 0-2 inherited, no shell; reaping children
// that have ended (at each launch and when the launcher goes away).
// Does not: wait for a program, capture its output, or detach it from the
// session.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "platform/launch/launcher.h"

extern char** environ;

namespace {

class SpawnLauncher : public ProgramLauncher {
 public:
  ~SpawnLauncher() override { Reap(); }

  bool Launch(const std::vector<std::string>& argv) override {
    Reap();
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The child starts with the default signal mask and dispositions, not
    // with whatever this program blocks or ignores.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return false;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // The C library reports a failed exec here, not as a child's exit.
    const int rc = posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    children_.push_back(pid);
    return true;
  }

 private:
  // Collects the children that have ended, so that none lingers as a zombie.
  void Reap() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](pid_t pid) {
                                     int status;
                                     return ::waitpid(pid, &status, WNOHANG) != 0;
                                   }),
                    children_.end());
  }

  std::vector<pid_t> children_;  // started and not yet reaped
};

}  // namespace

std::unique_ptr<ProgramLauncher> CreateSystemLauncher() {
  return std::make_unique<SpawnLauncher>();
}
