// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt window backend in-process, on the off-screen platform: dialogs
// built from the program's templates and every item call on them, modal
// loops with the owner disabled, Escape and the close box asking the
// procedure, the message box, painting and the waits of the loop, and the
// client area's picture against the cairo image surface of the same painter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "charts/charts.h"
#include "draw/views.h"
#include "engine/oracle.h"
#include "platform/i18n/messages.h"
#include "platform/window/window_backend.h"
#include "print/page_styles.h"
#include "resources/resources.h"
#include "shell/commands.h"
#include "shell/main_window.h"
#include "tests/cairo/pixels.h"
#include "tests/support/days.h"

namespace {

// What the test's procedures saw; one test at a time uses it.
struct Seen {
  int paints = 0;
  int initDialogs = 0;
  std::vector<int> commands;
  int modalDepthInside = -1;
  bool ownerEnabledInside = true;
  Hwnd owner = 0;
  std::function<void(Hwnd)> onInit;
  // What the window procedure paints over the whole client area; empty: a
  // 10 x 10 rectangle.
  std::function<void(Dc&, int16_t width, int16_t height)> picture;
};
Seen seen;

LParam TestWindowProc(Hwnd window, Msg message, WParam wParam, LParam lParam) {
  if (message == Msg::Paint) {
    Dc& dc = BeginPaint(window);
    if (seen.picture) seen.picture(dc, int16_t(dc.DeviceWidth()), int16_t(dc.DeviceHeight()));
    else dc.Rectangle(0, 0, 10, 10);
    EndPaint(window);
    ++seen.paints;
    return 1;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

LParam TestDialogProc(Hwnd dialog, Msg message, WParam wParam, LParam) {
  if (message == Msg::InitDialog) {
    ++seen.initDialogs;
    seen.modalDepthInside = ModalDepth();
    seen.ownerEnabledInside = IsWindowEnabled(seen.owner);
    if (seen.onInit) seen.onInit(dialog);
    return 1;
  }
  if (message == Msg::Command) {
    seen.commands.push_back(int(wParam));
    if (wParam == IdOk) EndDialog(dialog, 7);
    if (wParam == IdCancel) EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

class QtWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (CurrentWindowBackend() == nullptr) return;
    WindowClass c;
    c.name = "QtWindowTestClass";
    c.procedure = TestWindowProc;
    c.menu = &MayanMenuSpanish;
    RegisterWindowClass(c);
  }
  void SetUp() override {
    if (CurrentWindowBackend() == nullptr) GTEST_SKIP() << "no Qt window backend";
    if (!IsWindow(main)) {  // the first test, or one that closed it
      main = CreateAppWindow("QtWindowTestClass", "Test window", 320, 381);
      ShowWindow(main);
      PumpPendingMessages();
    }
    seen = Seen{};
    seen.owner = main;
  }
  // Runs action once the next modal loop has started.
  static void Soon(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

  static inline Hwnd main = 0;
};

TEST_F(QtWindowTest, TheMainWindowHasItsTitleAndItsClientBelowTheMenuBar) {
  EXPECT_EQ(GetWindowText(main), "Test window");
  const Rect client = GetClientRect(main);
  EXPECT_EQ(Width(client), 320);
  EXPECT_GT(Height(client), 300);  // the bar takes its height out of 381
  EXPECT_LT(Height(client), 381);
  EXPECT_EQ(MainWindow(), main);
}

TEST_F(QtWindowTest, InvalidatedTwiceGivesOnePaintAndUpdatePaintsAtOnce) {
  InvalidateRect(main, true);
  InvalidateRect(main, false);
  UpdateWindow(main);
  EXPECT_EQ(seen.paints, 1);
  UpdateWindow(main);  // nothing left to paint
  EXPECT_EQ(seen.paints, 1);
}

TEST_F(QtWindowTest, WaitMessageWaitsItsTimeAndReturnsAPostedMessageAtOnce) {
  Message m;
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(WaitMessage(m, 60));
  EXPECT_GE(timer.elapsed(), 55);
  PostMessage(main, Msg::Command, 123, 0);
  timer.restart();
  ASSERT_TRUE(WaitMessage(m, -1));
  EXPECT_LT(timer.elapsed(), 50);
  EXPECT_EQ(m.message, Msg::Command);
  EXPECT_EQ(m.wParam, 123u);

  // A pump leaves Quit to the loop that owns it.
  PostMessage(main, Msg::MouseMove, 0, 0);
  PostQuitMessage(5);
  EXPECT_EQ(PumpPendingMessages(), 1);
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.message, Msg::Quit);
  EXPECT_EQ(m.wParam, 5u);
}

TEST_F(QtWindowTest, EveryItemCallOnAModelessDialog) {
  const Hwnd dialog = CreateDialog(MayanPrintOptions, main, TestDialogProc);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(seen.initDialogs, 1);
  EXPECT_EQ(seen.modalDepthInside, 0);
  EXPECT_EQ(GetWindowText(dialog), "Zentrik Print Options");
  for (int id : {IdOk, IdCancel, IdSet, IdPageStyleList, IdColor, IdBlackAndWhite, IdCopies})
    EXPECT_NE(GetDlgItem(dialog, id), 0u) << id;
  EXPECT_EQ(GetDlgItem(dialog, 4242), 0u);

  ListBoxResetContent(dialog, IdPageStyleList);
  EXPECT_EQ(ListBoxGetCurSel(dialog, IdPageStyleList), -1);
  EXPECT_EQ(ListBoxAddString(dialog, IdPageStyleList, "Normal"), 0);
  EXPECT_EQ(ListBoxAddString(dialog, IdPageStyleList, "Advanced"), 1);
  EXPECT_EQ(ListBoxAddString(dialog, IdPageStyleList, "Next 2 Weeks"), 2);
  ListBoxSetCurSel(dialog, IdPageStyleList, 1);
  EXPECT_EQ(ListBoxGetCurSel(dialog, IdPageStyleList), 1);
  ListBoxSetCurSel(dialog, IdPageStyleList, 9);  // no such row: nothing selected
  EXPECT_EQ(ListBoxGetCurSel(dialog, IdPageStyleList), -1);
  EXPECT_EQ(ListBoxAddString(dialog, IdCopies, "x"), -1);  // not a list box

  CheckRadioButton(dialog, IdColor, IdBlackAndWhite, IdBlackAndWhite);
  EXPECT_FALSE(IsDlgButtonChecked(dialog, IdColor));
  EXPECT_TRUE(IsDlgButtonChecked(dialog, IdBlackAndWhite));
  CheckRadioButton(dialog, IdColor, IdBlackAndWhite, IdColor);
  EXPECT_TRUE(IsDlgButtonChecked(dialog, IdColor));
  EXPECT_FALSE(IsDlgButtonChecked(dialog, IdBlackAndWhite));

  EXPECT_TRUE(SetDlgItemInt(dialog, IdCopies, 12));
  bool ok = false;
  EXPECT_EQ(GetDlgItemInt(dialog, IdCopies, &ok), 12u);
  EXPECT_TRUE(ok);
  SetDlgItemText(dialog, IdCopies, "tres");
  EXPECT_EQ(GetDlgItemInt(dialog, IdCopies, &ok), 0u);
  EXPECT_FALSE(ok);
  // Code page 1252 in and out.
  SetDlgItemText(dialog, IdCopies, "El\xe9" "ctrico \x80");
  EXPECT_EQ(GetDlgItemText(dialog, IdCopies), "El\xe9" "ctrico \x80");

  const Hwnd print = GetDlgItem(dialog, IdOk);
  EXPECT_FALSE(EnableWindow(print, false));
  EXPECT_FALSE(IsWindowEnabled(print));
  EXPECT_TRUE(EnableWindow(print, true));

  EXPECT_TRUE(DestroyWindow(dialog));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetDlgItem(dialog, IdOk), 0u);
}

TEST_F(QtWindowTest, AModalDialogRunsItsLoopWithTheOwnerDisabled) {
  seen.onInit = [](Hwnd dialog) {
    EXPECT_TRUE(SetDlgItemInt(dialog, IdMonth, 7));
    Soon([dialog] {
      EXPECT_EQ(ModalDepth(), 1);
      // The default button, as Enter presses it.
      for (QPushButton* b : QApplication::activeModalWidget()->findChildren<QPushButton*>())
        if (b->isDefault()) b->click();
    });
  };
  EXPECT_EQ(DialogBox(MayanDateSelectSpanish, main, TestDialogProc), 7);
  EXPECT_EQ(seen.commands, std::vector<int>{IdOk});
  EXPECT_EQ(seen.modalDepthInside, 1);
  EXPECT_FALSE(seen.ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(ModalDepth(), 0);
}

// The program's idle work stays out of a real nested loop.
TEST_F(QtWindowTest, NoIdleWorkInsideAModalLoop) {
  int idleInside = -1;
  seen.onInit = [&idleInside](Hwnd dialog) {
    Soon([dialog, &idleInside] {
      idleInside = IdleTick();
      EndDialog(dialog, 1);
    });
  };
  EXPECT_EQ(DialogBox(MayanAboutSpanish, main, TestDialogProc), 1);
  EXPECT_EQ(idleInside, 0);
}

TEST_F(QtWindowTest, EscapeAndTheCloseBoxAskTheProcedureWithCancel) {
  seen.onInit = [](Hwnd) {
    Soon([] { QApplication::activeModalWidget()->close(); });
  };
  EXPECT_EQ(DialogBox(MayanAboutSpanish, main, TestDialogProc), 0);
  EXPECT_EQ(seen.commands, std::vector<int>{IdCancel});
}

TEST_F(QtWindowTest, TheDialogIsLaidOutInDialogUnitsOfItsFont) {
  Rect size;
  seen.onInit = [&size](Hwnd dialog) {
    size = GetClientRect(dialog);
    Soon([dialog] { EndDialog(dialog, 3); });
  };
  EXPECT_EQ(DialogBox(MayanAboutSpanish, main, TestDialogProc), 3);
  // 225 x 150 units: a 5..7 pixel average character, a 12..15 pixel line.
  EXPECT_GE(Width(size), 225 * 5 / 4);
  EXPECT_LE(Width(size), 225 * 7 / 4);
  EXPECT_GE(Height(size), 150 * 12 / 8);
  EXPECT_LE(Height(size), 150 * 15 / 8);
}

// The shown dialog whose caption is title, or nullptr.
QDialog* ShownDialog(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible() && d->windowTitle() == title)
      return d;
  return nullptr;
}

// Every text of every dialog is whole in its control: a label, a button or
// a radio button as wide as its text needs, every page style's name on one
// row of the print options list, which scrolls up and down only. In the
// language the environment asks for (run again with LANGUAGE=es).
TEST_F(QtWindowTest, EveryTextOfTheDialogsIsWholeInItsControl) {
  const char* language = std::getenv("LANGUAGE");
  if (language != nullptr && std::string(language) == "es") {
    ASSERT_EQ(CatalogLanguage(), "es");
  }
  for (const DialogTemplate* t :
       {&MayanPrintOptions, &MayanDateSelectSpanish, &MayanAboutSpanish, &MayanAbortDlgSpanish, &MayanKeys}) {
    SCOPED_TRACE(t->name);
    const Hwnd dialog = CreateDialog(*t, main, TestDialogProc);
    ASSERT_NE(dialog, 0u);
    ShowWindow(dialog);
    for (const PageStyle& style : PageStyles())
      ListBoxAddString(dialog, IdPageStyleList, Tr(style.name));
    for (const KeyHelpRow& row : KeyHelpRows) ListBoxAddString(dialog, IdKeyList, KeyHelpLine(row));
    PumpPendingMessages();
    QDialog* d = ShownDialog(QString::fromLatin1(Tr(t->caption)));
    ASSERT_NE(d, nullptr);
    for (QLabel* label : d->findChildren<QLabel*>()) {
      if (!label->wordWrap() && !label->text().isEmpty()) {
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
      }
    }
    for (QRadioButton* radio : d->findChildren<QRadioButton*>())
      EXPECT_LE(radio->sizeHint().width(), radio->width()) << radio->text().toStdString();
    for (QPushButton* button : d->findChildren<QPushButton*>())
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->contentsRect().width())
          << button->text().toStdString();
    for (QListWidget* list : d->findChildren<QListWidget*>()) {
      // More styles than rows; the keys, every row in sight.
      EXPECT_EQ(list->verticalScrollBar()->isVisible(), t == &MayanPrintOptions);
      EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
      EXPECT_LE(list->sizeHintForColumn(0), list->viewport()->width());
      EXPECT_GE(list->viewport()->height(), 5 * list->sizeHintForRow(0));
      // Whole rows: no row cut in half at the list's foot.
      EXPECT_EQ(list->viewport()->height() % list->sizeHintForRow(0), 0);
    }
    // The title bar has room for the whole title.
    QFont title = QApplication::font();
    title.setBold(true);
    EXPECT_GT(d->width(), QFontMetrics(title).horizontalAdvance(d->windowTitle()));
    // Rows the template sets evenly apart stand evenly apart: the keys box's.
    std::map<int, std::vector<int>> columns;  // label tops by left edge
    for (QLabel* label : d->findChildren<QLabel*>()) columns[label->x()].push_back(label->y());
    for (auto& [left, tops] : columns) {
      if (t != &MayanKeys) break;
      std::sort(tops.begin(), tops.end());
      for (std::size_t k = 2; k < tops.size(); ++k)
        EXPECT_EQ(tops[k] - tops[k - 1], tops[1] - tops[0]) << "column at " << left;
    }
    EXPECT_TRUE(DestroyWindow(dialog));
  }
}

// The program's own interface speaks in one face: the menus as the dialogs.
TEST_F(QtWindowTest, TheMenusAndTheDialogsShareOneFace) {
  QString menuFace;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* bar = w->findChild<QMenuBar*>(); bar != nullptr && w->isVisible()) menuFace = QFontInfo(bar->font()).family();
  const Hwnd dialog = CreateDialog(MayanAboutSpanish, main, TestDialogProc);
  ShowWindow(dialog);
  QDialog* d = ShownDialog(QStringLiteral("About Zentrik Calendar"));
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(menuFace.isEmpty());
  EXPECT_EQ(menuFace, QFontInfo(d->font()).family());
  EXPECT_EQ(QFontInfo(QApplication::font()).family(), QFontInfo(d->font()).family());
  EXPECT_TRUE(DestroyWindow(dialog));
}

