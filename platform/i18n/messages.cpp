// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/i18n/messages.h"

#include <langinfo.h>
#include <libintl.h>
#include <strings.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/charset.h"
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

const char* TrPlural(const char* singular, const char* plural, unsigned long n) {
  OpenMessageCatalog();
  return dngettext(kDomain, singular, plural, n);
}

std::string CatalogLanguage() {
  OpenMessageCatalog();
  // The header is the translation of "": empty when no catalog was found.
  const char* header = dgettext(kDomain, "");
  if (header == nullptr || *header == '\0') return {};
  const char* field = std::strstr(header, "Language: ");
  if (field == nullptr) return {};
  field += std::strlen("Language: ");
  return std::string(field, std::strcspn(field, "\n"));
}

std::string AsSentence(std::string message) {
  if (!message.empty()) {
    const auto first = static_cast<unsigned char>(message[0]);
    // Code page 1252's small letters from 0xE0 (but the sign 0xF7) are their
    // capitals' plus 0x20, as in Latin-1.
    if (first >= 'a' && first <= 'z') message[0] = char(first - 0x20);
    else if (first >= 0xE0 && first != 0xF7 && first != 0xFF) message[0] = char(first - 0x20);
  }
  return message + ".";
}

bool TerminalIsUtf8() {
  if (std::setlocale(LC_CTYPE, "")) {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
  }
  // The locale named is not installed: go by its name, as the terminal does.
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) {
      name = value;
      break;
    }
  }
  if (!name) return false;
  const char* dot = std::strchr(name, '.');
  return dot && (strncasecmp(dot + 1, "UTF-8", 5) == 0 || strncasecmp(dot + 1, "utf8", 4) == 0);
}

std::string TerminalText(std::string_view message) {
  return TerminalIsUtf8() ? MessageToUtf8(message) : std::string(message);
}

void TellError(const char* program, std::string_view message) {
  const std::string line = TerminalText(std::string(program) + ": " + std::string(message) + "\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void TellUsageError(const char* program, std::string_view message) {
  TellError(program, message);
  const std::string line =
      TerminalText(Fill(Tr(N_("Try '%1$s --help'.")), {program}) + "\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}
