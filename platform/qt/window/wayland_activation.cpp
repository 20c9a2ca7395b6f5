// SPDX-License-Identifier: GPL-3.0-or-later
// The xdg-activation token request (see wayland_activation.h for what it
// implements and what it does not). All state of one request lives in
// TokenRequest, on the caller's stack.
#include "platform/qt/window/wayland_activation.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "xdg-activation-v1-client-protocol.h"

namespace {

struct TokenRequest {
  xdg_activation_v1* activation = nullptr;
  bool globalsListed = false;  // the sync after the registry's globals came back
  bool answered = false;       // the token's done event came
  std::string token;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
  auto& request = *static_cast<TokenRequest*>(data);
  if (request.activation == nullptr && std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
    request.activation = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

void OnSyncDone(void* data, wl_callback*, uint32_t) {
  static_cast<TokenRequest*>(data)->globalsListed = true;
}

constexpr wl_callback_listener kSyncListener{OnSyncDone};

void OnTokenDone(void* data, xdg_activation_token_v1*, const char* token) {
  auto& request = *static_cast<TokenRequest*>(data);
  request.token = token != nullptr ? token : "";
  request.answered = true;
}

constexpr xdg_activation_token_v1_listener kTokenListener{OnTokenDone};

long long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Sends what waits and handles the compositor's events until *flag is set;
// false when the deadline passes first or the connection fails.
bool DispatchUntil(wl_display* display, const bool* flag, long long deadline) {
  while (!*flag) {
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
      continue;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    const long long left = deadline - NowMs();
    pollfd p{wl_display_get_fd(display), POLLIN, 0};
    const int ready = left > 0 ? poll(&p, 1, int(left)) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return false;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
      return false;
  }
  return true;
}

}  // namespace

std::string RequestWaylandActivationToken(int timeoutMs) {
  const long long deadline = NowMs() + timeoutMs;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return {};
  TokenRequest request;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &request);
  wl_callback* sync = wl_display_sync(display);
  wl_callback_add_listener(sync, &kSyncListener, &request);
  if (DispatchUntil(display, &request.globalsListed, deadline) && request.activation != nullptr) {
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(request.activation);
    xdg_activation_token_v1_add_listener(token, &kTokenListener, &request);
    xdg_activation_token_v1_commit(token);
    if (!DispatchUntil(display, &request.answered, deadline)) request.token.clear();
    xdg_activation_token_v1_destroy(token);
  }
  if (request.activation != nullptr) xdg_activation_v1_destroy(request.activation);
  wl_callback_destroy(sync);
  wl_registry_destroy(registry);
  // What was destroyed reaches the compositor before the connection ends.
  wl_display_flush(display);
  wl_display_disconnect(display);
  return request.token;
}