TEST_F(QtWindowTest, ShowMessageIsCaptionedAndOwnedByTheMainWindow) {
  QString title, text;
  Soon([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    EXPECT_EQ(ModalDepth(), 1);
    box->accept();
  });
  ShowMessage("Program is already running.");
  EXPECT_EQ(title, QStringLiteral("Zoroz Idizuzivur"));
  EXPECT_EQ(text, QStringLiteral("Program is already running."));
  EXPECT_EQ(ModalDepth(), 0);
}

// The client widget of the test window: the one widget of its frame's
// layout (the menu bar is the layout's menu bar, not one of its items).
QWidget* TestClientWidget() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QStringLiteral("Test window") && w->layout() &&
        w->layout()->count() == 1)
      return w->layout()->itemAt(0)->widget();
  return nullptr;
}

// The first pixel where two pictures of the same size differ, as text, and
// how many do; empty when none.
std::string FirstDifference(const QImage& shown, const pixels::Image& page) {
  int count = 0;
  std::string first;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb a = shown.pixel(x, y) & 0xFFFFFF;
      const pixels::Rgb32 b = page.pixel(x, y) & 0xFFFFFF;
      if (a == b) continue;
      if (count++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d) is #%06X in the window, #%06X on the surface",
                      x, y, unsigned(a), unsigned(b));
        first = text;
      }
    }
  return count == 0 ? first : first + " (" + std::to_string(count) + " pixels differ)";
}

