// SPDX-License-Identifier: GPL-3.0-or-later
// What `cmake --install` puts into a fresh DESTDIR, checked with the tools a
// desktop and a distribution check it with: the desktop entry, the AppStream
// metadata, the icons painted by the icon's painter, the manual pages and
// the bash completion, all made from the programs themselves.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cups/cups_server.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::CommandResult;
using test_support::ReadFile;
using test_support::RunCommand;
using test_support::TempDir;

// The tree installed with prefix /usr into a DESTDIR of its own, and a home
// of its own for the tools run on it.
class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    fs::create_directories(dir_->Path() / "home");
    fs::create_directories(dir_->Path() / "runtime");
    fs::permissions(dir_->Path() / "runtime", fs::perms::owner_all);
    install_ = RunCommand(ZENTRIK_CMAKE, {"--install", ZENTRIK_BUILD_DIR, "--prefix", "/usr"}, {},
                          {"DESTDIR=" + Root().string()});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(install_.exitStatus, 0) << install_.out << install_.err;
  }

  static fs::path Root() { return dir_->Path() / "root"; }
  static fs::path Usr(const std::string& relative) { return Root() / "usr" / relative; }

  // Runs a tool with this suite's own home, configuration and runtime folders.
  static CommandResult Run(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input = {}) {
    std::string home = (dir_->Path() / "home").string();
    return RunCommand(program, args, {},
                      {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                       "XDG_CACHE_HOME=" + home + "/.cache", "XDG_DATA_HOME=" + home + "/.local",
                       "XDG_RUNTIME_DIR=" + (dir_->Path() / "runtime").string(),
                       "LC_ALL=C.UTF-8", "MANWIDTH=80"},
                      input);
  }

  // The options a program's --help lists: every "--name" opening a line.
  static std::vector<std::string> HelpOptions(const std::string& program) {
    CommandResult help = Run(Usr("bin/" + program).string(), {"--help"});
    EXPECT_EQ(help.exitStatus, 0) << help.err;
    std::vector<std::string> options;
    std::regex option(R"(^  (?:-[A-Za-z], )?(--[A-Za-z0-9-]+))");
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (std::regex_search(line, m, option)) options.push_back(m[1]);
    }
    return options;
  }

  // A manual page as plain text, and the warnings groff gave making it.
  static CommandResult RenderManual(const std::string& program) {
    CommandResult page = RunCommand("gzip", {"-dc", Usr("share/man/man1/" + program + ".1.gz")});
    EXPECT_EQ(page.exitStatus, 0) << page.err;
    return Run("groff", {"-ww", "-man", "-Tutf8", "-P-cbou"}, page.out);
  }

  // A manual page as man shows it, 80 columns wide.
  static std::string ShowManual(const std::string& program) {
    CommandResult man = Run("man", {"-l", Usr("share/man/man1/" + program + ".1.gz").string()});
    EXPECT_EQ(man.exitStatus, 0) << man.err;
    return man.out;
  }

  static TempDir* dir_;
  static CommandResult install_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of a section of a rendered manual page, up to the next heading.
std::vector<std::string> Section(const std::string& page, const std::string& heading) {
  std::vector<std::string> lines = Lines(page), section;
  auto at = std::find(lines.begin(), lines.end(), heading);
  if (at == lines.end()) return section;
  for (++at; at != lines.end() && (at->empty() || (*at)[0] == ' '); ++at) section.push_back(*at);
  return section;
}

// Words of a text joined by single spaces.
std::string Squeeze(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string w; in >> w;) out.append(out.empty() ? "" : " ").append(w);
  return out;
}

TempDir* Installed::dir_ = nullptr;
CommandResult Installed::install_;

const std::vector<int> kIconSizes = {ZENTRIK_ICON_SIZES};
const char* const kPrograms[] = {"zentrik", "zentrik-console"};

