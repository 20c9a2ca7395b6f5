// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's command line, parsed and run for real.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "platform/files/file_faults.h"
#include "print/page_styles.h"
#include "print/print_to_file.h"
#include "shell/command_line.h"
#include "support/test_support.h"

namespace {

using test_support::RunCommand;
using test_support::TempDir;

CommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zentrik");
  return ParseCommandLine(int(args.size()), args.data());
}

TEST(CommandLine, ReadsEveryOption) {
  CommandLine line = Parse({"--print-to", "out.PDF", "--style=12", "--copies", "3",
                            "--black-and-white", "--paper", "a4", "--landscape", "--dpi=150",
                            "7/26/1995", "ignored"});
  ASSERT_EQ(line.mode, CommandLine::Mode::PrintTo) << line.error;
  EXPECT_EQ(line.printTo, "out.PDF");
  EXPECT_FALSE(line.png);
  EXPECT_FALSE(line.svg);
  EXPECT_TRUE(Parse({"--print-to", "page.Png"}).png);
  EXPECT_TRUE(Parse({"--print-to", "page.SVG"}).svg);
  EXPECT_EQ(PageOutputOf(Parse({"--print-to", "p.svg"}), 0).format, PageOutputOptions::Format::Svg);
  EXPECT_EQ(PageOutputOf(Parse({"--print-to", "p.png"}), 0).format, PageOutputOptions::Format::Png);
  EXPECT_EQ(PageOutputOf(line, 0).format, PageOutputOptions::Format::Pdf);
  EXPECT_EQ(line.style, 12);
  EXPECT_EQ(line.copies, 3);
  EXPECT_EQ(line.color, false);
  EXPECT_TRUE(line.a4);
  EXPECT_EQ(line.orientation, PageOrientation::Landscape);
  EXPECT_EQ(line.dpi, 150);
  EXPECT_EQ(line.date, "7/26/1995");

  CommandLine defaults = Parse({"--print-to", "x.png"});
  EXPECT_FALSE(defaults.style);
  EXPECT_FALSE(defaults.copies);
  EXPECT_FALSE(defaults.color);
  EXPECT_FALSE(defaults.a4);
  EXPECT_EQ(defaults.dpi, 300);
  EXPECT_DOUBLE_EQ(defaults.marginInches, 0.25);
  EXPECT_FALSE(defaults.date);

  CommandLine print = Parse({"--print", "--printer", "Office", "--style", "10", "--copies=2",
                             "--color", "7/26/1995"});
  ASSERT_EQ(print.mode, CommandLine::Mode::Print) << print.error;
  EXPECT_EQ(print.printer, "Office");
  EXPECT_EQ(print.style, 10);
  EXPECT_EQ(print.copies, 2);
  EXPECT_EQ(print.color, true);
  EXPECT_EQ(print.date, "7/26/1995");
  EXPECT_FALSE(Parse({"--print"}).printer);

  // The margin in inches, millimetres or points; a bare number is inches.
  const std::pair<const char*, double> margins[] = {
      {"none", 0}, {"0", 0}, {"0.5in", 0.5}, {"1", 1}, {"6mm", 6 / 25.4}, {"18pt", 0.25},
      {"2in", 2}, {".125in", 0.125}};
  for (const auto& [text, inches] : margins) {
    CommandLine m = Parse({"--print-to", "x.pdf", "--margin", text});
    ASSERT_EQ(m.mode, CommandLine::Mode::PrintTo) << text << ": " << m.error;
    EXPECT_DOUBLE_EQ(m.marginInches, inches) << text;
  }

  EXPECT_EQ(Parse({}).mode, CommandLine::Mode::Report);
  EXPECT_EQ(Parse({"hello"}).mode, CommandLine::Mode::Report);
  EXPECT_EQ(Parse({"7/26/1995", "--help"}).mode, CommandLine::Mode::Help);
  EXPECT_EQ(Parse({"--version"}).mode, CommandLine::Mode::Version);
  EXPECT_EQ(Parse({"-h"}).mode, CommandLine::Mode::Help);
  // "--" ends the options: what follows is the date, even with a "-".
  EXPECT_EQ(Parse({"--", "-7/26/1995"}).date, "-7/26/1995");
  EXPECT_EQ(Parse({"--print-to", "a.pdf", "--", "--style"}).date, "--style");
  EXPECT_EQ(Parse({"--print-to", "a.pdf", "--", "--style"}).mode, CommandLine::Mode::PrintTo);
}

