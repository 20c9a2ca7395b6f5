// SPDX-License-Identifier: GPL-3.0-or-later
// The processes a CUPS test leaves behind. The test program is the
// subreaper of everything it starts (TakeOrphans), so a process whose
// parent ended (anything `zentrik --print` left running when it exited,
// say) becomes the program's own child, where these functions see it.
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
