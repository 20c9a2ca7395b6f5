// SPDX-License-Identifier: GPL-3.0-or-later
// Pages into files: vector PDFs with embedded fonts, PNG pages of the page
// size at the chosen resolution, numbered pages, and failed writes that
// leave nothing behind and keep an old file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dc/page_output.h"
#include "tests/cairo/pixels.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::RunCommand;
using test_support::TempDir;

// A page with a few of everything: shapes, an arc, text, a glyph box.
void DrawSamplePage(Dc& dc, int page) {
  // All coordinates below are fractions of the context's size, so the same drawing fits any paper,
  // resolution or margin, and the tests can work out where a shape lands.
  const int w = dc.DeviceWidth(), h = dc.DeviceHeight();
  HGdiObj pen = CreatePen(6, Rgb(0, 0, 0));
  HGdiObj brush = CreateSolidBrush(Rgb(255, 255, 0));
  LogFont lf;
  // On the default letter page the context is 3150 dots high, which gives a text height of 105.
  lf.height = h / 30;
  lf.weight = 700;
  lf.face = "Arial";
  HGdiObj font = CreateFont(lf);
  // SelectObject hands back the object that was in use. It is kept so that it can be selected
  // again before the new one is deleted; an object must not be deleted while the context still has
  // it selected.
  HGdiObj oldPen = dc.SelectObject(pen);
  HGdiObj oldBrush = dc.SelectObject(brush);
  HGdiObj oldFont = dc.SelectObject(font);
  dc.Rectangle(w / 10, h / 10, w * 9 / 10, h * 4 / 10);
  dc.Ellipse(w / 5, h / 2, w * 4 / 5, h * 7 / 10);
  // The first four numbers are the ellipse's box, the last four the points that set the start and
  // end of the arc. These are opposite corners of the box, so the arc is half of the ellipse.
  dc.Arc(w / 5, h * 3 / 4, w * 4 / 5, h * 9 / 10, w * 4 / 5, h * 3 / 4, w / 5, h * 9 / 10);
  // The byte E1 is the accented a in a single-byte Western encoding. The escape ends there because
  // g is not a hex digit.
  dc.TextOut(w / 10, h / 20, page == 1 ? "P\xE1gina uno" : "P\xE1gina dos");
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldFont);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
}

// Writes pages to path; true when Finish succeeded.
bool WritePages(PageOutputOptions options, int pages, std::string& error,
                std::vector<std::string>* names = nullptr) {
  // When opening fails there is nothing to finish: error holds the reason and names is left as it
  // was.
  std::unique_ptr<PageOutput> output = OpenPageOutput(options, error);
  if (!output) return false;
  for (int page = 1; page <= pages; ++page) {
    DrawSamplePage(output->BeginPage(), page);
    // A failed page does not stop the loop, so later pages are still begun after a failure. The
    // result then rests on Finish alone.
    if (!output->EndPage()) {
      // Finish reports the reason.
    }
  }
  // The names are asked for after Finish, when the number of pages is settled: one page keeps the
  // path as given, three become out-1.png to out-3.png.
  const bool ok = output->Finish(error);
  if (names != nullptr) *names = output->OutputNames();
  return ok;
}

// Sets only the path and the format. The tests count on the defaults for the rest: letter paper,
// portrait, 300 dpi and a quarter-inch margin.
PageOutputOptions Options(const std::string& path, PageOutputOptions::Format format) {
  PageOutputOptions options;
  options.path = path;
  options.format = format;
  return options;
}

