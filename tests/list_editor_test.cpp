// SPDX-License-Identifier: GPL-3.0-or-later
// Shift+Delete's editor: the ways tried and their order, what the message
// says when none works, the list file and its folder made when missing, and
// real programs started without a shell: the desktop's application for
// plain text through the desktop's own launcher, a terminal, VISUAL.
#include "shell/list_editor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/launch/recording_launcher.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using Commands = std::vector<Command>;

// Sets or removes an environment variable for one test, and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Writes a file, making its folders first.
void WriteWithFolders(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(test_support::WriteFile(path, bytes)) << path;
}

// The environment of one opening: VISUAL and EDITOR.
struct EditorEnv {
  std::optional<std::string> visual, editor;
};

// Runs an opening on the recording launcher to its end, each status looked
// at 50 ms after the last; returns the state it ended in.
TextEditorOpening::State RunOpening(TextEditorOpening& opening) {
  uint32_t now = 1000;
  TextEditorOpening::State state = TextEditorOpening::State::Waiting;
  for (int i = 0; i < 1000 && state == TextEditorOpening::State::Waiting; ++i)
    state = opening.Poll(now += 50);
  return state;
}

// What the desktop's launcher does with the application for plain text.
HandlerStart Handler(HandlerStart::Result result, std::string name = {}, std::string reason = {}) {
  HandlerStart start;
  start.result = result;
  start.name = std::move(name);
  start.reason = std::move(reason);
  return start;
}

using Result = HandlerStart::Result;

TEST(ListEditor, EachWayIsTriedUntilOneOpens) {
  using State = TextEditorOpening::State;
  const std::string p = "/home/u/.config/zentrik/zentrik.lst";
  struct Case {
    const char* what;
    EditorEnv env;
    HandlerStart handler;
    std::set<std::string> missing;
    std::map<std::string, int> statuses;  // programs that end at once
    State state;
    Commands tried;
  };
  const Case cases[] = {
      {"the desktop's application for plain text, left running", {}, Handler(Result::Started, "Pad"),
       {}, {}, State::Opened, {{"Pad", p}}},
      {"an application the session bus starts: opened, nothing to watch", {},
       Handler(Result::Handed, "Text Editor"), {}, {}, State::Opened, {{"Text Editor", p}}},
      {"VISUAL first; its blanks split its own arguments", {"code  --wait", "vi"},
       Handler(Result::Started, "Pad"), {}, {{"code", 0}}, State::Opened, {{"code", "--wait", p}}},
      {"VISUAL that fails gives way to the desktop", {"gedit", std::nullopt},
       Handler(Result::Started, "Pad"), {}, {{"gedit", 1}}, State::Opened, {{"gedit", p}, {"Pad", p}}},
      {"the application fails: EDITOR in the desktop's terminal", {std::nullopt, "vi"},
       Handler(Result::Started, "Pad"), {}, {{"Pad", 3}}, State::Opened,
       {{"Pad", p}, {"x-terminal-emulator", "-e", "vi", p}}},
      {"no application; a missing terminal: xterm", {" \t", "nano -w"}, Handler(Result::NoHandler),
       {"x-terminal-emulator"}, {}, State::Opened,
       {{"x-terminal-emulator", "-e", "nano", "-w", p}, {"xterm", "-e", "nano", "-w", p}}},
      {"an editor that fails in its terminal is not tried in another", {std::nullopt, "vi"},
       Handler(Result::NoTerminal, "Vim"), {}, {{"x-terminal-emulator", 1}}, State::Failed,
       {{"x-terminal-emulator", "-e", "vi", p}}},
  };
  for (const Case& c : cases) {
    ScopedEnv visual("VISUAL", c.env.visual), editor("EDITOR", c.env.editor);
    RecordingLauncher launcher;
    launcher.handler = c.handler;
    launcher.missing = c.missing;
    launcher.exitStatus = c.statuses;
    TextEditorOpening opening(launcher, p, 1000);
    EXPECT_EQ(RunOpening(opening), c.state) << c.what;
    EXPECT_EQ(opening.Tried(), c.tried) << c.what;
    // The desktop is asked only for plain text's application, and only
    // once VISUAL has not opened the file.
    const bool visualOpened = c.statuses.count("code") != 0;
    EXPECT_EQ(launcher.handlerTypes,
              visualOpened ? std::vector<std::string>{} : std::vector<std::string>{"text/plain"})
        << c.what;
  }
}

