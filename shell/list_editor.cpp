// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/list_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/i18n/messages.h"

namespace {

// mkdir -p with mode 0700 for every folder it makes.
bool MakeFolders(const std::string& folder, std::string& error) {
  // A file directly under the root, such as "/x.lst", gives an empty folder: there is nothing to
  // make.
  if (folder.empty()) return true;
  // Starting at 1 skips the leading slash. "/a/b" makes "/a", then "/a/b" when find returns npos,
  // and the return below ends the loop before npos + 1 could wrap to 0.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST also covers a plain file of that name; the next mkdir or the open in EnsureListFile
    // then fails with ENOTDIR.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Fill(Tr(N_("cannot create the folder %1$s: %2$s")), {part, std::strerror(errno)});
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

bool EnsureListFile(const std::string& path, std::string& error) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) {
    error = Tr(N_("there is no folder for the list file (no home directory)"));
    return false;
  }
  if (!MakeFolders(path.substr(0, slash), error)) return false;
  // O_EXCL makes the test and the creation one step, so a list that appears meanwhile is neither
  // opened nor truncated.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EEXIST) return true;  // whatever it is, the editor shows it
  error = Fill(Tr(N_("cannot create the list file %1$s: %2$s")), {path, std::strerror(errno)});
  return false;
}

std::unique_ptr<TextEditorOpening> OpenListFileInEditor(ProgramLauncher& launcher,
                                                        const std::string& path, uint32_t now,
                                                        std::string& error) {
  if (!EnsureListFile(path, error)) return nullptr;
  return std::make_unique<TextEditorOpening>(launcher, path, now);
}
