// SPDX-License-Identifier: GPL-3.0-or-later
// The output writer on real files: what each kind of target gets, what a
// failed or interrupted write leaves, and the messages.
#include "platform/files/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/files/file_faults.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::Entries;
using test_support::ModeOf;
using test_support::TempDir;
using test_support::WriteFile;

namespace {

// Runs body in a forked child that ends with _exit whatever happens; its
// exit status, or -1.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    try {
      _exit(body());
    } catch (...) {
      _exit(98);
    }
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OutputFile, NewAndReplacedFilesAreWholeAndKeepTheirMode) {
  TempDir dir;
  std::string error;
  const std::string fresh = dir.File("new.txt");
  ASSERT_TRUE(ReplaceFileContents(fresh, "one", error)) << error;
  EXPECT_EQ(ReadFile(fresh), "one");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(fresh), 0666 & ~mask);

  const std::string old = dir.File("old.txt");
  ASSERT_TRUE(WriteFile(old, "old contents"));
  ::chmod(old.c_str(), 0640);
  ASSERT_TRUE(ReplaceFileContents(old, "new", error)) << error;
  EXPECT_EQ(ReadFile(old), "new");
  EXPECT_EQ(ModeOf(old), 0640u);

  // Through a link: the file it points at is replaced, the link stays.
  const std::string link = dir.File("link.txt");
  fs::create_symlink("old.txt", link);
  ASSERT_TRUE(ReplaceFileContents(link, "via link", error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(old), "via link");
  EXPECT_EQ(ModeOf(old), 0640u);
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"new.txt", "old.txt", "link.txt"}));
}

TEST(OutputFile, TargetsThatAreNoRegularFileAreRefusedAndUntouched) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(dir.Path() / "folder");
  const std::string socketPath = dir.File("sock");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  const bool haveSocket =
      socketPath.size() < sizeof address.sun_path &&
      ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  fs::create_symlink("/dev/null", dir.Path() / "to-device");
  fs::create_symlink("fifo", dir.Path() / "to-fifo");
  fs::create_symlink("missing", dir.Path() / "dangling");
  fs::create_symlink("loop", dir.Path() / "loop");

  struct Case {
    std::string name;
    const char* cause;
  };
  std::vector<Case> cases = {
      {"fifo", "FIFO"},           {"folder", "directory"},
      {"to-device", "device"},    {"to-fifo", "FIFO"},
      {"dangling", "missing file"}, {"loop", "Too many levels of symbolic links"},
  };
  if (haveSocket) cases.push_back({"sock", "socket"});
  const std::set<std::string> before = Entries(dir.Path());
  for (const Case& c : cases) {
    std::string error;
    OutputFile file;
    EXPECT_FALSE(file.Open(dir.File(c.name), error)) << c.name;
    EXPECT_NE(error.find("cannot write \"" + dir.File(c.name) + "\": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
  }
  ::close(sock);
  EXPECT_EQ(Entries(dir.Path()), before);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "to-device"));
}

// A write the file system cuts short (as on a full disk) is found before the
// commit: the old file stays, nothing is left beside it. The file size limit
// makes the cut for any user.
TEST(OutputFile, AShortWriteLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("old.pdf");
  ASSERT_TRUE(WriteFile(path, "old contents"));
  const int status = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    std::string error;
    if (ReplaceFileContents(path, std::string(1 << 20, 'x'), error)) return 1;
    const std::string expected = "cannot write \"" + path + "\": File too large";
    return error == expected ? 0 : 2;
  });
  EXPECT_EQ(status, 0) << "1: the write was taken as a success; 2: another message";
  EXPECT_EQ(ReadFile(path), "old contents");
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"old.pdf"});
}

