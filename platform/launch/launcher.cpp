#include "platform/launch/launcher.h"

#include <cstdlib>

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

}  // namespace

std::vector<std::vector<std::string>> TextEditorCommands(const std::string& path) {
  std::vector<std::vector<std::string>> commands;
  auto fromVariable = [&](const char* name) {
    const char* value = std::getenv(name);
    if (!value) return;
    std::vector<std::string> words = SplitAtBlanks(value);
    if (words.empty()) return;
    words.push_back(path);
    commands.push_back(std::move(words));
  };
  // $VISUAL names the user's full-screen editor; the desktop's handler comes
  // before $EDITOR, which is often a terminal editor with no terminal here.
  fromVariable("VISUAL");
  commands.push_back({"xdg-open", path});
  fromVariable("EDITOR");
  return commands;
}

bool LaunchTextEditor(ProgramLauncher& launcher, const std::string& path) {
  for (const std::vector<std::string>& command : TextEditorCommands(path))
    if (launcher.Launch(command)) return true;
  return false;
}
