// SPDX-License-Identifier: GPL-3.0-or-later
// A later start's word to the running instance: sent only to the user's own
// socket and listener, never waiting past its bound or past a signal. Where
// the suite runs as root the other user is a real one, made by the test.
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/session.h"
#include "tests/support/later_start_server.h"
#include "tests/support/test_support.h"

using test_support::LaterStartServer;
using test_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets the session's environment for a test and puts the old one back.
class SessionEnvironment {
 public:
  SessionEnvironment(const std::optional<std::string>& runtime, const std::string& tmp) {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    }
    if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::setenv("DISPLAY", ":7", 1);
    ::unsetenv("WAYLAND_DISPLAY");
  }
  ~SessionEnvironment() {
    SetInstanceOwnerForTesting(uid_t(-1));
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name, value->c_str(), 1);
      else ::unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct stat Stat(mode_t mode, uid_t uid) {
  struct stat st {};
  st.st_mode = mode;
  st.st_uid = uid;
  return st;
}

// Whose folder and socket a later start writes to.
TEST(LaterStartSocket, OnlyTheUsersOwnFolderAndSocketAreWrittenTo) {
  const uid_t me = 1000, other = 1001;
  const struct {
    struct stat folder, socket;
    const char* why;  // empty: the user's own
  } cases[] = {
      {Stat(S_IFDIR | 0700, me), Stat(S_IFSOCK | 0600, me), ""},
      {Stat(S_IFDIR | 0755, me), Stat(S_IFSOCK | 0777, me), ""},  // others may read, not write
      {Stat(S_IFDIR | 0700, other), Stat(S_IFSOCK | 0600, me), "its folder belongs to another user"},
      {Stat(S_IFDIR | 01777, 0), Stat(S_IFSOCK | 0600, me), "its folder belongs to another user"},
      {Stat(S_IFDIR | 0770, me), Stat(S_IFSOCK | 0600, me), "its folder may be written by other users"},
      {Stat(S_IFDIR | 0702, me), Stat(S_IFSOCK | 0600, me), "its folder may be written by other users"},
      {Stat(S_IFLNK | 0777, me), Stat(S_IFSOCK | 0600, me), "its folder is not a folder"},
      {Stat(S_IFDIR | 0700, me), Stat(S_IFSOCK | 0600, other), "it belongs to another user"},
      {Stat(S_IFDIR | 0700, me), Stat(S_IFREG | 0600, me), "it is not a socket"},
      {Stat(S_IFDIR | 0700, me), Stat(S_IFLNK | 0777, me), "it is not a socket"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WhyNotOwnSocket(c.folder, c.socket, me), c.why)
        << std::oct << c.folder.st_mode << " " << c.socket.st_mode;
}

// The folder of a session without a runtime folder is the user's alone; one
// made first by someone else, or left open, is not used.
TEST(LaterStartSocket, TheFallbackFolderIsMadeForTheUserAndAnyOtherIsRefused) {
  TempDir tmp;
  SessionEnvironment env(std::nullopt, tmp.Path().string());
  const std::string folder = tmp.File("zentrik-" + std::to_string(getuid()));
  InstanceLock lock;
  ASSERT_EQ(ClaimSingleInstance("zentrik", lock), InstanceClaim::First);
  EXPECT_EQ(lock.path, folder + "/zentrik-_7.lock");
  EXPECT_EQ(fs::symlink_status(folder).permissions(), fs::perms(0700));
  ReleaseSingleInstance(lock);
  EXPECT_FALSE(fs::exists(folder));  // nothing stays behind

  const struct {
    const char* name;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"open to others", [&] { fs::create_directory(folder); fs::permissions(folder, fs::perms(0755)); },
       "is open to other users"},
      {"writable by others", [&] { fs::create_directory(folder); fs::permissions(folder, fs::perms(0777)); },
       "may be written by other users"},
      {"a symbolic link", [&] { fs::create_directory(tmp.File("real")); fs::create_directory_symlink(tmp.File("real"), folder); },
       "is not a folder"},
      {"a plain file", [&] { test_support::WriteFile(folder, ""); }, "is not a folder"},
      {"another user's (by injection)", [&] { SetInstanceOwnerForTesting(getuid() + 1); },
       "belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    InstanceLock refused;
    EXPECT_EQ(ClaimSingleInstance("zentrik", refused), InstanceClaim::Unavailable);
    EXPECT_NE(refused.refusal.find(c.why), std::string::npos) << refused.refusal;
    EXPECT_EQ(ListenForLaterStarts(refused), -1);
    SetInstanceOwnerForTesting(uid_t(-1));
    fs::remove_all(folder);
    fs::remove_all(tmp.File("real"));
  }
}

// A socket that is not the user's own gets nothing: here the checks are told
// by injection that the user is someone else.
TEST(LaterStartSocket, ASocketOfAnotherOwnerGetsNothingByInjection) {
  TempDir runtime, tmp;
  SessionEnvironment env(runtime.Path().string(), tmp.Path().string());
  InstanceLock first, later;
  ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First);
  ASSERT_EQ(ClaimSingleInstance("zentrik", later), InstanceClaim::AlreadyRunning);
  const int listenFd = ListenForLaterStarts(first);
  ASSERT_GE(listenFd, 0);
  LaterStartServer server(listenFd);
  SetInstanceOwnerForTesting(getuid() + 1);
  std::string why;
  EXPECT_EQ(SendToRunningInstance(later, {"raise 1/1/2033"}, &why), LaterStart::Refused);
  EXPECT_NE(why.find(InstanceSocketPath(first.path)), std::string::npos) << why;
  SetInstanceOwnerForTesting(uid_t(-1));
  EXPECT_EQ(SendToRunningInstance(later, {"raise"}), LaterStart::Delivered);
  EXPECT_EQ(server.Stop(), std::vector<InstanceRequest>{{"raise"}});
  StopListening(listenFd, first);
  ReleaseSingleInstance(first);
}

