// Shift+Delete's editor: the commands tried and their order, the list file
// and its folder made when missing, and a real program started without a shell.
#include "shell/list_editor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/launch/recording_launcher.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using Commands = std::vector<std::vector<std::string>>;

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

TEST(ListEditor, VisualThenTheDesktopThenEditor) {
  struct Case {
    std::optional<std::string> visual, editor;
    Commands commands;
  };
  const std::string p = "/home/u/.config/zentrik/zentrik.lst";
  const Case cases[] = {
      {std::nullopt, std::nullopt, {{"xdg-open", p}}},
      {"gedit", "nano", {{"gedit", p}, {"xdg-open", p}, {"nano", p}}},
      // A command's own arguments are split at blanks; nothing else is read.
      {"code  --wait", std::nullopt, {{"code", "--wait", p}, {"xdg-open", p}}},
      {"ed $(x);y", std::nullopt, {{"ed", "$(x);y", p}, {"xdg-open", p}}},
      {" \t", "", {{"xdg-open", p}}},
  };
  for (const Case& c : cases) {
    ScopedEnv visual("VISUAL", c.visual), editor("EDITOR", c.editor);
    EXPECT_EQ(TextEditorCommands(p), c.commands) << c.visual.value_or("-");
  }
}

TEST(ListEditor, FallsBackWhenAProgramCannotBeStarted) {
  TempDir dir;
  const std::string path = dir.File("zentrik.lst");
  ScopedEnv visual("VISUAL", "no-such-editor"), editor("EDITOR", "vi");
  RecordingLauncher launcher;
  launcher.missing = {"no-such-editor"};
  std::string error;
  ASSERT_TRUE(OpenListFileInEditor(launcher, path, error)) << error;
  EXPECT_EQ(launcher.launched, (Commands{{"xdg-open", path}}));

  launcher.missing = {"no-such-editor", "xdg-open", "vi"};
  launcher.attempts.clear();
  EXPECT_FALSE(OpenListFileInEditor(launcher, path, error));
  EXPECT_EQ(launcher.attempts.size(), 3u);
  EXPECT_NE(error.find("no editor could be started"), std::string::npos) << error;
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

// The real launcher starts a recording editor script; the path is full of
// what a shell would act on, so a shell in between would show.
TEST(ListEditor, ARealEditorGetsThePathAsItsOneArgument) {
  TempDir dir;
  const std::string record = dir.File("argv.txt");
  const std::string editor = dir.File("fake-editor");
  test_support::WriteFile(editor, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" +
                                      record + ".tmp\"\nmv \"" + record + ".tmp\" \"" + record +
                                      "\"\n");
  ::chmod(editor.c_str(), 0755);
  const fs::path config = dir.Path() / "my config; $(touch pwned) `touch pwned2`";
  const std::string path = (config / "zentrik" / "zentrik.lst").string();
  ScopedEnv visual("VISUAL", editor), noEditor("EDITOR", std::nullopt);

  auto launcher = CreateSystemLauncher();
  std::string error;
  ASSERT_TRUE(OpenListFileInEditor(*launcher, path, error)) << error;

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
