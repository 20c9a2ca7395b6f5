// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/file_locks.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

// The lock belongs to the open file, not its name, so callers lock first and then check the name.
int LockExclusive(int fd) {
  int result;
  while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  return result;
}

bool StillNamed(int fd, const std::string& path) {
  struct stat held {}, named {};
  // Inode numbers are unique only within one device, so both must match.
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
