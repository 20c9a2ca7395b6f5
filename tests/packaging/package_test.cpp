// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package that `cpack` makes of this build: its control fields,
// its dependencies as dpkg-shlibdeps found them in the binaries, the files
// it holds, and what lintian says of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::CommandResult;
using test_support::RunCommand;
using test_support::TempDir;

class Package : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    fs::create_directories(dir_->Path() / "home");
    made_ = RunCommand(ZENTRIK_CPACK, {"-G", "DEB", "--config", ZENTRIK_BUILD_DIR "/CPackConfig.cmake",
                                       "-B", (dir_->Path() / "out").string()},
                       {}, Env());
    for (const auto& entry : fs::directory_iterator(dir_->Path() / "out"))
      if (entry.path().extension() == ".deb") deb_ = entry.path().string();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(made_.exitStatus, 0) << made_.out << made_.err;
    ASSERT_FALSE(deb_.empty()) << made_.out;
  }

  static std::vector<std::string> Env() {
    std::string home = (dir_->Path() / "home").string();
    return {"HOME=" + home, "XDG_CACHE_HOME=" + home + "/.cache", "XDG_CONFIG_HOME=" + home + "/.config",
            "LC_ALL=C.UTF-8"};
  }
  static std::string Field(const std::string& name) {
    CommandResult field = RunCommand("dpkg-deb", {"--field", deb_, name});
    EXPECT_EQ(field.exitStatus, 0) << field.err;
    std::string value = field.out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  static TempDir* dir_;
  static CommandResult made_;
  static std::string deb_;
};

TempDir* Package::dir_ = nullptr;
CommandResult Package::made_;
std::string Package::deb_;

TEST_F(Package, ControlFieldsNameThePackageItsVersionAndTheLibrariesItsBinariesNeed) {
  EXPECT_EQ(Field("Package"), "zentrik");
  EXPECT_EQ(Field("Version"), ZENTRIK_VERSION);
  EXPECT_EQ(Field("Section"), "utils");
  EXPECT_EQ(Field("Priority"), "optional");
  EXPECT_EQ(fs::path(deb_).filename().string(),
            "zentrik_" ZENTRIK_VERSION "_" + Field("Architecture") + ".deb");
  EXPECT_TRUE(std::regex_search(Field("Maintainer"), std::regex(R"(^[^<]+ <[^@>]+@[^>]+>$)")));
  std::string description = Field("Description");
  EXPECT_NE(description.find("\n ."), std::string::npos) << "an extended description in paragraphs";

  // Found by dpkg-shlibdeps in the binaries, each with a version bound.
  std::string depends = Field("Depends");
  for (const char* library : {"libc6", R"(libstdc\+\+6)", "libqt6core6", "libqt6gui6"}) {
    std::regex entry(std::string("(^|, )") + library + R"( \(>= [0-9][^)]*\)(,|$))");
    EXPECT_TRUE(std::regex_search(depends, entry)) << library << " in " << depends;
  }
  // What no binary names: the fonts the pages are measured in, and Qt's
  // X11 platform that the window opens on.
  EXPECT_NE(depends.find("fonts-liberation"), std::string::npos) << depends;
  EXPECT_NE(depends.find("qt6-qpa-plugins"), std::string::npos) << depends;
  // What loads the bash completion, the CUPS client that withdraws a killed
  // program's job and lists the queues, the native Wayland window, the
  // desktop's opener for Shift+Delete.
  EXPECT_EQ(Field("Recommends"), "bash-completion, cups-client, qt6-wayland, xdg-utils");
}

TEST_F(Package, HoldsOnlyRootOwnedFilesUnderUsrWithTheirModes) {
  CommandResult list = RunCommand("dpkg-deb", {"--contents", deb_});
  ASSERT_EQ(list.exitStatus, 0) << list.err;
  std::istringstream lines(list.out);
  int files = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string mode, owner, size, date, time, path;
    fields >> mode >> owner >> size >> date >> time >> path;
    SCOPED_TRACE(line);
    EXPECT_EQ(owner, "root/root");
    EXPECT_TRUE(path.rfind("./usr/", 0) == 0);
    bool executable = path.rfind("./usr/bin/", 0) == 0 && mode[0] == '-';
    if (mode[0] == 'd' || executable) EXPECT_EQ(mode.substr(1), "rwxr-xr-x");
    else EXPECT_EQ(mode, "-rw-r--r--");
    if (mode[0] == '-') ++files;
  }
  EXPECT_GE(files, 15);
}

TEST_F(Package, LintianFindsNoError) {
  CommandResult lintian =
      RunCommand("lintian", {"--fail-on", "error", "--tag-display-limit", "0", deb_}, {}, Env());
  EXPECT_EQ(lintian.exitStatus, 0) << lintian.out << lintian.err;
  EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;
}

}  // namespace
