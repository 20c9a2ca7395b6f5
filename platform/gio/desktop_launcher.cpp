// SPDX-License-Identifier: GPL-3.0-or-later
// The GIO backend of ProgramLauncher::StartDefaultHandler, over the system
// backend (SpawnLauncher) for the rest.
// Implements: the default application GIO names for a content type (the
// user's and the system's mimeapps.list, else an application that declares
// the type), started with GDesktopAppInfo on the file's URI: its Exec line
// with its field codes and quoting, in the terminal GIO finds when the entry
// has Terminal=true; a D-Bus activatable application is handed to the
// session bus. The started program is a child this process reaps, watched
// by Status as one Launch started, with the default signal mask and
// dispositions as Launch gives them.
// Does not: give the application a startup id or activation token (the
// launch context is GIO's plain one, which has none; the program's own,
// kOwnStartVariables, are not passed on), or watch an application the
// session bus started.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <signal.h>

#include "engine/charset.h"
#include "platform/launch/launcher.h"
#include "platform/launch/spawn_launcher.h"

namespace {

// In the child, before its program starts: nothing blocked, every signal
// at its default (only async-signal-safe calls).
void ResetSignals(gpointer) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
}

void KeepPid(GDesktopAppInfo*, GPid pid, gpointer data) { *static_cast<GPid*>(data) = pid; }

class DesktopLauncher : public SpawnLauncher {
 public:
  HandlerStart StartDefaultHandler(const std::string& contentType,
                                   const std::string& path) override {
    HandlerStart start;
    g_autoptr(GAppInfo) info = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
    if (info == nullptr || !G_IS_DESKTOP_APP_INFO(info)) {
      start.result = HandlerStart::Result::NoHandler;
      return start;
    }
    GDesktopAppInfo* app = G_DESKTOP_APP_INFO(info);
    const char* name = g_app_info_get_name(info);
    start.name = Utf8ToCp1252(name != nullptr ? name : g_app_info_get_id(info));
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    g_autofree char* uri = g_file_get_uri(file);
    GList uris{uri, nullptr, nullptr};
    g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
    for (const char* variable : kOwnStartVariables) g_app_launch_context_unsetenv(context, variable);
    GPid pid = 0;
    g_autoptr(GError) error = nullptr;
    if (!g_desktop_app_info_launch_uris_as_manager(
            app, &uris, context, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
            ResetSignals, nullptr, KeepPid, &pid, &error)) {
      // GIO looks for a terminal before it starts anything.
      const bool terminal = g_desktop_app_info_get_boolean(app, "Terminal") &&
                            g_error_matches(error, G_IO_ERROR, G_IO_ERROR_FAILED);
      start.result = terminal ? HandlerStart::Result::NoTerminal : HandlerStart::Result::Failed;
      start.reason = Utf8ToCp1252(error != nullptr ? error->message : "");
      return start;
    }
    if (pid <= 0) {
      // GIO queues the activation on the session bus and returns: it is
      // handed over once written, which a process that ends soon after
      // would otherwise not wait for.
      if (g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
      start.result = HandlerStart::Result::Handed;
      return start;
    }
    Watch(pid);
    start.result = HandlerStart::Result::Started;
    start.id = pid;
    return start;
  }
};

}  // namespace

std::unique_ptr<ProgramLauncher> CreateDesktopLauncher() {
  return std::make_unique<DesktopLauncher>();
}
