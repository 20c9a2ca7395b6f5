// The headless backend of ProgramLauncher for tests: it starts nothing and
// keeps every argument vector it was asked to start.
// Implements: Launch, recording argv; programs it is told are missing fail.
// Does not: start any process.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/launch/launcher.h"

class RecordingLauncher : public ProgramLauncher {
 public:
  bool Launch(const std::vector<std::string>& argv) override {
    if (argv.empty() || argv[0].empty()) return false;
    attempts.push_back(argv);
    if (missing.count(argv[0]) != 0) return false;
    launched.push_back(argv);
    return true;
  }

  std::set<std::string> missing;                   // programs that "cannot be started"
  std::vector<std::vector<std::string>> attempts;  // every Launch, in order
  std::vector<std::vector<std::string>> launched;  // the ones that "started"
};
