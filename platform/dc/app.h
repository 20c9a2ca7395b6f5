// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the platform's GUI side.
#pragma once
#include <string>

// True when a window system can be reached (an X11 or Wayland display).
bool DisplayAvailable();
// The displays the environment names, as "DISPLAY=:0" and
// "WAYLAND_DISPLAY=wayland-0" joined by ", "; empty when it names none.
std::string NamedDisplays();
// Prepares the graphics libraries for drawing without a window (images,
// PDFs); must precede OpenPageOutput. Safe to call once per process.
void InitOffscreenGraphics(int& argc, char** argv);

// Ends the process with status once its files are in place: the standard
// streams are flushed, and the graphics libraries' exit-time teardown (font
// tables, plugins, caches) is skipped, as none of it outlives the process.
// Builds with the leak checker, which runs at exit, end as usual.
[[noreturn]] void EndWithoutTeardown(int status);
// As EndWithoutTeardown, in the leak checker's builds too, which check for
// leaks first: for a process whose libraries can hang in their teardown.
[[noreturn]] void EndWithoutAnyTeardown(int status);