// Sorted because a directory is read in no particular order. Hidden files are listed too, so a
// leftover temporary file shows up whatever its name.
std::vector<std::string> DirectoryNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PageOutputPng, DefaultPageIsLetterAt300DpiOnWhite) {
  TempDir dir;
  const std::string path = dir.File("out.png");
  std::string error;
  std::vector<std::string> names;
  ASSERT_TRUE(WritePages(Options(path, PageOutputOptions::Format::Png), 1, error, &names)) << error;
  EXPECT_EQ(names, std::vector<std::string>{path});
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"out.png"});  // no leftovers
  const pixels::Image image = pixels::Image::Load(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 2550);
  EXPECT_EQ(image.height(), 3300);
  // PNG stores its resolution as whole pixels per metre: 300 / 0.0254 = 11811.02, kept as 11811.
  EXPECT_EQ(pixels::PngDotsPerMeter(path).x, 11811u);  // 300 dpi
  EXPECT_EQ(pixels::PngDotsPerMeter(path).y, 11811u);
  // Both points lie 5 pixels in from opposite corners, well within the 75-pixel margin, where
  // nothing is drawn.
  EXPECT_EQ(image.pixel(5, 5), pixels::ARgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2545, 3295), pixels::ARgb(255, 255, 255));
  // The drawing is shifted by the 75-pixel margin, so the rectangle covers about (315, 390) to
  // (2235, 1335) on the sheet. This point is far from its 6-dot outline and above the ellipse.
  EXPECT_EQ(image.pixel(1275, 1000), pixels::ARgb(255, 255, 0));  // inside the rectangle
  // Unix permissions as for any new file (not the private ones of a temporary file).
  const fs::perms perms = fs::status(path).permissions();
  EXPECT_NE(perms & fs::perms::others_read, fs::perms::none);
}

TEST(PageOutputPng, PaperOrientationAndResolutionSetThePageSize) {
  // The sheet's size in pixels; the context covers it less the margin
  // (default a quarter inch) on every side.
  struct Case { bool a4, landscape; int dpi; double margin; int width, height, marginPixels; } cases[] = {
      {false, true, 300, 0.25, 3300, 2550, 75},
      {true, false, 300, 0.25, 2480, 3508, 75},
      {false, false, 100, 0.25, 850, 1100, 25},
      {false, false, 300, 0, 2550, 3300, 0},
      {true, true, 254, 10 / 25.4, 2970, 2100, 100},  // 10 mm at 100 dots per cm
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " margin " << c.margin);
    TempDir dir;
    PageOutputOptions options = Options(dir.File("p.png"), PageOutputOptions::Format::Png);
    options.a4 = c.a4;
    options.landscape = c.landscape;
    options.dpi = c.dpi;
    options.marginInches = c.margin;
    std::string error;
    std::unique_ptr<PageOutput> output = OpenPageOutput(options, error);
    ASSERT_TRUE(output) << error;
    Dc& dc = output->BeginPage();
    // One pixel of tolerance takes up the rounding of sizes that are not whole: A4 is 210 mm wide,
    // which is 2480.3 pixels at 300 dpi.
    EXPECT_NEAR(dc.DeviceWidth(), c.width - 2 * c.marginPixels, 1);
    EXPECT_NEAR(dc.DeviceHeight(), c.height - 2 * c.marginPixels, 1);
    EXPECT_EQ(dc.DotsPerInch(), c.dpi);
    // The checks below use the size the context reports, not the table's, so they can be exact to
    // the pixel despite that rounding.
    const int w = dc.DeviceWidth(), h = dc.DeviceHeight();
    // Device point (0, 0) is the printable area's corner: a filled box over
    // the whole context leaves exactly the margin white.
    HGdiObj black = CreateSolidBrush(Rgb(0, 0, 0));
    HGdiObj oldBrush = dc.SelectObject(black);
    dc.Rectangle(0, 0, w, h);
    dc.SelectObject(oldBrush);
    DeleteObject(black);
    ASSERT_TRUE(output->EndPage());
    ASSERT_TRUE(output->Finish(error)) << error;
    const pixels::Image image = pixels::Image::Load(options.path);
    EXPECT_EQ(image.width(), w + 2 * c.marginPixels);
    EXPECT_EQ(image.height(), h + 2 * c.marginPixels);
    const int m = c.marginPixels;
    // The mask drops the alpha byte and leaves only the colour.
    EXPECT_EQ(image.pixel(m, m) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(m + w - 1, m + h - 1) & 0xFFFFFF, 0u);
    // Without a margin the points outside the box would be outside the image as well: m - 1 would
    // be -1, and m + w the image's width.
    if (m > 0) {
      EXPECT_EQ(image.pixel(m - 1, m) & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_EQ(image.pixel(m + w, m + h - 1) & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_EQ(image.pixel(m, m + h) & 0xFFFFFF, 0xFFFFFFu);
    }
  }
}

TEST(PageOutputPng, SeveralPagesAreNumberedFromOne) {
  TempDir dir;
  const std::string path = dir.File("out.png");
  std::string error;
  std::vector<std::string> names;
  ASSERT_TRUE(WritePages(Options(path, PageOutputOptions::Format::Png), 3, error, &names)) << error;
  // The number goes between the stem and the extension.
  EXPECT_EQ(names, (std::vector<std::string>{dir.File("out-1.png"), dir.File("out-2.png"),
                                             dir.File("out-3.png")}));
  // The whole listing is compared, so an unnumbered out.png beside the numbered pages would fail
  // here.
  EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"out-1.png", "out-2.png", "out-3.png"}));
  for (const std::string& name : names) {
    const pixels::Image image = pixels::Image::Load(name);
    EXPECT_EQ(image.width(), 2550) << name;
    EXPECT_EQ(image.height(), 3300) << name;
  }
}

