// SPDX-License-Identifier: GPL-3.0-or-later
// The system backend of ProgramLauncher, over posix_spawnp.
// Implements: starting a program found on PATH with an argument vector, the
// environment (less kOwnStartVariables) and the descriptors 0-2 inherited,
// no shell; each child's
// status when asked (children are reaped then, and all that have ended when
// the launcher goes away).
// Does not: detach a program from the session, wait for a launched one, or
// know the desktop's applications (StartDefaultHandler finds none).
#pragma once
#include <sys/types.h>

#include <map>

#include "platform/launch/launcher.h"

// The variables that name this program's own start to the desktop (an X
// startup id, a Wayland activation token): each is good for one window, so
// no program this one starts inherits them.
inline constexpr const char* kOwnStartVariables[] = {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"};

class SpawnLauncher : public ProgramLauncher {
 public:
  ~SpawnLauncher() override;
  int Launch(const std::vector<std::string>& argv) override;
  std::optional<int> Status(int id) override;
  HandlerStart StartDefaultHandler(const std::string& contentType,
                                   const std::string& path) override;

 protected:
  // Watches pid, a child of this process started another way and reaped by
  // no one else, as one Launch started.
  void Watch(pid_t pid) { children_[pid] = std::nullopt; }

 private:
  std::map<int, std::optional<int>> children_;  // started: running, or their status
};