// A connection to the socket of lock, with nothing sent yet; -1 on failure.
int ConnectTo(const InstanceLock& lock) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, InstanceSocketPath(lock.path).c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The activation token rides on a line of its own after the request's: it
// arrives whole or not at all, and only as a token the window system may be
// handed.
TEST(LaterStartSocket, AnActivationTokenArrivesOnlyWholeAndPrintable) {
  TempDir runtime, tmp;
  SessionEnvironment env(runtime.Path().string(), tmp.Path().string());
  InstanceLock first, later;
  ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First);
  ASSERT_EQ(ClaimSingleInstance("zentrik", later), InstanceClaim::AlreadyRunning);
  const int listenFd = ListenForLaterStarts(first);
  ASSERT_GE(listenFd, 0);
  const std::string longest(kMaxActivationToken, '~');
  const std::string longLine = "raise " + std::string(1000, '1');
  const std::string cutLine = longLine.substr(0, kMaxInstanceRequest - 1);
  struct Case {
    InstanceRequest sent, read;
  };
  const std::vector<Case> cases = {
      {{"raise 7/26/1995", "0123abcdef"}, {"raise 7/26/1995", "0123abcdef"}},
      {{"raise", "launcher-17"}, {"raise", "launcher-17"}},
      {{"raise", longest}, {"raise", longest}},
      {{longLine, longest}, {cutLine, longest}},  // the cut line keeps its token
      {{"raise\nactivation-token forged", ""}, {"raise", ""}},
      {{"raise", longest + "~"}, {"raise", ""}},
      {{"raise", "two words"}, {"raise", ""}},
      {{"raise", "a\nraise 1/1/2033"}, {"raise", ""}},
      {{"raise", "caf\xe9"}, {"raise", ""}},
      {{"raise", std::string("a\0b", 3)}, {"raise", ""}},
  };
  {
    LaterStartServer server(listenFd);
    for (const Case& c : cases) EXPECT_EQ(SendToRunningInstance(later, c.sent), LaterStart::Delivered);
    const std::vector<InstanceRequest> got = server.Stop();
    ASSERT_EQ(got.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i], cases[i].read) << i;
  }

  // What others may write on the socket: a token line cut short (its
  // newline never comes), an unknown second line, a token too long or with
  // a control character, a token line coming apart from the request.
  const std::vector<std::pair<std::string, InstanceRequest>> written = {
      {"raise\nactivation-token abc", {"raise", ""}},
      {"raise\nshow-token abc\n", {"raise", ""}},
      {"raise\nactivation-token " + longest + "~\n", {"raise", ""}},
      {"raise\nactivation-token a\tb\n", {"raise", ""}},
      {"raise\nactivation-token \n", {"raise", ""}},
      {"raise 1/1/2033\nactivation-token abc\nactivation-token def\n", {"raise 1/1/2033", "abc"}},
  };
  for (const auto& [bytes, read] : written) {
    const int fd = ConnectTo(later);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    EXPECT_EQ(TakeLaterStartRequests(listenFd), std::vector<InstanceRequest>{read}) << bytes;
    close(fd);
  }
  StopListening(listenFd, first);
  ReleaseSingleInstance(first);
}