TEST_F(Installed, EverythingLandsUnderThePrefixAndTheProgramsRunFromThere) {
  for (const char* file :
       {"bin/zentrik", "bin/zentrik-console", "share/applications/zentrik.desktop",
        "share/metainfo/" ZENTRIK_APP_ID ".metainfo.xml", "share/man/man1/zentrik.1.gz",
        "share/man/man1/zentrik-console.1.gz", "share/bash-completion/completions/zentrik",
        "share/bash-completion/completions/zentrik-console",
        "share/icons/hicolor/scalable/apps/zentrik.svg", "share/doc/zentrik/copyright",
        "share/doc/zentrik/changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(Usr(file))) << file;
  }
  for (const auto& entry : fs::recursive_directory_iterator(Root())) {
    std::string relative = fs::relative(entry.path(), Root()).string();
    EXPECT_TRUE(relative == "usr" || relative.rfind("usr/", 0) == 0) << relative;
  }

  CommandResult version = Run(Usr("bin/zentrik").string(), {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), "zentrik " ZENTRIK_VERSION "\n");
  EXPECT_NE(version.out.find("\nLicense GPLv3+"), std::string::npos) << version.out;
  CommandResult report = Run(Usr("bin/zentrik-console").string(), {"7/26/1995"});
  EXPECT_EQ(report.exitStatus, 0) << report.err;
  EXPECT_NE(report.out.find("1995"), std::string::npos) << report.out;
}

// zentrik finds its pages, print and window programs in their installed
// folder, from its own file: a page file is written by the installed pages
// program, and a list file for the printer is read by the print program.
TEST_F(Installed, TheProgramStartsItsHelpersFromTheirInstalledFolder) {
  for (const char* program : {"zentrik-pages", "zentrik-print", "zentrik-window"}) {
    const fs::path path = Root() / "usr" / ZENTRIK_PROGRAM_INSTALL_DIR / program;
    EXPECT_TRUE(fs::is_regular_file(path)) << program;
    EXPECT_EQ(access(path.c_str(), X_OK), 0) << program;
  }
  TempDir out;
  const std::string page = (out.Path() / "page.pdf").string();
  CommandResult written = Run(Usr("bin/zentrik").string(), {"--print-to", page, "7/26/1995"});
  EXPECT_EQ(written.exitStatus, 0) << written.err;
  EXPECT_TRUE(fs::is_regular_file(page));
  EXPECT_EQ(ReadFile(page).rfind("%PDF-", 0), 0u);
  // The print program is started and says, for zentrik, that the list is
  // missing (no job is started, so no printer is asked).
  const std::string missing = (out.Path() / "missing.lst").string();
  CommandResult listed = Run(Usr("bin/zentrik").string(), {"--list", missing});
  EXPECT_EQ(listed.exitStatus, 1) << listed.err;
  EXPECT_EQ(listed.err.rfind("zentrik: ", 0), 0u) << listed.err;
  EXPECT_NE(listed.err.find(missing), std::string::npos) << listed.err;
  EXPECT_EQ(listed.err.find("cannot start"), std::string::npos) << listed.err;
}

TEST_F(Installed, DesktopEntryIsValidAndStartsTheInstalledProgramWithItsIcon) {
  std::string entry = Usr("share/applications/zentrik.desktop").string();
  CommandResult check = Run("desktop-file-validate", {entry});
  EXPECT_EQ(check.exitStatus, 0);
  EXPECT_EQ(check.out + check.err, "") << "desktop-file-validate has remarks";

  std::string text = ReadFile(entry);
  std::smatch exec, icon;
  ASSERT_TRUE(std::regex_search(text, exec, std::regex("\nExec=([^ \n]+)")));
  EXPECT_TRUE(fs::is_regular_file(Usr("bin/" + exec[1].str()))) << exec[1];
  ASSERT_TRUE(std::regex_search(text, icon, std::regex("\nIcon=([^\n]+)")));
  EXPECT_TRUE(fs::is_regular_file(Usr("share/icons/hicolor/48x48/apps/" + icon[1].str() + ".png")));
  for (const char* key : {"\nName[es]=", "\nComment[es]=", "\nCategories=Office;Calendar;\n"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
}

TEST_F(Installed, MetadataIsValidAndNamesTheDesktopEntry) {
  std::string metadata = Usr("share/metainfo/" ZENTRIK_APP_ID ".metainfo.xml").string();
  CommandResult check = Run("appstreamcli", {"validate", "--pedantic", "--no-net", "--no-color", metadata});
  EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
  // Not even a pedantic remark, which leaves the exit status 0.
  EXPECT_FALSE(std::regex_search(check.out, std::regex("(^|\n)[EWIP]: "))) << check.out;
  std::string text = ReadFile(metadata);
  EXPECT_NE(text.find("<id>" ZENTRIK_APP_ID "</id>"), std::string::npos);
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">zentrik.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(text.find("version=\"" ZENTRIK_VERSION "\""), std::string::npos);
  EXPECT_NE(text.find("<url type=\"homepage\">" ZENTRIK_HOMEPAGE "</url>"), std::string::npos);
}

// The screenshots a software centre shows: the default one first, each with
// a caption, at an https address under the homepage that names a picture the
// source tree keeps in docs/ (made by ./build.sh gallery).
TEST_F(Installed, MetadataNamesTheScreenshotsKeptInDocs) {
  std::string text = ReadFile(Usr("share/metainfo/" ZENTRIK_APP_ID ".metainfo.xml"));
  std::regex screenshot(R"(<screenshot( type="default")?>\s*<caption>[^<]+</caption>[\s\S]*?)"
                        R"(<image type="source">([^<]*)</image>\s*</screenshot>)");
  std::vector<std::string> images;
  int defaults = 0;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), screenshot); m != std::sregex_iterator();
       ++m) {
    if ((*m)[1].matched) {
      EXPECT_TRUE(images.empty()) << "the default screenshot comes first";
      ++defaults;
    }
    images.push_back((*m)[2]);
  }
  EXPECT_EQ(defaults, 1);
  ASSERT_EQ(images.size(), 2u) << text;
  const std::string base = ZENTRIK_HOMEPAGE "/";
  for (const std::string& url : images) {
    SCOPED_TRACE(url);
    ASSERT_EQ(url.rfind(base, 0), 0u);
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    fs::path kept = fs::path(ZENTRIK_SOURCE_DIR) / url.substr(base.size());
    EXPECT_EQ(kept.parent_path().parent_path(), fs::path(ZENTRIK_SOURCE_DIR) / "docs");
    QImageReader picture(QString::fromStdString(kept.string()));
    EXPECT_EQ(picture.format().toStdString(), "png") << kept;
    EXPECT_GE(picture.size().width(), 624) << "narrower than a software centre's screenshot view";
  }
}

