// SPDX-License-Identifier: GPL-3.0-or-later
// An activation token of the Wayland compositor (xdg-activation-v1), asked
// for over a connection of its own, for a later start to hand on to the
// running window so that the compositor lets that window take the focus.
//
// Implements: the token request without a surface or an input serial. A
// later start has neither: it has shown no window and has had no input when
// it sends its request, and Qt's own connection offers no way to ask (its
// token requests need one of Qt's windows).
// Does not implement: a token tied to a surface, a seat's serial or an
// application id; the activation itself (Qt's xdg-shell does it with the
// token in XDG_ACTIVATION_TOKEN, qt_window.cpp).
#pragma once
#include <string>

// The token the compositor of WAYLAND_DISPLAY gives for this moment, as it
// sent it; empty when no compositor can be reached, it has no
// xdg_activation_v1, or it has not answered within timeoutMs.
std::string RequestWaylandActivationToken(int timeoutMs);
