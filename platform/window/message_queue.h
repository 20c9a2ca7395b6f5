// SPDX-License-Identifier: GPL-3.0-or-later
// The posted-message queue of a window backend, the same for the Qt one and
// the headless one: messages in the order they were posted, input messages
// (keys, clicks, menu commands, the close button) with the modifier keys of
// their moment, Quit after what was posted before it. Each backend owns one
// in its state and adds what it alone does: the Qt one fills it from Qt's
// events, the headless one from the test's calls; both deliver Paint after
// what the queue holds.
#pragma once
#include <deque>
#include <functional>
#include <optional>

#include "platform/window/window.h"

// The modifier keys that were down when an input message was made.
struct Modifiers {
  bool control = false;
  bool shift = false;
};

struct QueuedMessage {
  Message message;
  bool input = false;  // made by the user; carries modifiers
  Modifiers modifiers;
};

class MessageQueue {
 public:
  void Post(const Message& message) { entries_.push_back({message, false, {}}); }
  void PostInput(const Message& message, Modifiers modifiers) {
    entries_.push_back({message, true, modifiers});
  }
  // Quit with exitCode as its wParam, for no window.
  void PostQuit(int exitCode) { Post({0, Msg::Quit, WParam(exitCode), 0}); }
  // Puts a taken message back in front (the Quit a pump stops at).
  void PutBack(const Message& message) { entries_.push_front({message, false, {}}); }

  bool Empty() const { return entries_.empty(); }
  // Whether the next message is Quit.
  bool QuitIsNext() const {
    return !entries_.empty() && entries_.front().message.message == Msg::Quit;
  }

  // The first message. Input to a window for which deliversInput is false
  // (disabled since a modal dialog opened) is dropped on the way, as the
  // window system would not have delivered it; without deliversInput, all
  // input is delivered. Nothing when the queue is empty.
  std::optional<QueuedMessage> Take(const std::function<bool(Hwnd)>& deliversInput = {});

  // Drops what is queued for window (a window destroyed, a dialog closed);
  // Quit stays.
  void Forget(Hwnd window);

 private:
  std::deque<QueuedMessage> entries_;
};
