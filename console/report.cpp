// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/report.h"


#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/day_output.h"
#include "console/options.h"
#include "console/version.h"
#include "engine/charset.h"
#include "engine/date_input.h"
#include "engine/oracle.h"
#include "engine/program_day.h"
#include "platform/i18n/messages.h"

namespace {
// The help's paragraphs, each a message of its own, a blank line between
// them.
constexpr const char* kUsage[] = {
    N_("Usage: zentrik-console [DATE]\n"
       "       zentrik-console --json [--days N | --to DATE] [DATE]\n"
       "       zentrik-console --format TEMPLATE [--days N | --to DATE] [DATE]\n"
       "Print the Zentrik calendar report of DATE, or of today when DATE is missing.\n"),
    N_("DATE is month, day and year, each followed by one separator of any kind:\n"
       "7/26/1995, 07-26-95 and 7.26.1995 all mean 26 July 1995. A part that is\n"
       "missing or zero keeps today's; a year below 100 is read as 19xx, so 0095\n"
       "and 95 both mean 1995.\n"),
    N_("For scripts, status bars and prompts, --json and --format print the day's\n"
       "fields instead of the report. The fields, which are the JSON keys, are date,\n"
       "kin, seal, seal_number, tone, tone_number, color, cell, wavespell,\n"
       "wavespell_seal_number, guide, guide_seal_number, castle, castle_number,\n"
       "harmonic, harmonic_tone_number, portal, core, moon, moon_number, moon_day,\n"
       "weekday, free_day, moon_year and oracle; the JSON Schema\n"
       "zentrik-day.schema.json (installed with the documentation) describes each.\n"
       "On the free day moon_number, moon_day and weekday are null.\n"),
    N_("  --json             print the day as one JSON object on one line (UTF-8)\n"
       "  --format TEMPLATE  print TEMPLATE with each {field} filled in, then a line\n"
       "                     end: \\n is a line end, \\t a tab, {{ and }} are braces;\n"
       "                     names in the report's character set, null as nothing,\n"
       "                     the oracle one sentence a line. An unknown field is an\n"
       "                     error (exit status 2)\n"
       "  --days N           with --json or --format: N days from DATE on, one line\n"
       "                     (JSON Lines) or one template each, as they are made\n"
       "  --to DATE          the days from DATE up to and including this DATE instead\n"
       "  --help, -h         show this help and exit\n"
       "  --version          show the version and exit\n"
       "  --                 end of the options: what follows is the DATE\n"),
    N_("An argument that starts with -- and is no option is refused (exit status 2);\n"
       "any other argument but -h is read as a date, and only the first one counts.\n"),
    N_("Examples: zentrik-console 7/26/1995\n"
       "          zentrik-console --json 7/26/1995\n"
       "          zentrik-console --json --days 365 1/1/2027\n"
       "          zentrik-console --format 'Kin {kin} {seal} {tone}'\n"),
};

// The whole help in the user's language (code page 1252).
std::string ConsoleUsage() {
  // Joins the paragraphs in array order, translating each one separately, so a paragraph must stay
  // one whole message to be found by Tr.
  std::string text;
  for (const char* paragraph : kUsage) {
    // Each paragraph already ends in a line end, so one more makes the blank line between two;
    // text is still empty before the first, which gets none.
    if (!text.empty()) text += '\n';
    text += Tr(paragraph);
  }
  return text;
}

// Write results are not checked here: a failure stays in the stream's error flag, which
// FinishStandardOutput reads for standard output.
void Put(std::FILE* out, bool utf8, const char* text) {
  if (utf8) {
    std::string converted = Cp1252ToUtf8(text);
    std::fwrite(converted.data(), 1, converted.size(), out);
  } else {
    std::fputs(text, out);
  }
}
}  // namespace

// Sends the heading lines, then the sentences, through Put. The 1 it returns is no exit status;
// RunConsoleEdition ignores it and takes its status from FinishStandardOutput.
int PrintConsoleReport(std::FILE* out, bool utf8) {
  // Has to come first: the GetOracleLine calls below read the report it builds for CurrentDate.
  BuildOracleText();
  char line[OracleLineBuffer];
  char text[OracleLineBuffer * 2];

  // line is reused for every part, so each one is formatted into text and written before the next
  // is fetched.
  GetOracleLine(line, sizeof line, LineGregorian);
  std::snprintf(text, sizeof text, "%s\n\n", line);
  Put(out, utf8, text);
  GetOracleLine(line, sizeof line, LineNames);
  std::snprintf(text, sizeof text, "%s\n", line);
  Put(out, utf8, text);
  GetOracleLine(line, sizeof line, LineMoonDay);
  // CurrentMayan.kin counts from 0 and the report from 1, so a stored 0 prints as "Kin : 1". text
  // is twice the size of line to leave room for this suffix.
  std::snprintf(text, sizeof text, "%s, Kin : %d%s\n\n", line, CurrentMayan.kin + 1, KinMark());
  Put(out, utf8, text);
  // Relies on the line constants from LineSentence1 to LinePortal being consecutive; both ends are
  // printed.
  for (int n = LineSentence1; n <= LinePortal; ++n) {
    GetOracleLine(line, sizeof line, n);
    std::snprintf(text, sizeof text, "%s\n", line);
    Put(out, utf8, text);
  }
  return 1;
}

int FinishStandardOutput(const char* program, const char* failure) {
  // The flush comes first, since buffered text may fail only when it is really written; ferror
  // then catches an earlier failed write even if this flush succeeds.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // errno may be 0 although the stream's error flag is set; EIO then gives the message a cause.
    TellError(program, Fill(Tr(failure), {std::strerror(errno ? errno : EIO)}));
    return 1;
  }
  return 0;
}

int RunConsoleEdition(int argc, char** argv) {
  constexpr const char* kProgram = "zentrik-console";
  // Clears any older value, so that FinishStandardOutput does not report a cause from before this
  // run.
  errno = 0;
  const ConsoleOptions options = ParseConsoleOptions(argc, argv);
  switch (options.mode) {
    case ConsoleOptions::Mode::Help:
      std::fputs(TerminalText(ConsoleUsage()).c_str(), stdout);
      return FinishStandardOutput(kProgram, N_("cannot write the help: %1$s"));
    case ConsoleOptions::Mode::Version:
      std::fputs("zentrik-console " ZENTRIK_VERSION "\n", stdout);
      std::fputs(TerminalText(Tr(kVersionNotice)).c_str(), stdout);
      return FinishStandardOutput(kProgram, N_("cannot write the version: %1$s"));
    case ConsoleOptions::Mode::Error:
      TellUsageError(kProgram, options.error);
      // Status 2 marks a wrong command line, apart from the 1 of a failed write.
      return 2;
    case ConsoleOptions::Mode::Json:
    case ConsoleOptions::Mode::Format:
      // Returns before CurrentDate is set below; the date argument goes along unparsed in options.
      return RunDayOutput(options, kProgram);
    case ConsoleOptions::Mode::Report:
      break;
  }
  // Today must be set before the argument is parsed, because parts missing from it keep today's
  // value: "7/26" changes month and day and leaves the current year.
  CurrentDate = LocalToday();
  if (options.date) ParseDateArgument(options.date->c_str());
  PrintConsoleReport(stdout, ConsoleWantsUtf8());
  return FinishStandardOutput(kProgram, N_("cannot write the report: %1$s"));
}