// One renderer for screen and paper: the window's client area shows, pixel
// for pixel, what the same painter draws on a cairo image surface of the
// client's size at the window's pixel ratio (as the PNG pages are drawn),
// whatever the view, the colours and the glyph-only switch. This test binary
// runs at 1x and again under QT_SCALE_FACTOR=2 (tests/CMakeLists.txt).
TEST_F(QtWindowTest, TheClientAreaIsTheImageSurfacesPicture) {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  const int ratio = factor != nullptr && factor[0] != '\0' ? std::atoi(factor) : 1;
  using View = DayPainter;
  struct Case {
    const char* name;
    View view;
    GregorianDate date;
    bool glyphOnly;
  };
  const Case cases[] = {
      {"normal", PaintNormalView, {7, 26, 1995}, false},
      {"normal, a red seal", PaintNormalView, {8, 22, 1995}, false},
      {"glyphs only", PaintNormalView, {8, 22, 1995}, true},
      {"advanced", PaintAdvancedView, {12, 21, 2012}, false},
      {"thirteen moons", PaintMoonPage, {2, 29, 2000}, false},
  };
  QWidget* client = TestClientWidget();
  ASSERT_NE(client, nullptr);
  ASSERT_EQ(client->devicePixelRatioF(), ratio);
  const Rect area = GetClientRect(main);
  bool coloured = false;
  for (const Case& c : cases) {
    const Day day = MakeDay(c.date);
    auto paint = [&](Dc& dc, int16_t w, int16_t h) {
      PaintOptions options;
      options.glyphOnly = c.glyphOnly;
      PaintContext pc{dc, 0, options};
      c.view(day, pc, 0, 0, w, h);
    };
    seen.picture = paint;
    InvalidateRect(main, true);
    UpdateWindow(main);
    const QImage shown = client->grab().toImage();
    const pixels::Image page = pixels::Render(
        Width(area), Height(area),
        [&](Dc& dc) { paint(dc, int16_t(Width(area)), int16_t(Height(area))); }, 96, ratio);
    ASSERT_EQ(shown.width(), page.width()) << c.name;
    ASSERT_EQ(shown.height(), page.height()) << c.name;
    EXPECT_EQ(FirstDifference(shown, page), "") << c.name << " at " << ratio << "x";
    coloured = coloured || !pixels::FirstColouredPixel(page).empty();
  }
  seen.picture = nullptr;
  EXPECT_TRUE(coloured);  // so that the channels' order is seen too
}

