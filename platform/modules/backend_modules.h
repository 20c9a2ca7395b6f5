// SPDX-License-Identifier: GPL-3.0-or-later
// The backends of the window and of printing as loadable modules, so that
// each mode of the program loads only the libraries it uses: the report, the
// help, iCalendar and page files (drawn by the cairo backend, which the
// program links) load neither; the window loads the window module (Qt
// Widgets, and Qt Print Support for the system print dialog), and the first
// print job the print module (the CUPS backend, with libcups and the
// libraries it brings).
//
// Each module exports one C function returning its table of entry points;
// the platform functions the backends implement (CreateQtWindowBackend,
// CreateCupsPrinterService) forward to it. A program that links the
// backends' static libraries (the tests, the benchmarks, the build's tools)
// uses the tables linked into it; the desktop program loads the modules from
// its own installation (ModuleFolder) and nowhere else.
#pragma once
#include <memory>
#include <string>

class WindowBackend;
class PrinterService;
struct CupsPrinterOptions;

// The table begins with the version of the program it was built with: a
// module of another build is refused rather than called.
struct WindowModule {
  const char* version;
  std::unique_ptr<WindowBackend> (*createWindowBackend)(int& argc, char** argv);
};

struct PrintModule {
  const char* version;
  std::unique_ptr<PrinterService> (*createPrinterService)(const CupsPrinterOptions& options);
};

// The modules' exports (platform/qt/window/module.cpp, platform/cups/module.cpp).
extern "C" {
const WindowModule* ZentrikWindowModule();
const PrintModule* ZentrikPrintModule();
}

// The module files, as installed and as built.
inline constexpr const char* WindowModuleFile = "zentrik-qt-window.so";
inline constexpr const char* PrintModuleFile = "zentrik-cups.so";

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