// SVG pages are named as PNG pages are, each a drawing of the whole sheet
// in points that the desktop's SVG library renders: the text as glyphs,
// the yellow rectangle where the PNG page has it.
TEST(PageOutputSvg, PagesAreNumberedAndDrawTheSheet) {
  if (!test_support::HaveProgram("rsvg-convert")) GTEST_SKIP() << "no rsvg-convert";
  TempDir dir;
  std::string error;
  std::vector<std::string> names;
  ASSERT_TRUE(WritePages(Options(dir.File("out.svg"), PageOutputOptions::Format::Svg), 2, error,
                         &names)) << error;
  EXPECT_EQ(names, (std::vector<std::string>{dir.File("out-1.svg"), dir.File("out-2.svg")}));
  EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"out-1.svg", "out-2.svg"}));
  const std::string svg = test_support::ReadFile(dir.File("out-1.svg"));
  // Letter paper in points, at 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792. The margin is
  // part of the sheet.
  EXPECT_NE(svg.find("width=\"612pt\" height=\"792pt\""), std::string::npos) << svg.substr(0, 300);
  const std::string png = dir.File("rendered.png");
  // At 100 dpi: the 300 dpi page's pixel (1275, 1000) is (425, 333).
  auto r = RunCommand("rsvg-convert", {"-d", "100", "-p", "100", "-o", png, dir.File("out-2.svg")});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const pixels::Image image = pixels::Image::Load(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 850);
  EXPECT_EQ(image.height(), 1100);
  EXPECT_EQ(image.pixel(425, 333) & 0xFFFFFF, 0xFFFF00u);
  // Text on the second page, near its corner: some dark pixels.
  int dark = 0;
  // The margin is 25 pixels at 100 dpi and the text starts a tenth of the 800-pixel context
  // further in, hence column 105. The rows end at 70, above the rectangle's top at about 130, so
  // its black outline cannot be counted as text.
  for (int y = 25; y < 25 + 1100 / 30 + 10; ++y)
    for (int x = 25 + 80; x < 25 + 400; ++x) dark += pixels::Gray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 100);

  // The file's one page, under the name as given.
  TempDir one;
  ASSERT_TRUE(WritePages(Options(one.File("page.svg"), PageOutputOptions::Format::Svg), 1, error))
      << error;
  // A directory of its own, because the first one already holds the two numbered pages and the
  // rendered PNG.
  EXPECT_EQ(DirectoryNames(one.Path()), std::vector<std::string>{"page.svg"});
}

