// SPDX-License-Identifier: GPL-3.0-or-later
// Page sets put in place as one unit: old pages beyond the new count go,
// other names stay, an interrupted commit is cleared by the next, the lock
// is held for the names only, and runs into one name at once leave one
// run's pages.
#include "platform/files/page_set.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_faults.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// Every name in dir with its content ("<dir>" for a folder).
std::map<std::string, std::string> Listing(const TempDir& dir) {
  std::map<std::string, std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    names[entry.path().filename().string()] =
        entry.is_directory() ? "<dir>" : ReadFile(entry.path().string());
  return names;
}

// count pages of content "TAG page K", opened at their names under path.
std::vector<OutputFile> Pages(const std::string& path, int count, const std::string& tag) {
  std::vector<OutputFile> pages(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string error;
    EXPECT_TRUE(pages[i].Open(PageFileName(path, i + 1, count), error)) << error;
    pages[i].Write(tag + " page " + std::to_string(i + 1));
  }
  return pages;
}

bool Commit(const std::string& path, int count, const std::string& tag, std::string* why = nullptr) {
  std::vector<OutputFile> pages = Pages(path, count, tag);
  std::string error;
  const bool ok = CommitPageSet(path, pages, error);
  if (why) *why = error;
  return ok;
}

// The listing a set of count pages of tag leaves, beside other names.
std::map<std::string, std::string> SetOf(int count, const std::string& tag,
                                         std::map<std::string, std::string> others = {}) {
  for (int i = 1; i <= count; ++i)
    others[count == 1 ? "o.png" : "o-" + std::to_string(i) + ".png"] =
        tag + " page " + std::to_string(i);
  return others;
}

