// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/launch/text_editor.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/charset.h"
#include "platform/i18n/messages.h"

namespace {

using Note = TextEditorOpening::Note;

// Runs of spaces and tabs separate words, and nothing is quoted or escaped: "vim  -n" gives
// {"vim", "-n"}, while a quote mark stays part of its word.
Command SplitAtBlanks(const char* text) {
  Command words;
  std::string word;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == ' ' || *c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no promised content, so it is emptied before the next word is
      // gathered.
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
  // The path is added after the splitting, so a file name with blanks stays one argument.
  if (!words.empty()) words.push_back(path);
  return words;
}

// A file name in the message's character set: UTF-8 names converted, other
// bytes as they are.
std::string Shown(const std::string& name) {
  return IsValidUtf8(name) ? Utf8ToCp1252(name) : name;
}

// The message's phrase of one way's end.
std::string Phrase(const Note& note) {
  using Way = Note::Way;
  using End = Note::End;
  const std::string program = Shown(note.program);
  switch (note.way) {
    case Way::Visual:
      return note.end == End::Missing
                 ? Fill(Tr(N_("VISUAL's %1$s could not be started")), {program})
                 : Fill(Tr(N_("VISUAL's %1$s ended with status %2$s")), {program, note.detail});
    case Way::Handler:
      switch (note.end) {
        case End::NoHandler:
          return Tr(N_("the desktop names no application for plain text"));
        case End::NoTerminal:
          return Fill(Tr(N_("the application for plain text, %1$s, runs in a terminal, and the "
                            "desktop's launcher knows no terminal emulator here")),
                      {program});
        case End::Failed:
          return Fill(Tr(N_("the application for plain text, %1$s, could not be started (%2$s)")),
                      {program, note.detail});
        // This is End::Status, the note Poll completes when a started application ends with a
        // status other than 0.
        default:
          return Fill(Tr(N_("the application for plain text, %1$s, ended with status %2$s")),
                      {program, note.detail});
      }
    case Way::Editor:
      return note.end == End::NoTerminal
                 ? Fill(Tr(N_("EDITOR's %1$s runs in a terminal, and neither x-terminal-emulator "
                              "nor xterm could be started")),
                        {program})
                 : Fill(Tr(N_("EDITOR's %1$s ended with status %2$s in its terminal")),
                        {program, note.detail});
  }
  return {};
}

}  // namespace

// In order of preference. The editor's words are appended after "-e", which has the terminal run
// them as its command.
std::vector<Command> TerminalPrefixes() {
  return {{"x-terminal-emulator", "-e"}, {"xterm", "-e"}};
}

// The first way is started here, so the state can already be Opened or Failed before any Poll. The
// launcher is kept by reference and has to outlive this object; now must come from the same clock
// as Poll's.
TextEditorOpening::TextEditorOpening(ProgramLauncher& launcher, std::string path, uint32_t now)
    : launcher_(launcher), path_(std::move(path)) {
  StartNext(now);
}

// Tries one way and tells StartNext the outcome through the members: running_ above 0 is a program
// to watch, state_ Opened ends the search, and neither of them means go on to the next way. A
// variable that is unset or blank leaves no note, so the failure message does not mention it.
void TextEditorOpening::TryWay(int way) {
  using Way = Note::Way;
  using End = Note::End;
  switch (way) {
    case 0: {
      const Command visual = FromVariable("VISUAL", path_);
      if (visual.empty()) return;
      anyVariable_ = true;
      tried_.push_back(visual);
      running_ = launcher_.Launch(visual);
      runningNote_ = {Way::Visual, End::Status, visual[0], {}};
      if (running_ == 0) notes_.push_back({Way::Visual, End::Missing, visual[0], {}});
      return;
    }
    case 1: {
      const HandlerStart start = launcher_.StartDefaultHandler("text/plain", path_);
      switch (start.result) {
        case HandlerStart::Result::Started:
          tried_.push_back({start.name, path_});
          running_ = start.id;
          runningNote_ = {Way::Handler, End::Status, start.name, {}};
          return;
        case HandlerStart::Result::Handed:
          tried_.push_back({start.name, path_});
          // There is no process to watch after a hand-over, so it counts as opened at once,
          // without the settling time.
          state_ = State::Opened;
          return;
        case HandlerStart::Result::NoHandler:
          notes_.push_back({Way::Handler, End::NoHandler, {}, {}});
          return;
        case HandlerStart::Result::NoTerminal:
          notes_.push_back({Way::Handler, End::NoTerminal, start.name, {}});
          return;
        case HandlerStart::Result::Failed:
          notes_.push_back({Way::Handler, End::Failed, start.name, start.reason});
          return;
      }
      return;
    }
    case 2: {
      const Command editor = FromVariable("EDITOR", path_);
      if (editor.empty()) return;
      anyVariable_ = true;
      // The first terminal that starts holds the editor; one that fails
      // with the editor in it is the editor's failure, not the terminal's.
      for (Command command : TerminalPrefixes()) {
        // With EDITOR "vim -n" and the path /tmp/a.txt, the second prefix gives {"xterm", "-e",
        // "vim", "-n", "/tmp/a.txt"}.
        command.insert(command.end(), editor.begin(), editor.end());
        tried_.push_back(command);
        running_ = launcher_.Launch(command);
        if (running_ != 0) {
          runningNote_ = {Way::Editor, End::Status, editor[0], {}};
          return;
        }
      }
      // One note covers all the terminals; it is reached only when none of them could be launched.
      notes_.push_back({Way::Editor, End::NoTerminal, editor[0], {}});
      return;
    }
    default:
      return;
  }
}

