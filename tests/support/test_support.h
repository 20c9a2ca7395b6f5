// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the test programs: a temporary directory that is
// removed with everything in it, file reading and writing, and running a
// command with its output captured.
#pragma once
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace test_support {

// A fresh, empty directory under the system's temporary directory; removed
// recursively (read-only entries included) when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Path() / name, as a string.
  std::string File(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The names of a directory's entries, to see that no temporary file is left.
std::set<std::string> Entries(const std::filesystem::path& dir);
// The permission bits of a file (links followed); 0 when it cannot be read.
unsigned ModeOf(const std::string& path);

struct CommandResult {
  int exitStatus = -1;  // the exit code; 128 + signal when killed; -1 when it could not run
  std::string out;      // standard output
  std::string err;      // standard error
};

// Runs program with args (no shell), in workingDir when not empty, with the
// extra environment entries "NAME=value" added (or replacing) and optional
// text on standard input. Captures standard output and standard error.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDir = {},
                         const std::vector<std::string>& extraEnv = {},
                         const std::string& input = {});

// Runs body in a forked child, in the directory dir, and returns its exit
// status (-1 when it did not exit normally; 97 when it could not enter dir;
// 98 when body threw). When the tests run as the superuser, whom file
// permissions do not bind, dir is first given to the user "nobody" and the
// child becomes that user, so that a read-only directory refuses it. The
// child ends with _exit and never returns into the test framework.
int RunInChildUnprivileged(const std::filesystem::path& dir, const std::function<int()>& body);

// Whether an executable of that name is found on PATH.
bool HaveProgram(const std::string& name);

// Why no small file system can be mounted in a private mount namespace here,
// as unshare and mount say it (no superuser, no CAP_SYS_ADMIN in a container,
// a chroot whose / is not a mount point); empty when it can. The real
// full-disk tests skip with this reason; injected failures cover the same
// steps everywhere.
std::string WhyNoPrivateMount();

}  // namespace test_support
