// SPDX-License-Identifier: GPL-3.0-or-later
// Shift+Delete's editor: the ways tried and their order, desktop entries,
// the list file and its folder made when missing, and real programs (the
// desktop's xdg-open, a terminal) started without a shell.
#include "shell/list_editor.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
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

// Runs an opening of path on the recording launcher to its end, each
// status looked at 50 ms after the last; returns the state it ended in.
TextEditorOpening::State RunOpening(TextEditorOpening& opening) {
  uint32_t now = 1000;
  TextEditorOpening::State state = TextEditorOpening::State::Waiting;
  for (int i = 0; i < 1000 && state == TextEditorOpening::State::Waiting; ++i)
    state = opening.Poll(now += 50);
  return state;
}

TEST(ListEditor, EachWayIsTriedUntilOneOpens) {
  using State = TextEditorOpening::State;
  TempDir data;
  ScopedEnv dataHome("XDG_DATA_HOME", data.Path().string()), dataDirs("XDG_DATA_DIRS", "/nonexistent");
  WriteWithFolders(data.Path() / "applications" / "org.example.Pad.desktop",
                          "[Desktop Entry]\nName=Pad\nExec=pad --new-window %U\n");
  const std::string p = "/home/u/.config/zentrik/zentrik.lst";
  const Command query{"xdg-mime", "query", "default", "text/plain"};
  struct Case {
    const char* what;
    EditorEnv env;
    bool empty;
    std::set<std::string> missing;
    std::map<std::string, int> statuses;  // programs that end at once
    std::optional<std::string> plainText;  // xdg-mime's answer
    State state;
    Commands tried;
  };
  const Case cases[] = {
      {"a list with lines: the desktop's handler for it, left running", {}, false, {}, {}, {},
       State::Opened, {{"xdg-open", p}}},
      {"an empty list: the handler for plain text, not xdg-open", {}, true, {}, {},
       "org.example.Pad.desktop\n", State::Opened, {{"pad", "--new-window", p}}},
      {"VISUAL first; its blanks split its own arguments", {"code  --wait", "vi"}, false, {},
       {{"code", 0}}, {}, State::Opened, {{"code", "--wait", p}}},
      {"VISUAL that fails gives way to the desktop", {"gedit", std::nullopt}, false, {},
       {{"gedit", 1}}, {}, State::Opened, {{"gedit", p}, {"xdg-open", p}}},
      {"no handler (xdg-open's 3): EDITOR in the desktop's terminal", {std::nullopt, "vi"}, false,
       {}, {{"xdg-open", 3}}, {}, State::Opened,
       {{"xdg-open", p}, {"x-terminal-emulator", "-e", "vi", p}}},
      {"no plain-text handler named: EDITOR; a missing terminal: xterm", {" \t", "nano -w"}, true,
       {"x-terminal-emulator"}, {}, "", State::Opened,
       {{"x-terminal-emulator", "-e", "nano", "-w", p}, {"xterm", "-e", "nano", "-w", p}}},
      {"nothing works: told", {"ed $(x);y", "vi"}, false, {"xterm", "ed"},
       {{"xdg-open", 4}, {"x-terminal-emulator", 1}}, {}, State::Failed,
       {{"ed", "$(x);y", p}, {"xdg-open", p}, {"x-terminal-emulator", "-e", "vi", p}}},
  };
  for (const Case& c : cases) {
    ScopedEnv visual("VISUAL", c.env.visual), editor("EDITOR", c.env.editor);
    RecordingLauncher launcher;
    launcher.missing = c.missing;
    launcher.exitStatus = c.statuses;
    if (c.plainText) launcher.outputs[query] = *c.plainText;
    TextEditorOpening opening(launcher, p, c.empty, 1000);
    EXPECT_EQ(RunOpening(opening), c.state) << c.what;
    EXPECT_EQ(opening.Tried(), c.tried) << c.what;
    // Only an empty file asks the desktop for its plain-text handler.
    EXPECT_EQ(!launcher.runs.empty(), c.empty) << c.what;
  }
}

TEST(ListEditor, AFailureNamesEveryWayTried) {
  ScopedEnv visual("VISUAL", "gedit"), editor("EDITOR", "vi");
  RecordingLauncher launcher;
  launcher.missing = {"gedit", "xterm"};
  launcher.exitStatus = {{"xdg-open", 3}, {"x-terminal-emulator", 127}};
  TextEditorOpening opening(launcher, "/l/zentrik.lst", false, 0);
  ASSERT_EQ(RunOpening(opening), TextEditorOpening::State::Failed);
  EXPECT_EQ(opening.Failure(),
            "No editor could be started for /l/zentrik.lst: gedit could not be started; "
            "xdg-open ended with status 3; x-terminal-emulator ended with status 127. "
            "Set VISUAL or EDITOR to an editor's command.");
  // A program still running when the settle time is up has opened.
  launcher.exitStatus.clear();
  TextEditorOpening running(launcher, "/l/zentrik.lst", false, 0);
  EXPECT_EQ(running.Poll(kEditorSettleMs - 1), TextEditorOpening::State::Waiting);
  EXPECT_EQ(running.Poll(kEditorSettleMs), TextEditorOpening::State::Opened);
}

