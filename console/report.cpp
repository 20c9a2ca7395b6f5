#include "console/report.h"

#include <langinfo.h>
#include <strings.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/charset.h"
#include "engine/date_input.h"
#include "engine/oracle.h"

namespace {
constexpr const char* kUsage =
    "Usage: zentrik-console [DATE]\n"
    "Print the Zentrik calendar report of DATE, or of today when DATE is missing.\n"
    "\n"
    "DATE is month, day and year, each followed by one separator of any kind:\n"
    "7/26/1995, 07-26-95 and 7.26.1995 all mean 26 July 1995. A part that is\n"
    "missing or zero keeps today's; a two-digit year is read as 19xx.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Example: zentrik-console 7/26/1995\n";

void Put(std::FILE* out, bool utf8, const char* text) {
  if (utf8) {
    std::string converted = Cp1252ToUtf8(text);
    std::fwrite(converted.data(), 1, converted.size(), out);
  } else {
    std::fputs(text, out);
  }
}
}  // namespace

bool ConsoleWantsUtf8() {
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

int PrintConsoleReport(std::FILE* out, bool utf8) {
  BuildOracleText();
  char line[OracleLineBuffer];
  char text[OracleLineBuffer * 2];

  GetOracleLine(line, sizeof line, LineGregorian);
  std::snprintf(text, sizeof text, "%s\n\n", line);
  Put(out, utf8, text);
  GetOracleLine(line, sizeof line, LineNames);
  std::snprintf(text, sizeof text, "%s\n", line);
  Put(out, utf8, text);
  GetOracleLine(line, sizeof line, LineMoonDay);
  std::snprintf(text, sizeof text, "%s, Kin : %d%s\n\n", line, CurrentMayan.kin + 1, KinMark());
  Put(out, utf8, text);
  for (int n = LineSentence1; n <= LinePortal; ++n) {
    GetOracleLine(line, sizeof line, n);
    std::snprintf(text, sizeof text, "%s\n", line);
    Put(out, utf8, text);
  }
  return 1;
}

int FinishStandardOutput(const char* program, const char* what) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, what,
                 std::strerror(errno ? errno : EIO));
    return 1;
  }
  return 0;
}

int RunConsoleEdition(int argc, char** argv) {
  constexpr const char* kProgram = "zentrik-console";
  errno = 0;
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return FinishStandardOutput(kProgram, "the help");
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("zentrik-console " ZENTRIK_VERSION "\n", stdout);
    return FinishStandardOutput(kProgram, "the version");
  }
  CurrentDate = LocalToday();
  if (argc > 1) ParseDateArgument(argv[1]);
  PrintConsoleReport(stdout, ConsoleWantsUtf8());
  return FinishStandardOutput(kProgram, "the report");
}