// Runs the ways in order until one starts a program, one is handed over, or none is left. Both the
// constructor and Poll come through here.
void TextEditorOpening::StartNext(uint32_t now) {
  running_ = 0;
  while (running_ == 0 && state_ == State::Waiting) {
    if (next_ > 2) {
      Fail();
      return;
    }
    // next_ moves on before the way runs, so a way that started and later failed is not tried
    // again when Poll returns here.
    TryWay(next_++);
  }
  // The settling time is counted afresh for each program started.
  started_ = now;
}

// Builds the message from the notes, in the order the ways were tried, then adds advice. With
// neither variable set and no handler, it names the missing application for plain text and
// suggests setting VISUAL or choosing an application.
void TextEditorOpening::Fail() {
  state_ = State::Failed;
  std::string ways;
  bool missingTerminal = false;
  std::vector<std::string> missingPrograms;
  for (const Note& note : notes_) {
    if (!ways.empty()) ways += "; ";
    ways += Phrase(note);
    missingTerminal = missingTerminal || note.end == Note::End::NoTerminal;
    if (note.end == Note::End::Missing) missingPrograms.push_back(Shown(note.program));
  }
  // What would help: the programs that are missing, else a way to name an
  // editor at all, else another editor.
  std::vector<std::string> help;
  for (const std::string& program : missingPrograms)
    help.push_back(Fill(Tr(N_("Install %1$s, or set VISUAL to an editor that is installed.")),
                        {program}));
  if (missingTerminal)
    help.push_back(Tr(N_("Install a terminal emulator such as xterm, or set VISUAL to an editor "
                         "with a window of its own.")));
  // The two general hints are used only when no specific one was added, and at most one of them
  // appears.
  if (help.empty() && !anyVariable_)
    help.push_back(Tr(N_("Set VISUAL to an editor's command, or choose an application for plain "
                         "text in the desktop's settings.")));
  if (help.empty()) help.push_back(Tr(N_("Set VISUAL to the command of an editor that works here.")));
  failure_ = Fill(Tr(N_("No editor could be started for %1$s: %2$s.")), {Shown(path_), ways});
  for (const std::string& sentence : help) failure_.append(" ").append(sentence);
}

// Opened and Failed are final. While Waiting, each call checks the running program once without
// blocking, so the caller has to keep calling for the state to advance.
TextEditorOpening::State TextEditorOpening::Poll(uint32_t now) {
  if (state_ != State::Waiting) return state_;
  const std::optional<int> status = launcher_.Status(running_);
  if (!status) {
    // Still running after the settling time counts as opened. The unsigned difference stays right
    // when the clock wraps: from 0xFFFFFFF0 to 0x10 is 0x20, or 32.
    if (now - started_ >= kEditorSettleMs) state_ = State::Opened;
    return state_;
  }
  // An early end with status 0 is a success too, as with a command that passes the file to an
  // editor already open.
  if (*status == 0) {
    state_ = State::Opened;
    return state_;
  }
  Note note = runningNote_;
  // The launcher's status as decimal text, so an editor ended by signal 15 is reported as 143,
  // which is 128 + 15.
  note.detail = std::to_string(*status);
  notes_.push_back(note);
  // The next way starts within this same call, so the state returned may be Waiting again, Opened
  // by a hand-over, or Failed.
  StartNext(now);
  return state_;
}
