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

// The program's own file, resolved, into buffer (PATH_MAX bytes):
// /proc/self/exe, else (without /proc) the file the kernel started.
bool ProgramFileInto(char* buffer) {
  // readlink writes no terminator, so one byte is kept back for the '\0' added below.
  const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX - 1);
  if (length > 0) {
    buffer[length] = '\0';
    return true;
  }
  // The kernel's name for the file can be relative. realpath then resolves it against the current
  // directory, and needs the PATH_MAX bytes of the buffer.
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  return started != nullptr && realpath(started, buffer) != nullptr;
}

bool IsFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool ProgramFolderInto(char (&buffer)[PATH_MAX]) {
  if (!ProgramFileInto(buffer)) return false;
  char* slash = std::strrchr(buffer, '/');
  if (slash == nullptr) return false;
  // Cuts the file name off in place: "/opt/bin/zentrik" becomes "/opt/bin". A file directly under
  // the root keeps its slash, so "/zentrik" gives "/" and not an empty string, which callers take
  // for failure.
  slash[slash == buffer ? 1 : 0] = '\0';
  return true;
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  return ProgramFolderInto(buffer) ? std::string(buffer) : std::string();
}

std::string OwnProgramFolder() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  const std::string installed = folder + "/" ZENTRIK_PROGRAM_DIR;
  // The window program stands for the whole set: when it is not in the installed folder, the other
  // helpers are not looked for there either.
  if (IsFile(installed + "/" + WindowProgram)) return installed;
  return folder;
}

std::string ExecOwnProgram(const char* name, char** argv) {
  const std::string folder = OwnProgramFolder();
  if (folder.empty())
    return Fill(Tr(N_("cannot start %1$s: the program's own file cannot be found")), {name});
  const std::string path = folder + "/" + name;
  execv(path.c_str(), argv);
  // execv returns only on failure. errno is saved at once because the translation and formatting
  // below may change it.
  const int error = errno;
  return Fill(Tr(N_("cannot start %1$s: %2$s")), {path, std::strerror(error)});
}
