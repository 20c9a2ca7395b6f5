// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/own_programs.h"

#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "platform/i18n/messages.h"

// The installed helpers' folder relative to the installed program's
// (CMakeLists.txt sets it from the install folders).
#ifndef ZENTRIK_PROGRAM_DIR
#define ZENTRIK_PROGRAM_DIR "../lib/zentrik"
#endif

namespace {

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// The program's own file, resolved: /proc/self/exe, else (without /proc) the
// file the kernel started.
std::string ProgramFile() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) return std::string(buffer, static_cast<size_t>(length));
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started != nullptr && realpath(started, buffer) != nullptr) return buffer;
  return {};
}

bool IsFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string ProgramFolder() { return FolderOf(ProgramFile()); }

std::string OwnProgramFolder() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  const std::string installed = folder + "/" ZENTRIK_PROGRAM_DIR;
  if (IsFile(installed + "/" + WindowProgram)) return installed;
  return folder;
}

std::string ExecOwnProgram(const char* name, char** argv) {
  const std::string folder = OwnProgramFolder();
  if (folder.empty())
    return Fill(Tr(N_("cannot start %1$s: the program's own file cannot be found")), {name});
  const std::string path = folder + "/" + name;
  execv(path.c_str(), argv);
  const int error = errno;
  return Fill(Tr(N_("cannot start %1$s: %2$s")), {path, std::strerror(error)});
}
