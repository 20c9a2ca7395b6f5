// SPDX-License-Identifier: GPL-3.0-or-later
// The program's place in the user's session: one instance per user and
// display, and the end of the session (logout, SIGTERM, SIGHUP, SIGINT) turned into
// a message. POSIX only; no window system.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The lock that marks the running instance. Held as an open file with an
// flock on it, so the system releases it when the process ends in any way
// (a crash and SIGKILL included).
struct InstanceLock {
  int fd = -1;
  std::string path;
};

enum class InstanceClaim {
  First,           // this process holds the lock now
  AlreadyRunning,  // another process of the same user and display holds it
  Unavailable,     // no lock could be made (no writable runtime directory): run anyway
};

// The lock file for program on this display: $XDG_RUNTIME_DIR/program-D.lock
// with D the display name ($WAYLAND_DISPLAY, else $DISPLAY; characters other
// than letters, digits, '.', '-' and '_' become '_'). Without
// XDG_RUNTIME_DIR: /tmp/program-UID-D.lock.
std::string InstanceLockPath(const char* program);
// Claims the lock (mode 0600, never following a symbolic link; a file owned
// by another user is refused as Unavailable). When the file cannot be made in
// XDG_RUNTIME_DIR (missing, not a directory, not writable), the path used
// without XDG_RUNTIME_DIR is claimed instead. lock keeps it on First, with
// the path claimed; on AlreadyRunning its path is the lock found held (and
// no descriptor).
InstanceClaim ClaimSingleInstance(const char* program, InstanceLock& lock);
// Releases the lock (also done by the system at exit).
void ReleaseSingleInstance(InstanceLock& lock);

// A later start's word to the running instance goes through a stream socket
// beside the lock: its path with ".lock" replaced by ".sock". A request is
// one line of at most kMaxInstanceRequest bytes.
constexpr std::size_t kMaxInstanceRequest = 256;
std::string InstanceSocketPath(const std::string& lockPath);
// The holder of lock listens on its socket (a stale one is replaced; mode
// 0600). The non-blocking listening descriptor, or -1 when the socket cannot
// be made (a path too long for a socket, no permission).
int ListenForLaterStarts(const InstanceLock& lock);
// Accepts every connection waiting on listenFd and returns the line each
// sent, without its newline. Connections of other users are refused; one
// that sends nothing within 200 ms gives nothing.
std::vector<std::string> TakeLaterStartRequests(int listenFd);
// Closes listenFd and removes the socket of lock.
void StopListening(int listenFd, const InstanceLock& lock);
// Sends request (one line, cut at kMaxInstanceRequest) to the instance
// holding the lock that ClaimSingleInstance found AlreadyRunning (held).
// false when none listens.
bool SendToRunningInstance(const InstanceLock& held, const std::string& request);

// Installs handlers for SIGTERM, SIGHUP and SIGINT that make the returned
// file descriptor readable (a self-pipe); -1 on failure. A SIGHUP or SIGINT
// the process was started ignoring (nohup, a shell's background command) is
// left ignored. Idempotent: later calls return the same descriptor. The
// window backends watch it and deliver Msg::EndSession to the main window,
// then destroy it; a program without a window asks EndSessionSignal at its
// steps.
int EndSessionSignalFd();
// Reads away what the signals wrote; true when a signal arrived since the
// last call.
bool TakeEndSessionSignal(int fd);
// The last of those signals that arrived since the handlers were installed;
// 0 when none did.
int EndSessionSignal();
// Ends the process by sig with its default action, so that its parent sees
// the signal's status.
[[noreturn]] void EndBySignal(int sig);