TEST(CommandLine, RefusesBadOptionsWithAReason) {
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"--print-to"}, "--print-to needs"},
      {{"--print-to", "out.txt"}, "must be a name that ends in .pdf, .png or .svg"},
      {{"--print-to", ".pdf"}, "must be a name that ends in .pdf, .png or .svg"},
      {{"--print-to", "pages/.png"}, "must be a name that ends in .pdf, .png or .svg"},
      {{"--print-to", "x.pdf", "--style", "two"}, "not a page style number"},
      {{"--print-to", "x.pdf", "--style", "99999"}, "not a page style number"},
      {{"--print-to", "x.pdf", "--style", "13"}, "no page style 13 (the styles are 0 to 12, 100 and 101)"},
      {{"--print", "--style=-1"}, "no page style -1"},
      {{"--list", "dates.lst", "--style", "99"}, "no page style 99"},
      {{"--print-to", "x.pdf", "--style", "102"}, "no page style 102"},
      {{"--print-to", "x.pdf", "--copies", "0"}, "from 1 to 999"},
      {{"--print-to", "x.pdf", "--copies", "-2"}, "from 1 to 999"},
      {{"--print-to", "x.pdf", "--paper", "legal"}, "letter or a4"},
      {{"--print-to", "x.pdf", "--dpi", "10"}, "from 50 to 1200"},
      {{"--print-to", "x.pdf", "--dpi", "300dpi"}, "from 50 to 1200"},
      {{"--print-to", "x.pdf", "--margin"}, "--margin needs"},
      {{"--print-to", "x.pdf", "--margin", "3in"}, "at most 2in"},
      {{"--print-to", "x.pdf", "--margin", "-1mm"}, "at most 2in"},
      {{"--print-to", "x.pdf", "--margin", "1cm"}, "at most 2in"},
      {{"--print-to", "x.pdf", "--margin", "in"}, "at most 2in"},
      {{"--print-to", "x.pdf", "--margin", "nan"}, "at most 2in"},
      {{"--print-to", "x.pdf", "--margin", "1e1"}, "at most 2in"},
      {{"--print-to", "x.pdf", "--colour"}, "unknown option: --colour"},
      {{"--print-to", "x.pdf", "--landscape=yes"}, "unknown option"},
      {{"--style", "3"}, "need --print-to"},
      {{"--print-to", "a.pdf", "-x", "7/29/1995"}, "unknown option: -x"},
      {{"-", "7/29/1995"}, "unknown option: -"},
      {{"7/29/1995", "-5"}, "unknown option: -5"},
      {{"--print", "--print-to", "x.pdf"}, "exclude each other"},
      {{"--print-to", "x.pdf", "--print"}, "exclude each other"},
      {{"--print", "--paper", "a4"}, "a printer uses its own paper"},
      {{"--print", "--dpi", "150"}, "a printer uses its own paper"},
      {{"--print", "--margin", "none"}, "a printer uses its own paper"},
      {{"--printer", "Office"}, "--printer needs --print"},
      {{"--ics", "-", "--printer", "nosuch", "--days", "1", "7/26/1995"}, "--printer needs --print"},
      {{"--printer", "P", "--ics", "x.ics"}, "--printer needs --print"},
      {{"--list", "l.lst", "--print-to", "x.pdf", "--printer", "P"}, "--printer needs --print"},
      {{"--print", "--printer"}, "--printer needs a printer name"},
      {{"--print", "--printer="}, "--printer needs a printer name"},
      {{"--print=yes"}, "unknown option"},
      {{"--help=all"}, "unknown option: --help=all"},
      {{"--version=2"}, "unknown option: --version=2"},
      {{"--print", "--ics", "x.ics"}, "--ics and --print exclude each other"},
  };
  for (const auto& [args, reason] : cases) {
    CommandLine line = Parse(args);
    EXPECT_EQ(line.mode, CommandLine::Mode::Error) << args[0];
    EXPECT_NE(line.error.find(reason), std::string::npos) << line.error;
  }
}