// How much of an icon is covered, and by what: the picture is a red ring on a
// white disc with three red discs inside, nothing outside the ring.
struct Coverage {
  double opaque = 0;     // fraction of pixels with alpha above one half
  bool clearCorners = false;
  bool redRing = false;  // on the ring's middle, left of the centre
  bool whiteInside = false;  // between the ring and the discs, above the centre
};

Coverage Measure(const QImage& image) {
  Coverage c;
  int n = image.width();
  int opaque = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (qAlpha(image.pixel(x, y)) > 127) ++opaque;
  c.opaque = double(opaque) / (n * n);
  c.clearCorners = qAlpha(image.pixel(0, 0)) == 0 && qAlpha(image.pixel(n - 1, 0)) == 0 &&
                   qAlpha(image.pixel(0, n - 1)) == 0 && qAlpha(image.pixel(n - 1, n - 1)) == 0;
  // In the 320-unit reference square the ring spans 0..45 and the white disc
  // 45..275; the top red disc begins at 90.
  QRgb ring = image.pixel(std::min(n - 1, n * 22 / 320), n / 2);
  c.redRing = qAlpha(ring) == 255 && qRed(ring) > 200 && qGreen(ring) < 90 && qBlue(ring) < 90;
  QRgb inside = image.pixel(n / 2, n * 67 / 320);
  c.whiteInside = qAlpha(inside) == 255 && qRed(inside) > 200 && qGreen(inside) > 200 &&
                  qBlue(inside) > 200;
  return c;
}

TEST_F(Installed, EachIconIsAPngOfItsSizeShowingThePeaceSymbol) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    QString path = QString::fromStdString(
        Usr("share/icons/hicolor/" + name + "/apps/zentrik.png").string());
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format().toStdString(), "png");
    QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), size);
    EXPECT_EQ(image.height(), size);
    EXPECT_TRUE(image.hasAlphaChannel());
    image = image.convertToFormat(QImage::Format_ARGB32);

    Coverage c = Measure(image);
    // A disc covers pi / 4 of its square; small sizes round their edges.
    EXPECT_NEAR(c.opaque, 0.785, 0.06);
    EXPECT_TRUE(c.clearCorners);
    EXPECT_TRUE(c.redRing);
    if (size >= 22) {
      EXPECT_TRUE(c.whiteInside);
    }
  }
}

