// SPDX-License-Identifier: GPL-3.0-or-later
// The program's place in the user's session: one instance per user and
// display, and the end of the session (logout, SIGTERM, SIGHUP, SIGINT) turned into
// a message. POSIX only; no window system.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The lock that marks the running instance. Held as an open file with an
// flock on it, so the system releases it when the process ends in any way
// (a crash and SIGKILL included).
struct InstanceLock {
  int fd = -1;
  std::string path;
  std::string refusal;         // on Unavailable: why a folder or file was not used, or empty
  std::string fallbackFolder;  // on First in the fallback folder: that folder
};

enum class InstanceClaim {
  First,           // this process holds the lock now
  AlreadyRunning,  // another process of the same user and display holds it
  Unavailable,     // no lock could be made (no writable runtime directory): run anyway
};

// The lock file for program on this display: $XDG_RUNTIME_DIR/program-D.lock
// with D the display name ($WAYLAND_DISPLAY, else $DISPLAY; characters other
// than letters, digits, '.', '-' and '_' become '_'). Without
// XDG_RUNTIME_DIR: DIR/program-D.lock in the user's own folder DIR =
// ${TMPDIR:-/tmp}/program-UID, which the claim makes with mode 0700.
std::string InstanceLockPath(const char* program);
// Claims the lock (mode 0600, never following a symbolic link). A folder
// that is not the user's own (another owner, a symbolic link, writable by
// group or others) or a lock file of another owner is refused as
// Unavailable, with lock.refusal saying why. When the file cannot be made in
// XDG_RUNTIME_DIR (missing, not a directory, not writable), the path used
// without XDG_RUNTIME_DIR is claimed instead. lock keeps it on First, with
// the path claimed; on AlreadyRunning its path is the lock found held (and
// no descriptor).
InstanceClaim ClaimSingleInstance(const char* program, InstanceLock& lock);
// Releases the lock and removes its file, and the fallback folder when it
// is left empty (the system releases the lock at exit in any case).
void ReleaseSingleInstance(InstanceLock& lock);

// Why the socket at a later start's end is not the user's own: empty when
// the folder that holds it is a directory of uid's that no one else may
// write, and the socket itself is a socket of uid's. Its peer is checked
// apart, once connected (SO_PEERCRED).
std::string WhyNotOwnSocket(const struct stat& folder, const struct stat& socket, uid_t uid);
// The user the session's checks expect as owner of the folders, the lock,
// the socket and the socket's peer: the real user, or for tests uid (-1
// gives back the real user).
void SetInstanceOwnerForTesting(uid_t uid);

// A later start's word to the running instance goes through a stream socket
// beside the lock: its path with ".lock" replaced by ".sock". A request is
// one line of at most kMaxInstanceRequest bytes, and after it, sent with it,
// an optional line "activation-token TOKEN": the token the window system
// gave the later start for the running window to come to the front with
// (xdg-activation on Wayland). An instance that reads one line reads the
// request alone, as it was before tokens were sent.
constexpr std::size_t kMaxInstanceRequest = 256;
struct InstanceRequest {
  std::string line = {};        // without its newline
  std::string activationToken = {};  // empty, or one IsActivationToken accepts
  bool operator==(const InstanceRequest&) const = default;
};
// The longest activation token handed on, in bytes.
constexpr std::size_t kMaxActivationToken = 200;
// Whether token may be handed to the window system: 1 to
// kMaxActivationToken bytes, each a printable ASCII character other than
// the space (0x21 to 0x7e). A token comes from outside the program (the
// environment, the socket): anything else is dropped.
bool IsActivationToken(std::string_view token);
std::string InstanceSocketPath(const std::string& lockPath);
// The holder of lock listens on its socket (a stale one is replaced; mode
// 0600). The non-blocking listening descriptor, or -1 when the socket cannot
// be made (a path too long for a socket, no permission).
int ListenForLaterStarts(const InstanceLock& lock);
// Accepts every connection waiting on listenFd and returns the request each
// sent, answering each one read with "ok". The token line is taken when it
// came with the request's line; a token IsActivationToken refuses, or
// another second line, is dropped. Connections of other users are refused;
// one that sends nothing within 200 ms gives nothing.
std::vector<InstanceRequest> TakeLaterStartRequests(int listenFd);
// Closes listenFd and removes the socket of lock.
void StopListening(int listenFd, const InstanceLock& lock);
// How a later start's request went.
enum class LaterStart {
  Delivered,     // the running instance read it and answered
  NotListening,  // no socket, or nobody accepts on it
  NotAnswering,  // connected, but no answer within kLaterStartWaitMs
  Refused,       // the folder, the socket or its peer is not the user's own
  Interrupted,   // SIGTERM, SIGHUP or SIGINT arrived while it waited
};
// Every wait of a later start together: connecting, sending, the answer.
constexpr int kLaterStartWaitMs = 1500;
// Sends request (its line cut at its first newline and at
// kMaxInstanceRequest, its token only when IsActivationToken) to the instance
// holding the lock that ClaimSingleInstance found AlreadyRunning (held), and
// waits for its answer: at most kLaterStartWaitMs in all, and not past a
// signal of EndSessionSignalFd once that is installed (before, such a signal
// ends the process by its default action). Nothing is sent before the
// folder, the socket and the peer's credentials were found to be the user's
// own; why, when given, says in words what went wrong.
LaterStart SendToRunningInstance(const InstanceLock& held, const InstanceRequest& request,
                                 std::string* why = nullptr);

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