// Each option row's scope is the rule: every mode takes the rows of its
// scopes and refuses the others, so a row added with the wrong scope, or a
// mode that forgets a check, shows here.
TEST(CommandLine, EveryModeRefusesTheOptionsItDoesNotTake) {
  using Scope = CommandLineOption::Scope;
  const std::map<std::string, const char*> sample = {
      {"--style", "3"}, {"--copies", "2"},      {"--paper", "a4"},
      {"--dpi", "150"}, {"--margin", "none"}, {"--printer", "P"}};
  struct ModeCase {
    std::vector<const char*> args;
    std::set<Scope> takes;
  };
  const ModeCase modes[] = {
      {{"7/26/1995"}, {}},
      {{"--ics", "-", "7/26/1995"}, {}},
      {{"--print-to", "x.pdf", "7/26/1995"}, {Scope::Page, Scope::File}},
      {{"--print", "7/26/1995"}, {Scope::Page, Scope::Printer}},
      {{"--list", "l.lst", "--print-to", "x.pdf"}, {Scope::Page, Scope::File}},
      {{"--list", "l.lst"}, {Scope::Page, Scope::Printer}},
  };
  int rows = 0;
  for (const CommandLineOption& option : CommandLineOptions()) {
    if (option.scope == Scope::Any) continue;
    ++rows;
    for (const ModeCase& mode : modes) {
      std::vector<const char*> args = mode.args;
      args.push_back(option.name);
      if (option.takes != CommandLineOption::Takes::Nothing) {
        ASSERT_TRUE(sample.count(option.name)) << option.name << " needs a sample value here";
        args.push_back(sample.at(option.name));
      }
      const CommandLine line = Parse(args);
      const bool taken = mode.takes.count(option.scope) != 0;
      EXPECT_EQ(line.mode != CommandLine::Mode::Error, taken)
          << option.name << " after " << mode.args[0] << ": " << line.error;
    }
  }
  EXPECT_GT(rows, 0);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// --help is made from the option table and the page-style table: each row
// stands in it, in the table's order, and nothing else opens an option line;
// every option it lists is one the parser reads. Every description starts
// in one column: beside its term, or below a term too wide for that.
TEST(CommandLine, HelpListsTheRowsOfTheOptionTable) {
  std::vector<std::string> listed, rows;
  const std::vector<std::string> lines = Lines(DesktopUsage());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (line.rfind("  -", 0) != 0) continue;
    std::size_t end = line.find("  ", 2);
    if (end == std::string::npos) {
      end = line.size();
      ASSERT_LT(k + 1, lines.size());
      EXPECT_GT(end + 2, 21u) << "a term alone that would fit beside its description: " << line;
      EXPECT_EQ(lines[k + 1].find_first_not_of(' '), 21u) << lines[k + 1];
    } else {
      EXPECT_EQ(line.find_first_not_of(' ', end), 21u) << line;
    }
    listed.push_back(line.substr(2, end - 2));
  }
  for (const CommandLineOption& option : CommandLineOptions()) {
    std::string term = option.name;
    if (option.alias != nullptr) term += std::string(", ") + option.alias;
    if (option.arg != nullptr) term += std::string(" ") + option.arg;
    rows.push_back(term);

    std::vector<const char*> args = {option.name};
    if (option.arg != nullptr) args.push_back("1");
    const CommandLine line = Parse(args);
    EXPECT_EQ(line.error.find("unknown option"), std::string::npos) << option.name;
  }
  EXPECT_EQ(listed, rows);
}

// The table below --style: every style of the page-style table, numbered and
// named, filled down the first column and then the second; each column's
// numbers end in one column and its names start in one.
TEST(CommandLine, HelpShowsThePageStylesInAlignedColumns) {
  const std::vector<std::string> lines = Lines(DesktopUsage());
  auto first = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("  --style N ", 0) == 0; });
  ASSERT_NE(first, lines.end());
  struct Entry {
    std::string number, name;
    std::size_t column;  // where the name starts
  };
  std::vector<Entry> entries;
  std::set<std::size_t> nameColumns;
  const std::regex segment(R"((\d+ )?(\S+(?: \S+)*))");  // text between runs of two spaces
  for (auto row = first + 1; row != lines.end() && row->rfind("  --", 0) != 0; ++row) {
    SCOPED_TRACE(*row);
    EXPECT_LE(row->size(), 80u);
    for (std::sregex_iterator m(row->begin(), row->end(), segment), end; m != end; ++m) {
      const std::size_t column = std::size_t(m->position(2));
      if ((*m)[1].matched) {
        entries.push_back({(*m)[1].str().substr(0, (*m)[1].length() - 1), (*m)[2].str(), column});
        nameColumns.insert(column);
        continue;
      }
      // A name's later line, under its first.
      auto owner = std::find_if(entries.rbegin(), entries.rend(),
                                [&](const Entry& e) { return e.column == column; });
      ASSERT_NE(owner, entries.rend()) << "text under no name";
      owner->name.append(1, ' ').append((*m)[2].str());
    }
  }
  EXPECT_EQ(nameColumns.size(), 2u) << "the names stand in two columns";
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.column < b.column; });
  std::vector<std::pair<std::string, std::string>> shown, styles;
  for (const Entry& e : entries) shown.push_back({e.number, e.name});
  for (const PageStyle& style : PageStyles()) styles.push_back({std::to_string(style.style), style.name});
  EXPECT_EQ(shown, styles);
}