// A window of the program from before tokens were sent reads one line of at
// most kMaxInstanceRequest bytes and answers: it sees the request as it
// always was, never the token as a part of the date, and the later start
// has its answer even when the token's bytes are left unread.
TEST(LaterStartSocket, AWindowThatReadsOneLineSeesTheRequestAlone) {
  TempDir runtime, tmp;
  SessionEnvironment env(runtime.Path().string(), tmp.Path().string());
  InstanceLock first, later;
  ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First);
  ASSERT_EQ(ClaimSingleInstance("zentrik", later), InstanceClaim::AlreadyRunning);
  const int listenFd = ListenForLaterStarts(first);
  ASSERT_GE(listenFd, 0);
  const std::string longLine = "raise 7/" + std::string(kMaxInstanceRequest, ' ');
  for (const std::string& line : {std::string("raise 7"), longLine}) {
    std::string firstLine;
    std::thread older([&] {
      pollfd p{listenFd, POLLIN, 0};
      if (poll(&p, 1, 5000) != 1) return;
      const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      char buffer[kMaxInstanceRequest];
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, 5000) == 1) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) firstLine.assign(buffer, std::size_t(n));
      }
      firstLine = firstLine.substr(0, firstLine.find('\n'));
      send(fd, "ok\n", 3, MSG_NOSIGNAL);
      close(fd);
    });
    EXPECT_EQ(SendToRunningInstance(later, {line, "12345678"}), LaterStart::Delivered);
    older.join();
    EXPECT_EQ(firstLine, line.substr(0, kMaxInstanceRequest - 1));
  }
  StopListening(listenFd, first);
  ReleaseSingleInstance(first);
}

// A user of the machine other than the one running the tests, made for the
// test (the suite as root) and removed at its end; uid() is -1 when none can
// be made, and why() says why.
class SecondUser {
 public:
  SecondUser() {
    if (geteuid() != 0) {
      why_ = "the tests do not run as root";
      return;
    }
    name_ = "zentrik-t" + std::to_string(getpid());
    const std::string add = "useradd --system --no-create-home --user-group --shell /usr/sbin/nologin " +
                            name_ + " >/dev/null 2>&1";
    for (int attempt = 0; attempt < 5 && uid_ < 0; ++attempt) {  // another useradd may hold the lock
      if (std::system(add.c_str()) == 0) {
        if (const passwd* p = getpwnam(name_.c_str())) {
          uid_ = int(p->pw_uid);
          gid_ = p->pw_gid;
        }
      } else {
        usleep(200000);
      }
    }
    if (uid_ < 0) why_ = "useradd could not make a user here";
  }
  ~SecondUser() {
    if (uid_ >= 0) {
      const std::string del = "userdel " + name_ + " >/dev/null 2>&1";
      for (int attempt = 0; attempt < 5 && std::system(del.c_str()) != 0; ++attempt) usleep(200000);
    }
  }
  int uid() const { return uid_; }
  gid_t gid() const { return gid_; }
  const std::string& why() const { return why_; }

 private:
  std::string name_, why_;
  int uid_ = -1;
  gid_t gid_ = 0;
};

