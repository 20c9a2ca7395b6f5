// SPDX-License-Identifier: GPL-3.0-or-later
// The running window's side of later starts, for tests of the later start.
#pragma once
#include <poll.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/session.h"

// A request as a test's failure shows it.
inline void PrintTo(const InstanceRequest& request, std::ostream* os) {
  *os << '"' << request.line << '"';
  if (!request.activationToken.empty()) *os << " with token \"" << request.activationToken << '"';
}

namespace test_support {

// Serves a socket of ListenForLaterStarts on a thread of its own, as the
// running window's loop does, until Stop: later starts get their answer.
class LaterStartServer {
 public:
  explicit LaterStartServer(int listenFd)
      : thread_([this, listenFd] {
          while (!stop_.load()) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            std::vector<InstanceRequest> got = TakeLaterStartRequests(listenFd);
            std::lock_guard<std::mutex> hold(mutex_);
            requests_.insert(requests_.end(), got.begin(), got.end());
          }
        }) {}
  ~LaterStartServer() { Stop(); }
  LaterStartServer(const LaterStartServer&) = delete;
  LaterStartServer& operator=(const LaterStartServer&) = delete;
  // Stops serving; the requests read, in order.
  std::vector<InstanceRequest> Stop() {
    if (thread_.joinable()) {
      stop_.store(true);
      thread_.join();
    }
    std::lock_guard<std::mutex> hold(mutex_);
    return requests_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<InstanceRequest> requests_;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace test_support