TEST(PageSet, NamesAndNumbersOfTheSetsPattern) {
  EXPECT_EQ(PageFileName("o.png", 1, 1), "o.png");
  EXPECT_EQ(PageFileName("d/o.png", 2, 3), "d/o-2.png");
  EXPECT_EQ(PageFileName("/o.x.png", 3, 3), "/o.x-3.png");
  const struct { const char* leaf; int number; } cases[] = {
      {"o.png", 0},     {"o-1.png", 1},  {"o-40.png", 40}, {"o-01.png", -1}, {"o-0.png", -1},
      {"o--1.png", -1}, {"o-+1.png", -1}, {"o-x.png", -1}, {"o-.png", -1},  {"oo-1.png", -1},
      {"o-1.PNG", -1},  {"o-1.png~", -1}, {".o-1.png", -1}, {"o-1234567890.png", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(PageNumberOf(c.leaf, "o.png"), c.number) << c.leaf;
}

// A run's pages are the only pages of the name when it ends (an old page
// that is a symbolic link goes, what it points at stays); names the program
// does not write, and folders, stay.
TEST(PageSet, ANewSetReplacesTheOldOneWhole) {
  const std::map<std::string, std::string> others = {
      {"o-01.png", "mine"}, {"o-x.png", "mine"},    {"oo-3.png", "mine"},
      {"o-2.png.bak", "mine"}, {"other-2.png", "mine"}, {"o-9.pdf", "mine"}};
  const struct {
    int oldCount, newCount;
  } cases[] = {{40, 3}, {3, 40}, {5, 1}, {1, 5}, {1, 1}, {0, 2}, {4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.oldCount) + " pages, then " + std::to_string(c.newCount));
    TempDir dir;
    for (const auto& [name, content] : others) ASSERT_TRUE(WriteFile(dir.File(name), content));
    fs::create_directory(dir.File("o-50.png"));
    fs::create_symlink("o-9.pdf", dir.File("o-60.png"));
    const std::string path = dir.File("o.png");
    if (c.oldCount > 0) {
      ASSERT_TRUE(Commit(path, c.oldCount, "old"));
    }
    ASSERT_TRUE(Commit(path, c.newCount, "new"));
    std::map<std::string, std::string> expected = SetOf(c.newCount, "new", others);
    expected["o-50.png"] = "<dir>";
    EXPECT_EQ(Listing(dir), expected);
    EXPECT_FALSE(fs::is_symlink(dir.File("o-60.png")));
  }
}

// A commit that fails while its pages go to the disk or are staged leaves
// the old set; one that fails inside the renames leaves the pages before
// the failed one new and the rest old; either way nothing hidden stays, and
// the next commit leaves a whole set.
TEST(PageSet, AnInterruptedCommitIsClearedByTheNext) {
  const struct {
    const char* what;
    FileFault fault;
    int newPages;  // left in place: 0, the old set stays
  } cases[] = {
      {"the second page's sync", {FileCall::Fsync, 2, EIO}, 0},
      {"the first link", {FileCall::Link, 1, EIO}, 0},
      {"the third link", {FileCall::Link, 3, ENOSPC}, 0},
      {"the first rename", {FileCall::Rename, 1, EIO}, 0},
      {"the second rename", {FileCall::Rename, 2, EIO}, 1},
      {"the last rename", {FileCall::Rename, 3, EIO}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("o.png");
    ASSERT_TRUE(Commit(path, 5, "old"));
    std::vector<OutputFile> pages = Pages(path, 3, "new");
    std::string error;
    {
      FileFaultPlan plan({c.fault});
      EXPECT_FALSE(CommitPageSet(path, pages, error));
      EXPECT_EQ(plan.Hits(), 1);
    }
    EXPECT_NE(error.find("cannot write \""), std::string::npos) << error;
    std::map<std::string, std::string> expected = SetOf(5, "old");
    for (int i = 1; i <= c.newPages; ++i)
      expected["o-" + std::to_string(i) + ".png"] = "new page " + std::to_string(i);
    EXPECT_EQ(Listing(dir), expected);  // no hidden name, no lock file
    ASSERT_TRUE(Commit(path, 2, "next"));
    EXPECT_EQ(Listing(dir), SetOf(2, "next"));
  }

  // What a kill -9 leaves: hidden pages, a lock file.
  TempDir dir;
  const std::string path = dir.File("o.png");
  ASSERT_TRUE(Commit(path, 3, "old"));
  for (const char* leaf : {".o.png.zentrik-1", ".o.png.zentrik-7", ".o.png.lock"})
    ASSERT_TRUE(WriteFile(dir.File(leaf), "left"));
  ASSERT_TRUE(WriteFile(dir.File(".other.png.zentrik-1"), "not ours"));
  ASSERT_TRUE(Commit(path, 2, "next"));
  EXPECT_EQ(Listing(dir), SetOf(2, "next", {{".other.png.zentrik-1", "not ours"}}));
}

// The system's own calls, for a test to override the ones it watches.
class SystemCallsBase : public FileCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    return SystemFileCalls().Open(path, flags, mode);
  }
  int OpenToRead(const char* path, int flags) override {
    return SystemFileCalls().OpenToRead(path, flags);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return SystemFileCalls().Write(fd, data, size);
  }
  int Fsync(int fd) override { return SystemFileCalls().Fsync(fd); }
  int Linkat(int oldDir, const char* oldPath, int newDir, const char* newPath,
             int flags) override {
    return SystemFileCalls().Linkat(oldDir, oldPath, newDir, newPath, flags);
  }
  int Rename(const char* oldPath, const char* newPath) override {
    return SystemFileCalls().Rename(oldPath, newPath);
  }
};

// Calls of the system's own, with a look at the commit's lock at each: the
// file beside the target exists only while a commit holds it.
class WatchedCalls final : public SystemCallsBase {
 public:
  explicit WatchedCalls(std::string lock) : lock_(std::move(lock)), scope_(*this) {}
  int Fsync(int fd) override {
    (Locked() ? syncsLocked : syncsFree)++;
    return SystemFileCalls().Fsync(fd);
  }
  int Linkat(int oldDir, const char* oldPath, int newDir, const char* newPath,
             int flags) override {
    (Locked() ? linksLocked : linksFree)++;
    return SystemFileCalls().Linkat(oldDir, oldPath, newDir, newPath, flags);
  }
  int Rename(const char* oldPath, const char* newPath) override {
    (Locked() ? renamesLocked : renamesFree)++;
    return SystemFileCalls().Rename(oldPath, newPath);
  }
  int syncsLocked = 0, syncsFree = 0, linksLocked = 0, linksFree = 0, renamesLocked = 0,
      renamesFree = 0;