TEST_F(Installed, ScalableIconDrawsWhatThePngsShow) {
  // Rendered by the desktop's SVG library, as the icon theme renders it.
  const std::string svg = Usr("share/icons/hicolor/scalable/apps/zentrik.svg").string();
  const std::string text = test_support::ReadFile(svg);
  EXPECT_NE(text.find("viewBox=\"0 0 "), std::string::npos) << text.substr(0, 300);
  const int n = 128;
  TempDir rendered;
  const std::string svgPng = (rendered.Path() / "svg.png").string();
  CommandResult r = RunCommand("rsvg-convert", {"-w", "128", "-h", "128", "-o", svgPng, svg});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  QImage drawn = QImage(QString::fromStdString(svgPng)).convertToFormat(QImage::Format_ARGB32);
  QImage png(QString::fromStdString(Usr("share/icons/hicolor/128x128/apps/zentrik.png").string()));
  png = png.convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(png.size(), drawn.size());
  // Both are the one painter's picture: they differ only along edges.
  int differing = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      QRgb a = drawn.pixel(x, y), b = png.pixel(x, y);
      int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                        std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      if (d > 64) ++differing;
    }
  EXPECT_LT(differing, n * n / 50) << "pixels that differ between the SVG and the PNG";
  Coverage c = Measure(drawn);
  EXPECT_TRUE(c.clearCorners && c.redRing && c.whiteInside);
}

TEST_F(Installed, ManualPagesRenderWithoutWarnings) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    CommandResult groff = RenderManual(program);
    EXPECT_EQ(groff.exitStatus, 0);
    EXPECT_EQ(groff.err, "");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                                "ENVIRONMENT", "EXAMPLES", "SEE ALSO"}) {
      std::string heading = std::string("\n").append(section).append("\n");
      EXPECT_NE(groff.out.find(heading), std::string::npos) << section;
    }

    // man reads the page as a user would, from the compressed file.
    CommandResult man = Run("man", {"--warnings", "-l", Usr("share/man/man1/" + std::string(program) +
                                                            ".1.gz").string()});
    EXPECT_EQ(man.exitStatus, 0);
    EXPECT_EQ(man.err, "");
    EXPECT_NE(man.out.find(std::string(program) + " " ZENTRIK_VERSION), std::string::npos);
  }
}

TEST_F(Installed, ManualListsEveryOptionThatHelpLists) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    std::vector<std::string> options = HelpOptions(program);
    ASSERT_FALSE(options.empty());
    EXPECT_NE(std::find(options.begin(), options.end(), "--help"), options.end());
    std::string page = RenderManual(program).out;
    std::size_t from = page.find("\nOPTIONS\n"), to = page.find("\nEXIT STATUS\n");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string section = page.substr(from, to - from);
    for (const std::string& option : options) {
      // Each option is a term of its own: at the start of an indented line.
      std::regex term("\n {7}" + option + "([ ,\n]|$)");
      EXPECT_TRUE(std::regex_search(section, term)) << option << " is missing from the manual";
    }
  }
}

// The forms of --help's usage (an indented line that does not open with the
// program goes on with the form above it), and the summary line below them.
struct Usage {
  std::vector<std::string> forms;
  std::string summary;
};
Usage ReadUsage(const std::string& program, const std::string& help) {
  Usage usage;
  std::vector<std::string> lines = Lines(help);
  std::size_t k = 0;
  for (; k < lines.size(); ++k) {
    std::string line = Squeeze(k == 0 ? lines[k].substr(lines[k].find(':') + 1) : lines[k]);
    if (k > 0 && lines[k].rfind(" ", 0) != 0) break;
    if (line.rfind(program, 0) == 0) usage.forms.push_back(line);
    else usage.forms.back().append(1, ' ').append(line);
  }
  if (k < lines.size()) usage.summary = lines[k];
  return usage;
}