TEST(ListEditor, ExecValuesAreSplitAsDesktopEntriesQuoteThem) {
  const std::string p = "/a b/zentrik.lst";
  struct Case {
    const char* exec;
    std::optional<Commands::value_type> command;
  };
  const Case cases[] = {
      {"gedit %U", Command{"gedit", p}},
      {"kate -b %f --name %c", Command{"kate", "-b", p, "--name", "Pad"}},
      {"mousepad", Command{"mousepad", p}},  // no field code: the file goes last
      {"\"/opt/my editor/bin/ed\" --title=\"a \\\"b\\\"\" %F", Command{"/opt/my editor/bin/ed", "--title=a \"b\"", p}},
      {"ed \"%f\" 100%%", Command{"ed", "%f", "100%", p}},  // quoted: no field code
      {"ed %i %k %d --x=%u", Command{"ed", "--x=" + p}},
      {"ed \"open", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ExecCommand(c.exec, p, "Pad"), c.command) << c.exec;
}

TEST(ListEditor, DesktopEntriesAreFoundAndRead) {
  TempDir home, system;
  ScopedEnv dataHome("XDG_DATA_HOME", home.Path().string()),
      dataDirs("XDG_DATA_DIRS", "relative:" + system.Path().string());
  const std::string entry = "[Desktop Entry]\nExec=ed\n";
  WriteWithFolders(system.Path() / "applications" / "kde4" / "kate.desktop", entry);
  WriteWithFolders(system.Path() / "applications" / "pad.desktop", entry);
  WriteWithFolders(home.Path() / "applications" / "pad.desktop", entry);
  EXPECT_EQ(FindDesktopEntry("kde4-kate.desktop"),
            (system.Path() / "applications" / "kde4" / "kate.desktop").string());
  EXPECT_EQ(FindDesktopEntry("pad.desktop"), (home.Path() / "applications" / "pad.desktop").string());
  EXPECT_EQ(FindDesktopEntry("none.desktop"), std::nullopt);
  EXPECT_EQ(FindDesktopEntry("../pad.desktop"), std::nullopt);

  const std::string p = "/l/zentrik.lst";
  struct Case {
    const char* text;
    std::optional<Command> command;
  };
  const Case cases[] = {
      {"[Desktop Entry]\nExec=vim %F\nTerminal=true\n",
       Command{"x-terminal-emulator", "-e", "vim", p}},
      {"# c\n[Desktop Action new]\nExec=other\n[Desktop Entry]\r\nExec = pad\\s--x %f\r\n",
       Command{"pad", "--x", p}},
      {"[Desktop Entry]\nExec=pad\nHidden=true\n", std::nullopt},
      {"[Desktop Entry]\nName=No command\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopEntryCommand(c.text, p), c.command) << c.text;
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
// record; it ends with status.
std::string RecordingScript(const TempDir& dir, const std::string& name, const std::string& record,
                            int status = 0) {
  const std::string script = dir.File(name);
  test_support::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record +
                                      ".tmp\"\nmv \"" + record + ".tmp\" \"" + record +
                                      "\"\nexit " + std::to_string(status) + "\n");
  ::chmod(script.c_str(), 0755);
  return script;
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

// Links in bin to just the tools the desktop's opener runs (xdg-open,
// xdg-mime and what they call), so that nothing else this machine has (a
// text browser taking any file, run-mailcap, mimeopen, a desktop's own
// opener) can take the test's file.
void LinkOpenerTools(const std::string& bin) {
  for (const char* tool : {"sh", "xdg-open", "xdg-mime", "grep", "egrep", "sed", "awk", "cut", "head",
                           "tr", "cat", "mv", "basename", "dirname", "readlink", "uname", "which", "file"}) {
    for (const char* folder : {"/usr/bin/", "/bin/"}) {
      const std::string real = std::string(folder) + tool;
      if (::access(real.c_str(), X_OK) == 0) {
        fs::create_symlink(real, bin + "/" + tool);
        break;
      }
    }
  }
}

// The real xdg-open and xdg-mime with a desktop entry of the test's own as
// the handler for plain text: an empty list opens in it (xdg-open alone
// finds nothing for an empty file), and so does one with a line; with no
// handler at all, EDITOR runs in the terminal emulator found on PATH.
TEST(ListEditor, TheDesktopsOwnHandlerOpensEmptyAndFullLists) {
  if (std::system("command -v xdg-open >/dev/null && command -v xdg-mime >/dev/null") != 0)
    GTEST_SKIP() << "xdg-utils is not installed";
  TempDir dir;
  const std::string record = dir.File("argv.txt");
  const std::string handler = RecordingScript(dir, "pad", record);
  WriteWithFolders(dir.Path() / "data" / "applications" / "test-pad.desktop",
                          "[Desktop Entry]\nType=Application\nName=Pad\nExec=" + handler +
                              " %F\nMimeType=text/plain;\n");
  WriteWithFolders(dir.Path() / "config" / "mimeapps.list",
                          "[Default Applications]\ntext/plain=test-pad.desktop\n");
  const std::string bin = (dir.Path() / "bin").string();
  fs::create_directories(bin);
  const std::string terminalRecord = dir.File("terminal.txt");
  const std::string terminal = RecordingScript(dir, "x-terminal-emulator", terminalRecord);
  fs::rename(terminal, bin + "/x-terminal-emulator");
  LinkOpenerTools(bin);
  const std::string path = (dir.Path() / "my list; $(touch pwned)" / "zentrik.lst").string();
  // Everything the opener reads is the test's: its tools, the user's and
  // the system's desktop entries and default applications, the mailcap
  // files, the browser.
  ScopedEnv visual("VISUAL", std::nullopt), editor("EDITOR", "vi -n"),
      home("HOME", dir.Path().string()),
      dataHome("XDG_DATA_HOME", (dir.Path() / "data").string()),
      configHome("XDG_CONFIG_HOME", (dir.Path() / "config").string()),
      dataDirs("XDG_DATA_DIRS", (dir.Path() / "none").string()),
      configDirs("XDG_CONFIG_DIRS", (dir.Path() / "none").string()),
      mailcaps("MAILCAPS", (dir.Path() / "none" / "mailcap").string()),
      desktop("XDG_CURRENT_DESKTOP", std::nullopt), session("DESKTOP_SESSION", std::nullopt),
      browser("BROWSER", std::nullopt), pathVar("PATH", bin),
      // xdg-open asks the desktop only in a graphical session; the session
      // bus is one no process listens on.
      display("DISPLAY", ":zentrik-test"), wayland("WAYLAND_DISPLAY", std::nullopt),
      bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.File("no-bus"));
  auto launcher = CreateSystemLauncher();

  std::string error;
  std::unique_ptr<TextEditorOpening> opening = OpenListFileInEditor(*launcher, path, 0, error);
  ASSERT_TRUE(opening) << error;
  EXPECT_EQ(RunRealOpening(*opening), TextEditorOpening::State::Opened);
  EXPECT_EQ(WaitForFile(record), "1\n" + path + "\n");
  EXPECT_EQ(fs::file_size(path), 0u);
  fs::remove(record);

  test_support::WriteFile(path, "7/26/1995\n");
  opening = OpenListFileInEditor(*launcher, path, 0, error);
  ASSERT_TRUE(opening) << error;
  EXPECT_EQ(RunRealOpening(*opening), TextEditorOpening::State::Opened);
  EXPECT_EQ(opening->Tried(), (Commands{{"xdg-open", path}}));
  EXPECT_EQ(WaitForFile(record), "1\n" + path + "\n");

  // No handler: xdg-open's failure is waited for, and EDITOR goes to the
  // terminal with the path as one argument.
  fs::remove(dir.Path() / "config" / "mimeapps.list");
  fs::remove(dir.Path() / "data" / "applications" / "test-pad.desktop");
  opening = OpenListFileInEditor(*launcher, path, 0, error);
  ASSERT_TRUE(opening) << error;
  EXPECT_EQ(RunRealOpening(*opening), TextEditorOpening::State::Opened);
  EXPECT_EQ(opening->Tried(),
            (Commands{{"xdg-open", path}, {"x-terminal-emulator", "-e", "vi", "-n", path}}));
  EXPECT_EQ(WaitForFile(terminalRecord), "4\n-e\nvi\n-n\n" + path + "\n");
  EXPECT_FALSE(fs::exists(dir.Path() / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

// The real launcher's statuses and output.
TEST(ListEditor, TheRealLauncherReportsStatusAndOutput) {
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

  EXPECT_EQ(launcher->Output({"printf", "a b\nc"}, 5000), "a b\nc");
  EXPECT_EQ(launcher->Output({"sh", "-c", "echo x; exit 1"}, 5000), std::nullopt);
  EXPECT_EQ(launcher->Output({"no-such-program-here"}, 5000), std::nullopt);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(launcher->Output({"sleep", "30"}, 200), std::nullopt);  // killed at its time
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

// The real launcher starts a recording editor script; the path is full of
// what a shell would act on, so a shell in between would show.
TEST(ListEditor, ARealEditorGetsThePathAsItsOneArgument) {
  TempDir dir;
  const std::string record = dir.File("argv.txt");
  const std::string editor = dir.File("fake-editor");
  test_support::WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record +
                                      ".tmp\"\nmv \"" + record + ".tmp\" \"" + record +
                                      "\"\n");
  ::chmod(editor.c_str(), 0755);
  const fs::path config = dir.Path() / "my config; $(touch pwned) `touch pwned2`";
  const std::string path = (config / "zentrik" / "zentrik.lst").string();
  ScopedEnv visual("VISUAL", editor), noEditor("EDITOR", std::nullopt);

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
  EXPECT_EQ(test_support::ReadFile(record), "1\n" + path + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir.Path() / "pwned"));
  EXPECT_FALSE(fs::exists(dir.Path() / "pwned2"));

  // A program that is not there is a failed launch, not a started child.
  EXPECT_FALSE(launcher->Launch({dir.File("no-such-program")}));
  EXPECT_FALSE(launcher->Launch({}));
}

}  // namespace
