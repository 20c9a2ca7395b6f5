// SPDX-License-Identifier: GPL-3.0-or-later
// Files that stand for work in progress: their writer holds an exclusive
// flock on each for as long as the work goes on, so that a file whose lock
// can be taken was left by a writer that is gone. Shared by the output
// files' hidden temporary files and the page sets' commit lock.
#pragma once
#include <string>

// Waits for an exclusive flock on fd, past interruptions. 0, or -1 with errno.
int LockExclusive(int fd);

// Whether path names, now, the file fd holds (a link at path is not
// followed): false once another process removed or replaced it, as one that
// cleared a left file may have done before the lock was held.
bool StillNamed(int fd, const std::string& path);