// A real full disk: a small file system of its own, mounted in a private
// mount namespace (needs CAP_SYS_ADMIN and a / that is a mount point;
// skipped where there is none: the injected failures below test the same
// steps everywhere).
TEST(OutputFile, AFullDiskSaysSoAndLeavesTheOldFile) {
  if (const std::string why = test_support::WhyNoPrivateMount(); !why.empty())
    GTEST_SKIP() << "no small file system can be mounted here: " << why;
  TempDir dir;
  const std::string mount = dir.File("disk");
  fs::create_directory(mount);
  const int status = InChild([&] {
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
    const std::string path = mount + "/old.pdf";
    if (!WriteFile(path, "old contents")) return 10;
    // Fill the disk but for a few blocks.
    std::string error;
    std::string fill(32 * 1024, 'f');
    if (!WriteFile(mount + "/filler", fill)) return 11;
    if (ReplaceFileContents(path, std::string(256 * 1024, 'x'), error)) return 1;
    if (error != "cannot write \"" + path + "\": No space left on device") {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
    if (ReadFile(path) != "old contents") return 3;
    if (Entries(mount) != std::set<std::string>{"old.pdf", "filler"}) return 4;
    return 0;
  });
  EXPECT_EQ(status, 0) << "1: success reported; 2: another message; 3: old file changed; "
                          "4: something left beside it; 77: the mount that the probe made failed";
}

// A new name appears whole or not at all: a failure at any step of making a
// file where none was leaves the directory empty, with unnamed temporaries
// and with named ones alike. (Every writer's old files under the same
// failures: tests/qt/write_faults_test.cpp.)
TEST(OutputFile, AFailedNewFileLeavesNothing) {
  struct Case {
    FileFault fault;
    bool unnamedFiles;
  };
  const Case cases[] = {
      {{FileCall::Open, 1, ENOSPC}, true},  {{FileCall::Write, 1, ENOSPC}, true},
      {{FileCall::Fsync, 1, EIO}, true},    {{FileCall::Link, 1, ENOSPC}, true},
      {{FileCall::Open, 1, EACCES}, false}, {{FileCall::Write, 1, EIO}, false},
      {{FileCall::Fsync, 1, ENOSPC}, false}, {{FileCall::Rename, 1, EIO}, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("new.txt");
    std::string error;
    FileFaultPlan plan({c.fault}, c.unnamedFiles);
    EXPECT_FALSE(ReplaceFileContents(path, std::string(100000, 'n'), error));
    const std::string what = std::to_string(int(c.fault.call)) + (c.unnamedFiles ? " unnamed" : " named");
    EXPECT_EQ(plan.Hits(), 1) << what;
    EXPECT_EQ(error, "cannot write \"" + path + "\": " + std::strerror(c.fault.error)) << what;
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{}) << what;
  }
}

// A child that starts to replace path and is killed before the commit: its
// status as InChild gives it (-1 for the kill).
int KilledWhileWriting(const std::string& path) {
  return InChild([&] {
    OutputFile file;
    std::string error;
    if (!file.Open(path, error)) return 1;
    file.Write(std::string(1 << 20, 'x'));
    ::raise(SIGKILL);
    return 2;
  });
}

// Killed before the commit, the writer leaves nothing: the temporary file
// has no name.
TEST(OutputFile, AKilledWriterLeavesOnlyTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("old.png");
  ASSERT_TRUE(WriteFile(path, "old contents"));
  EXPECT_EQ(KilledWhileWriting(path), -1);
  EXPECT_EQ(ReadFile(path), "old contents");
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"old.png"});
}

