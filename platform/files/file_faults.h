// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend of the file calls, for tests: a plan of failures that
// stands in for the system's calls while it lives. Each fault names a call,
// which of its calls it hits (counted from 1 since the plan was made; 0: every
// one), and what happens: the call fails with an errno (nothing done), or, for
// a write, it is cut short and writes only the first half of its bytes (at
// least one), as on a disk that is filling up. Calls no fault hits go to the
// system. The plan counts every call, so a test can see that its fault was met.
// A plan may also stand for a file system without unnamed files: every
// O_TMPFILE open then fails with EOPNOTSUPP (neither counted nor hit).
//
// Implements: failures and short writes of open, write, fsync, linkat, rename,
// and failures of the open of a file to read it (its own kind, ReadOpen, so
// that the counts of the other kinds are those of the writers alone).
// Does not implement: failures of other calls (close, fchmod, the directory's
// sync, reads), delays, signals.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "platform/files/file_calls.h"

enum class FileCall { Open, Write, Fsync, Link, Rename, ReadOpen };
constexpr std::size_t kFileCallKinds = 6;

struct FileFault {
  static constexpr int kShort = -1;  // as error: a short write
  FileCall call;
  int nth;    // 1 = the first call of that kind; 0 = every one
  int error;  // the errno it fails with, or kShort
};

class FileFaultPlan final : public FileCalls {
 public:
  // Installs the plan as the current table until it is destroyed.
  explicit FileFaultPlan(std::vector<FileFault> faults, bool unnamedFiles = true);

  // Calls of a kind made while the plan lived.
  int Calls(FileCall call) const { return calls_[std::size_t(call)]; }
  // How many calls a fault of the plan hit.
  int Hits() const { return hits_; }

  int Open(const char* path, int flags, mode_t mode) override;
  int OpenToRead(const char* path, int flags) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Fsync(int fd) override;
  int Linkat(int oldDir, const char* oldPath, int newDir, const char* newPath,
             int flags) override;
  int Rename(const char* oldPath, const char* newPath) override;

 private:
  // Counts a call; the fault that hits it, or nullptr.
  const FileFault* Next(FileCall call);
  // Fails with fault's errno: -1.
  int Fail(const FileFault& fault);

  std::vector<FileFault> faults_;
  bool unnamedFiles_;
  std::array<int, kFileCallKinds> calls_{};
  int hits_ = 0;
  ScopedFileCalls scope_;  // last: installed once the plan is whole
};