// The real executable, with its settings in a directory of the test's own.
struct Desktop {
  TempDir config;
  TempDir work;
  test_support::CommandResult Run(const std::vector<std::string>& args) {
    return RunWith(args, {});
  }
  test_support::CommandResult RunWith(const std::vector<std::string>& args,
                                      const std::vector<std::string>& env) {
    std::vector<std::string> all = {"XDG_CONFIG_HOME=" + config.Path().string(), "DISPLAY=",
                                    "WAYLAND_DISPLAY=", "LC_ALL=C.UTF-8"};
    all.insert(all.end(), env.begin(), env.end());
    return RunCommand(ZENTRIK_EXE, args, work.Path().string(), all);
  }
  // The program run by sh after script (limits, traps), in the work folder.
  test_support::CommandResult RunUnder(const std::string& script,
                                       const std::vector<std::string>& args) {
    std::vector<std::string> shellArgs = {"-c", script + "; exec \"$0\" \"$@\"", ZENTRIK_EXE};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return RunCommand("/bin/sh", shellArgs, work.Path().string(),
                      {"XDG_CONFIG_HOME=" + config.Path().string(), "DISPLAY=",
                       "WAYLAND_DISPLAY=", "LC_ALL=C.UTF-8"});
  }
  std::string Settings() { return config.File("zentrik/zentrik.ini"); }
};

bool IsPdf(const std::string& bytes) { return bytes.rfind("%PDF-", 0) == 0; }

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& bytes) {
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    return int((unsigned char)bytes[at] << 24 | (unsigned char)bytes[at + 1] << 16 |
               (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3]);
  };
  return {be32(16), be32(20)};
}