// The manual's SYNOPSIS holds the forms of --help and nothing else: each
// form opens a line with the program's name, its later lines hang deeper.
TEST_F(Installed, ManualSynopsisHoldsTheFormsOfHelp) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    const Usage usage = ReadUsage(program, Run(Usr(std::string("bin/") + program).string(), {"--help"}).out);
    ASSERT_FALSE(usage.forms.empty());
    std::vector<std::string> forms;
    for (const std::string& line : Section(ShowManual(program), "SYNOPSIS")) {
      if (line.empty()) continue;
      const std::size_t indent = line.find_first_not_of(' ');
      if (indent == 7) {
        EXPECT_EQ(line.rfind(std::string(7, ' ') + program + " ", 0) == 0 ||
                      line == std::string(7, ' ') + program,
                  true)
            << line;
        forms.push_back(Squeeze(line));
      } else {
        EXPECT_GT(indent, 7u + std::strlen(program)) << "a later line of a form hangs below it: " << line;
        ASSERT_FALSE(forms.empty());
        forms.back().append(1, ' ').append(Squeeze(line));
      }
    }
    EXPECT_EQ(forms, usage.forms);
  }
}

// DESCRIPTION: the help's paragraphs after the template's own, without the
// help's summary line (the template says it); the list file's example
// lines each stand on a line of their own.
TEST_F(Installed, ManualDescriptionKeepsTheExampleLinesAndDropsTheSummary) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    const Usage usage = ReadUsage(program, Run(Usr(std::string("bin/") + program).string(), {"--help"}).out);
    ASSERT_FALSE(usage.summary.empty());
    std::string description;
    for (const std::string& line : Section(ShowManual(program), "DESCRIPTION")) description += line + "\n";
    EXPECT_EQ(Squeeze(description).find(Squeeze(usage.summary)), std::string::npos) << description;
  }
  std::vector<std::string> description = Section(ShowManual("zentrik"), "DESCRIPTION");
  for (const char* example : {"+7/26/1995 Dia 1", "=7/27/1995", "7/28/1995"}) {
    auto alone = std::find_if(description.begin(), description.end(),
                              [&](const std::string& line) { return Squeeze(line) == example; });
    EXPECT_NE(alone, description.end()) << example;
  }
}

// Where an option's description says a text stands ("above", "below"), it
// stands so both in --help and in the manual made from it, whose order may
// differ from the help's: --list's reference to the list file's text.
TEST_F(Installed, ReferencesPointTheRightWayInHelpAndManual) {
  const struct Text {
    const char* what;
    std::string text;
    std::size_t indent;  // of the options' terms
  } texts[] = {{"--help", Run(Usr("bin/zentrik").string(), {"--help"}).out, 2},
               {"the manual", ShowManual("zentrik"), 7}};
  for (const Text& t : texts) {
    SCOPED_TRACE(t.what);
    const std::vector<std::string> lines = Lines(t.text);
    std::size_t term = lines.size(), paragraph = lines.size();
    std::string description;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::size_t indent = lines[k].find_first_not_of(' ');
      if (Squeeze(lines[k]).rfind("A list file holds", 0) == 0) paragraph = k;
      if (indent == t.indent && Squeeze(lines[k]).rfind("--list LIST", 0) == 0) {
        term = k;
        description = Squeeze(lines[k]).substr(std::strlen("--list LIST"));
        for (++k; k < lines.size() && (lines[k].empty() || lines[k].find_first_not_of(' ') > t.indent); ++k)
          description.append(1, ' ').append(Squeeze(lines[k]));
        --k;
      }
    }
    ASSERT_LT(term, lines.size());
    ASSERT_LT(paragraph, lines.size());
    const bool above = description.find("above") != std::string::npos;
    const bool below = description.find("below") != std::string::npos;
    ASSERT_NE(above, below) << "one direction to the list file's text: " << description;
    EXPECT_EQ(paragraph < term, above) << "--list says the text stands " << (above ? "above" : "below")
                                       << ": " << description;
  }
}

