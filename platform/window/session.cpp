// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An X display name as one name per display: HOST:NUMBER, without the
// screen (":0.1" is the display ":0") and without the host "unix" (the
// local connection, as ":0"). A name of another form is kept as it is.
std::string XDisplayName(std::string name) {
  constexpr const char* kDigits = "0123456789";
  const std::size_t colon = name.rfind(':');
  if (colon == std::string::npos) return name;
  const std::size_t end = name.find_first_not_of(kDigits, colon + 1);  // of the number
  if (end == colon + 1) return name;
  if (end != std::string::npos) {
    // Only ".SCREEN", digits to the end, may follow the number.
    if (name[end] != '.' || end + 1 == name.size() ||
        name.find_first_not_of(kDigits, end + 1) != std::string::npos)
      return name;
    name.erase(end);
  }
  if (name.compare(0, colon, "unix") == 0) name.erase(0, colon);
  return name;
}

// The display the program's window would open on, as a part of a file name.
std::string SafeDisplayName() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  std::string name = (wayland != nullptr && *wayland != '\0') ? wayland
                     : (x11 != nullptr && *x11 != '\0')       ? XDisplayName(x11)
                                                              : "none";
  for (char& c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    if (!keep) c = '_';
  }
  return name;
}

// The write end of the self-pipe; a signal handler can reach nothing else.
std::atomic<int> signalWriteFd{-1};
std::atomic<int> signalReadFd{-1};
std::atomic<int> lastSignal{0};

void OnEndSessionSignal(int sig) {
  const int saved = errno;
  lastSignal.store(sig);
  const int fd = signalWriteFd.load();
  if (fd >= 0) {
    const char byte = 1;
    ssize_t ignored = write(fd, &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

// The socket address of path; false when path does not fit in one.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// One line from a connected socket, waiting at most timeoutMs in all.
std::string ReadRequest(int fd, int timeoutMs) {
  std::string line;
  char buffer[kMaxInstanceRequest];
  while (line.size() < kMaxInstanceRequest) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) break;
    const ssize_t n = read(fd, buffer, kMaxInstanceRequest - line.size());
    if (n <= 0) break;
    line.append(buffer, std::size_t(n));
    if (line.find('\n') != std::string::npos) break;
  }
  return line.substr(0, line.find('\n'));
}

}  // namespace

namespace {

std::string FallbackLockPath(const char* program) {
  return std::string("/tmp/") + program + "-" + std::to_string(getuid()) + "-" + SafeDisplayName() +
         ".lock";
}

// Claims the lock at path; errno tells why a claim was Unavailable.
InstanceClaim ClaimAt(const std::string& path, InstanceLock& lock) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return InstanceClaim::Unavailable;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
    close(fd);
    errno = EPERM;
    return InstanceClaim::Unavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    if (held) lock.path = path;  // where the running instance listens
    return held ? InstanceClaim::AlreadyRunning : InstanceClaim::Unavailable;
  }
  lock.fd = fd;
  lock.path = path;
  return InstanceClaim::First;
}

}  // namespace

std::string InstanceLockPath(const char* program) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/')
    return std::string(runtime) + "/" + program + "-" + SafeDisplayName() + ".lock";
  return FallbackLockPath(program);
}

InstanceClaim ClaimSingleInstance(const char* program, InstanceLock& lock) {
  const std::string path = InstanceLockPath(program);
  const InstanceClaim claim = ClaimAt(path, lock);
  // A runtime directory that cannot hold the lock (missing, not a directory,
  // not writable, read-only) must not let two instances run: every instance
  // meets the same failure and meets again at the path of a session without
  // one. A symbolic link or a stranger's file at the lock path stays refused.
  const int cause = errno;
  if (claim != InstanceClaim::Unavailable || cause == ELOOP || cause == EPERM) return claim;
  const std::string fallback = FallbackLockPath(program);
  return fallback == path ? claim : ClaimAt(fallback, lock);
}

void ReleaseSingleInstance(InstanceLock& lock) {
  if (lock.fd < 0) return;
  flock(lock.fd, LOCK_UN);
  close(lock.fd);
  lock.fd = -1;
}

std::string InstanceSocketPath(const std::string& lockPath) {
  const std::string suffix = ".lock";
  const bool locked = lockPath.size() >= suffix.size() &&
                      lockPath.compare(lockPath.size() - suffix.size(), suffix.size(), suffix) == 0;
  return (locked ? lockPath.substr(0, lockPath.size() - suffix.size()) : lockPath) + ".sock";
}

int ListenForLaterStarts(const InstanceLock& lock) {
  if (lock.fd < 0) return -1;
  const std::string path = InstanceSocketPath(lock.path);
  sockaddr_un address;
  if (!SocketAddress(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Whoever holds the lock owns the socket's name: one left by an instance
  // that was killed is stale.
  unlink(path.c_str());
  const mode_t old = umask(0177);
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  umask(old);
  if (!bound || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::vector<std::string> TakeLaterStartRequests(int listenFd) {
  std::vector<std::string> requests;
  if (listenFd < 0) return requests;
  for (;;) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid())
      requests.push_back(ReadRequest(fd, 200));
    close(fd);
  }
  return requests;
}

void StopListening(int listenFd, const InstanceLock& lock) {
  if (listenFd < 0) return;
  close(listenFd);
  unlink(InstanceSocketPath(lock.path).c_str());
}

bool SendToRunningInstance(const InstanceLock& held, const std::string& request) {
  sockaddr_un address;
  if (!SocketAddress(InstanceSocketPath(held.path), address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  std::string line = request.substr(0, kMaxInstanceRequest - 1);
  line = line.substr(0, line.find('\n')) + "\n";
  bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  for (std::size_t done = 0; sent && done < line.size();) {
    const ssize_t n = send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
    if (n <= 0) sent = false;
    else done += std::size_t(n);
  }
  close(fd);
  return sent;
}

int EndSessionSignalFd() {
  if (signalReadFd.load() >= 0) return signalReadFd.load();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  signalWriteFd.store(fds[1]);
  signalReadFd.store(fds[0]);
  struct sigaction action {};
  action.sa_handler = OnEndSessionSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  // A SIGHUP or SIGINT ignored from the start stays ignored: under nohup the
  // program was started to outlive its terminal, and a shell starts a
  // command in the background with SIGINT ignored, so that the terminal's
  // interrupt reaches only the command in the foreground.
  for (int sig : {SIGHUP, SIGINT}) {
    struct sigaction inherited {};
    if (sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN)
      sigaction(sig, &action, nullptr);
  }
  return fds[0];
}

int EndSessionSignal() { return lastSignal.load(); }

void EndBySignal(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

bool TakeEndSessionSignal(int fd) {
  if (fd < 0) return false;
  bool any = false;
  char buffer[64];
  while (read(fd, buffer, sizeof buffer) > 0) any = true;
  return any;
}
