// SPDX-License-Identifier: GPL-3.0-or-later
// The CUPS tests draw with the Qt backend, without a display. No test may
// leave a process of its own behind: every process a test starts stays
// this program's, even once its parent ended, and one still running a
// while after the test is a failure of that test, and is ended.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "platform/dc/app.h"
#include "tests/cups/child_processes.h"

namespace {

class NoProcessLeftBehind : public testing::EmptyTestEventListener {
  // How long a process a test started may take to end by itself after the
  // test (a server told to stop writes its state first).
  static constexpr auto kGrace = std::chrono::seconds(10);

  void OnTestStart(const testing::TestInfo&) override { before_ = ChildProcesses(); }

  void OnTestEnd(const testing::TestInfo&) override {
    std::set<pid_t> left;
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    for (;;) {
      left.clear();
      for (pid_t pid : ChildProcesses(before_))
        if (before_.count(pid) == 0) left.insert(pid);
      if (left.empty() || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (left.empty()) return;
    std::string names;
    for (pid_t pid : left) names += "\n  " + std::to_string(pid) + ": " + CommandLineOf(pid);
    ADD_FAILURE() << "the test left processes behind:" << names;
    EndChildProcesses(before_);
  }

  std::set<pid_t> before_;
};

}  // namespace

int main(int argc, char** argv) {
  InitOffscreenGraphics(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  if (!TakeOrphans()) {
    std::fprintf(stderr, "zentrik_cups_tests: cannot become the subreaper of its processes\n");
    return 1;
  }
  testing::UnitTest::GetInstance()->listeners().Append(new NoProcessLeftBehind);
  return RUN_ALL_TESTS();
}