// The table of page styles under --style, as man shows it: its names stand
// in two columns, each starting in one place, and it fits in 80 columns.
TEST_F(Installed, ManualStyleTableLinesUp) {
  std::vector<std::string> options = Section(ShowManual("zentrik"), "OPTIONS");
  auto style = std::find_if(options.begin(), options.end(),
                            [](const std::string& l) { return Squeeze(l) == "--style N"; });
  ASSERT_NE(style, options.end());
  ASSERT_TRUE(style + 1 != options.end());
  std::set<std::size_t> nameColumns;
  std::set<std::string> numbers;
  const std::regex entry(R"((^|  ) *([0-9]+) (\S))");
  int rows = 0;
  for (auto row = style + 2; row != options.end() && !row->empty(); ++row, ++rows) {
    EXPECT_LE(row->size(), 80u) << *row;
    for (std::sregex_iterator m(row->begin(), row->end(), entry), end; m != end; ++m) {
      nameColumns.insert(std::size_t(m->position(3)));
      numbers.insert((*m)[2]);
    }
  }
  EXPECT_GE(rows, 8);
  EXPECT_EQ(nameColumns.size(), 2u) << "columns of names";
  EXPECT_EQ(numbers.size(), 15u);
}

// The words bash offers for the last of `words` (which may be empty), one
// per element, in order; the program is the first word, and its completion
// function is the one the file registers for it.
using Words = std::vector<std::string>;
Words Complete(const fs::path& completion, const Words& words, const std::string& workingDir = {}) {
  std::string script = "source '" + completion.string() + "'\n"
                       "spec=$(complete -p '" + words[0] + "') || exit 3\n"
                       "fn=${spec#*-F }; fn=${fn%% *}\n"
                       "COMP_WORDS=(";
  for (const std::string& w : words) script += "'" + w + "' ";
  script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
            "\n\"$fn\"\n((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | sort -n\n"
            "exit 0\n";
  CommandResult bash = RunCommand("bash", {"--norc", "--noprofile", "-c", script}, workingDir, {"LC_ALL=C"});
  EXPECT_EQ(bash.exitStatus, 0) << bash.err;
  EXPECT_EQ(bash.err, "");
  return Lines(bash.out);
}

// Every option --help lists, and only those, for a word that starts with "-".
TEST_F(Installed, BashCompletionOffersTheOptionsOfHelp) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    Words options = HelpOptions(program);
    options.push_back("--");  // which ends the options
    Words offered = Complete(Usr("share/bash-completion/completions/" + std::string(program)),
                             {program, "--"});
    std::sort(options.begin(), options.end());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, options);
    EXPECT_EQ(Complete(Usr("share/bash-completion/completions/" + std::string(program)),
                       {program, "-h"}),
              Words{"-h"});
  }
}

// Each option's values: the words of its list of choices (never a word in
// capitals, which names a value), the numbers of its table, or nothing for a
// value that is neither; never file names in place of one.
TEST_F(Installed, BashCompletionOffersEachOptionsValues) {
  TempDir work;
  test_support::WriteFile(work.File("notes"), "");
  const Words styles = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "100", "101"};
  const struct Case {
    Words line;
    Words offered;
  } cases[] = {
      {{"zentrik", "--style", ""}, styles},
      {{"zentrik", "--style", "=", ""}, styles},
      {{"zentrik", "--style", "1"}, {"1", "10", "11", "12", "100", "101"}},
      {{"zentrik", "--paper", ""}, {"a4", "letter"}},
      {{"zentrik", "--paper", "=", "l"}, {"letter"}},
      {{"zentrik", "--margin", ""}, {"none"}},
      {{"zentrik", "--margin", "n"}, {"none"}},
      {{"zentrik", "--margin", "L"}, {}},
      {{"zentrik", "--la"}, {"--landscape"}},
      {{"zentrik", "--dpi", ""}, {}},
      {{"zentrik", "--copies", ""}, {}},
      {{"zentrik", "--days", ""}, {}},
      {{"zentrik", "--to", ""}, {}},
      {{"zentrik-console", "--format", ""}, {}},
      {{"zentrik-console", "--days", ""}, {}},
      {{"zentrik-console", "--to", "="}, {}},
      {{"zentrik-console", "--j"}, {"--json"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.line) line += w + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(Complete(Usr("share/bash-completion/completions/" + c.line[0]), c.line,
                       work.Path().string()),
              c.offered);
  }
}

