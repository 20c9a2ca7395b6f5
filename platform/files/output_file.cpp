// SPDX-License-Identifier: GPL-3.0-or-later
// OutputFile over POSIX files: O_TMPFILE with linkat through /proc/self/fd,
// else a hidden O_EXCL file renamed at the commit. The calls that make, write
// and place the file go through CurrentFileCalls(), so tests can fail them.
#include "platform/files/output_file.h"

#include <cerrno>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_calls.h"
#include "platform/files/file_locks.h"
#include "platform/i18n/messages.h"

namespace {

std::string CannotWrite(const std::string& name, const std::string& cause) {
  return Fill(Tr(N_("cannot write \"%1$s\": %2$s")), {name, cause});
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A name in dir that is free now: dir/.zentrik-XXXXXXXX (short, so that any
// legal target name has a temporary name beside it).
std::string FreshName(const std::string& dir) {
  static thread_local std::mt19937 random{std::random_device{}()};
  char tail[16];
  std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(random()));
  return (dir == "/" ? std::string() : dir) + "/.zentrik-" + tail;
}

// Whether leaf is a name FreshName makes: ".zentrik-" and eight hex digits.
bool IsFreshName(const char* leaf) {
  constexpr std::string_view kHead = ".zentrik-";
  const std::string_view name(leaf);
  return name.size() == kHead.size() + 8 && name.starts_with(kHead) &&
         name.find_first_not_of("0123456789abcdef", kHead.size()) == std::string_view::npos;
}

// A writer holds an flock on its named temporary file until it is done, so
// one whose lock can be taken was left by a writer that was killed: removed.
// Once a run per folder in a row (a set of pages makes many files in one).
void RemoveLeftTemporaryFiles(const std::string& dir) {
  static thread_local std::string swept;
  if (dir == swept) return;
  swept = dir;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* entry = ::readdir(d)) {
    if (!IsFreshName(entry->d_name)) continue;
    const std::string name = (dir == "/" ? std::string() : dir) + "/" + entry->d_name;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(fd, name))
      ::unlink(name.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

void SyncDirectory(const std::string& dir) {
  // Makes the new name durable; some file systems cannot sync a directory,
  // and the file is in place either way.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Discard();
    name_ = std::move(other.name_);
    target_ = std::move(other.target_);
    tempName_ = std::move(other.tempName_);
    fd_ = other.fd_;
    errno_ = other.errno_;
    replaces_ = other.replaces_;
    prepared_ = other.prepared_;
    buffer_ = std::move(other.buffer_);
    mode_ = other.mode_;
    uid_ = other.uid_;
    gid_ = other.gid_;
    other.fd_ = -1;
    other.tempName_.clear();
  }
  return *this;
}

bool OutputFile::CheckTarget(const std::string& path, std::string& error) {
  std::string target = path;
  bool replaces = false;
  struct stat st {};
  if (path.empty()) {
    error = Tr(N_("no output file was named"));
    return false;
  }
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char* real = ::realpath(path.c_str(), nullptr);
      if (!real) {
        error = CannotWrite(path, errno == ENOENT ? Tr(N_("it is a symbolic link to a missing file"))
                                                  : std::strerror(errno));
        return false;
      }
      target = real;
      std::free(real);
      if (::stat(target.c_str(), &st) != 0) {
        error = CannotWrite(path, std::strerror(errno));
        return false;
      }
    }
    if (!S_ISREG(st.st_mode)) {
      error = CannotWrite(path, FileKindText(st.st_mode));
      return false;
    }
    replaces = true;
  } else if (errno != ENOENT) {
    error = CannotWrite(path, std::strerror(errno));
    return false;
  }
  name_ = path;
  target_ = target;
  replaces_ = replaces;
  if (replaces) {
    mode_ = st.st_mode & 07777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
  }
  return true;
}

// A temporary file in dir, read and write: unnamed, or where the file
// system has no unnamed files a hidden one (its name in name, else name is
// cleared). -1 with errno on failure.
static int MakeTemporaryFile(const std::string& dir, std::string& name) {
  name.clear();
  int fd = CurrentFileCalls().Open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files on this file system: a hidden one, renamed at the
    // commit, and locked while it is written (a kill leaves it behind, for
    // the next writer in the folder to remove).
    RemoveLeftTemporaryFiles(dir);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      name = FreshName(dir);
      fd = CurrentFileCalls().Open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
      if (fd < 0) continue;
      // Another writer's sweep may have removed it before the lock was
      // held: then another name. Without locks there is no sweep either.
      if (LockExclusive(fd) == 0 && !StillNamed(fd, name)) {
        ::close(fd);
        fd = -1;
      }
    }
    if (fd < 0) {
      const int cause = errno;
      name.clear();
      errno = cause;
    }
  }
  return fd;
}

