// SPDX-License-Identifier: GPL-3.0-or-later
// The processes a CUPS test leaves behind. The test program is the
// subreaper of everything it starts (TakeOrphans), so a process whose
// parent ended, a print job's keeper after `zentrik --print` exited, say,
// becomes the program's own child, where these functions see it.
#pragma once
#include <sys/types.h>

#include <set>
#include <string>

// Makes this process the parent of every orphan among its descendants
// (PR_SET_CHILD_SUBREAPER; no privilege needed). False when the kernel
// refuses.
bool TakeOrphans();
// The living children of this process; children that have ended and are
// not in kept are reaped on the way.
std::set<pid_t> ChildProcesses(const std::set<pid_t>& kept = {});
// A child's command line, its arguments joined by spaces ("" once it is gone).
std::string CommandLineOf(pid_t pid);
// Kills (SIGKILL) and reaps every child not in kept, and the orphans their
// end hands to this process, until none is left; how many there were.
int EndChildProcesses(const std::set<pid_t>& kept);

// Ends, when it goes, the children this process started while it lived
// (and their orphans): for a test whose processes cannot end by
// themselves, such as the keepers of a job whose server is gone for good,
// which try their cancel again for minutes, as they would through a restart.
class EndsProcessesStartedMeanwhile {
 public:
  EndsProcessesStartedMeanwhile() : before_(ChildProcesses()) {}
  ~EndsProcessesStartedMeanwhile() { EndChildProcesses(before_); }
  EndsProcessesStartedMeanwhile(const EndsProcessesStartedMeanwhile&) = delete;
  EndsProcessesStartedMeanwhile& operator=(const EndsProcessesStartedMeanwhile&) = delete;

 private:
  std::set<pid_t> before_;
};