// A listener of another user: a forked child of that user that binds a
// socket at path (making its folder first), accepts until told to stop and
// then tells how many bytes it received.
class ForeignListener {
 public:
  ForeignListener(const SecondUser& user, const std::string& path) {
    if (pipe(ready_) != 0 || pipe(stop_) != 0 || pipe(count_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) Serve(user, path);
    close(ready_[1]);
    close(stop_[0]);
    close(count_[1]);
    char ok = 0;
    ready = read(ready_[0], &ok, 1) == 1 && ok == 'y';
  }
  // Stops the listener; the bytes it received.
  long Received() {
    if (pid_ <= 0) return -1;
    close(stop_[1]);
    long bytes = -1;
    if (read(count_[0], &bytes, sizeof bytes) != sizeof bytes) bytes = -1;
    waitpid(pid_, nullptr, 0);
    close(ready_[0]);
    close(count_[0]);
    pid_ = 0;
    return bytes;
  }
  ~ForeignListener() { Received(); }
  bool ready = false;

 private:
  [[noreturn]] void Serve(const SecondUser& user, const std::string& path) {
    close(ready_[0]);
    close(stop_[1]);
    close(count_[0]);
    const gid_t gid = user.gid();
    char ok = 'n';
    if (setgroups(1, &gid) == 0 && setgid(gid) == 0 && setuid(uid_t(user.uid())) == 0) {
      ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          listen(fd, 8) == 0 && chmod(path.c_str(), 0777) == 0) {
        ok = 'y';
        ssize_t ignored = write(ready_[1], &ok, 1);
        (void)ignored;
        long bytes = 0;
        for (;;) {
          pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
          if (poll(p, 2, 10000) <= 0 || p[1].revents != 0) break;
          const int peer = accept(fd, nullptr, nullptr);
          char buffer[512];
          pollfd q{peer, POLLIN, 0};
          if (peer >= 0 && poll(&q, 1, 500) > 0) bytes += std::max<ssize_t>(0, read(peer, buffer, sizeof buffer));
          if (peer >= 0) close(peer);
        }
        ignored = write(count_[1], &bytes, sizeof bytes);
        _exit(0);
      }
    }
    ssize_t ignored = write(ready_[1], &ok, 1);
    (void)ignored;
    _exit(1);
  }
  pid_t pid_ = -1;
  int ready_[2] = {-1, -1}, stop_[2] = {-1, -1}, count_[2] = {-1, -1};
};

// Another user who makes the fallback folder first, with a socket in it,
// and one whose listener sits in the user's own folder, hear nothing.
TEST(LaterStartSocket, AnotherUsersSocketGetsNothing) {
  SecondUser user;
  if (user.uid() < 0) GTEST_SKIP() << user.why() << " (the same refusal is tested by injection)";
  TempDir tmp;
  fs::permissions(tmp.Path(), fs::perms(01777));  // as /tmp
  SessionEnvironment env(std::nullopt, tmp.Path().string());
  const std::string folder = tmp.File("zentrik-" + std::to_string(getuid()));
  const std::string lockPath = folder + "/zentrik-_7.lock";
  {
    // Taken first by the other user.
    ForeignListener listener(user, InstanceSocketPath(lockPath));
    ASSERT_TRUE(listener.ready);
    InstanceLock lock, held;
    EXPECT_EQ(ClaimSingleInstance("zentrik", lock), InstanceClaim::Unavailable);
    EXPECT_NE(lock.refusal.find("belongs to another user"), std::string::npos) << lock.refusal;
    held.path = lockPath;
    std::string why;
    EXPECT_EQ(SendToRunningInstance(held, {"raise 1/1/2033"}, &why), LaterStart::Refused);
    EXPECT_NE(why.find("its folder belongs to another user"), std::string::npos) << why;
    EXPECT_EQ(listener.Received(), 0);
    fs::remove_all(folder);
  }
  {
    // A listener of the other user moved into the user's own folder, under
    // the user's name.
    InstanceLock first, later;
    ASSERT_EQ(ClaimSingleInstance("zentrik", first), InstanceClaim::First);
    const std::string theirs = tmp.File("theirs") + "/s.sock";
    ForeignListener listener(user, theirs);
    ASSERT_TRUE(listener.ready);
    const std::string socketPath = InstanceSocketPath(first.path);
    ASSERT_EQ(::rename(theirs.c_str(), socketPath.c_str()), 0);
    ASSERT_EQ(::lchown(socketPath.c_str(), getuid(), getgid()), 0);
    ASSERT_EQ(ClaimSingleInstance("zentrik", later), InstanceClaim::AlreadyRunning);
    std::string why;
    EXPECT_EQ(SendToRunningInstance(later, {"raise 1/1/2033"}, &why), LaterStart::Refused);
    EXPECT_NE(why.find("its listener is another user"), std::string::npos) << why;
    EXPECT_EQ(listener.Received(), 0);
    ::unlink(socketPath.c_str());
    ReleaseSingleInstance(first);
    fs::remove_all(tmp.File("theirs"));
  }
}