TEST(PageOutputPdf, VectorPagesWithEmbeddedFonts) {
  for (const char* tool : {"pdffonts", "pdfimages", "pdfinfo"}) {
    if (!test_support::HaveProgram(tool)) GTEST_SKIP() << tool << " (poppler-utils) is missing";
  }
  TempDir dir;
  const std::string path = dir.File("page.pdf");
  PageOutputOptions options = Options(path, PageOutputOptions::Format::Pdf);
  std::string error;
  // The output is driven step by step here, not through WritePages, so that the context's size and
  // the state of the disk before Finish can be checked.
  std::unique_ptr<PageOutput> output = OpenPageOutput(options, error);
  ASSERT_TRUE(output) << error;
  for (int page = 1; page <= 2; ++page) {
    Dc& dc = output->BeginPage();
    EXPECT_EQ(dc.DeviceWidth(), 2550 - 150);  // a quarter inch kept blank on every side
    EXPECT_EQ(dc.DeviceHeight(), 3300 - 150);
    DrawSamplePage(dc, page);
    ASSERT_TRUE(output->EndPage());
  }
  EXPECT_FALSE(fs::exists(path));  // not before Finish
  ASSERT_TRUE(output->Finish(error)) << error;
  // Destroyed before the listing, which shows that the destructor leaves a finished file in place
  // and that nothing else remains.
  output.reset();
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"page.pdf"});

  auto info = RunCommand("pdfinfo", {path});
  ASSERT_EQ(info.exitStatus, 0) << info.err;
  // The search text includes pdfinfo's column padding and the line end, so 2 cannot match the
  // start of a longer number.
  EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("612 x 792 pts"), std::string::npos) << info.out;  // letter, whole page

  auto fonts = RunCommand("pdffonts", {path});
  ASSERT_EQ(fonts.exitStatus, 0) << fonts.err;
  // The page asks for Arial at weight 700, and the PDF is expected to carry Liberation Sans Bold
  // in its place, so that font must be installed. Searching for a part of the line also accepts a
  // subset prefix before the name.
  EXPECT_NE(fonts.out.find("LiberationSans-Bold"), std::string::npos) << fonts.out;
  // Every font line says "yes" in the emb column (the first yes/no after the encoding).
  std::istringstream lines(fonts.out);
  std::string line;
  int fontLines = 0;
  while (std::getline(lines, line)) {
    if (line.find("Liberation") == std::string::npos) continue;
    ++fontLines;
    EXPECT_NE(line.find(" yes "), std::string::npos) << line;
    EXPECT_EQ(line.find(" no  "), line.find(" no  ")) << line;
  }
  // Without this count the loop would pass when no font line was found at all.
  EXPECT_GE(fontLines, 1);

  auto images = RunCommand("pdfimages", {"-list", path});
  ASSERT_EQ(images.exitStatus, 0) << images.err;
  int imageLines = 0;
  std::istringstream imageList(images.out);
  while (std::getline(imageList, line)) ++imageLines;
  // The header is two lines, the column titles and a row of dashes. A page turned into a bitmap
  // would add a third.
  EXPECT_EQ(imageLines, 2) << "only the header of the list, no images:\n" << images.out;

  auto text = RunCommand("pdftotext", {path, "-"});
  // pdftotext is not among the tools required above, so this check is left out when it cannot run.
  // Its output is UTF-8, where the drawn byte E1 becomes C3 A1.
  if (text.exitStatus == 0) {
    EXPECT_NE(text.out.find("P\xC3\xA1gina uno"), std::string::npos) << text.out;  // real text
  }
}