TEST(ListEditor, AFailureNamesEachWayOnceAndWhatWouldHelp) {
  const std::string start = "No editor could be started for /l/zentrik.lst: ";
  struct Case {
    const char* what;
    EditorEnv env;
    HandlerStart handler;
    std::set<std::string> missing;
    std::map<std::string, int> statuses;
    std::string message;  // after start
  };
  const Case cases[] = {
      {"EDITOR set, the application in a terminal, and no terminal at all", {std::nullopt, "vi"},
       Handler(Result::NoTerminal, "Vim"), {"x-terminal-emulator", "xterm"}, {},
       "the application for plain text, Vim, runs in a terminal, and the desktop's launcher "
       "knows no terminal emulator here; EDITOR's vi runs in a terminal, and neither x-terminal-emulator nor xterm could be "
       "started. Install a terminal emulator such as xterm, or set VISUAL to an editor with a "
       "window of its own."},
      {"VISUAL names a program that is not there", {"gedit -s", std::nullopt},
       Handler(Result::Failed, "Pad", "Failed to execute child process \"pad\""), {"gedit"}, {},
       "VISUAL's gedit could not be started; the application for plain text, Pad, could not be "
       "started (Failed to execute child process \"pad\"). Install gedit, or set VISUAL to an "
       "editor that is installed."},
      {"nothing names an editor", {std::nullopt, ""}, Handler(Result::NoHandler), {}, {},
       "the desktop names no application for plain text. Set VISUAL to an editor's command, or "
       "choose an application for plain text in the desktop's settings."},
      {"every editor ends in failure", {"gedit", "vi"}, Handler(Result::Started, "Pad"), {},
       {{"gedit", 1}, {"Pad", 3}, {"x-terminal-emulator", 127}},
       "VISUAL's gedit ended with status 1; the application for plain text, Pad, ended with "
       "status 3; EDITOR's vi ended with status 127 in its terminal. Set VISUAL to the command "
       "of an editor that works here."},
  };
  for (const Case& c : cases) {
    ScopedEnv visual("VISUAL", c.env.visual), editor("EDITOR", c.env.editor);
    RecordingLauncher launcher;
    launcher.handler = c.handler;
    launcher.missing = c.missing;
    launcher.exitStatus = c.statuses;
    TextEditorOpening opening(launcher, "/l/zentrik.lst", 0);
    ASSERT_EQ(RunOpening(opening), TextEditorOpening::State::Failed) << c.what;
    EXPECT_EQ(opening.Failure(), start + c.message) << c.what;
  }

  // A program still running when the settle time is up has opened.
  ScopedEnv visual("VISUAL", "gedit");
  RecordingLauncher launcher;
  TextEditorOpening running(launcher, "/l/zentrik.lst", 0);
  EXPECT_EQ(running.Poll(kEditorSettleMs - 1), TextEditorOpening::State::Waiting);
  EXPECT_EQ(running.Poll(kEditorSettleMs), TextEditorOpening::State::Opened);
}

