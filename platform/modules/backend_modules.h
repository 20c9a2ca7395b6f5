// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt backend as two loadable modules over a shared library of its
// drawing (zentrik-qt-dc.so), so that each mode of the program loads only
// the libraries it uses: the report, the help, iCalendar and page files
// (drawn by the cairo backend, which the program links) load none, the
// window the window module (Qt Widgets) and printing the print module (Qt
// Print Support, CUPS).
//
// Each module exports one C function returning its table of entry points; the
// functions of platform/window/window_backend.h and platform/print/printer.h
// that the Qt backend implements forward to these tables. A program that links the Qt
// backend's static libraries (the tests, the benchmarks, the build's tools)
// uses the tables linked into it; the desktop program loads the modules from
// its own installation (ModuleFolder) and nowhere else.
#pragma once
#include <memory>
#include <string>

class PrinterService;
class WindowBackend;
struct CupsPrinterOptions;

// Every table begins with the version of the program it was built with: a
// module of another build is refused rather than called.
struct WindowModule {
  const char* version;
  std::unique_ptr<WindowBackend> (*createWindowBackend)(int& argc, char** argv);
};
struct PrintModule {
  const char* version;
  std::unique_ptr<PrinterService> (*createPrinterService)(const CupsPrinterOptions& options);
};

// The modules' exports, one per module file (platform/qt/*/module.cpp).
extern "C" {
const WindowModule* ZentrikWindowModule();
const PrintModule* ZentrikPrintModule();
}

// The module files, as installed and as built (beside them the drawing
// library they share, zentrik-qt-dc.so).
inline constexpr const char* WindowModuleFile = "zentrik-qt-window.so";
inline constexpr const char* PrintModuleFile = "zentrik-qt-print.so";

// The module's table: the one linked into the program, else the module
// loaded from ModuleFolder (once; later calls return the same table).
// nullptr and error, naming the module file and the loader's reason, when it
// cannot be loaded.
const WindowModule* LoadWindowModule(std::string& error);
const PrintModule* LoadPrintModule(std::string& error);

// Where the modules are looked for, from the program's own file
// (/proc/self/exe): the installed folder relative to it (../lib/zentrik or
// the distribution's library folder), else the program's folder itself (the
// build tree). Never a folder named by the environment or the current
// directory. Empty when the program's file cannot be found.
std::string ModuleFolder();
