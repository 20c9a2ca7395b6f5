// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls through which OutputFile (platform/files/output_file.h) makes,
// writes and puts its files in place: open, write, fsync, linkat and rename;
// and the open of a file to read it whole (a profile, platform/files/profile.h).
// They go through one replaceable table, so that tests can make any of them
// fail (a full disk, an I/O error, a short write) without privileges or a
// real full disk; the headless backend is FileFaultPlan (platform/files/file_faults.h).
// Each call has the system call's own contract: a result and errno.
#pragma once
#include <cstddef>
#include <sys/types.h>

class FileCalls {
 public:
  virtual ~FileCalls() = default;
  // open(2) with a mode (O_CREAT and O_TMPFILE use it).
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  // open(2) of an existing file for reading (flags hold O_RDONLY).
  virtual int OpenToRead(const char* path, int flags) = 0;
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Linkat(int oldDir, const char* oldPath, int newDir, const char* newPath,
                     int flags) = 0;
  virtual int Rename(const char* oldPath, const char* newPath) = 0;
};

// The system's own calls.
FileCalls& SystemFileCalls();

// The table OutputFile uses now: the system's unless a ScopedFileCalls holds
// another.
FileCalls& CurrentFileCalls();

// Puts calls in place of the current table for the object's lifetime and puts
// the previous one back when it goes (scopes nest). For one thread at a time:
// the table is process-wide.
class ScopedFileCalls {
 public:
  explicit ScopedFileCalls(FileCalls& calls);
  ~ScopedFileCalls();
  ScopedFileCalls(const ScopedFileCalls&) = delete;
  ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

 private:
  FileCalls* previous_;
};
