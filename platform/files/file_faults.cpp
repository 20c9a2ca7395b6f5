// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/file_faults.h"

#include <cerrno>
#include <fcntl.h>

// Overridden calls ask Next for a matching fault, then fail through Fail with errno set or go on
// to the system. They forward to SystemFileCalls() by name, since CurrentFileCalls() would return
// this plan again and recurse without end. The counters are plain ints, so calls must not overlap
// between threads.
FileFaultPlan::FileFaultPlan(std::vector<FileFault> faults, bool unnamedFiles)
    : faults_(std::move(faults)), unnamedFiles_(unnamedFiles), scope_(*this) {}

const FileFault* FileFaultPlan::Next(FileCall call) {
  // Counted before matching, so nth 1 means the first call; where several faults match, the
  // earliest in the list wins.
  const int n = ++calls_[std::size_t(call)];
  for (const FileFault& fault : faults_)
    if (fault.call == call && (fault.nth == 0 || fault.nth == n)) {
      ++hits_;
      return &fault;
    }
  return nullptr;
}

int FileFaultPlan::Fail(const FileFault& fault) {
  errno = fault.error == FileFault::kShort ? EIO : fault.error;  // a short open, sync or link: EIO
  return -1;
}

int FileFaultPlan::Open(const char* path, int flags, mode_t mode) {
  // O_TMPFILE contains the O_DIRECTORY bit, so all its bits are compared; a nonzero test would
  // also catch plain directory opens.
  if (!unnamedFiles_ && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const FileFault* fault = Next(FileCall::Open);
  return fault ? Fail(*fault) : SystemFileCalls().Open(path, flags, mode);
}

int FileFaultPlan::OpenToRead(const char* path, int flags) {
  const FileFault* fault = Next(FileCall::ReadOpen);
  return fault ? Fail(*fault) : SystemFileCalls().OpenToRead(path, flags);
}

ssize_t FileFaultPlan::Write(int fd, const void* data, std::size_t size) {
  const FileFault* fault = Next(FileCall::Write);
  if (fault && fault->error != FileFault::kShort) return Fail(*fault);
  // Five bytes become two, and one stays one; the caller sees a short count and must write the
  // rest.
  if (fault && size > 1) size /= 2;
  return SystemFileCalls().Write(fd, data, size);
}

int FileFaultPlan::Fsync(int fd) {
  const FileFault* fault = Next(FileCall::Fsync);
  return fault ? Fail(*fault) : SystemFileCalls().Fsync(fd);
}

int FileFaultPlan::Linkat(int oldDir, const char* oldPath, int newDir, const char* newPath,
                          int flags) {
  const FileFault* fault = Next(FileCall::Link);
  return fault ? Fail(*fault) : SystemFileCalls().Linkat(oldDir, oldPath, newDir, newPath, flags);
}

int FileFaultPlan::Rename(const char* oldPath, const char* newPath) {
  const FileFault* fault = Next(FileCall::Rename);
  return fault ? Fail(*fault) : SystemFileCalls().Rename(oldPath, newPath);
}
