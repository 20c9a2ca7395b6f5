// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/message_queue.h"

std::optional<QueuedMessage> MessageQueue::Take(const std::function<bool(Hwnd)>& deliversInput) {
  while (!entries_.empty()) {
    QueuedMessage next = entries_.front();
    entries_.pop_front();
    // Only user input aimed at a real window is tested; posted messages and those for window 0
    // pass without asking the callback.
    const bool refused = next.input && next.message.window != 0 && deliversInput &&
                         !deliversInput(next.message.window);
    if (refused) continue;
    return next;
  }
  return std::nullopt;
}

void MessageQueue::Forget(Hwnd window) {
  // PostQuit queues Quit for window 0, so without the second test Forget(0) would drop it.
  std::erase_if(entries_, [window](const QueuedMessage& queued) {
    return queued.message.window == window && queued.message.message != Msg::Quit;
  });
}