TEST(ListEditor, AnExistingListIsLeftAsItIs) {
  TempDir dir;
  const std::string path = dir.File("zentrik.lst");
  test_support::WriteFile(path, "7/26/1995\n");
  ::chmod(path.c_str(), 0644);
  std::string error;
  ASSERT_TRUE(EnsureListFile(path, error)) << error;
  EXPECT_EQ(test_support::ReadFile(path), "7/26/1995\n");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));

  // A folder that cannot be made is reported.
  test_support::WriteFile(dir.File("file"), "");
  EXPECT_FALSE(EnsureListFile(dir.File("file/zentrik/zentrik.lst"), error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// A script that records its arguments, one a line after their count, into
// record, and then the signals it started with blocked or ignored (none, as
// a program the desktop starts); it ends with status 0.
void WriteRecordingScript(const std::string& script, const std::string& record) {
  test_support::WriteFile(
      script, "#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$@\"\n"
              "while read -r key value; do case $key in SigBlk:|SigIgn:) echo \"$key $value\";; "
              "esac; done < /proc/$$/status; } > \"" + record + ".tmp\"\nmv \"" + record +
              ".tmp\" \"" + record + "\"\n");
  ::chmod(script.c_str(), 0755);
}

// A recording script's record split into its arguments (as the lines the
// script wrote) and whether it started with no standard signal (1..31)
// blocked or ignored. The C library's own two (32, 33) are left out: its
// posix_spawn ignores them in every child.
struct Record {
  std::string arguments;
  bool defaultSignals = false;
};
Record ReadRecord(const std::string& text) {
  const std::size_t at = text.find("SigBlk: ");
  if (at == std::string::npos) return {text, false};
  unsigned long long blocked = 0, ignored = 0;
  const bool read = std::sscanf(text.c_str() + at, "SigBlk: %llx\nSigIgn: %llx", &blocked,
                                &ignored) == 2;
  return {text.substr(0, at), read && (blocked & 0x7fffffffULL) == 0 && (ignored & 0x7fffffffULL) == 0};
}

std::string WaitForFile(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(path) ? test_support::ReadFile(path) : std::string("(none)");
}

// Runs an opening on the real launcher in real time to its end.
TextEditorOpening::State RunRealOpening(TextEditorOpening& opening) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    const TextEditorOpening::State state = opening.Poll(uint32_t(ms.count()));
    if (state != TextEditorOpening::State::Waiting) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// How an opening on the desktop's launcher ended.
struct Outcome {
  int state = -1;  // TextEditorOpening::State, -1 when the child failed
  std::string failure;
  Commands tried;
};

// Opens path with the desktop's launcher in a child process of its own with
// the environment env (the desktop's launcher reads the user's folders and
// entries once a process), and reports how it ended.
Outcome OpenInChild(const std::string& path, const std::map<std::string, std::string>& env) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    for (const char* name : {"VISUAL", "EDITOR", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
      ::unsetenv(name);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    // What the window program may block or ignore is not the editor's.
    ::signal(SIGXFSZ, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    std::unique_ptr<ProgramLauncher> launcher = CreateDesktopLauncher();
    std::string error, out;
    std::unique_ptr<TextEditorOpening> opening = OpenListFileInEditor(*launcher, path, 0, error);
    if (opening) {
      out = std::to_string(int(RunRealOpening(*opening))) + "\n" + opening->Failure() + "\n";
      for (const Command& command : opening->Tried()) {
        for (const std::string& word : command) out += word + "\t";
        out += "\n";
      }
    }
    const bool written = ::write(fds[1], out.data(), out.size()) == ssize_t(out.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome outcome;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line.empty()) return outcome;
  outcome.state = std::stoi(line);
  std::getline(in, outcome.failure);
  while (std::getline(in, line)) {
    Command command;
    std::istringstream words(line);
    for (std::string word; std::getline(words, word, '\t');) command.push_back(word);
    outcome.tried.push_back(command);
  }
  return outcome;
}

// The desktop's application for plain text, chosen in the test's own
// mimeapps.list among desktop entries of its own, started by the desktop's
// launcher: an Exec that quotes as shells do, with %f; one with %U and
// Terminal=true, in the terminal found on PATH; the same with no terminal at
// all; VISUAL before any. The path holds what a shell would act on, and
// reaches each program as one argument.
TEST(ListEditor, TheDesktopsLauncherStartsTheApplicationForPlainText) {
  using State = TextEditorOpening::State;
  TempDir dir;
  const std::string bin = (dir.Path() / "bin").string();
  fs::create_directories(bin);
  // Nothing else this machine has (its editors, terminals, desktop entries)
  // can take the test's file: PATH holds just the shell, mv and the
  // test's scripts.
  for (const char* tool : {"sh", "mv"})
    for (const char* folder : {"/usr/bin/", "/bin/"})
      if (::access((std::string(folder) + tool).c_str(), X_OK) == 0 &&
          !fs::exists(bin + "/" + tool)) {
        fs::create_symlink(std::string(folder) + tool, bin + "/" + tool);
        break;
      }
  const std::string record = dir.File("argv.txt"), terminalRecord = dir.File("terminal.txt");
  WriteRecordingScript(bin + "/pad", record);
  WriteWithFolders(dir.Path() / "data" / "applications" / "quoted-pad.desktop",
                   "[Desktop Entry]\nType=Application\nName=Quoted Pad\n"
                   "Exec=sh -c 'exec pad --quoted \"$1\" \"${XDG_ACTIVATION_TOKEN-none}\"' sh %f\n");
  WriteWithFolders(dir.Path() / "data" / "applications" / "terminal-pad.desktop",
                   "[Desktop Entry]\nType=Application\nName=Terminal Pad\n"
                   "Exec=pad --in-terminal %U\nTerminal=true\n");
  const std::string path =
      (dir.Path() / "my list; $(touch pwned) 'q' `touch pwned2`" / "zentrik.lst").string();
  const std::map<std::string, std::string> env{
      {"PATH", bin},
      {"HOME", dir.Path().string()},
      {"XDG_DATA_HOME", (dir.Path() / "data").string()},
      {"XDG_CONFIG_HOME", (dir.Path() / "config").string()},
      {"XDG_DATA_DIRS", (dir.Path() / "none").string()},
      {"XDG_CONFIG_DIRS", (dir.Path() / "none").string()},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.File("no-bus")},
      // The window's own start, which no editor may take for its own.
      {"XDG_ACTIVATION_TOKEN", "the-window's"}};
  auto choose = [&](const std::string& id) {
    WriteWithFolders(dir.Path() / "config" / "mimeapps.list",
                     "[Default Applications]\ntext/plain=" + id + "\n");
  };
  auto with = [&](std::map<std::string, std::string> more) {
    more.insert(env.begin(), env.end());
    return more;
  };

  choose("quoted-pad.desktop");
  Outcome outcome = OpenInChild(path, env);
  EXPECT_EQ(outcome.state, int(State::Opened)) << outcome.failure;
  EXPECT_EQ(outcome.tried, (Commands{{"Quoted Pad", path}}));
  Record got = ReadRecord(WaitForFile(record));
  EXPECT_EQ(got.arguments, "3\n--quoted\n" + path + "\nnone\n");
  EXPECT_TRUE(got.defaultSignals);
  EXPECT_EQ(fs::file_size(path), 0u);  // made, empty, and opened as plain text
  fs::remove(record);

  // In the terminal GIO finds (xterm, here a script that records what it
  // was to run); the file is already there and has a line.
  test_support::WriteFile(path, "7/26/1995\n");
  WriteRecordingScript(bin + "/xterm", terminalRecord);
  choose("terminal-pad.desktop");
  outcome = OpenInChild(path, env);
  EXPECT_EQ(outcome.state, int(State::Opened)) << outcome.failure;
  got = ReadRecord(WaitForFile(terminalRecord));
  EXPECT_EQ(got.arguments, "4\n-e\npad\n--in-terminal\n" + path + "\n");
  EXPECT_TRUE(got.defaultSignals);

  // No terminal at all, and EDITOR set: each way is named once, and the
  // missing program.
  fs::remove(bin + "/xterm");
  outcome = OpenInChild(path, with({{"EDITOR", "vi"}}));
  EXPECT_EQ(outcome.state, int(State::Failed));
  EXPECT_EQ(outcome.failure,
            "No editor could be started for " + path +
                ": the application for plain text, Terminal Pad, runs in a terminal, and the "
                "desktop's launcher knows no terminal emulator here; EDITOR's vi runs in a "
                "terminal, and neither x-terminal-emulator nor xterm could be started. Install a "
                "terminal emulator such as xterm, or set VISUAL to an editor with a window of its "
                "own.");

  // A handler that is gone is no handler.
  choose("gone.desktop");
  outcome = OpenInChild(path, env);
  EXPECT_EQ(outcome.state, int(State::Failed));
  EXPECT_NE(outcome.failure.find("the desktop names no application for plain text"),
            std::string::npos)
      << outcome.failure;

  // VISUAL comes first.
  choose("quoted-pad.desktop");
  outcome = OpenInChild(path, with({{"VISUAL", "pad --visual"}}));
  EXPECT_EQ(outcome.state, int(State::Opened)) << outcome.failure;
  EXPECT_EQ(outcome.tried, (Commands{{"pad", "--visual", path}}));
  got = ReadRecord(WaitForFile(record));
  EXPECT_EQ(got.arguments, "2\n--visual\n" + path + "\n");
  EXPECT_TRUE(got.defaultSignals);

  EXPECT_EQ(test_support::ReadFile(path), "7/26/1995\n");
  for (const fs::path& folder : {dir.Path(), fs::current_path()}) {
    EXPECT_FALSE(fs::exists(folder / "pwned")) << folder;
    EXPECT_FALSE(fs::exists(folder / "pwned2")) << folder;
  }
}

// A D-Bus activatable application for plain text is handed to the session
// bus (a private dbus-daemon of the test's own), which starts it: the
// opening has worked, with no program of its own to watch.
TEST(ListEditor, AnApplicationTheSessionBusStartsIsHandedToIt) {
  if (std::system("command -v dbus-daemon >/dev/null") != 0)
    GTEST_SKIP() << "dbus-daemon is not installed";
  TempDir dir;
  const std::string bin = (dir.Path() / "bin").string(), socket = dir.File("bus");
  const std::string record = dir.File("argv.txt");
  fs::create_directories(bin);
  WriteRecordingScript(bin + "/pad", record);
  WriteWithFolders(dir.Path() / "bus.conf",
                   "<busconfig><type>session</type><listen>unix:path=" + socket +
                       "</listen><servicedir>" + dir.File("services") +
                       "</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
                       "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                       "</busconfig>\n");
  WriteWithFolders(dir.Path() / "services" / "org.example.Pad.service",
                   "[D-BUS Service]\nName=org.example.Pad\nExec=" + bin + "/pad --activated\n");
  WriteWithFolders(dir.Path() / "data" / "applications" / "org.example.Pad.desktop",
                   "[Desktop Entry]\nType=Application\nName=Bus Pad\nExec=pad --spawned %f\n"
                   "DBusActivatable=true\n");
  WriteWithFolders(dir.Path() / "config" / "mimeapps.list",
                   "[Default Applications]\ntext/plain=org.example.Pad.desktop\n");
  const pid_t bus = ::fork();
  if (bus == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string config = "--config-file=" + (dir.Path() / "bus.conf").string();
    ::execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", nullptr);
    ::_exit(127);
  }
  ASSERT_GT(bus, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(socket) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(socket)) << "the bus did not start";

  const std::string path = (dir.Path() / "my list; $(touch pwned)" / "zentrik.lst").string();
  const Outcome outcome =
      OpenInChild(path, {{"PATH", bin + ":/usr/bin:/bin"},
                         {"HOME", dir.Path().string()},
                         {"XDG_DATA_HOME", (dir.Path() / "data").string()},
                         {"XDG_CONFIG_HOME", (dir.Path() / "config").string()},
                         {"XDG_DATA_DIRS", (dir.Path() / "none").string()},
                         {"XDG_CONFIG_DIRS", (dir.Path() / "none").string()},
                         {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket}});
  EXPECT_EQ(outcome.state, int(TextEditorOpening::State::Opened)) << outcome.failure;
  EXPECT_EQ(outcome.tried, (Commands{{"Bus Pad", path}}));
  // Started by the bus from its service file, not spawned from the entry.
  EXPECT_EQ(ReadRecord(WaitForFile(record)).arguments, "1\n--activated\n");
  ::kill(bus, SIGTERM);
  ::waitpid(bus, nullptr, 0);
}

// The real launcher's statuses.
TEST(ListEditor, TheRealLauncherReportsStatus) {
  auto launcher = CreateSystemLauncher();
  const int id = launcher->Launch({"sh", "-c", "exit 3"});
  ASSERT_GT(id, 0);
  std::optional<int> status;
  for (int i = 0; i < 2000 && !status; ++i) {
    status = launcher->Status(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(launcher->Status(id), 3);  // kept once reaped
  const int sleeper = launcher->Launch({"sleep", "30"});
  EXPECT_EQ(launcher->Status(sleeper), std::nullopt);
  ::kill(sleeper, SIGTERM);
  for (status.reset(); !status;) status = launcher->Status(sleeper);
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(launcher->Status(12345678), 127);
}

// The real launcher starts a recording editor script; the path is full of
// what a shell would act on, so a shell in between would show.
TEST(ListEditor, ARealEditorGetsThePathAsItsOneArgument) {
  TempDir dir;
  const std::string record = dir.File("argv.txt");
  const std::string editor = dir.File("fake-editor");
  test_support::WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" "
                                  "\"${DESKTOP_STARTUP_ID-none}\" \"${XDG_ACTIVATION_TOKEN-none}\" > \"" + record +
                                      ".tmp\"\nmv \"" + record + ".tmp\" \"" + record +
                                      "\"\n");
  ::chmod(editor.c_str(), 0755);
  const fs::path config = dir.Path() / "my config; $(touch pwned) `touch pwned2`";
  const std::string path = (config / "zentrik" / "zentrik.lst").string();
  ScopedEnv visual("VISUAL", editor), noEditor("EDITOR", std::nullopt),
      // The program's own start, which no editor may take for its own.
      startupId("DESKTOP_STARTUP_ID", "zentrik_TIME1"), token("XDG_ACTIVATION_TOKEN", "t");

  auto launcher = CreateSystemLauncher();
  std::string error;
  ASSERT_TRUE(OpenListFileInEditor(*launcher, path, 0, error)) << error;

  // Both the folders and the file were made, private to the user, and empty.
  EXPECT_EQ(fs::status(config).permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(config / "zentrik").permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::file_size(path), 0u);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(test_support::ReadFile(record), "1\n" + path + "\nnone\nnone\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir.Path() / "pwned"));
  EXPECT_FALSE(fs::exists(dir.Path() / "pwned2"));

  // A program that is not there is a failed launch, not a started child.
  EXPECT_FALSE(launcher->Launch({dir.File("no-such-program")}));
  EXPECT_FALSE(launcher->Launch({}));
}

}  // namespace
