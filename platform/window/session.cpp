// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/session.h"

#include "platform/files/file_locks.h"
#include "platform/i18n/messages.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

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

// The time on CLOCK_MONOTONIC, in milliseconds.
long long Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// The second line of a request that carries a token.
constexpr std::string_view kTokenLine = "activation-token ";
// A request's two lines at their longest, newlines included.
constexpr std::size_t kMaxRequestBytes = kMaxInstanceRequest + kTokenLine.size() + kMaxActivationToken + 1;

// The token of the line after a request's, or empty: a whole line (its
// newline came) of kTokenLine and a token IsActivationToken accepts.
std::string TokenOfLine(std::string_view rest) {
  const std::size_t newline = rest.find('\n');
  if (newline == std::string_view::npos || rest.substr(0, kTokenLine.size()) != kTokenLine)
    return {};
  const std::string_view token = rest.substr(kTokenLine.size(), newline - kTokenLine.size());
  return IsActivationToken(token) ? std::string(token) : std::string();
}

// One request from a connected socket, waiting at most timeoutMs in all.
// Its first line ends at a newline or after kMaxInstanceRequest bytes. The
// token's line is read on only when some of it came with the first line or
// waits behind it at once (the later start sends both in one write), so a
// request of one line is answered without a wait.
InstanceRequest ReadRequest(int fd, int timeoutMs) {
  const long long deadline = Now() + timeoutMs;
  std::string text;
  char buffer[kMaxRequestBytes];
  while (text.size() < kMaxRequestBytes) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos && text.size() >= kMaxInstanceRequest) break;
    if (newline != std::string::npos && text.find('\n', newline + 1) != std::string::npos) break;
    const bool onlyWaiting = newline != std::string::npos && newline + 1 == text.size();
    const long long left = deadline - Now();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, onlyWaiting ? 0 : int(left)) <= 0) break;
    const ssize_t n = read(fd, buffer, kMaxRequestBytes - text.size());
    if (n <= 0) break;
    text.append(buffer, std::size_t(n));
  }
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos || newline > kMaxInstanceRequest)
    return {text.substr(0, kMaxInstanceRequest), {}};
  return {text.substr(0, newline), TokenOfLine(std::string_view(text).substr(newline + 1))};
}

}  // namespace

namespace {

constexpr const char* kOtherUsers = N_("%1$s belongs to another user");

// The uid every check expects; -1: the real user's.
uid_t ownerForTesting = uid_t(-1);

uid_t Owner() { return ownerForTesting == uid_t(-1) ? getuid() : ownerForTesting; }

// Why the folder at path is not the user's own, or empty. A folder another
// user can write can have its names replaced, so it must be the user's and
// closed to others (as the runtime folder and the fallback one are).
std::string WhyNotOwnFolder(const std::string& path, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return Fill(Tr(N_("%1$s is not a folder")), {path});
  if (info.st_uid != Owner()) return Fill(Tr(kOtherUsers), {path});
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return Fill(Tr(N_("%1$s may be written by other users")), {path});
  return {};
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// ${TMPDIR:-/tmp}/program-UID: the folder of a session without a runtime
// folder, made for the user alone.
std::string FallbackFolder(const char* program) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/" + program + "-" + std::to_string(getuid());
}

std::string FallbackLockPath(const char* program) {
  return FallbackFolder(program) + "/" + program + "-" + SafeDisplayName() + ".lock";
}

// Claims the lock at path; errno tells why a claim was Unavailable. The file
// is removed by the holder at release, so a lock taken on a file that is no
// longer named path is let go and the claim made again.
InstanceClaim ClaimAt(const std::string& path, InstanceLock& lock) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceClaim::Unavailable;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != Owner()) {
      close(fd);
      lock.refusal = Fill(Tr(kOtherUsers), {path});
      errno = EPERM;
      return InstanceClaim::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool held = errno == EWOULDBLOCK;
      close(fd);
      if (held) lock.path = path;  // where the running instance listens
      return held ? InstanceClaim::AlreadyRunning : InstanceClaim::Unavailable;
    }
    if (!StillNamed(fd, path)) {  // its holder removed it as we opened it
      close(fd);
      continue;
    }
    lock.fd = fd;
    lock.path = path;
    return InstanceClaim::First;
  }
  errno = EAGAIN;
  return InstanceClaim::Unavailable;
}

