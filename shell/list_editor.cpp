#include "shell/list_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::vector<std::string> SplitAtBlanks(const char* text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == ' ' || *c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += *c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// mkdir -p with mode 0700 for every folder it makes.
bool MakeFolders(const std::string& folder, std::string& error) {
  if (folder.empty()) return true;
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create the folder " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::vector<std::vector<std::string>> ListEditorCommands(const std::string& path) {
  std::vector<std::vector<std::string>> commands;
  auto fromVariable = [&](const char* name) {
    const char* value = std::getenv(name);
    if (!value) return;
    std::vector<std::string> words = SplitAtBlanks(value);
    if (words.empty()) return;
    words.push_back(path);
    commands.push_back(std::move(words));
  };
  fromVariable("VISUAL");
  commands.push_back({"xdg-open", path});
  fromVariable("EDITOR");
  return commands;
}

bool EnsureListFile(const std::string& path, std::string& error) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) {
    error = "there is no folder for the list file (no home directory)";
    return false;
  }
  if (!MakeFolders(path.substr(0, slash), error)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EEXIST) return true;  // whatever it is, the editor shows it
  error = "cannot create the list file " + path + ": " + std::strerror(errno);
  return false;
}

bool OpenListFileInEditor(ProgramLauncher& launcher, const std::string& path, std::string& error) {
  if (!EnsureListFile(path, error)) return false;
  for (const std::vector<std::string>& command : ListEditorCommands(path)) {
    if (launcher.Launch(command)) return true;
  }
  error = "no editor could be started for " + path +
          "; set VISUAL or EDITOR to an editor's command";
  return false;
}