// A later start brings the window forward: out of the task bar in the
// state it had before it was minimised, maximised or not.
TEST_F(QtWindowTest, BroughtForwardTheWindowKeepsItsSizeState) {
  QWidget* frame = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QStringLiteral("Test window")) frame = w;
  ASSERT_NE(frame, nullptr);
  for (const Qt::WindowStates before : {Qt::WindowStates(Qt::WindowNoState),
                                        Qt::WindowStates(Qt::WindowMaximized)}) {
    frame->setWindowState(before | Qt::WindowMinimized);
    ASSERT_TRUE(frame->isMinimized());
    BringToFront(main);
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(frame->windowState(), before);
  }
  frame->setWindowState(Qt::WindowNoState);
  PumpPendingMessages();
}

// The client area of the test's window: the frame's child that is no menu bar.
QWidget* ClientArea() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QStringLiteral("Test window"))
      for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<QMenuBar*>(child) == nullptr) return child;
  return nullptr;
}

// What the queue holds now, as (message, wParam).
std::vector<std::pair<Msg, int>> Taken() {
  std::vector<std::pair<Msg, int>> taken;
  Message m;
  while (PeekMessage(m))
    if (m.message != Msg::MouseMove && m.message != Msg::Paint)
      taken.push_back({m.message, int(LParam(m.wParam))});
  return taken;
}