// A first instance that listens but is stopped (SIGSTOP).
class StoppedFirst {
 public:
  StoppedFirst() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      InstanceLock lock;
      const bool ok = ClaimSingleInstance("zentrik", lock) == InstanceClaim::First &&
                      ListenForLaterStarts(lock) >= 0;
      ssize_t ignored = write(fds[1], ok ? "y" : "n", 1);
      (void)ignored;
      for (;;) raise(SIGSTOP);
    }
    close(fds[1]);
    char ok = 0;
    ready = read(fds[0], &ok, 1) == 1 && ok == 'y';
    close(fds[0]);
  }
  ~StoppedFirst() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool ready = false;

 private:
  pid_t pid_ = -1;
};

// A stopped first instance: the later start's wait ends at its bound, with a
// free place in the queue or none (connect itself would wait then).
TEST(LaterStartSocket, AStoppedFirstInstanceDoesNotHoldALaterStart) {
  TempDir runtime, tmp;
  SessionEnvironment env(runtime.Path().string(), tmp.Path().string());
  StoppedFirst first;
  ASSERT_TRUE(first.ready);
  InstanceLock held;
  ASSERT_EQ(ClaimSingleInstance("zentrik", held), InstanceClaim::AlreadyRunning);
  EXPECT_EQ(SendToRunningInstance(held, {"raise"}), LaterStart::NotAnswering);
  // Fill the listener's queue; its connections are never accepted.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, InstanceSocketPath(held.path).c_str(), sizeof address.sun_path - 1);
  std::vector<int> queued;
  for (int i = 0; i < 64; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      break;
    }
    queued.push_back(fd);
  }
  ASSERT_LT(queued.size(), 64u);
  EXPECT_EQ(SendToRunningInstance(held, {"raise"}), LaterStart::NotAnswering);
  for (int fd : queued) close(fd);
}

// SIGTERM, SIGINT and SIGHUP end the wait at once, and the later start by
// that signal, as the program does: with the handlers a window backend
// installs (they restart what they interrupt) and without.
TEST(LaterStartSocket, TheSessionsSignalsEndTheWaitAtOnce) {
  TempDir runtime, tmp;
  SessionEnvironment env(runtime.Path().string(), tmp.Path().string());
  StoppedFirst first;
  ASSERT_TRUE(first.ready);
  for (const bool handlers : {true, false}) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(handlers ? "with the handlers" : "without");
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      const pid_t child = fork();
      if (child == 0) {
        close(fds[0]);
        ::signal(SIGHUP, SIG_DFL);  // as a desktop starts the program
        ::signal(SIGINT, SIG_DFL);
        if (handlers && EndSessionSignalFd() < 0) _exit(90);
        InstanceLock held;
        if (ClaimSingleInstance("zentrik", held) != InstanceClaim::AlreadyRunning) _exit(91);
        ssize_t ignored = write(fds[1], "y", 1);
        (void)ignored;
        const LaterStart sent = SendToRunningInstance(held, {"raise"});
        if (sent == LaterStart::Interrupted) EndBySignal(EndSessionSignal());
        _exit(int(sent));
      }
      close(fds[1]);
      char ok = 0;
      ASSERT_EQ(read(fds[0], &ok, 1), 1) << sig;
      close(fds[0]);
      usleep(100000);  // into the wait for the answer
      kill(child, sig);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
          << sig << ": status " << status;
    }
  }
}

}  // namespace