// Gives the temporary file the replaced file's mode and owner.
static bool TakeOverMode(int fd, unsigned mode, unsigned uid, unsigned gid) {
  if (::fchmod(fd, mode) != 0) return false;
  if (uid != ::geteuid() || gid != ::getegid()) (void)!::fchown(fd, uid, gid);  // where permitted
  return true;
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  Discard();
  errno_ = 0;
  prepared_ = false;
  buffer_.clear();
  if (!CheckTarget(path, error)) return false;

  fd_ = MakeTemporaryFile(DirectoryOf(target_), tempName_);
  if (fd_ < 0) {
    error = CannotWrite(path, std::strerror(errno));
    return false;
  }
  if (replaces_) {
    if (!TakeOverMode(fd_, mode_, uid_, gid_)) {
      error = CannotWrite(path, std::strerror(errno));
      Discard();
      return false;
    }
  } else if (!tempName_.empty()) {
    (void)::fchmod(fd_, 0666 & ~CurrentUmask());
  }
  return true;
}

bool OutputFile::Retarget(const std::string& path, std::string& error) {
  const std::string oldName = name_, oldTarget = target_;
  const bool oldReplaces = replaces_;
  if (!CheckTarget(path, error)) return false;
  if (!MoveBesideTarget(error)) {
    name_ = oldName;
    target_ = oldTarget;
    replaces_ = oldReplaces;
    return false;
  }
  if (replaces_ && fd_ >= 0 && !TakeOverMode(fd_, mode_, uid_, gid_)) {
    error = CannotWrite(path, std::strerror(errno));
    name_ = oldName;
    target_ = oldTarget;
    replaces_ = oldReplaces;
    return false;
  }
  if (!replaces_ && fd_ >= 0) (void)::fchmod(fd_, 0666 & ~CurrentUmask());
  return true;
}

constexpr std::size_t kBufferSize = 1 << 16;

bool OutputFile::MoveBesideTarget(std::string& error) {
  struct stat file {}, dir {};
  const std::string folder = DirectoryOf(target_);
  if (fd_ < 0 || errno_ != 0 || ::fstat(fd_, &file) != 0 || ::stat(folder.c_str(), &dir) != 0 ||
      file.st_dev == dir.st_dev)
    return true;  // nothing to move, or a failure the commit reports
  std::string name;
  const int fd = MakeTemporaryFile(folder, name);
  if (fd < 0) {
    error = CannotWrite(name_, std::strerror(errno));
    return false;
  }
  // The bytes written so far, then the buffer, into the new file.
  const int old = fd_;
  const std::string oldName = tempName_;
  fd_ = fd;
  tempName_ = name;
  prepared_ = false;
  char chunk[kBufferSize];
  for (off_t at = 0; errno_ == 0;) {
    const ssize_t n = ::pread(old, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) errno_ = errno;
    if (n <= 0) break;
    WriteAll(chunk, static_cast<std::size_t>(n));
    at += n;
  }
  ::close(old);
  if (!oldName.empty()) ::unlink(oldName.c_str());
  return true;  // a failed copy is kept, and reported by the commit
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) {
    if (errno_ == 0) errno_ = EBADF;
    return false;
  }
  if (errno_ != 0) return false;
  prepared_ = false;
  // No exception leaves: writers are called back from C libraries.
  try {
    if (buffer_.size() + size <= kBufferSize) {
      buffer_.append(static_cast<const char*>(data), size);
      return true;
    }
    if (!Flush()) return false;
    if (size <= kBufferSize) {
      buffer_.append(static_cast<const char*>(data), size);
      return true;
    }
  } catch (const std::bad_alloc&) {
    errno_ = ENOMEM;
    return false;
  }
  return WriteAll(static_cast<const char*>(data), size);
}

bool OutputFile::Flush() {
  std::string pending;
  pending.swap(buffer_);
  return WriteAll(pending.data(), pending.size());
}

