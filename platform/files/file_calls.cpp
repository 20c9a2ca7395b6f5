// SPDX-License-Identifier: GPL-3.0-or-later
// The file-call table: the system's calls, and the one pointer that a scope
// can turn to another table.
#include "platform/files/file_calls.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

class SystemCalls final : public FileCalls {
 public:
  int Open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  int OpenToRead(const char* path, int flags) override { return ::open(path, flags); }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return ::write(fd, data, size);
  }
  int Fsync(int fd) override { return ::fsync(fd); }
  int Linkat(int oldDir, const char* oldPath, int newDir, const char* newPath,
             int flags) override {
    return ::linkat(oldDir, oldPath, newDir, newPath, flags);
  }
  int Rename(const char* oldPath, const char* newPath) override {
    return std::rename(oldPath, newPath);
  }
};

SystemCalls systemCalls;
// The seam: null while the system's calls are in use.
std::atomic<FileCalls*> current{nullptr};

}  // namespace

FileCalls& SystemFileCalls() { return systemCalls; }

FileCalls& CurrentFileCalls() {
  FileCalls* calls = current.load(std::memory_order_acquire);
  return calls ? *calls : systemCalls;
}

ScopedFileCalls::ScopedFileCalls(FileCalls& calls)
    : previous_(current.exchange(&calls, std::memory_order_acq_rel)) {}

ScopedFileCalls::~ScopedFileCalls() { current.store(previous_, std::memory_order_release); }