// Makes the fallback folder of program, or finds it the user's own; false
// with lock.refusal and errno EPERM when it is not.
bool MakeFallbackFolder(const char* program, InstanceLock& lock) {
  const std::string folder = FallbackFolder(program);
  const mode_t old = umask(077);
  const bool made = mkdir(folder.c_str(), 0700) == 0;
  umask(old);
  if (!made && errno != EEXIST) return false;
  struct stat info {};
  std::string why = lstat(folder.c_str(), &info) != 0
                        ? Fill(Tr(N_("%1$s: %2$s")), {folder, std::strerror(errno)})
                        : WhyNotOwnFolder(folder, info);
  if (why.empty() && (info.st_mode & 077) != 0)
    why = Fill(Tr(N_("%1$s is open to other users")), {folder});
  if (why.empty()) return true;
  lock.refusal = why;
  errno = EPERM;
  return false;
}

InstanceClaim ClaimFallback(const char* program, InstanceLock& lock) {
  // The holder removes an emptied folder when it ends; a claim that meets
  // that removal makes the folder again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (!MakeFallbackFolder(program, lock)) return InstanceClaim::Unavailable;
    const InstanceClaim claim = ClaimAt(FallbackLockPath(program), lock);
    if (claim == InstanceClaim::First) lock.fallbackFolder = FallbackFolder(program);
    if (claim != InstanceClaim::Unavailable || errno != ENOENT) return claim;
  }
  return InstanceClaim::Unavailable;
}

}  // namespace

void SetInstanceOwnerForTesting(uid_t uid) { ownerForTesting = uid; }

std::string WhyNotOwnSocket(const struct stat& folder, const struct stat& socket, uid_t uid) {
  if (!S_ISDIR(folder.st_mode)) return Tr(N_("its folder is not a folder"));
  if (folder.st_uid != uid) return Tr(N_("its folder belongs to another user"));
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return Tr(N_("its folder may be written by other users"));
  if (!S_ISSOCK(socket.st_mode)) return Tr(N_("it is not a socket"));
  if (socket.st_uid != uid) return Tr(N_("it belongs to another user"));
  return {};
}

std::string InstanceLockPath(const char* program) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/')
    return std::string(runtime) + "/" + program + "-" + SafeDisplayName() + ".lock";
  return FallbackLockPath(program);
}

