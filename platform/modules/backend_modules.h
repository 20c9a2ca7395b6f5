// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt backend's window as a loadable module over a shared library of its
// drawing (zentrik-qt-dc.so), so that each mode of the program loads only
// the libraries it uses: the report, the help, iCalendar, page files and
// print jobs (drawn by the cairo backend and printed by the CUPS one, which
// the program links) load none, the window the window module (Qt Widgets,
// and Qt Print Support for the system print dialog).
//
// The module exports one C function returning its table of entry points; the
// functions of platform/window/window_backend.h that the Qt backend
// implements forward to it. A program that links the Qt
// backend's static libraries (the tests, the benchmarks, the build's tools)
// uses the tables linked into it; the desktop program loads the modules from
// its own installation (ModuleFolder) and nowhere else.
#pragma once
#include <memory>
#include <string>

class WindowBackend;

// The table begins with the version of the program it was built with: a
// module of another build is refused rather than called.
struct WindowModule {
  const char* version;
  std::unique_ptr<WindowBackend> (*createWindowBackend)(int& argc, char** argv);
};

// The module's export (platform/qt/window/module.cpp).
extern "C" {
const WindowModule* ZentrikWindowModule();
}

// The module file, as installed and as built (beside it the drawing
// library it uses, zentrik-qt-dc.so).
inline constexpr const char* WindowModuleFile = "zentrik-qt-window.so";

// The module's table: the one linked into the program, else the module
// loaded from ModuleFolder (once; later calls return the same table).
// nullptr and error, naming the module file and the loader's reason, when it
// cannot be loaded.
const WindowModule* LoadWindowModule(std::string& error);

// Where the modules are looked for, from the program's own file
// (/proc/self/exe): the installed folder relative to it (../lib/zentrik or
// the distribution's library folder), else the program's folder itself (the
// build tree). Never a folder named by the environment or the current
// directory. Empty when the program's file cannot be found.
std::string ModuleFolder();
