// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/i18n/messages.h"

#include <langinfo.h>
#include <libintl.h>
#include <strings.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <string>

#include "engine/charset.h"
#include "platform/launch/own_programs.h"

namespace {

constexpr const char* kDomain = "zentrik";

// The catalogs' folder: locale/ beside the program's own file in the build
// tree, else the installed one (the helper programs live in a library
// folder, so it is not found relative to them). Makes no object, so that
// memory that ran out can still be told in the user's language.
const char* CatalogFolder(char (&buffer)[PATH_MAX]) {
  struct stat status;
  if (ProgramFolderInto(buffer) && std::strlen(buffer) + sizeof "/locale" <= sizeof buffer) {
    std::strcat(buffer, "/locale");
    if (stat(buffer, &status) == 0 && S_ISDIR(status.st_mode)) return buffer;
  }
  return ZENTRIK_LOCALE_DIR;
}

bool opened = false;

}  // namespace

void OpenMessageCatalog() {
  if (opened) return;
  opened = true;
  std::setlocale(LC_MESSAGES, "");
  char buffer[PATH_MAX];
  if (const char* folder = CatalogFolder(buffer); *folder != '\0') bindtextdomain(kDomain, folder);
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

void TellOutOfMemory(const char* program, const char* message, const char* part) {
  const char* shown = Tr(message);
  const bool utf8 = TerminalIsUtf8();
  std::fputs(program, stderr);
  std::fputs(": ", stderr);
  for (const char* c = shown; *c != '\0'; ++c) {
    if (std::strncmp(c, "%1$s", 4) == 0) {
      std::fputs(part, stderr);
      c += 3;
      continue;
    }
    const auto byte = static_cast<unsigned char>(*c);
    const char32_t point = Cp1252ToCodePoint(byte);
    if (!utf8 || point < 0x80) {
      std::fputc(byte, stderr);
    } else if (point < 0x800) {  // the two- and three-byte forms of UTF-8
      std::fputc(int(0xC0 | (point >> 6)), stderr);
      std::fputc(int(0x80 | (point & 0x3F)), stderr);
    } else {
      std::fputc(int(0xE0 | (point >> 12)), stderr);
      std::fputc(int(0x80 | ((point >> 6) & 0x3F)), stderr);
      std::fputc(int(0x80 | (point & 0x3F)), stderr);
    }
  }
  std::fputc('\n', stderr);
}