InstanceClaim ClaimSingleInstance(const char* program, InstanceLock& lock) {
  lock.refusal.clear();
  const std::string path = InstanceLockPath(program);
  if (path == FallbackLockPath(program)) return ClaimFallback(program, lock);
  // A runtime folder of another user, or one others may write, is not used
  // at all: a name in it may be another user's.
  struct stat folder {};
  if (lstat(FolderOf(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)) {
    lock.refusal = WhyNotOwnFolder(FolderOf(path), folder);
    if (!lock.refusal.empty()) return InstanceClaim::Unavailable;
  }
  const InstanceClaim claim = ClaimAt(path, lock);
  // A runtime directory that cannot hold the lock (missing, not a directory,
  // not writable, read-only) must not let two instances run: every instance
  // meets the same failure and meets again at the path of a session without
  // one. A symbolic link or a stranger's file at the lock path stays refused.
  const int cause = errno;
  if (claim != InstanceClaim::Unavailable || cause == ELOOP || cause == EPERM) return claim;
  return ClaimFallback(program, lock);
}

void ReleaseSingleInstance(InstanceLock& lock) {
  if (lock.fd < 0) return;
  // Removed while held, so that no later start locks a file left behind
  // (ClaimAt takes the lock only on the file still named path).
  if (StillNamed(lock.fd, lock.path)) unlink(lock.path.c_str());
  flock(lock.fd, LOCK_UN);
  close(lock.fd);
  lock.fd = -1;
  if (!lock.fallbackFolder.empty()) rmdir(lock.fallbackFolder.c_str());  // only when empty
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

bool IsActivationToken(std::string_view token) {
  return !token.empty() && token.size() <= kMaxActivationToken &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::vector<InstanceRequest> TakeLaterStartRequests(int listenFd) {
  std::vector<InstanceRequest> requests;
  if (listenFd < 0) return requests;
  for (;;) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == Owner()) {
      InstanceRequest request = ReadRequest(fd, 200);
      if (!request.line.empty()) {
        requests.push_back(std::move(request));
        ssize_t ignored = send(fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
        (void)ignored;
      }
    }
    close(fd);
  }
  return requests;
}

void StopListening(int listenFd, const InstanceLock& lock) {
  if (listenFd < 0) return;
  close(listenFd);
  unlink(InstanceSocketPath(lock.path).c_str());
}

namespace {

// Waits until fd is ready for events, the deadline passes or a signal of
// the self-pipe signalFd arrives. 1 ready, 0 deadline, -1 signal.
int WaitFor(int fd, short events, int signalFd, long long deadline) {
  for (;;) {
    if (EndSessionSignal() != 0) return -1;
    const long long left = deadline - Now();
    if (left <= 0) return 0;
    pollfd p[2] = {{fd, events, 0}, {signalFd, POLLIN, 0}};
    const int n = poll(p, signalFd >= 0 ? 2 : 1, int(left));
    if (n < 0 && errno != EINTR) return 0;
    if (EndSessionSignal() != 0) return -1;
    // Bytes in the pipe with no signal noted are another's to read (the
    // window's watcher): the pipe only wakes this wait.
    if (signalFd >= 0 && (p[1].revents & POLLIN) != 0) signalFd = -1;
    if (n > 0 && (p[0].revents & (events | POLLERR | POLLHUP)) != 0) return 1;
  }
}

// Connects fd to address before deadline: a listener whose queue is full
// (one that does not accept, stopped or hung) is tried again until then.
LaterStart Connect(int fd, const sockaddr_un& address, int signalFd, long long deadline) {
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
      return LaterStart::Delivered;
    if (errno == EINTR && EndSessionSignal() != 0) return LaterStart::Interrupted;
    if (errno != EAGAIN && errno != EINTR) return LaterStart::NotListening;
    const int waited = WaitFor(-1, 0, signalFd, std::min(deadline, Now() + 20));
    if (waited < 0) return LaterStart::Interrupted;
    if (Now() >= deadline) return LaterStart::NotAnswering;
  }
}

}  // namespace

LaterStart SendToRunningInstance(const InstanceLock& held, const InstanceRequest& request,
                                 std::string* why) {
  std::string ignored;
  std::string& reason = why != nullptr ? *why : ignored;
  const std::string path = InstanceSocketPath(held.path);
  sockaddr_un address;
  if (!SocketAddress(path, address)) return LaterStart::NotListening;
  struct stat folder {}, socketInfo {};
  if (lstat(path.c_str(), &socketInfo) != 0) return LaterStart::NotListening;
  if (lstat(FolderOf(path).c_str(), &folder) != 0) return LaterStart::NotListening;
  reason = WhyNotOwnSocket(folder, socketInfo, Owner());
  if (!reason.empty()) {
    reason = Fill(Tr(N_("%1$s: %2$s")), {path, reason});
    return LaterStart::Refused;
  }
  // The handlers' pipe when a window backend installed them; without them a
  // session's signal ends the process at once by its default action.
  const int signalFd = signalReadFd.load();
  const long long deadline = Now() + kLaterStartWaitMs;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return LaterStart::NotListening;
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  LaterStart result = Connect(fd, address, signalFd, deadline);
  if (result != LaterStart::Delivered) return result;
  // Who listens is who may hear the request: the user alone.
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != Owner()) {
    reason = Fill(Tr(N_("%1$s: its listener is another user")), {path});
    return LaterStart::Refused;
  }
  std::string line = request.line.substr(0, kMaxInstanceRequest - 1);
  line = line.substr(0, line.find('\n')) + "\n";
  // One write for both lines: the instance reads the token's with the first.
  if (IsActivationToken(request.activationToken))
    line += std::string(kTokenLine) + request.activationToken + "\n";
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return LaterStart::NotListening;
    const int waited = WaitFor(fd, POLLOUT, signalFd, deadline);
    if (waited < 0) return LaterStart::Interrupted;
    if (waited == 0) return LaterStart::NotAnswering;
  }
  // The answer: "ok" once the instance has read the request.
  std::string answer;
  while (answer.find('\n') == std::string::npos && answer.size() < 16) {
    const int waited = WaitFor(fd, POLLIN, signalFd, deadline);
    if (waited < 0) return LaterStart::Interrupted;
    if (waited == 0) return LaterStart::NotAnswering;
    char buffer[16];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      break;
    }
    answer.append(buffer, std::size_t(n));
  }
  return answer.rfind("ok\n", 0) == 0 ? LaterStart::Delivered : LaterStart::NotAnswering;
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