 private:
  bool Locked() const { return ::access(lock_.c_str(), F_OK) == 0; }
  std::string lock_;
  ScopedFileCalls scope_;
};

// The lock is held for the work on the names only: the pages go to the disk
// before it is taken, and it is gone when the commit returns.
TEST(PageSet, TheLockIsHeldOnlyForTheNames) {
  TempDir dir;
  const std::string path = dir.File("o.png");
  std::vector<OutputFile> pages = Pages(path, 3, "new");
  std::string error;
  WatchedCalls calls(PageSetLockPath(path));
  EXPECT_TRUE(CommitPageSet(path, pages, error)) << error;
  EXPECT_EQ(calls.syncsFree, 3);
  EXPECT_EQ(calls.syncsLocked, 0);
  EXPECT_EQ(calls.linksLocked, 3);
  EXPECT_EQ(calls.renamesLocked, 3);
  EXPECT_EQ(calls.linksFree + calls.renamesFree, 0);
  EXPECT_EQ(Listing(dir), SetOf(3, "new"));
}

// Calls of the system's own, except that the first link (a page staged
// under its hidden name, after the leftovers are cleared) also puts a
// symbolic link at the next page's hidden name, as another user of a
// shared folder could at that moment.
class LinkAtAHiddenName final : public SystemCallsBase {
 public:
  LinkAtAHiddenName(std::string name, std::string victim)
      : name_(std::move(name)), victim_(std::move(victim)), scope_(*this) {}
  int Linkat(int oldDir, const char* oldPath, int newDir, const char* newPath,
             int flags) override {
    if (!planted_) planted_ = ::symlink(victim_.c_str(), name_.c_str()) == 0;
    return SystemFileCalls().Linkat(oldDir, oldPath, newDir, newPath, flags);
  }
  bool planted_ = false;

 private:
  std::string name_, victim_;
  ScopedFileCalls scope_;
};

// The commit's own hidden names are never followed: a link found at one
// leaves the file it points at as it was.
TEST(PageSet, ALinkAtAHiddenNameIsNeverFollowed) {
  TempDir dir, elsewhere;
  const std::string path = dir.File("o.png"), victim = elsewhere.File("precious.txt");
  ASSERT_TRUE(WriteFile(victim, "precious"));
  std::vector<OutputFile> pages = Pages(path, 2, "new");
  std::string error;
  {
    LinkAtAHiddenName calls(dir.File(PageSetTempPrefix(path) + "2"), victim);
    EXPECT_TRUE(CommitPageSet(path, pages, error)) << error;
    EXPECT_TRUE(calls.planted_);
  }
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_EQ(Listing(dir), SetOf(2, "new"));
}

// Runs into one name at once take turns: whatever order they end in, the
// pages left are one run's, and nothing hidden is left.
TEST(PageSet, RunsIntoOneNameAtOnceLeaveOneRunsPages) {
  constexpr int kRounds = 10, kRuns = 5, kPages = 20;
  for (int round = 0; round < kRounds; ++round) {
    TempDir dir;
    const std::string path = dir.File("o.png");
    ASSERT_TRUE(Commit(path, 30, "old"));
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int run = 0; run < kRuns; ++run) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(go[1]);
        std::vector<OutputFile> pages = Pages(path, kPages - run, "run " + std::to_string(run));
        char byte;
        (void)!::read(go[0], &byte, 1);  // all start their commits together
        std::string error;
        _exit(CommitPageSet(path, pages, error) ? 0 : 1);
      }
      children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
    }
    const auto after = Listing(dir);
    bool oneRun = false;
    for (int run = 0; run < kRuns; ++run)
      oneRun = oneRun || after == SetOf(kPages - run, "run " + std::to_string(run));
    EXPECT_TRUE(oneRun) << "round " << round << ": " << after.size() << " names";
  }
}

}  // namespace