TEST(PrintToFile, WritesAPdfAndNeverTheSettings) {
  Desktop app;
  auto r = app.Run({"--print-to", "page.pdf", "--style", "0", "7/26/1995"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(IsPdf(test_support::ReadFile(app.work.File("page.pdf"))));
  EXPECT_FALSE(std::filesystem::exists(app.Settings()));
  // Nothing but the page is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.work.Path()), {}), 1);
}

// Where fontconfig finds no font cache (a new machine, a new font folder),
// it opens, reads and closes every font inside the program; the caches it
// writes there are byte for byte those fc-cache writes.
TEST(PrintToFile, FontCachesMadeInTheProgramAreFontconfigsOwn) {
  namespace fs = std::filesystem;
  if (!test_support::HaveProgram("fc-cache")) GTEST_SKIP() << "no fc-cache";
  Desktop app;
  auto config = [&](const std::string& name) {
    const fs::path file = app.work.Path() / (name + ".conf");
    EXPECT_TRUE(test_support::WriteFile(
        file, "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>/usr/share/fonts</dir>\n"
              "  <cachedir>" + (app.work.Path() / name).string() + "</cachedir>\n"
              "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n"));
    return "FONTCONFIG_FILE=" + file.string();
  };
  auto r = app.RunWith({"--print-to", "page.pdf", "--style", "0", "7/26/1995"}, {config("program")});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  auto cache = RunCommand("fc-cache", {}, app.work.Path().string(), {config("fc-cache")});
  ASSERT_EQ(cache.exitStatus, 0) << cache.err;
  std::map<std::string, std::string> made, fcCache;
  for (auto [folder, files] : {std::pair{"program", &made}, std::pair{"fc-cache", &fcCache}})
    for (const auto& entry : fs::directory_iterator(app.work.Path() / folder))
      if (entry.path().extension() != ".TAG")
        (*files)[entry.path().filename()] = test_support::ReadFile(entry.path());
  EXPECT_FALSE(made.empty());
  EXPECT_TRUE(made == fcCache) << made.size() << " caches made in the program, " << fcCache.size()
                               << " by fc-cache";
}

TEST(PrintToFile, PngPagesAreNumberedWhenThereAreSeveral) {
  Desktop app;
  auto one = app.Run({"--print-to", "one.png", "--style", "11", "7/26/1995"});
  ASSERT_EQ(one.exitStatus, 0) << one.err;
  EXPECT_EQ(PngSize(test_support::ReadFile(app.work.File("one.png"))), std::make_pair(2550, 3300));

  auto landscape = app.Run({"--print-to", "wide.png", "--landscape", "--dpi", "100",
                            "--paper", "a4", "--style", "11"});
  ASSERT_EQ(landscape.exitStatus, 0) << landscape.err;
  EXPECT_EQ(PngSize(test_support::ReadFile(app.work.File("wide.png"))), std::make_pair(1169, 827));

  // The margin leaves the sheet's size as it is.
  auto margin = app.Run({"--print-to", "margin.png", "--margin", "none", "--dpi", "100"});
  ASSERT_EQ(margin.exitStatus, 0) << margin.err;
  EXPECT_EQ(PngSize(test_support::ReadFile(app.work.File("margin.png"))), std::make_pair(850, 1100));

  auto three = app.Run({"--print-to", "many.png", "--copies", "3", "--dpi", "72"});
  ASSERT_EQ(three.exitStatus, 0) << three.err;
  for (const char* name : {"many-1.png", "many-2.png", "many-3.png"})
    EXPECT_EQ(PngSize(test_support::ReadFile(app.work.File(name))), std::make_pair(612, 792))
        << name;
  EXPECT_FALSE(std::filesystem::exists(app.work.File("many.png")));
}

TEST(PrintToFile, DefaultsComeFromTheSettingsFile) {
  Desktop app;
  std::filesystem::create_directories(app.config.Path() / "zentrik");
  const std::string settings = "[Printing]\r\nPrintFormat=13\r\nCopies=2\r\nColor=0\r\n";
  test_support::WriteFile(app.Settings(), settings);
  auto r = app.Run({"--print-to", "page.pdf"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // Style 13 has no page routine: blank pages, with a warning.
  EXPECT_NE(r.err.find("warning: page style 13 has no page routine"), std::string::npos) << r.err;
  auto info = RunCommand("pdfinfo", {app.work.File("page.pdf")});
  EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
  EXPECT_EQ(test_support::ReadFile(app.Settings()), settings);
}

TEST(PrintToFile, FailuresLeaveNoPartialFileAndKeepAnOldOne) {
  Desktop app;
  auto missingDir = app.Run({"--print-to", "no/such/dir/page.pdf", "7/26/1995"});
  EXPECT_EQ(missingDir.exitStatus, 1);
  EXPECT_NE(missingDir.err.find("zentrik: "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(app.work.Path()));

  // The name is taken by a folder: the old entry stays and nothing is added.
  std::filesystem::create_directory(app.work.Path() / "taken.png");
  auto taken = app.Run({"--print-to", "taken.png", "--dpi", "72"});
  EXPECT_EQ(taken.exitStatus, 1);
  EXPECT_TRUE(std::filesystem::is_directory(app.work.Path() / "taken.png"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.work.Path()), {}), 1);

  // A folder that refuses new files keeps the old file whole and gets
  // nothing beside it. The refusal is injected into the writer --print-to
  // runs (every open fails with EACCES, as in a folder of mode 0555), so
  // that it is met as root too; as another user the real folder refuses too.
  test_support::WriteFile(app.work.File("old.pdf"), "old");
  {
    PrintToFileRequest request;
    request.output.path = app.work.File("old.pdf");
    std::string error, warning;
    FileFaultPlan refused({{FileCall::Open, 0, EACCES}});
    EXPECT_FALSE(PrintToFile(request, error, warning));
    EXPECT_GT(refused.Hits(), 0);
    EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
  }
  EXPECT_EQ(test_support::ReadFile(app.work.File("old.pdf")), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.work.Path()), {}), 2);
  if (geteuid() != 0) {
    chmod(app.work.Path().c_str(), 0555);
    auto locked = app.Run({"--print-to", "old.pdf"});
    chmod(app.work.Path().c_str(), 0755);
    EXPECT_EQ(locked.exitStatus, 1);
    EXPECT_NE(locked.err.find(std::strerror(EACCES)), std::string::npos) << locked.err;
    EXPECT_EQ(test_support::ReadFile(app.work.File("old.pdf")), "old");
  }

  // A bad value, or a style the program does not have, is refused before
  // anything is written.
  const std::vector<std::string> refused[] = {{"--print-to", "x.pdf", "--copies", "none"},
                                              {"--print-to", "x.pdf", "--style", "13"},
                                              {"--list", "dates.lst", "--print-to", "x.pdf", "--style", "-1"}};
  test_support::WriteFile(app.work.File("dates.lst"), "7/26/1995\n");
  for (const std::vector<std::string>& args : refused) {
    auto bad = app.Run(args);
    EXPECT_EQ(bad.exitStatus, 2) << args[3];
    EXPECT_NE(bad.err.find("Try 'zentrik --help'"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(app.work.File("x.pdf")));
  }
}

TEST(PrintToFile, UnknownOptionsAndUnwritableOutputAreReported) {
  Desktop app;
  auto unknown = app.Run({"--print-to", "a.pdf", "-x", "7/29/1995"});
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_NE(unknown.err.find("zentrik: unknown option: -x"), std::string::npos) << unknown.err;
  EXPECT_TRUE(std::filesystem::is_empty(app.work.Path()));

  // No display: a date is the report, even when the suite runs on a desktop.
  for (const char* what : {"--help", "--version", "7/26/1995"}) {
    auto full = RunCommand("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", ZENTRIK_EXE, what},
                           {}, {"DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(full.exitStatus, 1) << what;
    EXPECT_NE(full.err.find("zentrik: cannot write"), std::string::npos) << full.err;
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
  }
}

// Printing to a file needs no display, even when one is named and cannot be
// reached.
TEST(PrintToFile, AnUnreachableDisplayIsNoObstacle) {
  Desktop app;
  auto r = app.RunWith({"--print-to", "page.png", "--dpi", "50", "7/26/1995"},
                       {"QT_QPA_PLATFORM=xcb", "DISPLAY=unreachable.invalid:93"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(PngSize(test_support::ReadFile(app.work.File("page.png"))), std::make_pair(425, 550));
}

// A display named and not reached (a stale DISPLAY over ssh) is said in one
// line of the program's own, and the report is printed instead; none of the
// window system's own explanations reach the user.
TEST(Report, AnUnreachableDisplayIsSaidInOneLine) {
  Desktop app;
  auto r = app.RunWith({"7/26/1995"}, {"QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=", "DISPLAY=unreachable.invalid:93"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_NE(r.out.find("Hechicero Electrico Blanco"), std::string::npos) << r.out;
  EXPECT_EQ(r.err,
            "zentrik: cannot open the display (DISPLAY=unreachable.invalid:93); printing the report "
            "instead\n");
}

// A target that is no regular file is refused and left alone; a link to a
// regular file is followed and the file keeps its mode; PDF and PNG alike.
TEST(PrintToFile, TargetsAreRegularFilesOrRefused) {
  Desktop app;
  namespace fs = std::filesystem;
  for (const char* ext : {".pdf", ".png"}) {
    const std::string fifo = app.work.File(std::string("fifo") + ext);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string device = app.work.File(std::string("device") + ext);
    fs::create_symlink("/dev/null", device);
    for (const std::string& target : {fifo, device}) {
      auto r = app.Run({"--print-to", target, "--dpi", "50"});
      EXPECT_EQ(r.exitStatus, 1) << target;
      EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const std::string real = app.work.File(std::string("real") + ext);
    const std::string link = app.work.File(std::string("link") + ext);
    test_support::WriteFile(real, "old");
    ::chmod(real.c_str(), 0604);
    fs::create_symlink(real, link);
    auto r = app.Run({"--print-to", link, "--dpi", "50"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(test_support::ReadFile(real), "old");
    struct stat st {};
    ::stat(real.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0604u) << ext;
  }
}

// A write cut short (the file size limit stands in for a full disk, for any
// user) fails the whole run and keeps the old file, PDF and PNG alike; the
// limit's signal does not end the program without a word.
TEST(PrintToFile, AShortWriteFailsAndKeepsTheOldFile) {
  Desktop app;
  for (const char* name : {"old.pdf", "old.png"}) {
    test_support::WriteFile(app.work.File(name), "old");
    auto r = app.RunUnder("ulimit -f 8", {"--print-to", name, "--dpi", "100"});
    EXPECT_EQ(r.exitStatus, 1) << name;
    EXPECT_NE(r.err.find(std::string("cannot write \"") + name + "\": File too large"),
              std::string::npos) << r.err;
    EXPECT_EQ(test_support::ReadFile(app.work.File(name)), "old");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.work.Path()), {}), 2);
}

// A run killed at any moment leaves the old pages or the new ones (told
// apart by their dates), or, killed inside the quick pass of renames, what
// that pass leaves on the way: it renames the pages in their order, then
// removes the old ones beyond the new count. The next run leaves its own
// set and nothing hidden.
TEST(PrintToFile, AKilledRunLeavesOneRunsPagesAndTheNextClearsItsLeftovers) {
  namespace fs = std::filesystem;
  Desktop app, reference;
  auto pagesOf = [](const TempDir& dir) {
    std::map<std::string, std::string> pages;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      pages[entry.path().filename().string()] = test_support::ReadFile(entry.path().string());
    return pages;
  };
  const std::vector<std::string> oldRun = {"--print-to", "o.png", "--dpi", "50", "--copies", "12",
                                           "7/26/1995"};
  const std::vector<std::string> newRun = {"--print-to", "o.png", "--dpi", "50", "--copies", "8",
                                           "7/27/1995"};
  ASSERT_EQ(reference.Run(newRun).exitStatus, 0);
  const auto newSet = pagesOf(reference.work);
  ASSERT_EQ(newSet.size(), 8u);
  // Pages 1 to k new and the rest old, or all new and some of the old ones
  // beyond them still there.
  auto inThePass = [&newSet](const std::map<std::string, std::string>& visible,
                             const std::map<std::string, std::string>& oldSet) {
    auto page = [](int i) { return "o-" + std::to_string(i) + ".png"; };
    std::size_t k = 0;
    while (k < newSet.size() && visible.count(page(int(k) + 1)) &&
           visible.at(page(int(k) + 1)) == newSet.at(page(int(k) + 1)))
      ++k;
    std::set<std::string> renamed;
    for (std::size_t i = 1; i <= k; ++i) renamed.insert(page(int(i)));
    for (const auto& [name, bytes] : visible)
      if (!renamed.count(name) && (!oldSet.count(name) || bytes != oldSet.at(name))) return false;
    for (std::size_t i = k + 1; i <= newSet.size(); ++i)
      if (!visible.count(page(int(i)))) return false;
    return k > 0;
  };
  std::mt19937 random(23);
  int oldLeft = 0, newLeft = 0, inPass = 0;
  for (int kill = 0; kill < 8; ++kill) {
    for (const auto& entry : fs::directory_iterator(app.work.Path())) fs::remove_all(entry.path());
    ASSERT_EQ(app.Run(oldRun).exitStatus, 0);
    const auto oldSet = pagesOf(app.work);
    ASSERT_EQ(oldSet.size(), 12u);
    const int afterMs = std::uniform_int_distribution<int>(0, 200)(random);
    auto r = app.RunUnder(
        "(sleep " + std::to_string(afterMs / 1000.0) + "; kill -9 $$) >/dev/null 2>&1 & :", newRun);
    const auto after = pagesOf(app.work);
    std::map<std::string, std::string> visible;
    for (const auto& [name, bytes] : after)
      if (name[0] != '.') visible[name] = bytes;
    if (visible == oldSet) ++oldLeft;
    else if (visible == newSet) ++newLeft;
    else if (inThePass(visible, oldSet)) ++inPass;
    else ADD_FAILURE() << "killed after " << afterMs << " ms (status " << r.exitStatus
                       << "): a mixed set of " << visible.size() << " pages";
    ASSERT_EQ(app.Run(newRun).exitStatus, 0);
    EXPECT_EQ(pagesOf(app.work), newSet) << "after a kill at " << afterMs << " ms";
  }
  std::printf("[ kills    ] old set %d, new set %d, in the pass %d\n", oldLeft, newLeft, inPass);
}

// A page with no memory for its pixels (ulimit -v: 400 MB hold the program
// and a 300 dpi page, not the 538 MB of a 1200 dpi one) is one message, and
// the old file stays.
TEST(PrintToFile, APageTooLargeForTheMemoryIsOneMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  Desktop app;
  test_support::WriteFile(app.work.File("old.png"), "old");
  auto small = app.RunUnder("ulimit -v 400000", {"--print-to", "new.png", "--dpi", "300"});
  ASSERT_EQ(small.exitStatus, 0) << small.err;
  auto r = app.RunUnder("ulimit -v 400000",
                        {"--print-to", "old.png", "--dpi", "1200", "--style", "10"});
  EXPECT_EQ(r.exitStatus, 1);
  // Style 10 prints on a landscape sheet.
  EXPECT_EQ(r.err, "zentrik: cannot write \"old.png\": a page of 13200 x 10200 pixels is too "
                   "large for the memory at hand; a lower resolution needs less\n");
  EXPECT_EQ(test_support::ReadFile(app.work.File("old.png")), "old");
}

// A real full disk, on a small file system mounted in a private mount
// namespace (needs CAP_SYS_ADMIN and a / that is a mount point; skipped
// where there is none: injected failures test every writer everywhere).
TEST(PrintToFile, AFullDiskSaysSoAndKeepsTheOldFile) {
  if (const std::string why = test_support::WhyNoPrivateMount(); !why.empty())
    GTEST_SKIP() << "no small file system can be mounted here: " << why;
  Desktop app;
  // About 200 KB stay free: the PDF of 200 pages cannot fit; of the PNG
  // pages (some 126 KB each) the first fits and a later one does not, and
  // still every old page stays.
  const std::string script =
      "mkdir disk && mount -t tmpfs -o size=512k tmpfs disk || exit 77\n"
      "for f in old.pdf p-1.png p-2.png p-3.png; do printf old > disk/$f; done\n"
      "head -c 290000 /dev/zero > disk/filler\n"
      "\"$0\" --print-to disk/old.pdf --copies 200 --dpi 150; echo \"status $?\"\n"
      "\"$0\" --print-to disk/p.png --copies 3 --dpi 150; echo \"status $?\"\n"
      "cat disk/old.pdf disk/p-1.png disk/p-2.png disk/p-3.png; echo\n"
      "ls -A disk\n";
  auto r = RunCommand("unshare", {"-m", "--propagation", "private", "/bin/sh", "-c", script,
                                  ZENTRIK_EXE},
                      app.work.Path().string(),
                      {"XDG_CONFIG_HOME=" + app.config.Path().string(), "DISPLAY="});
  EXPECT_EQ(r.out, "status 1\nstatus 1\noldoldoldold\nfiller\nold.pdf\np-1.png\np-2.png\np-3.png\n")
      << r.err;
  EXPECT_NE(r.err.find("cannot write \"disk/old.pdf\": No space left on device"),
            std::string::npos) << r.err;
  // A later page is the one that did not fit.
  EXPECT_NE(r.err.find(".png\": No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("disk/p-1.png"), std::string::npos) << r.err;
}

// Killed at any moment while it writes several PNG pages, the program leaves
// the old files and whole new pages, nothing else.
TEST(PrintToFile, AKillWhileWritingPagesLeavesOldFilesOrWholePages) {
  Desktop app;
  const std::vector<std::string> names = {"p-1.png", "p-2.png", "p-3.png", "p-4.png"};
  auto isWholePng = [](const std::string& bytes) {
    static const std::string end("IEND\xAE\x42\x60\x82", 8);
    return PngSize(bytes).first == 850 && bytes.size() > end.size() &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
  };
  for (const char* delay : {"0.02", "0.1", "0.2", "0.3", "0.45", "0.6", "0.9"}) {
    for (const std::string& n : names) test_support::WriteFile(app.work.File(n), "old");
    const std::string script = std::string("\"$0\" --print-to p.png --copies 4 --dpi 100 & ") +
                               "sleep " + delay + "; kill -9 $! 2>/dev/null; wait";
    RunCommand("/bin/sh", {"-c", script, ZENTRIK_EXE}, app.work.Path().string(),
               {"XDG_CONFIG_HOME=" + app.config.Path().string(), "DISPLAY="});
    // Besides the pages, only what an interrupted commit leaves under the
    // set's own hidden name (its staged pages, marker and lock), which the
    // next run clears.
    std::set<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(app.work.Path())) {
      const std::string leaf = e.path().filename().string();
      if (leaf.rfind(".p.png.", 0) != 0) entries.insert(leaf);
    }
    EXPECT_EQ(entries, std::set<std::string>(names.begin(), names.end())) << "after " << delay;
    for (const std::string& n : names) {
      const std::string bytes = test_support::ReadFile(app.work.File(n));
      EXPECT_TRUE(bytes == "old" || isWholePng(bytes)) << n << " after " << delay;
    }
    auto again = app.Run({"--print-to", "p.png", "--copies", "4", "--dpi", "100"});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    entries.clear();
    for (const auto& e : std::filesystem::directory_iterator(app.work.Path()))
      entries.insert(e.path().filename().string());
    EXPECT_EQ(entries, std::set<std::string>(names.begin(), names.end()))
        << "the run after a kill at " << delay;
  }
}

// Names up to the file system's limit work; a numbered page that would pass
// it is refused by name and nothing is written.
TEST(PrintToFile, LongNamesWorkUpToTheFileSystemLimit) {
  Desktop app;
  for (std::size_t length : {240u, 251u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".png";
    auto r = app.Run({"--print-to", name, "--dpi", "50"});
    EXPECT_EQ(r.exitStatus, 0) << length << ": " << r.err;
    EXPECT_EQ(PngSize(test_support::ReadFile(app.work.File(name))), std::make_pair(425, 550));
    std::filesystem::remove(app.work.File(name));
  }
  const std::string name = std::string(251, 'n') + ".png";
  auto r = app.Run({"--print-to", name, "--dpi", "50", "--copies", "2"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(app.work.Path()));
}

TEST(PrintToFile, HelpListsTheOptions) {
  Desktop app;
  auto r = app.Run({"--help"});
  EXPECT_EQ(r.exitStatus, 0);
  for (const char* option : {"--print-to FILE", "--style N", "--copies N", "--color",
                             "--black-and-white", "--paper letter|a4", "--landscape", "--dpi N",
                             "--margin LENGTH|none", "FILE-1.png"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace
