// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/i18n/messages.h"

#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <string>

#include "platform/launch/own_programs.h"

namespace {

constexpr const char* kDomain = "zentrik";

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The catalogs' folder: locale/ beside the program's own file in the build
// tree, else the installed one (the helper programs live in a library
// folder, so it is not found relative to them).
std::string CatalogFolder() {
  const std::string folder = ProgramFolder();
  if (!folder.empty() && IsFolder(folder + "/locale")) return folder + "/locale";
  return ZENTRIK_LOCALE_DIR;
}

bool opened = false;

}  // namespace

void OpenMessageCatalog() {
  if (opened) return;
  opened = true;
  std::setlocale(LC_MESSAGES, "");
  const std::string folder = CatalogFolder();
  if (!folder.empty()) bindtextdomain(kDomain, folder.c_str());
  bind_textdomain_codeset(kDomain, "CP1252");
}

const char* Tr(const char* message) {
  if (message == nullptr || *message == '\0') return message;
  OpenMessageCatalog();
  return dgettext(kDomain, message);
}
