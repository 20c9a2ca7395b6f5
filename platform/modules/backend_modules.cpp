// SPDX-License-Identifier: GPL-3.0-or-later
// The loader of the window and print modules, and the platform functions
// that forward to their tables.
#include "platform/modules/backend_modules.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/print/printer.h"
#include "platform/window/window_backend.h"

// A program that links the Qt backend's static libraries defines this (the
// library's link options keep it in); in the desktop program it stays null
// and the module is loaded instead.
extern "C" {
__attribute__((weak)) const WindowModule* ZentrikWindowModule();
__attribute__((weak)) const PrintModule* ZentrikPrintModule();
}

#ifndef ZENTRIK_MODULE_DIR
#define ZENTRIK_MODULE_DIR "../lib/zentrik"
#endif

// The leak checker's settings, for programs that load the modules and
// programs that link them alike.
#include "platform/dc/leak_checker.h"

namespace {

std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// The program's own file, resolved: /proc/self/exe, else (without /proc) the
// file the kernel started.
std::string ProgramFile() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) return std::string(buffer, static_cast<size_t>(length));
  const char* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started != nullptr && realpath(started, buffer) != nullptr) return buffer;
  return {};
}

bool IsFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// One module: loaded once, its table kept for the process's life (a module
// is never unloaded: the objects it made outlive any caller's scope).
template <typename Table>
const Table* Load(const char* file, const char* entry, const Table* (*linked)(), std::string& error) {
  if (linked != nullptr) return linked();
  static std::mutex lock;
  static const Table* table = nullptr;
  static std::string failure;
  std::lock_guard<std::mutex> hold(lock);
  if (table == nullptr && failure.empty()) {
    const std::string folder = ModuleFolder();
    const std::string path = folder.empty() ? std::string(file) : folder + "/" + file;
    if (folder.empty()) {
      failure = std::string("cannot load ") + file + ": the program's own file cannot be found";
    } else if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
      // Lazy: the Qt libraries' calls are bound as they are made, not all
      // at once (most are never made); the module itself is linked to bind
      // its own at load (CMakeLists.txt).
      using Entry = const Table* (*)();
      auto get = reinterpret_cast<Entry>(dlsym(handle, entry));
      const Table* found = get != nullptr ? get() : nullptr;
      if (found == nullptr)
        failure = "cannot load " + path + ": it has no " + entry;
      else if (found->version == nullptr || std::strcmp(found->version, ZENTRIK_VERSION) != 0)
        failure = "cannot load " + path + ": it belongs to another version of zentrik";
      else
        table = found;
    } else {
      const char* reason = dlerror();
      failure = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
    }
  }
  if (table == nullptr) error = failure;
  return table;
}

// A module the mode cannot go on without: its absence ends the program with
// the loader's reason (a broken installation; nothing is written).
template <typename Table>
const Table& Required(const Table* (*load)(std::string&)) {
  std::string error;
  const Table* table = load(error);
  if (table == nullptr) {
    std::fprintf(stderr, "zentrik: %s\n", error.c_str());
    std::exit(1);
  }
  return *table;
}

// The CUPS service, its module loaded at the first call that needs it: the
// window holds one from its start and loads libcups only when a job starts.
// When the module cannot be loaded, every call finds nothing and LastError
// says why.
class LoadingPrinterService : public PrinterService {
 public:
  explicit LoadingPrinterService(const CupsPrinterOptions& options) : options_(options) {}

  std::string DefaultPrinterEntry() override {
    return Inner() != nullptr ? inner_->DefaultPrinterEntry() : std::string();
  }
  std::unique_ptr<PrinterDc> CreatePrinterDC(const char* driver, const char* device,
                                             const char* port) override {
    return Inner() != nullptr ? inner_->CreatePrinterDC(driver, device, port) : nullptr;
  }
  std::unique_ptr<PrinterDc> PrintDialog(PrintDialogState& state) override {
    return Inner() != nullptr ? inner_->PrintDialog(state) : nullptr;
  }
  std::string LastError() const override { return inner_ != nullptr ? inner_->LastError() : error_; }

 private:
  PrinterService* Inner() {
    if (inner_ == nullptr && error_.empty()) {
      if (const PrintModule* module = LoadPrintModule(error_)) inner_ = module->createPrinterService(options_);
    }
    return inner_.get();
  }

  CupsPrinterOptions options_;
  std::unique_ptr<PrinterService> inner_;
  std::string error_;
};

}  // namespace

std::string ModuleFolder() {
  const std::string folder = FolderOf(ProgramFile());
  if (folder.empty()) return {};
  const std::string installed = folder + "/" ZENTRIK_MODULE_DIR;
  if (IsFile(installed + "/" + WindowModuleFile)) return installed;
  return folder;
}

const WindowModule* LoadWindowModule(std::string& error) {
  return Load<WindowModule>(WindowModuleFile, "ZentrikWindowModule", ZentrikWindowModule, error);
}
const PrintModule* LoadPrintModule(std::string& error) {
  return Load<PrintModule>(PrintModuleFile, "ZentrikPrintModule", ZentrikPrintModule, error);
}

std::unique_ptr<WindowBackend> CreateQtWindowBackend(int& argc, char** argv) {
  return Required(LoadWindowModule).createWindowBackend(argc, argv);
}

std::unique_ptr<PrinterService> CreateCupsPrinterService(const CupsPrinterOptions& options) {
  return std::make_unique<LoadingPrinterService>(options);
}
