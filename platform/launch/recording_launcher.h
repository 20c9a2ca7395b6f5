// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend of ProgramLauncher for tests: it starts nothing and
// keeps every argument vector it was asked to start.
// Implements: Launch, recording argv; programs it is told are missing fail;
// each program's status as the test sets it (running until then); the
// desktop's handler as the test describes it, its start recorded as the
// command {handler's name, path}.
// Does not: start any process, or read desktop entries.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/launch/launcher.h"

class RecordingLauncher : public ProgramLauncher {
 public:
  int Launch(const std::vector<std::string>& argv) override {
    if (argv.empty() || argv[0].empty()) return 0;
    attempts.push_back(argv);
    if (missing.count(argv[0]) != 0) return 0;
    launched.push_back(argv);
    return int(launched.size());
  }

  std::optional<int> Status(int id) override {
    if (id < 1 || std::size_t(id) > launched.size()) return 127;
    auto it = exitStatus.find(launched[std::size_t(id) - 1][0]);
    if (it == exitStatus.end()) return std::nullopt;
    return it->second;
  }

  HandlerStart StartDefaultHandler(const std::string& contentType,
                                   const std::string& path) override {
    handlerTypes.push_back(contentType);
    HandlerStart start = handler;
    if (start.result == HandlerStart::Result::Started) {
      attempts.push_back({start.name, path});
      launched.push_back({start.name, path});
      start.id = int(launched.size());
    }
    return start;
  }

  std::set<std::string> missing;                   // programs that "cannot be started"
  std::map<std::string, int> exitStatus;           // programs that have "ended", by argv[0]
  HandlerStart handler;                            // what the desktop's handler does
  std::vector<std::string> handlerTypes;           // every StartDefaultHandler's type
  std::vector<std::vector<std::string>> attempts;  // every Launch, in order
  std::vector<std::vector<std::string>> launched;  // the ones that "started"
};
