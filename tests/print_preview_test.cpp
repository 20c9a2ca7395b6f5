// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print Preview on the headless window backend and the headless
// printer service: what the preview holds for each setting (pages, sheet,
// style, colour choice), its keys, its Options button with Extended on, and
// that its Print button prints what it showed.
#include "platform/window/print_preview.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/program_day.h"
#include "platform/print/headless_printer.h"
#include "platform/window/headless_window.h"
#include "print/page_styles.h"
#include "resources/resources.h"
#include "shell/app_settings.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "shell/paint_state.h"
#include "shell/settings.h"
#include "tests/support/days.h"
#include "tests/support/primitives.h"
#include "tests/support/test_support.h"

using test_support::SamePrimitives;
using test_support::TempDir;

namespace {

// What a style's page routine draws on a page of width x height with the
// colour choice given (the settings' print colours otherwise).
std::vector<Primitive> PageOf(int style, int width, int height, bool color) {
  RecordingDc dc(width, height);
  PaintOptions options = ProgramPaintOptions();
  options.color = color;
  test_support::PageOn(FindPageRoutine(style), CurrentDay(), dc, options);
  return dc.Primitives();
}

class PrintPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    AppSettings = Settings{};
    MainWindowData = MainWindowState{};
    MainWindowData.startDate = "7/26/1995";
    ASSERT_TRUE(RegisterMainClass());
    ASSERT_EQ(CreateMainWindow(), 1);
    main = MainWindowData.window;
    printers.defaultEntry = "Office,CUPS,ipp://printhost/printers/Office";
    printers.destinations = {"Office"};
  }
  void TearDown() override {
    AppSettings = Settings{};
    MainWindowData = MainWindowState{};
  }

  // Opens File > Print Preview; script runs while it is open.
  void Preview(PreviewScript script) {
    hw.ScriptPreview(std::move(script));
    HandleCommand(CmdPrintPreview);
  }

  TempDir config, runtime;
  ScopedHeadlessWindows windows;
  HeadlessWindowBackend& hw = windows.backend;
  ScopedHeadlessPrinters scopedPrinters;
  HeadlessPrinterService& printers = scopedPrinters.service;
  Hwnd main = 0;
};

// The settings File > Print reads, and the pages the preview holds for them.
struct HeldCase {
  const char* name;
  int extended, style, copies, color;
  int pages;         // the preview's pages
  int styleDrawn;    // the style every page shows (when pages > 0)
  bool landscape;    // on a landscape sheet
  const char* summary;
};

class PreviewHolds : public PrintPreviewTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(PreviewHolds, ThePagesFilePrintWouldPrint) {
  const HeldCase& c = GetParam();
  AppSettings.Extended = int16_t(c.extended);
  AppSettings.PrintPageStyle = int16_t(c.style);
  AppSettings.Copies = int16_t(c.copies);
  AppSettings.Color = int16_t(c.color);
  std::vector<std::vector<Primitive>> drawn;
  std::string label;
  Preview([&](HeadlessPreview& p) {
    for (int i = 0; i < p.Pages().count; ++i) drawn.push_back(p.Draw(i));
    label = p.PageLabel();
    p.Close();
  });
  ASSERT_EQ(hw.previewsShown.size(), 1u);
  const PreviewPages& pages = hw.previewsShown[0];
  EXPECT_EQ(pages.count, c.pages);
  EXPECT_EQ(pages.summary, c.summary);
  // The sheet --print-to draws on: letter at 300 dots per inch, a quarter
  // inch of margin, turned as the style's page is.
  const int sheetWidth = c.landscape ? 3300 : 2550, sheetHeight = c.landscape ? 2550 : 3300;
  EXPECT_EQ(pages.dpi, 300);
  EXPECT_EQ(pages.sheetWidth, sheetWidth);
  EXPECT_EQ(pages.sheetHeight, sheetHeight);
  EXPECT_EQ(pages.areaLeft, 75);
  EXPECT_EQ(pages.areaTop, 75);
  EXPECT_EQ(pages.areaWidth, sheetWidth - 150);
  EXPECT_EQ(pages.areaHeight, sheetHeight - 150);
  EXPECT_EQ(label, c.pages > 0 ? "Page 1 of " + std::to_string(c.pages) : "Nothing to print");
  // Every page is the style's page in the colour choice, as the job draws it.
  ASSERT_EQ(int(drawn.size()), c.pages);
  for (const std::vector<Primitive>& page : drawn)
    EXPECT_TRUE(SamePrimitives(page, PageOf(c.styleDrawn, pages.areaWidth, pages.areaHeight,
                                            c.color != 0)));
  // Closing prints nothing and changes no setting.
  EXPECT_TRUE(printers.jobs.empty());
  EXPECT_EQ(AppSettings.PrintPageStyle, c.style);
  EXPECT_EQ(AppSettings.Copies, c.copies);
}