// The wheel comes as whole notches, positive away from the user: the parts
// a fine wheel or a touchpad sends are added up, and a turn back starts
// the count anew; the horizontal wheel is not delivered. Left and Right
// are keys of their own.
TEST_F(QtWindowTest, TheWheelGivesWholeNotchesAndTheArrowsTheirKeys) {
  QWidget* client = ClientArea();
  ASSERT_NE(client, nullptr);
  const struct {
    const char* what;
    std::vector<QPoint> deltas;  // angleDelta, x and y
    std::vector<int> notches;
  } cases[] = {
      {"a notch away", {{0, 120}}, {1}},
      {"a notch toward", {{0, -120}}, {-1}},
      {"three at once", {{0, 360}}, {3}},
      {"halves add up", {{0, 60}, {0, 60}}, {1}},
      {"a fine wheel, then back", {{0, 40}, {0, 40}, {0, 40}, {0, -120}}, {1, -1}},
      {"a turn back drops the part", {{0, 60}, {0, -60}, {0, -60}}, {-1}},
      {"sideways", {{120, 0}, {-240, 0}}, {}},
  };
  Taken();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QPoint& delta : c.deltas) {
      QWheelEvent wheel(QPointF(10, 10), client->mapToGlobal(QPointF(10, 10)), QPoint(), delta,
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(client, &wheel);
    }
    std::vector<std::pair<Msg, int>> expected;
    for (int n : c.notches) expected.push_back({Msg::MouseWheel, n});
    EXPECT_EQ(Taken(), expected);
  }
  // The modifiers of the notch's moment (with the part of a notch left
  // toward the user above).
  QWheelEvent control(QPointF(10, 10), client->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(client, &control);
  Message m;
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.message, Msg::MouseWheel);
  EXPECT_TRUE(IsKeyDown(KeyControl));
  EXPECT_FALSE(IsKeyDown(KeyShift));
  for (const auto& [qtKey, key] : {std::pair{Qt::Key_Left, KeyLeft}, std::pair{Qt::Key_Right, KeyRight}}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::ShiftModifier);
    QApplication::sendEvent(client, &press);
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, Msg::KeyDown);
    EXPECT_EQ(m.wParam, WParam(key));
    EXPECT_TRUE(IsKeyDown(KeyShift));
  }
}

// The window's close box asks the procedure (Close), which decides; the
// default processing destroys the window.
TEST_F(QtWindowTest, TheCloseBoxIsACloseMessage) {
  QWidget* frame = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QStringLiteral("Test window")) frame = w;
  ASSERT_NE(frame, nullptr);
  frame->close();
  EXPECT_TRUE(IsWindow(main));
  Message m;
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.message, Msg::Close);
  EXPECT_EQ(m.window, main);
  DispatchMessage(m);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(MainWindow(), 0u);
}

}  // namespace