// The arguments that name files complete file names, a name with spaces as
// one word; --printer completes the queues of the CUPS server, here one the
// test starts.
TEST_F(Installed, BashCompletionOffersFilesAndPrinterQueues) {
  fs::path completion = Usr("share/bash-completion/completions/zentrik");
  TempDir work;
  for (const char* name : {"dates.lst", "my dates.lst", "page one.pdf"})
    test_support::WriteFile(work.File(name), "");
  for (const char* option : {"--list", "--print-to", "--ics"}) {
    SCOPED_TRACE(option);
    const std::string dir = work.Path().string();
    EXPECT_EQ(Complete(completion, {"zentrik", option, ""}, dir),
              (Words{"dates.lst", "my dates.lst", "page one.pdf"}));
    EXPECT_EQ(Complete(completion, {"zentrik", option, "d"}, dir), Words{"dates.lst"});
    EXPECT_EQ(Complete(completion, {"zentrik", option, "my"}, dir), Words{"my dates.lst"});
    EXPECT_EQ(Complete(completion, {"zentrik", option, "=", "page"}, dir), Words{"page one.pdf"});
  }

  CupsServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error) && server.AddQueue("Office", true, error) &&
              server.AddQueue("Zentrik-PDF", false, error))
      << error;
  EXPECT_EQ(Complete(completion, {"zentrik", "--print", "--printer", ""}), (Words{"Office", "Zentrik-PDF"}));
  EXPECT_EQ(Complete(completion, {"zentrik", "--print", "--printer", "=", "Z"}), Words{"Zentrik-PDF"});
  server.Stop();
  // No server to ask: nothing is offered, and nothing is said.
  EXPECT_EQ(Complete(completion, {"zentrik", "--print", "--printer", ""}), Words{});
}

// A line typed at the prompt of an interactive bash on a terminal of its
// own, with the completion loaded and TAB pressed where `typed` has "\t";
// zentrik is a function there that prints the arguments it gets, as
// " <arg>" each after "args:". What readline put on the line is what that
// line says; empty with `why` set when no terminal can be had here.
std::string TypeInBash(const fs::path& completion, const std::string& typed, const fs::path& dir,
                       const fs::path& home, std::string& why) {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) {
    why = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return {};
  }
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const std::string path = std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    const std::string homeVar = "HOME=" + home.string();
    // No inputrc of the machine's: readline's own defaults.
    const char* env[] = {path.c_str(), homeVar.c_str(), "TERM=dumb", "PS1=$ ", "INPUTRC=/dev/null",
                         "LC_ALL=C.UTF-8", nullptr};
    execle("/bin/bash", "bash", "--norc", "--noprofile", "-i", nullptr, env);
    _exit(127);
  }
  const std::string input = "source '" + completion.string() + "'\n"
                            "zentrik() { printf 'args:'; printf ' <%s>' \"$@\"; echo; }\n" +
                            typed + "\nexit\n";
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t n = write(terminal, input.data() + done, input.size() - done);
    if (n <= 0) break;
    done += std::size_t(n);
  }
  // Read until bash has exited; the wait is a guard against a hung shell.
  std::string out;
  for (pollfd p{terminal, POLLIN, 0}; poll(&p, 1, 20000) > 0;) {
    char buffer[4096];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, std::size_t(n));
  }
  close(terminal);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  for (std::string line : Lines(out)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("args:", 0) == 0) return line;
  }
  why = "bash printed no arguments:\n" + out;
  return {};
}

// What the user sees: TAB puts the file name on the line quoted as one word
// (with bash-completion or without it: this shell has none), and the
// program gets it as one argument.
TEST_F(Installed, BashCompletionTypesAFileNameWithSpacesAsOneArgument) {
  fs::path completion = Usr("share/bash-completion/completions/zentrik");
  TempDir work;
  for (const char* name : {"dates.lst", "my dates.lst", "page one.pdf"})
    test_support::WriteFile(work.File(name), "");
  const struct Case {
    const char* typed;
    const char* args;
  } cases[] = {
      {"zentrik --list my\t", "args: <--list> <my dates.lst>"},
      {"zentrik --print-to 'pa\t", "args: <--print-to> <page one.pdf>"},
      {"zentrik --ics=my\\ d\t", "args: <--ics=my dates.lst>"},
      {"zentrik --print-to page\\ one.pdf --margin n\t", "args: <--print-to> <page one.pdf> <--margin> <none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string why;
    const std::string args = TypeInBash(completion, c.typed, work.Path(), dir_->Path() / "home", why);
    if (args.empty() && why.rfind("no pseudo-terminal", 0) == 0) GTEST_SKIP() << why;
    EXPECT_EQ(args, c.args) << why;
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