const HeldCase kHeld[] = {
    // Extended off: the Normal page whatever PrintFormat holds.
    {"NormalWithoutExtended", 0, 7, 2, 1, 2, 0, false, "Normal, Color, Copies: 2"},
    {"BlackAndWhite", 0, 0, 1, 0, 1, 0, false, "Normal, Black and White, Copies: 1"},
    // Extended on: the settings' style, on the sheet its page fills.
    {"ExtendedWavespellLandscape", 1, 10, 1, 1, 1, 10, true, "Wavespell Chart, Color, Copies: 1"},
    {"ExtendedPlannerBlackAndWhite", 1, 5, 3, 0, 3, 5, false,
     "Weekly Planner, 8 x 11, Black and White, Copies: 3"},
    {"UnlistedGrid", 1, 101, 1, 1, 1, 101, true, "Advanced, 5 x 3 days, Color, Copies: 1"},
    // Nothing the job would print: no copies, a style without a page.
    {"NoCopies", 0, 0, 0, 1, 0, 0, false, "Normal, Color, Copies: 0"},
    {"NoSelection", 1, -1, 1, 1, 0, 0, false, "-1, Color, Copies: 1"},
};
INSTANTIATE_TEST_SUITE_P(Settings, PreviewHolds, ::testing::ValuesIn(kHeld),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewPageAfter, KeysTurnPagesWithinTheCount) {
  struct Case {
    Key key;
    int page, count, after;
  } cases[] = {
      {KeyPageDown, 0, 3, 1}, {KeyPageDown, 2, 3, 2}, {KeyPageUp, 1, 3, 0},
      {KeyPageUp, 0, 3, 0},   {KeyEnd, 0, 3, 2},      {KeyHome, 2, 3, 0},
      {KeyC, 1, 3, 1},        {KeyPageDown, 0, 1, 0}, {KeyPageDown, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreviewPageAfter(c.key, c.page, c.count), c.after)
        << "key " << int(c.key) << " on page " << c.page << " of " << c.count;
}

TEST_F(PrintPreviewTest, PrintButtonPrintsWhatWasShownEscapeNothing) {
  AppSettings.Copies = 2;
  std::vector<int> pagesSeen;
  std::vector<std::string> labels;
  Preview([&](HeadlessPreview& p) {
    for (Key key : {KeyPageDown, KeyPageDown, KeyPageUp}) {
      p.PressKey(key);
      pagesSeen.push_back(p.Page());
      labels.push_back(p.PageLabel());
    }
    EXPECT_FALSE(p.HasOptions());  // Extended off: no print options
    p.Print();
  });
  EXPECT_EQ(pagesSeen, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(labels, (std::vector<std::string>{"Page 2 of 2", "Page 2 of 2", "Page 1 of 2"}));
  ASSERT_EQ(printers.jobs.size(), 1u);
  ASSERT_EQ(printers.jobs[0]->pages.size(), 2u);
  EXPECT_TRUE(printers.jobs[0]->printed);
  EXPECT_TRUE(SamePrimitives(printers.jobs[0]->pages[0], PageOf(0, 2550, 3300, true)));
  // The window takes input again once the preview is gone.
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(ModalDepth(), 0);

  Preview([](HeadlessPreview& p) { p.PressKey(KeyEscape); });
  EXPECT_EQ(printers.jobs.size(), 1u);
  EXPECT_TRUE(hw.unanswered.empty());
}

TEST_F(PrintPreviewTest, WindowIsDisabledWhileThePreviewIsOpen) {
  bool enabled = true;
  int depth = 0;
  Preview([&](HeadlessPreview& p) {
    enabled = IsWindowEnabled(main);
    depth = ModalDepth();
    p.Close();
  });
  EXPECT_FALSE(enabled);
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(PrintPreviewTest, OptionsWithExtendedChangeThePagesShownAndPrinted) {
  AppSettings.Extended = 1;
  AppSettings.PrintPageStyle = 0;
  AppSettings.Copies = 1;
  AppSettings.Color = 1;
  // Set: the choice is stored and the preview shows it, from its first page.
  hw.ScriptDialog("MayanPrintOptions", [](HeadlessDialog& d) {
    d.Select(IdPageStyleList, 9);
    d.Type(IdCopies, "2");
    d.Press(IdBlackAndWhite);
    d.Press(IdSet);
  });
  PreviewPages before, after;
  std::vector<Primitive> page;
  int pageAfter = -1;
  Preview([&](HeadlessPreview& p) {
    ASSERT_TRUE(p.HasOptions());
    before = p.Pages();
    p.PressKey(KeyEnd);
    p.Options();
    after = p.Pages();
    pageAfter = p.Page();
    page = p.Draw(1);
    EXPECT_FALSE(p.Ended());
    p.Print();
  });
  EXPECT_EQ(before.count, 1);
  EXPECT_EQ(before.summary, "Normal, Color, Copies: 1");
  EXPECT_EQ(after.count, 2);
  EXPECT_EQ(after.summary, "Both Tzolk'in and Kin Days, Black and White, Copies: 2");
  EXPECT_EQ(after.sheetWidth, 3300);  // the two charts fill a landscape sheet
  EXPECT_EQ(pageAfter, 0);
  EXPECT_TRUE(SamePrimitives(page, PageOf(9, 3150, 2400, false)));
  ASSERT_EQ(printers.jobs.size(), 1u);
  EXPECT_EQ(printers.jobs[0]->pages.size(), 2u);
  EXPECT_EQ(printers.jobs[0]->orientation, PageOrientation::Landscape);

  // The options' own Print prints at once and ends the preview; Cancel in
  // them leaves the preview as it was.
  hw.ScriptDialog("MayanPrintOptions", [](HeadlessDialog& d) { d.Press(IdCancel); });
  hw.ScriptDialog("MayanPrintOptions", [](HeadlessDialog& d) {
    d.Select(IdPageStyleList, 3);
    d.Type(IdCopies, "1");
    d.Press(IdOk);
  });
  std::string summaryAfterCancel;
  Preview([&](HeadlessPreview& p) {
    p.Options();
    summaryAfterCancel = p.Pages().summary;
    p.Options();
  });
  EXPECT_EQ(summaryAfterCancel, "Both Tzolk'in and Kin Days, Black and White, Copies: 2");
  ASSERT_EQ(printers.jobs.size(), 2u);
  ASSERT_EQ(printers.jobs[1]->pages.size(), 1u);
  EXPECT_TRUE(SamePrimitives(printers.jobs[1]->pages[0], PageOf(3, 2550, 3300, false)));
  EXPECT_TRUE(hw.unanswered.empty());
}

TEST_F(PrintPreviewTest, MenuHasTheItemWithItsAccessKey) {
  const MenuPopup& file = MayanMenuSpanish.popups[0];
  ASSERT_GE(file.items.size(), 2u);
  EXPECT_STREQ(file.items[1].text, "Print Pre&view...");
  EXPECT_EQ(file.items[1].id, CmdPrintPreview);
}

}  // namespace