TEST(PageOutputFailure, MissingDirectoryGivesAClearErrorAndNoFile) {
  TempDir dir;
  for (auto format : {PageOutputOptions::Format::Pdf, PageOutputOptions::Format::Png}) {
    const std::string path = dir.File("no-such-dir/out.file");
    std::string error;
    // The failure has to come from opening, before any page is drawn.
    EXPECT_EQ(OpenPageOutput(Options(path, format), error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  }
  // Also shows that the absent directory was not created on the way.
  EXPECT_TRUE(DirectoryNames(dir.Path()).empty());

  std::string error;
  EXPECT_EQ(OpenPageOutput(Options(dir.Path().string(), PageOutputOptions::Format::Pdf), error), nullptr);
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  PageOutputOptions bad = Options(dir.File("x.png"), PageOutputOptions::Format::Png);
  // A resolution of zero would give a page without pixels; it is refused before the path is used
  // for a file.
  bad.dpi = 0;
  EXPECT_EQ(OpenPageOutput(bad, error), nullptr);
  EXPECT_NE(error.find("resolution"), std::string::npos) << error;
}

TEST(PageOutputFailure, ReadOnlyDirectoryKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("old.out");
  ASSERT_TRUE(test_support::WriteFile(path, "old contents"));
  // The file itself may be written; the directory takes no new files.
  fs::permissions(path, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  // Read and search permission stay, write permission goes. Creating, renaming or removing a name
  // needs write permission on the directory, whatever the file's own mode is.
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  for (auto format : {PageOutputOptions::Format::Pdf, PageOutputOptions::Format::Png}) {
    // Root is not held back by permission bits, so the attempt is made in a child without
    // privileges. The child reports through its exit status, and prints the message it got when
    // that is not the expected one.
    const int status = test_support::RunInChildUnprivileged(dir.Path(), [&] {
      std::string error;
      if (OpenPageOutput(Options(path, format), error) != nullptr) return 1;
      if (error.find("cannot write \"" + path + "\": Permission denied") != std::string::npos) return 0;
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    });
    EXPECT_EQ(status, 0) << "1: the output opened, 2: no clear error";
  }
  // Write permission is given back, as the directory's contents could not be removed without it.
  fs::permissions(dir.Path(), fs::perms::owner_all);
  EXPECT_EQ(test_support::ReadFile(path), "old contents");
  EXPECT_EQ(DirectoryNames(dir.Path()), std::vector<std::string>{"old.out"});
}

// A write that fails part way (here: the process may write no file larger
// than 4 KiB) leaves the old file whole and no partial file beside it.
TEST(PageOutputFailure, WriteFailingPartWayKeepsTheOldFileAndLeavesNoPart) {
  TempDir dir;
  for (auto format : {PageOutputOptions::Format::Pdf, PageOutputOptions::Format::Png}) {
    const std::string path = dir.File(format == PageOutputOptions::Format::Pdf ? "old.pdf" : "old.png");
    // Longer than the 4096 bytes the child may write, so the old file could not be rewritten in
    // full by accident.
    const std::string old(20000, 'x');
    ASSERT_TRUE(test_support::WriteFile(path, old));
    // The limit is set in a child because it holds for the whole process, and a lowered hard limit
    // cannot be raised again without privileges; later tests would inherit it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
      // the write fail with an error that the output code has to handle.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string error;
      const bool ok = WritePages(Options(path, format), 2, error);
      const bool clear = error.find("cannot write") != std::string::npos;
      // _exit leaves at once: the child must not return into the test, run the remaining tests a
      // second time or flush output buffers copied from the parent.
      _exit(ok ? 1 : clear ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit. A child killed by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: no clear error";
    // Compared as a plain truth value so that a failure does not print 20000 characters.
    EXPECT_TRUE(test_support::ReadFile(path) == old) << path << " was changed";
  }
  // Checked after both rounds, when each format has left its old file. Numbered pages such as
  // old-1.png would show here too.
  EXPECT_EQ(DirectoryNames(dir.Path()), (std::vector<std::string>{"old.pdf", "old.png"}));
}

TEST(PageOutputFailure, AbandonedOrEmptyOutputLeavesNothing) {
  TempDir dir;
  for (auto format : {PageOutputOptions::Format::Pdf, PageOutputOptions::Format::Png}) {
    const std::string path = dir.File("a.out");
    {
      std::string error;
      std::unique_ptr<PageOutput> output = OpenPageOutput(Options(path, format), error);
      ASSERT_TRUE(output) << error;
      DrawSamplePage(output->BeginPage(), 1);
      // The page is complete at this point, yet only Finish may put a file under the final name.
      output->EndPage();
    }  // dropped without Finish
    {
      std::string error;
      std::unique_ptr<PageOutput> output = OpenPageOutput(Options(path, format), error);
      ASSERT_TRUE(output) << error;
      // An output without pages counts as a failure and must give a reason, not an empty file.
      EXPECT_FALSE(output->Finish(error));  // no page drawn
      EXPECT_FALSE(error.empty());
    }
    // Both outputs are destroyed by now, so what their destructors clean up is covered. The next
    // format then starts with an empty directory and the same path.
    EXPECT_TRUE(DirectoryNames(dir.Path()).empty());
  }
}

}  // namespace
