// SPDX-License-Identifier: GPL-3.0-or-later
// Page sets over POSIX files: flock on a lock file beside the target, hidden
// names linked under the lock, renames through CurrentFileCalls() (so tests
// can fail any of them), readdir for the old pages and the leftovers.
#include "platform/files/page_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/files/file_calls.h"
#include "platform/files/file_locks.h"
#include "platform/i18n/messages.h"

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& dir, const std::string& leaf) {
  return (dir == "/" ? std::string() : dir) + "/" + leaf;
}

// NAME and .EXT of a leaf: the extension from the last dot that is not the
// first character.
void SplitLeaf(const std::string& leaf, std::string& stem, std::string& ext) {
  const size_t dot = leaf.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    stem = leaf;
    ext.clear();
  } else {
    stem = leaf.substr(0, dot);
    ext = leaf.substr(dot);
  }
}

// The hidden names' stem: the leaf itself, or for a leaf so long that the
// hidden names would pass the file system's limit, a hash of it.
std::string HiddenStem(const std::string& leaf) {
  if (leaf.size() <= 200) return "." + leaf;
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : leaf) hash = (hash ^ c) * 1099511628211ull;
  char text[32];
  std::snprintf(text, sizeof text, ".zentrik-%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string CannotWrite(const std::string& name, const std::string& cause) {
  return Fill(Tr(N_("cannot write \"%1$s\": %2$s")), {name, cause});
}

// Leaf names in dir; false when it cannot be read.
bool ListDirectory(const std::string& dir, std::vector<std::string>& leaves) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  while (const dirent* entry = ::readdir(d)) {
    const std::string leaf = entry->d_name;
    if (leaf != "." && leaf != "..") leaves.push_back(leaf);
  }
  ::closedir(d);
  return true;
}

bool IsRegularFileOrLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

// The lock of one commit: taken whole or not at all, the file removed when
// it is let go. A waiter that finds the file it locked removed (by the
// holder before it) takes the new one.
class CommitLock {
 public:
  ~CommitLock() { Release(); }
  bool Take(const std::string& path, std::string& cause) {
    path_ = path;
    for (;;) {
      fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd_ < 0) {
        cause = std::strerror(errno);
        return false;
      }
      if (LockExclusive(fd_) != 0) {
        cause = std::strerror(errno);
        Close();
        return false;
      }
      if (StillNamed(fd_, path)) return true;
      Close();  // removed while we waited: lock the one there now
    }
  }
  void Release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());  // while held: no one else holds this file
    Close();
  }

 private:
  void Close() {
    ::close(fd_);
    fd_ = -1;
  }
  std::string path_;
  int fd_ = -1;
};

}  // namespace

std::string PageFileName(const std::string& path, int page, int pages) {
  if (pages <= 1) return path;
  std::string stem, ext;
  SplitLeaf(LeafOf(path), stem, ext);
  const std::string leaf = stem + "-" + std::to_string(page) + ext;
  return path.find('/') == std::string::npos ? leaf : Join(DirectoryOf(path), leaf);
}

int PageNumberOf(const std::string& leaf, const std::string& setLeaf) {
  if (leaf == setLeaf) return 0;
  std::string stem, ext;
  SplitLeaf(setLeaf, stem, ext);
  const std::string head = stem + "-";
  if (leaf.size() <= head.size() + ext.size() || leaf.compare(0, head.size(), head) != 0 ||
      leaf.compare(leaf.size() - ext.size(), ext.size(), ext) != 0)
    return -1;
  const std::string digits = leaf.substr(head.size(), leaf.size() - head.size() - ext.size());
  // As the program writes numbers: no sign, no leading zero, within 9 digits.
  if (digits.empty() || digits.size() > 9 || digits[0] == '0') return -1;
  for (char c : digits)
    if (c < '0' || c > '9') return -1;
  return std::stoi(digits);
}

std::string PageSetLockPath(const std::string& path) {
  return Join(DirectoryOf(path), HiddenStem(LeafOf(path)) + ".lock");
}

std::string PageSetTempPrefix(const std::string& path) {
  return HiddenStem(LeafOf(path)) + ".zentrik-";
}

bool CommitPageSet(const std::string& path, std::vector<OutputFile>& pages, std::string& error) {
  const std::string dir = DirectoryOf(path), setLeaf = LeafOf(path);
  const std::string prefix = PageSetTempPrefix(path);
  const int count = static_cast<int>(pages.size());
  auto give_up = [&](std::string message) {
    for (OutputFile& page : pages) page.Discard();
    pages.clear();
    error = std::move(message);
    return false;
  };
  if (count == 0) return give_up(Fill(Tr(N_("nothing was drawn for \"%1$s\"")), {path}));
  // The pages' bytes onto the disk, which no other commit needs to wait for.
  std::string cause;
  for (OutputFile& page : pages)
    if (!page.Prepare(cause)) return give_up(cause);

  {
    // The lock, for what another commit into the name must not see half
    // done: the hidden names, the renames and the old pages' removal.
    CommitLock lock;
    if (!lock.Take(PageSetLockPath(path), cause)) return give_up(CannotWrite(path, cause));

    // What a commit killed before its end left: its hidden names.
    std::vector<std::string> leaves;
    if (!ListDirectory(dir, leaves)) return give_up(CannotWrite(path, std::strerror(errno)));
    for (const std::string& leaf : leaves)
      if (leaf.compare(0, prefix.size(), prefix) == 0) ::unlink(Join(dir, leaf).c_str());

    // Every page under a hidden name first: a kill here leaves the old set.
    // A name someone put there since the leftovers were cleared is
    // replaced, never followed.
    std::vector<std::string> staged, targets;
    // Room made first, and names moved in: a name staged is always kept,
    // even when memory runs out.
    staged.reserve(pages.size());
    targets.reserve(pages.size());
    for (int i = 0; i < count; ++i) {
      targets.push_back(pages[i].Target());
      std::string name = pages[i].Stage(prefix + std::to_string(i + 1), cause);
      if (name.empty()) {
        for (const std::string& s : staged) ::unlink(s.c_str());
        return give_up(cause);
      }
      staged.push_back(std::move(name));
    }
    pages.clear();

    // The pass: renames, then the old pages beyond the new set.
    for (int i = 0; i < count; ++i) {
      if (CurrentFileCalls().Rename(staged[i].c_str(), targets[i].c_str()) != 0) {
        error = CannotWrite(PageFileName(path, i + 1, count), std::strerror(errno));
        // Pages before i are new and from i on old, until the next commit.
        for (int j = i; j < count; ++j) ::unlink(staged[j].c_str());
        return false;
      }
    }
    for (const std::string& leaf : leaves) {
      const int number = PageNumberOf(leaf, setLeaf);
      const bool inSet = count == 1 ? number == 0 : number >= 1 && number <= count;
      if (number < 0 || inSet) continue;
      const std::string old = Join(dir, leaf);
      if (IsRegularFileOrLink(old)) ::unlink(old.c_str());  // a link goes, not what it points at
    }
  }
  // The names onto the disk: no other commit needs to wait for that.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return true;
}
