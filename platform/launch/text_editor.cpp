// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/text_editor.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

Command SplitAtBlanks(const char* text) {
  Command words;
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

// A variable's command with path added; empty when it is unset or blank.
Command FromVariable(const char* name, const std::string& path) {
  const char* value = std::getenv(name);
  Command words = value != nullptr ? SplitAtBlanks(value) : Command{};
  if (!words.empty()) words.push_back(path);
  return words;
}

std::string Value(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : fallback;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A key's value in an entry's text: escapes \s \n \t \r \\ undone.
std::string Unescape(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      out += raw[i];
      continue;
    }
    const char c = raw[++i];
    switch (c) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += c; break;  // the Exec quoting's own
    }
  }
  return out;
}

std::string Joined(const Command& command) {
  std::string text;
  for (const std::string& word : command) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::optional<Command> ExecCommand(const std::string& exec, const std::string& path,
                                   const std::string& name) {
  // First the words, quoting undone, each marked when it was quoted (a
  // field code inside quotes is not one).
  struct Word {
    std::string text;
    bool quoted = false;
  };
  std::vector<Word> words;
  Word word;
  bool inWord = false, inQuotes = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
      } else if (c == '\\' && i + 1 < exec.size() &&
                 std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        word.text += exec[++i];
      } else {
        word.text += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(word);
      word = {};
      inWord = false;
    } else if (c == '"') {
      inQuotes = inWord = word.quoted = true;
    } else {
      word.text += c;
      inWord = true;
    }
  }
  if (inQuotes) return std::nullopt;
  if (inWord) words.push_back(word);

  Command command;
  bool tookPath = false;
  for (const Word& w : words) {
    if (w.quoted) {
      command.push_back(w.text);
      continue;
    }
    if (w.text == "%f" || w.text == "%F" || w.text == "%u" || w.text == "%U") {
      command.push_back(path);
      tookPath = true;
      continue;
    }
    std::string out;
    for (std::size_t i = 0; i < w.text.size(); ++i) {
      if (w.text[i] != '%' || i + 1 == w.text.size()) {
        out += w.text[i];
        continue;
      }
      const char code = w.text[++i];
      if (code == '%') out += '%';
      else if (code == 'c') out += name;
      else if (code == 'f' || code == 'u') {
        out += path;
        tookPath = true;
      }
      // %i %k and the deprecated codes are left out.
    }
    if (!out.empty()) command.push_back(out);
  }
  if (command.empty()) return std::nullopt;
  if (!tookPath) command.push_back(path);
  return command;
}

std::optional<Command> DesktopEntryCommand(const std::string& entryText, const std::string& path) {
  std::istringstream in(entryText);
  std::string line, exec, name;
  bool inEntry = false, terminal = false, hidden = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    if (key == "Exec") exec = Unescape(value);
    else if (key == "Name") name = Unescape(value);
    else if (key == "Terminal") terminal = value == "true";
    else if (key == "Hidden") hidden = value == "true";
  }
  if (exec.empty() || hidden) return std::nullopt;
  std::optional<Command> command = ExecCommand(exec, path, name);
  if (command && terminal) {
    Command inTerminal = TerminalPrefixes().front();
    inTerminal.insert(inTerminal.end(), command->begin(), command->end());
    command = inTerminal;
  }
  return command;
}

std::optional<std::string> FindDesktopEntry(const std::string& id) {
  if (id.empty() || id.find('/') != std::string::npos || id[0] == '.') return std::nullopt;
  const char* home = std::getenv("HOME");
  std::vector<std::string> folders{
      Value("XDG_DATA_HOME", home != nullptr ? std::string(home) + "/.local/share" : "")};
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream dirs(dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs
                                                                    : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && dir[0] == '/') folders.push_back(dir);
  // The id itself, then with its first, first two, ... dashes as folders.
  std::vector<std::string> names{id};
  std::string name = id;
  for (std::size_t dash = name.find('-'); dash != std::string::npos; dash = name.find('-', dash)) {
    name[dash] = '/';
    names.push_back(name);
  }
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& n : names) {
      const std::string file = folder + "/applications/" + n;
      if (IsRegularFile(file)) return file;
    }
  }
  return std::nullopt;
}

std::vector<Command> TerminalPrefixes() {
  return {{"x-terminal-emulator", "-e"}, {"xterm", "-e"}};
}

TextEditorOpening::TextEditorOpening(ProgramLauncher& launcher, std::string path, bool empty,
                                     uint32_t now)
    : launcher_(launcher), path_(std::move(path)), empty_(empty) {
  StartNext(now);
}

std::vector<Command> TextEditorOpening::CommandsOfStep(int step) {
  switch (step) {
    case 0: {
      Command visual = FromVariable("VISUAL", path_);
      if (visual.empty()) return {};
      return {visual};
    }
    case 1: {
      if (!empty_) return {{"xdg-open", path_}};
      const Command query{"xdg-mime", "query", "default", "text/plain"};
      std::optional<std::string> id = launcher_.Output(query, 5000);
      if (!id) {
        notes_.push_back("xdg-mime could not name the handler for plain text");
        return {};
      }
      while (!id->empty() && (id->back() == '\n' || id->back() == ' ')) id->pop_back();
      // xdg-mime may name several, separated by ";".
      const std::string first = id->substr(0, id->find(';'));
      std::optional<std::string> file = FindDesktopEntry(first);
      std::optional<Command> command;
      if (file) {
        std::ifstream in(*file);
        std::ostringstream text;
        text << in.rdbuf();
        command = DesktopEntryCommand(text.str(), path_);
      }
      if (!command) {
        notes_.push_back(first.empty() ? "the desktop names no handler for plain text"
                                       : "the handler for plain text " + first + " has no command");
        return {};
      }
      return {*command};
    }
    case 2: {
      Command editor = FromVariable("EDITOR", path_);
      if (editor.empty()) return {};
      std::vector<Command> commands;
      for (Command prefix : TerminalPrefixes()) {
        prefix.insert(prefix.end(), editor.begin(), editor.end());
        commands.push_back(prefix);
      }
      return commands;
    }
    default:
      return {};
  }
}

void TextEditorOpening::StartNext(uint32_t now) {
  running_ = 0;
  while (running_ == 0) {
    if (pending_.empty()) {
      if (step_ > 2) {
        state_ = State::Failed;
        failure_ = "No editor could be started for " + path_;
        for (std::size_t i = 0; i < notes_.size(); ++i)
          failure_ += (i == 0 ? ": " : "; ") + notes_[i];
        failure_ += ". Set VISUAL or EDITOR to an editor's command.";
        return;
      }
      pending_ = CommandsOfStep(step_++);
      continue;
    }
    const Command command = pending_.front();
    pending_.erase(pending_.begin());
    tried_.push_back(command);
    running_ = launcher_.Launch(command);
    if (running_ == 0) notes_.push_back(command[0] + " could not be started");
  }
  started_ = now;
}

TextEditorOpening::State TextEditorOpening::Poll(uint32_t now) {
  if (state_ != State::Waiting) return state_;
  const std::optional<int> status = launcher_.Status(running_);
  if (!status) {
    if (now - started_ >= kEditorSettleMs) state_ = State::Opened;
    return state_;
  }
  if (*status == 0) {
    state_ = State::Opened;
    return state_;
  }
  notes_.push_back(Joined({tried_.back()[0]}) + " ended with status " + std::to_string(*status));
  // The other terminals of this way are for a terminal that is missing, not
  // for an editor that failed in one.
  if (step_ == 3) pending_.clear();
  StartNext(now);
  return state_;
}