bool OutputFile::WriteAll(const char* p, std::size_t size) {
  while (size > 0 && errno_ == 0) {
    const ssize_t n = CurrentFileCalls().Write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) errno_ = errno;
    else if (n == 0) errno_ = ENOSPC;
    else {
      p += n;
      size -= static_cast<std::size_t>(n);
    }
  }
  return errno_ == 0;
}

bool OutputFile::Prepare(std::string& error) {
  if (prepared_) return true;  // nothing written since
  if (fd_ >= 0 && errno_ == 0 && Flush()) {
    if (CurrentFileCalls().Fsync(fd_) == 0) {
      prepared_ = true;
      return true;
    }
    errno_ = errno;
  }
  if (errno_ == 0) errno_ = EBADF;
  error = CannotWrite(name_, std::strerror(errno_));
  return false;
}

bool OutputFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = CannotWrite(name_, std::strerror(errno_ ? errno_ : EBADF));
    return false;
  }
  auto fail = [&](int cause) {
    error = CannotWrite(name_, std::strerror(cause));
    Discard();
    return false;
  };
  if (!prepared_) {
    if (!Flush()) return fail(errno_);
    if (CurrentFileCalls().Fsync(fd_) != 0) return fail(errno);
  }

  const std::string dir = DirectoryOf(target_);
  if (!tempName_.empty()) {
    if (CurrentFileCalls().Rename(tempName_.c_str(), target_.c_str()) != 0) return fail(errno);
    tempName_.clear();
  } else {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    bool linked = false;
    if (!replaces_) {
      // A new name appears whole in one step.
      linked = CurrentFileCalls().Linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0;
      if (!linked && errno != EEXIST) return fail(errno);
    }
    if (!linked) {
      // An existing file is replaced by renaming a second name over it.
      std::string temp;
      int result = -1;
      for (int attempt = 0; attempt < 100 && result != 0; ++attempt) {
        temp = FreshName(dir);
        result = CurrentFileCalls().Linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
        if (result != 0 && errno != EEXIST) return fail(errno);
      }
      if (result != 0) return fail(EEXIST);
      if (CurrentFileCalls().Rename(temp.c_str(), target_.c_str()) != 0) {
        const int cause = errno;
        ::unlink(temp.c_str());
        return fail(cause);
      }
    }
  }
  ::close(fd_);
  fd_ = -1;
  SyncDirectory(dir);
  return true;
}

std::string OutputFile::Stage(const std::string& leaf, std::string& error) {
  auto fail = [&](int cause) {
    error = CannotWrite(name_, std::strerror(cause));
    Discard();
    return std::string();
  };
  if (fd_ < 0) return fail(errno_ ? errno_ : EBADF);
  if (!prepared_) {
    if (!Flush()) return fail(errno_);
    if (CurrentFileCalls().Fsync(fd_) != 0) return fail(errno);
  }
  const std::string dir = DirectoryOf(target_);
  // Not const: returned by moving, so that nothing is allocated once the
  // name is linked.
  std::string staged = (dir == "/" ? std::string() : dir) + "/" + leaf;
  if (!tempName_.empty()) {
    if (CurrentFileCalls().Rename(tempName_.c_str(), staged.c_str()) != 0) return fail(errno);
    tempName_.clear();
  } else {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    int result = CurrentFileCalls().Linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staged.c_str(),
                                           AT_SYMLINK_FOLLOW);
    if (result != 0 && errno == EEXIST && ::unlink(staged.c_str()) == 0)
      result = CurrentFileCalls().Linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staged.c_str(),
                                         AT_SYMLINK_FOLLOW);
    if (result != 0) return fail(errno);
  }
  ::close(fd_);
  fd_ = -1;
  return staged;
}

void OutputFile::Discard() {
  buffer_.clear();
  prepared_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempName_.empty()) ::unlink(tempName_.c_str());
  tempName_.clear();
}

bool ReplaceFileContents(const std::string& path, std::string_view data, std::string& error) {
  OutputFile file;
  if (!file.Open(path, error)) return false;
  file.Write(data);
  return file.Commit(error);
}

const char* FileKindText(unsigned mode) {
  if (S_ISDIR(mode)) return Tr(N_("it is a directory"));
  if (S_ISFIFO(mode)) return Tr(N_("it is a FIFO, not a regular file"));
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Tr(N_("it is a device, not a regular file"));
  if (S_ISSOCK(mode)) return Tr(N_("it is a socket, not a regular file"));
  return Tr(N_("it is not a regular file"));
}
