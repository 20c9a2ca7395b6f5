// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Gives the test programs scratch directories, whole-file reads and writes, and child processes
// whose outcome comes back as plain values. The two process helpers fork differently: one replaces
// the child with another program and pumps its three standard streams through pipes, the other
// runs a callback in the child under reduced rights. The mount probe builds on the others,
// combining the PATH search, a scratch directory and a captured command. Most failures come back
// as an empty, zero, false or -1 result, but a scratch directory that cannot be made throws.
extern char** environ;

namespace test_support {
namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zentrik-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable, NUL-terminated copy of the
  // pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory: " + std::string(strerror(errno)));
  }
  path_ = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests make directories read-only to provoke write failures; give the
  // owner write access back so the tree can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // A directory is visited before the iterator descends into it, so the access added here is in
    // place when its entries are read.
    if (it->is_directory(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  // The walk yields only what lies below path_, so the top directory needs its own change. Errors
  // go to ec because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return (path_ / name).string(); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the buffered bytes, so a late write error shows in the stream state tested
  // next.
  out.close();
  return bool(out);
}

std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  // Drops the file type but keeps the set-ID and sticky bits: 0100644 gives 0644.
  return st.st_mode & 07777;
}

namespace {

void CloseBoth(int fds[2]) {
  if (fds[0] >= 0) close(fds[0]);
  if (fds[1] >= 0) close(fds[1]);
  fds[0] = fds[1] = -1;
}

// The current environment with the extra entries added or replacing.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& entry : extra) {
    // The name keeps its '=', so "PATH=/x" matches "PATH=" but not "PATHEXT=".
    std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (std::string& existing : env) {
      if (existing.compare(0, name.size(), name) == 0) {
        existing = entry;
        replaced = true;
      }
    }
    if (!replaced) env.push_back(entry);
  }
  return env;
}

}  // namespace

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDir, const std::vector<std::string>& extraEnv,
                         const std::string& input) {
  CommandResult result;
  // With -1 for unopened ends, CloseBoth can clean up after any of the three pipe calls fails.
  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, inPipe[2] = {-1, -1};
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0 || pipe(inPipe) != 0) {
    CloseBoth(outPipe);
    CloseBoth(errPipe);
    CloseBoth(inPipe);
    return result;
  }
  std::vector<std::string> env = MergedEnvironment(extraEnv);
  std::vector<char*> argv, envp;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // These pointers borrow from env, as argv does from program and args, so the strings must stay
  // unchanged until the exec.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    CloseBoth(outPipe);
    CloseBoth(errPipe);
    CloseBoth(inPipe);
    return result;
  }
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // The child must drop its copy of the input pipe's write end, or it would never see end of
    // file on its own standard input.
    CloseBoth(inPipe);
    CloseBoth(outPipe);
    CloseBoth(errPipe);
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
    if (program.find('/') != std::string::npos) {
      execve(program.c_str(), argv.data(), envp.data());
    } else {
      // execvp takes both PATH and the new program's environment from environ, so the merged
      // entries must be installed first.
      environ = envp.data();
      execvp(program.c_str(), argv.data());
    }
    _exit(127);
  }
  close(inPipe[0]);
  // While the parent held this write end, reading the output would never reach end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  int inFd = inPipe[1];
  // If the child exits without reading its input, write then fails with EPIPE instead of killing
  // the test program.
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    // A blocking write of a large input could stall while the child itself waits for its full
    // output pipe to be drained.
    fcntl(inFd, F_SETFL, fcntl(inFd, F_GETFL) | O_NONBLOCK);
  }

  int outFd = outPipe[0], errFd = errPipe[0];
  char buffer[65536];
  while (outFd >= 0 || errFd >= 0 || inFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    if (poll(fds, nfds_t(n), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, input.data() + written, input.size() - written);
        if (w > 0) written += std::size_t(w);
        // A lasting error such as EPIPE counts as everything written, so the block below closes
        // the pipe and the loop can end.
        if (w < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
        if (written >= input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
      if (r > 0) {
        (fds[i].fd == outFd ? result.out : result.err).append(buffer, std::size_t(r));
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        close(fds[i].fd);
        (fds[i].fd == outFd ? outFd : errFd) = -1;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A child killed by SIGKILL, signal 9, gives 137.
    result.exitStatus = 128 + WTERMSIG(status);
  }
  return result;
}

// The child drops supplementary groups, then the group, then the user, since after setuid it could
// no longer change the others. It exits with 99 when that fails.
int RunInChildUnprivileged(const fs::path& dir, const std::function<int()>& body) {
  constexpr uid_t kNobody = 65534;
  const bool root = geteuid() == 0;
  if (root && chown(dir.c_str(), kNobody, kNobody) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The child never returns into the test framework: whatever happens,
    // it ends here, so it can neither report twice nor remove the parent's
    // fixtures. Its directory is dir, which it can enter whatever the
    // parent's directory is (a home of mode 700, say).
    if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(99);
    if (chdir(dir.c_str()) != 0) _exit(97);
    try {
      _exit(body());
    } catch (...) {
      _exit(98);
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // Unlike RunCommand, death by a signal gives -1, the same as a failed chown, fork or wait.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // Empty PATH entries, which conventionally mean the current directory, are skipped.
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string WhyNoPrivateMount() {
  if (!HaveProgram("unshare")) return "unshare is not installed";
  TempDir dir;
  // The same steps as the tests take: a private namespace, then a tmpfs.
  const CommandResult r = RunCommand(
      "unshare", {"-m", "--propagation", "private", "/bin/sh", "-c",
                  "mount -t tmpfs -o size=64k tmpfs \"$0\"", dir.Path().string()});
  if (r.exitStatus == 0) return {};
  // The directory is passed after the script and so arrives as $0, which needs no quoting of its
  // path. The mount vanishes with the namespace when the shell ends.
  std::string why = r.err;
  while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
  // A silent failure still needs a non-empty reason, since empty means that mounting works.
  return why.empty() ? "unshare exited with " + std::to_string(r.exitStatus) : why;
}

}  // namespace test_support