// Where the file system has no unnamed files, a killed writer leaves its
// hidden temporary file; the next file made in that folder removes it, and
// never the file of a writer still at work.
TEST(OutputFile, TheNamedFileOfAKilledWriterIsClearedByTheNext) {
  TempDir dir;
  const std::string path = dir.File("old.pdf");
  ASSERT_TRUE(WriteFile(path, "old contents"));
  FileFaultPlan plan({}, /*unnamedFiles=*/false);
  EXPECT_EQ(KilledWhileWriting(path), -1);
  const std::set<std::string> left = Entries(dir.Path());
  ASSERT_EQ(left.size(), 2u);  // the old file and the killed writer's
  ASSERT_TRUE(WriteFile(dir.File(".zentrik-notmine"), "a name of another pattern"));

  std::string error;
  OutputFile working;  // at work while the next one starts
  ASSERT_TRUE(working.Open(dir.File("working.pdf"), error)) << error;
  working.Write("working");
  ASSERT_TRUE(ReplaceFileContents(dir.File("next.pdf"), "next", error)) << error;
  ASSERT_TRUE(working.Commit(error)) << error;
  EXPECT_EQ(Entries(dir.Path()),
            (std::set<std::string>{".zentrik-notmine", "next.pdf", "old.pdf", "working.pdf"}));
  EXPECT_EQ(ReadFile(path), "old contents");
  EXPECT_EQ(ReadFile(dir.File("working.pdf")), "working");
}

TEST(OutputFile, RetargetAndDiscard) {
  TempDir dir;
  std::string error;
  OutputFile file;
  ASSERT_TRUE(file.Open(dir.File("a.png"), error)) << error;
  file.Write("page");
  ASSERT_TRUE(file.Retarget(dir.File("a-1.png"), error)) << error;
  EXPECT_FALSE(file.Retarget(dir.Path().string(), error));  // a directory: refused, aim kept
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"a-1.png"});
  EXPECT_EQ(ReadFile(dir.File("a-1.png")), "page");

  OutputFile dropped;
  ASSERT_TRUE(dropped.Open(dir.File("a-1.png"), error)) << error;
  dropped.Write("other");
  dropped.Discard();
  EXPECT_EQ(ReadFile(dir.File("a-1.png")), "page");
  EXPECT_FALSE(dropped.Commit(error));

  // A missing directory is named by the system's own words.
  EXPECT_FALSE(ReplaceFileContents(dir.File("no/such.txt"), "x", error));
  EXPECT_EQ(error, "cannot write \"" + dir.File("no/such.txt") + "\": No such file or directory");
}

// A folder on another file system than the test's own, or empty where
// there is none to write in.
std::string FolderOnAnotherFileSystem(const fs::path& here) {
  struct stat own {};
  if (::stat(here.c_str(), &own) != 0) return {};
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  for (const char* place : {"/dev/shm", runtime ? runtime : "", "/run", "/var/tmp", "/tmp"}) {
    struct stat st {};
    if (place[0] == '\0' || ::stat(place, &st) != 0 || st.st_dev == own.st_dev) continue;
    std::string pattern = std::string(place) + "/zentrik-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) return pattern;
  }
  return {};
}

// A file opened at a link to another file system and aimed at a name here
// (the first of several PNG pages, opened under a plain name that is such a
// link) is written here: the bytes cross with it, and nothing stays behind.
TEST(OutputFile, RetargetAcrossFileSystems) {
  TempDir dir;
  const std::string other = FolderOnAnotherFileSystem(dir.Path());
  if (other.empty()) GTEST_SKIP() << "no second file system to write in";
  struct Removed {
    std::string folder;
    ~Removed() { fs::remove_all(folder); }
  } removed{other};
  ASSERT_TRUE(WriteFile(other + "/x.png", "old"));
  fs::create_symlink(other + "/x.png", dir.File("o.png"));
  const std::string page(3 << 16, 'p');  // past the buffer: some of it on the disk
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed files" : "named temporary files");
    FileFaultPlan plan({}, unnamed);
    std::string error;
    OutputFile file;
    ASSERT_TRUE(file.Open(dir.File("o.png"), error)) << error;
    file.Write(page);
    ASSERT_TRUE(file.Retarget(dir.File("o-1.png"), error)) << error;
    file.Write("end");
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(ReadFile(dir.File("o-1.png")), page + "end");
    EXPECT_EQ(ReadFile(other + "/x.png"), "old");
    EXPECT_EQ(Entries(other), std::set<std::string>{"x.png"});
    fs::remove(dir.File("o-1.png"));
  }
}

}  // namespace
