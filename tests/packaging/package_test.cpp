// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as `./build.sh package` makes it (packaging/make_package.sh:
// a build of its own for the prefix /usr with Debian's flags, which the test
// Package.Make runs before these): its control fields, its dependencies as
// dpkg-shlibdeps found them in the binaries, the files it holds, the programs
// run from it unpacked, and what lintian says of it.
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
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ZENTRIK_PACKAGE_DIR, error))
      if (entry.path().extension() == ".deb") deb_ = entry.path().string();
    if (!deb_.empty()) unpacked_ = RunCommand("dpkg-deb", {"--extract", deb_, Root().string()});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(deb_.empty()) << "no package in " ZENTRIK_PACKAGE_DIR " (made by the test Package.Make)";
    ASSERT_EQ(unpacked_.exitStatus, 0) << unpacked_.err;
  }

  // The package's files, unpacked.
  static fs::path Root() { return dir_->Path() / "root"; }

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
  static CommandResult unpacked_;
  static std::string deb_;
};

TempDir* Package::dir_ = nullptr;
CommandResult Package::unpacked_;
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
  // GLib's GIO starts Shift+Delete's editor.
  for (const char* library :
       {"libc6", R"(libstdc\+\+6)", "libqt6core6", "libqt6gui6", "libglib2\\.0-0"}) {
    std::regex entry(std::string("(^|, )") + library + R"( \(>= [0-9][^)]*\)(,|$))");
    EXPECT_TRUE(std::regex_search(depends, entry)) << library << " in " << depends;
  }
  // What no binary names: the fonts the pages are measured in, and Qt's
  // X11 platform that the window opens on.
  EXPECT_NE(depends.find("fonts-liberation"), std::string::npos) << depends;
  EXPECT_NE(depends.find("qt6-qpa-plugins"), std::string::npos) << depends;
  // What loads the bash completion, the CUPS client that withdraws a killed
  // program's job and lists the queues, the native Wayland window, Qt's own
  // translations.
  EXPECT_EQ(Field("Recommends"), "bash-completion, cups-client, qt6-translations-l10n, qt6-wayland");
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
    bool executable = (path.rfind("./usr/bin/", 0) == 0 ||
                       (path.rfind("./usr/lib/", 0) == 0 && path.find("/zentrik/zentrik-") != std::string::npos)) &&
                      mode[0] == '-';
    if (mode[0] == 'd' || executable) EXPECT_EQ(mode.substr(1), "rwxr-xr-x");
    else EXPECT_EQ(mode, "-rw-r--r--");
    if (mode[0] == '-') ++files;
  }
  EXPECT_GE(files, 15);
}

// The pages, print and window programs lie in the distribution's library
// folder, where zentrik finds them from its own file; the package has no
// maintainer scripts.
TEST_F(Package, ProgramsRunFromThePackageUnpackedWithTheHelpersInTheLibraryFolder) {
  fs::path root = Root();
  CommandResult triplet = RunCommand("dpkg-architecture", {"--query", "DEB_HOST_MULTIARCH"});
  ASSERT_EQ(triplet.exitStatus, 0) << triplet.err;
  fs::path helpers = root / "usr/lib" / triplet.out.substr(0, triplet.out.find('\n')) / "zentrik";
  for (const char* program : {"zentrik-pages", "zentrik-print", "zentrik-window"})
    EXPECT_TRUE(fs::is_regular_file(helpers / program)) << helpers / program;

  fs::path control = dir_->Path() / "control";
  CommandResult scripts = RunCommand("dpkg-deb", {"--control", deb_, control.string()});
  ASSERT_EQ(scripts.exitStatus, 0) << scripts.err;
  for (const char* script : {"preinst", "postinst", "prerm", "postrm", "triggers"})
    EXPECT_FALSE(fs::exists(control / script)) << script << ":\n" << test_support::ReadFile(control / script);

  // A page file, through the pages program; the console edition alone.
  std::string page = (dir_->Path() / "page.pdf").string();
  std::vector<std::string> env = Env();
  env.push_back("QT_QPA_PLATFORM=offscreen");
  CommandResult print = RunCommand((root / "usr/bin/zentrik").string(),
                                   {"--print-to", page, "--style", "0", "7/26/1995"}, {}, env);
  EXPECT_EQ(print.exitStatus, 0) << print.out << print.err;
  EXPECT_EQ(test_support::ReadFile(page).substr(0, 5), "%PDF-");
  CommandResult report = RunCommand((root / "usr/bin/zentrik-console").string(), {"7/26/1995"}, {}, env);
  EXPECT_EQ(report.exitStatus, 0) << report.err;
  EXPECT_NE(report.out.find("1995"), std::string::npos) << report.out;
}

// Every warning is a fault to mend; where one is right for this package, an
// override in the package says so, with the reason in a comment above it.
TEST_F(Package, LintianFindsNoWarningAndEveryOverrideSaysWhy) {
  CommandResult lintian =
      RunCommand("lintian", {"--fail-on", "warning", "--tag-display-limit", "0", deb_}, {}, Env());
  EXPECT_EQ(lintian.exitStatus, 0) << lintian.out << lintian.err;
  EXPECT_EQ(lintian.out.find("E: "), std::string::npos) << lintian.out;
  EXPECT_EQ(lintian.out.find("W: "), std::string::npos) << lintian.out;

  std::istringstream lines(test_support::ReadFile(Root() / "usr/share/lintian/overrides/zentrik"));
  bool reason = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#", 0) == 0) reason = true;
    else if (line.empty()) reason = false;
    else EXPECT_TRUE(reason) << "an override without its reason above it: " << line;
  }
}

}  // namespace
