// SPDX-License-Identifier: GPL-3.0-or-later
// The plumbing both window backends share: the posted-message queue and the
// rules of dialog items. The backends' own tests show them in use; these pin
// the rules where one fault would reach both.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/window/dialog_items.h"
#include "platform/window/headless_window.h"
#include "platform/window/message_queue.h"

namespace {

std::vector<Msg> Drain(MessageQueue& queue, const std::function<bool(Hwnd)>& delivers = {}) {
  std::vector<Msg> taken;
  while (std::optional<QueuedMessage> q = queue.Take(delivers)) taken.push_back(q->message.message);
  return taken;
}

TEST(MessageQueue, KeepsThePostingOrderWithQuitWhereItWasPosted) {
  MessageQueue queue;
  queue.Post({1, Msg::Size, 0, 0});
  queue.PostInput({1, Msg::KeyDown, 0, 0}, {});
  queue.PostQuit(3);
  queue.Post({1, Msg::Command, 0, 0});
  EXPECT_FALSE(queue.QuitIsNext());
  ASSERT_EQ(queue.Take()->message.message, Msg::Size);
  ASSERT_EQ(queue.Take()->message.message, Msg::KeyDown);
  EXPECT_TRUE(queue.QuitIsNext());
  const std::optional<QueuedMessage> quit = queue.Take();
  EXPECT_EQ(quit->message.wParam, WParam(3));
  // A pump that stops at Quit puts it back for the loop that ends on it.
  queue.PutBack(quit->message);
  EXPECT_EQ(Drain(queue), (std::vector<Msg>{Msg::Quit, Msg::Command}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(queue.Take().has_value());
}

TEST(MessageQueue, InputCarriesItsModifiersAndPostedMessagesNone) {
  MessageQueue queue;
  queue.PostInput({1, Msg::KeyDown, 0, 0}, {true, false});
  queue.PostInput({1, Msg::KeyDown, 0, 0}, {false, true});
  queue.Post({1, Msg::Command, 0, 0});
  const QueuedMessage control = *queue.Take(), shift = *queue.Take(), posted = *queue.Take();
  EXPECT_TRUE(control.input && control.modifiers.control && !control.modifiers.shift);
  EXPECT_TRUE(shift.input && !shift.modifiers.control && shift.modifiers.shift);
  EXPECT_FALSE(posted.input);
}

TEST(MessageQueue, InputToADisabledWindowIsDroppedPostedMessagesAreNot) {
  MessageQueue queue;
  queue.PostInput({1, Msg::KeyDown, 0, 0}, {});   // window 1 is disabled
  queue.Post({1, Msg::Command, 0, 0});
  queue.PostInput({2, Msg::LButtonDown, 0, 0}, {});
  queue.PostQuit(0);
  const auto enabled = [](Hwnd window) { return window != 1; };
  EXPECT_EQ(Drain(queue, enabled), (std::vector<Msg>{Msg::Command, Msg::LButtonDown, Msg::Quit}));
}

TEST(MessageQueue, ForgettingAWindowKeepsOthersAndQuit) {
  MessageQueue queue;
  queue.Post({1, Msg::Size, 0, 0});
  queue.Post({2, Msg::Size, 0, 0});
  queue.PostQuit(0);
  queue.PostInput({1, Msg::KeyDown, 0, 0}, {});
  queue.Forget(1);
  queue.Forget(0);  // Quit is for no window and stays all the same
  EXPECT_EQ(Drain(queue), (std::vector<Msg>{Msg::Size, Msg::Quit}));
}

LParam Quiet(Hwnd, Msg, WParam, LParam) { return 0; }

// The owner's side of modal loops, on the headless backend's main window:
// disabled while any loop runs, enabled after the outermost one unless it
// was disabled before, and never touched once it is gone.
TEST(ModalScope, DisablesTheOwnerForTheLoopAndGivesBackItsOldState) {
  HeadlessWindowBackend backend;
  ASSERT_TRUE(backend.RegisterWindowClass({"Plumbing", Quiet}));
  const Hwnd main = backend.CreateAppWindow("Plumbing", "", 100, 100);
  int depth = 0;
  {
    ModalScope outer(backend, depth, main);
    EXPECT_FALSE(backend.IsWindowEnabled(main));
    {
      ModalScope inner(backend, depth, main);  // a message box over the dialog
      EXPECT_EQ(depth, 2);
    }
    EXPECT_FALSE(backend.IsWindowEnabled(main)) << "the outer loop still runs";
    EXPECT_EQ(depth, 1);
  }
  EXPECT_TRUE(backend.IsWindowEnabled(main));
  EXPECT_EQ(depth, 0);

  backend.EnableWindow(main, false);  // disabled by the program itself
  { ModalScope modal(backend, depth, main); }
  EXPECT_FALSE(backend.IsWindowEnabled(main));

  backend.EnableWindow(main, true);
  {
    ModalScope modal(backend, depth, main);
    backend.DestroyWindow(main);  // the session ended inside the loop
  }
  EXPECT_FALSE(backend.IsWindow(main));
  EXPECT_EQ(depth, 0);
  { ModalScope ownerless(backend, depth, 0); EXPECT_EQ(depth, 1); }
  EXPECT_EQ(depth, 0);
}

DialogItem Radio(uint32_t style = 0) { return {Control::AutoRadioButton, 0, "", 0, 0, 0, 0, style}; }
DialogItem Label() { return {Control::LText, 0, "", 0, 0, 0, 0}; }

TEST(DialogItems, RadioGroupsEndAtAGroupStyleOrAnotherKindOfItem) {
  // 0 1 2 | 3 4 | label | 6 | 7
  const std::array items = {Radio(StyleGroup), Radio(), Radio(),  Radio(StyleGroup), Radio(),
                            Label(),           Radio(), Radio(StyleGroup)};
  struct Case {
    std::size_t index, first, end;
  };
  for (const Case& c : {Case{0, 0, 3}, Case{2, 0, 3}, Case{3, 3, 5}, Case{4, 3, 5}, Case{5, 5, 6},
                        Case{6, 6, 7}, Case{7, 7, 8}}) {
    const ItemRange group = RadioGroupOf(items, c.index);
    EXPECT_EQ(group.first, c.first) << "item " << c.index;
    EXPECT_EQ(group.end, c.end) << "item " << c.index;
  }
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (StartsRadioGroup(items, i)) starts.push_back(i);
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 3, 6, 7}));
}

TEST(DialogItems, SelectionsStayInsideTheirText) {
  struct Case {
    int length, start, end, wantStart, wantEnd;
  };
  for (const Case& c : {Case{5, 0, -1, 0, 0}, Case{5, 0, 99, 0, 5}, Case{5, -3, 2, 0, 2},
                        Case{5, 4, 1, 4, 4}, Case{0, 2, 3, 0, 0}}) {
    const TextSelection s = ClampSelection(c.length, c.start, c.end);
    EXPECT_EQ(s.start, c.wantStart) << c.length << " " << c.start << " " << c.end;
    EXPECT_EQ(s.end, c.wantEnd) << c.length << " " << c.start << " " << c.end;
  }
  EXPECT_EQ(ListSelection(3, 2), 2);
  EXPECT_EQ(ListSelection(3, 3), -1);
  EXPECT_EQ(ListSelection(3, -2), -1);
  EXPECT_EQ(ListSelection(0, 0), -1);
}

}  // namespace
