// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include "platform/i18n/messages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/day_range.h"
#include "print/page_styles.h"
#include "shell/settings.h"

namespace {

// Turns the program's arguments into a CommandLine, and that into settings and page output
// options. One table, kOptions, serves both parsing and --help: ParseCommandLine looks each option
// up there, fetches its value and calls its read function, which fills an OptionReading. When all
// arguments are read, Settle checks the options against each other and fixes the mode. A read
// function reports failure by returning a message and success by returning an empty string; the
// first failure ends the parsing with a line in Error mode.
constexpr int kMinDpi = 50;
// Page sizes are signed 16-bit device units, and a PNG page is held whole
// in memory: 1200 dpi keeps an A4 page below 15000 units and 1 GB.
constexpr int kMaxDpi = 1200;

// A whole decimal number in [low, high], or nothing.
std::optional<int> ReadNumber(const std::string& text, long low, long high) {
  // strtol would read empty text as 0 with nothing left over, and 0 can lie in the range (it is a
  // valid style number), so empty text is refused first.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtol sets errno when a number overflows but does not clear it on success, so an old value
  // would make a good number fail.
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  // The whole text has to be used up: "12x" stops at the x and is refused, and so is a lone "-",
  // where nothing is read at all.
  if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
  return int(value);
}

// "none", or a length of 0 to 2 inches: a number followed by in, mm or pt
// (a bare number is inches). The margin in inches, or nothing.
std::optional<double> ReadMargin(const std::string& text) {
  if (text == "none") return 0.0;
  struct Unit { const char* suffix; double perInch; };
  // The empty suffix matches any text, so it has to stay last; placed earlier it would take "6mm"
  // as a bare number and refuse it.
  static constexpr Unit units[] = {{"in", 1}, {"mm", 25.4}, {"pt", 72}, {"", 1}};
  for (const Unit& unit : units) {
    const std::size_t n = std::strlen(unit.suffix);
    // A suffix counts only with something before it. "mm" alone falls through to the bare number,
    // where its letters are refused; empty text matches no unit and gives nothing.
    if (text.size() <= n || text.compare(text.size() - n, n, unit.suffix) != 0) continue;
    const std::string number = text.substr(0, text.size() - n);
    // strtod also takes signs, exponents, hexadecimal, "inf" and "nan"; allowing only digits and
    // points keeps these out. What still gets through, such as "1.2.3" or ".", is caught by the
    // check of end below.
    if (number.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || *end != '\0') return std::nullopt;
    // For example, "18pt" gives 18 / 72 = 0.25 inches and "6mm" gives 6 / 25.4, about 0.236. The
    // limit is tested after the conversion, so it is the same length in every unit.
    const double inches = value / unit.perInch;
    if (inches > PageOutputOptions::MaxMarginInches) return std::nullopt;
    return inches;
  }
  return std::nullopt;
}

// Starts from a fresh line, so nothing read before the error reaches the caller: only the mode and
// the message are set.
CommandLine Fail(std::string message) {
  CommandLine line;
  line.mode = CommandLine::Mode::Error;
  line.error = std::move(message);
  return line;
}

// The style numbers of the page-style table as a phrase: "0 to 12, 100 and
// 101" (a run of three or more numbers is written as its ends).
std::string StyleNumbers() {
  std::vector<std::string> parts;
  const std::span<const PageStyle> styles = PageStyles();
  // Each pass takes one run of consecutive numbers. With the styles 0 to 12, 100 and 101 the first
  // run has k = 0 and end = 13 and becomes "0 to 12"; the second has only two numbers, which are
  // added one by one. Runs are found between neighbours, so the table's order decides them.
  for (std::size_t k = 0; k < styles.size();) {
    std::size_t end = k + 1;
    while (end < styles.size() && styles[end].style == styles[end - 1].style + 1) ++end;
    const std::string first = std::to_string(styles[k].style);
    if (end - k >= 3) {
      parts.push_back(Fill(Tr(N_("%1$s to %2$s")), {first, std::to_string(styles[end - 1].style)}));
    } else {
      for (std::size_t n = k; n < end; ++n) parts.push_back(std::to_string(styles[n].style));
    }
    k = end;
  }
  std::string text;
  // The first part gets no separator, even when it is also the last; the last of several gets "
  // and ", those between get a comma.
  for (std::size_t k = 0; k < parts.size(); ++k)
    text += (k == 0 ? "" : k + 1 == parts.size() ? Tr(N_(" and ")) : ", ") + parts[k];
  return text;
}

}  // namespace

// The state of one parse. The flags are kept beside the line because the line's values do not show
// what was given: --dpi 300 leaves the same value as no --dpi at all, yet Settle has to refuse it
// together with --print.
struct OptionReading {
  CommandLine line;
  bool pageOption = false;    // an option that only --print-to or --print can use
  bool fileOption = false;    // an option that only --print-to can use
  bool printerOption = false; // an option that only --print can use
  bool optionsEnded = false;  // after "--" every argument is an operand
};

namespace {

using Takes = CommandLineOption::Takes;
using Scope = CommandLineOption::Scope;
using Reading = OptionReading;
using Mode = CommandLine::Mode;

std::string ReadStyle(Reading& r, const std::string& v) {
  // The range is that of int16_t, the type LoadSettingsOf narrows the number to. A number can pass
  // here and still name no style; the second check then answers with the list of those that exist.
  r.line.style = ReadNumber(v, -32768, 32767);
  if (!r.line.style) return Fill(Tr(N_("--style: not a page style number: %1$s")), {v});
  if (FindPageRoutine(*r.line.style) == nullptr)
    return Fill(Tr(N_("--style: no page style %1$s (the styles are %2$s)")), {v, StyleNumbers()});
  return {};
}

std::string ReadCopies(Reading& r, const std::string& v) {
  // The limits are those of the print options dialog, so 0 is refused here, and an accepted count
  // fits the int16_t setting.
  r.line.copies = ReadNumber(v, kMinCopies, kMaxCopies);
  if (r.line.copies) return {};
  return Fill(Tr(N_("--copies: expected a number from %1$s to %2$s: %3$s")),
              {std::to_string(kMinCopies), std::to_string(kMaxCopies), v});
}

// Takes just these four spellings; "LETTER", for one, is refused.
std::string ReadPaper(Reading& r, const std::string& v) {
  if (v == "letter" || v == "Letter") r.line.a4 = false;
  else if (v == "a4" || v == "A4") r.line.a4 = true;
  else return Fill(Tr(N_("--paper: expected letter or a4: %1$s")), {v});
  return {};
}

std::string ReadDpi(Reading& r, const std::string& v) {
  const std::optional<int> dpi = ReadNumber(v, kMinDpi, kMaxDpi);
  if (!dpi)
    return Fill(Tr(N_("--dpi: expected a number from %1$s to %2$s: %3$s")),
                {std::to_string(kMinDpi), std::to_string(kMaxDpi), v});
  r.line.dpi = *dpi;
  return {};
}

std::string ReadMarginOption(Reading& r, const std::string& v) {
  const std::optional<double> margin = ReadMargin(v);
  if (!margin)
    return Fill(Tr(N_("--margin: expected none or a length of at most 2in (50.8mm, 144pt), "
                      "such as 0.25in, 6mm or 18pt: %1$s")),
                {v});
  r.line.marginInches = *margin;
  return {};
}

std::string ReadDays(Reading& r, const std::string& v) {
  // The count's limits and the wording of the error both belong to the day-range code; only the
  // translation function is handed to it.
  r.line.days = ReadDayCount(v);
  if (!r.line.days) return DayCountError(v, Tr);
  return {};
}

// The table of page styles below --style's description: two columns, filled
// down the first, then down the second; each number right-aligned in its
// column, each name wrapped at a space when longer than kNameWidth.
std::string StyleTable() {
  // The table is set in by two columns from the descriptions, which OptionHelp starts at column
  // 21.
  constexpr std::size_t kIndent = 23, kNameWidth = 26, kGap = 2;
  struct Line {
    std::string number, text;  // number: empty on a name's later lines
  };
  struct Entry {
    std::vector<Line> lines;
  };
  std::vector<Entry> entries;
  std::size_t total = 0;
  for (const PageStyle& style : PageStyles()) {
    Entry entry;
    std::string name = Tr(style.name), number = std::to_string(style.style);
    while (name.size() > kNameWidth) {
      // Looks for the last space at index 26 or before, so the piece cut off has at most 26
      // characters. A name without such a space stays whole and makes its column wider.
      const std::size_t cut = name.rfind(' ', kNameWidth);
      if (cut == std::string::npos) break;
      entry.lines.push_back({number, name.substr(0, cut)});
      name = name.substr(cut + 1);
      // Only a name's first line carries the number; the empty one makes later lines start under
      // the name.
      number.clear();
    }
    entry.lines.push_back({number, name});
    total += entry.lines.size();
    entries.push_back(std::move(entry));
  }
  // The first column takes whole entries up to half the lines.
  const std::size_t rows = (total + 1) / 2;
  // Half the lines, rounded up: 17 lines give 9 rows.
  std::vector<Line> columns[2];
  for (const Entry& entry : entries) {
    // Once an entry has gone to the second column, all later ones follow it. Without the test for
    // an empty second column, a short entry could slip back into a free row of the first and break
    // the order of the numbers.
    std::vector<Line>& column =
        columns[0].size() + entry.lines.size() <= rows && columns[1].empty() ? columns[0] : columns[1];
    column.insert(column.end(), entry.lines.begin(), entry.lines.end());
  }
  // The text width is needed for the first column only, where it fixes the start of the second;
  // nothing follows the second column.
  std::size_t numberWidth[2] = {0, 0}, textWidth = 0;
  for (int c = 0; c < 2; ++c)
    for (const Line& line : columns[c]) numberWidth[c] = std::max(numberWidth[c], line.number.size());
  for (const Line& line : columns[0]) textWidth = std::max(textWidth, line.text.size());

  std::string table;
  const std::size_t height = std::max(columns[0].size(), columns[1].size());
  for (std::size_t row = 0; row < height; ++row) {
    std::string text(kIndent, ' ');
    for (int c = 0; c < 2; ++c) {
      // The columns can differ in height, so the shorter one has no line in the last rows.
      if (row >= columns[c].size()) continue;
      const Line& line = columns[c][row];
      // Pads to the second column's start, also where the first column has run out. With numbers
      // two digits wide and names up to 26 characters that is 23 + 2 + 1 + 26 + 2 = 54.
      if (c == 1) text.resize(kIndent + numberWidth[0] + 1 + textWidth + kGap, ' ');
      text += std::string(numberWidth[c] - line.number.size(), ' ') + line.number + ' ' + line.text;
    }
    table += text + '\n';
  }
  return table;
}

// One entry per option, in the order --help shows them: name, alias, the argument as help writes
// it, what an error says is needed, how a value is taken, scope, description, read function, and a
// table to follow the description. A new option needs only its entry here, unless it excludes or
// requires others, which is for Settle to check.
constexpr CommandLineOption kOptions[] = {
    {"--print-to", nullptr, "FILE", N_("a file name ending in .pdf, .png or .svg"), Takes::Text,
     Scope::Any,
     N_("print the page into FILE instead of on a printer: a\n"
     "vector PDF when FILE ends in .pdf (all pages in one\n"
     "file), PNG images when it ends in .png, SVG drawings\n"
     "when it ends in .svg (a file per page; one page:\n"
     "FILE itself; several pages: FILE-1.png, FILE-2.png, ...\n"
     "with the number before the extension)"),
     [](Reading& r, const std::string& v) -> std::string {
       // The same test stands in --print, so the pair is refused in either order. Given twice,
       // --print-to keeps the last FILE.
       if (r.line.mode == Mode::Print) return Tr(N_("--print and --print-to exclude each other"));
       r.line.printTo = v;
       r.line.mode = Mode::PrintTo;
       return {};
     },
     nullptr},
    {"--print", nullptr, nullptr, nullptr, Takes::Nothing, Scope::Any,
     N_("print the page on a printer as one job \"Zentrik Calendar\"\n"
     "(one page per copy), without a window and without a\n"
     "dialog: on the default printer of CUPS, or on NAME.\n"
     "Exits 0 once the printer's queue has the whole job, 1\n"
     "when there is no printer or the job failed"),
     [](Reading& r, const std::string&) -> std::string {
       if (r.line.mode == Mode::PrintTo) return Tr(N_("--print and --print-to exclude each other"));
       r.line.mode = Mode::Print;
       return {};
     },
     nullptr},
    {"--printer", nullptr, "NAME", N_("a printer name"), Takes::Text, Scope::Printer,
     N_("with --print: the CUPS queue NAME (see lpstat -p)"),
     [](Reading& r, const std::string& v) -> std::string {
       r.line.printer = v;
       return {};
     },
     nullptr},
    {"--style", nullptr, "N", N_("a page style number"), Takes::Value, Scope::Page,
     N_("page style (default: PrintFormat of the settings):"), ReadStyle, StyleTable},
    {"--copies", nullptr, "N", N_("a number of copies"), Takes::Value, Scope::Page,
     N_("pages printed, one per copy (default: Copies of the\n"
     "settings)"),
     ReadCopies, nullptr},
    {"--color", nullptr, nullptr, nullptr, Takes::Nothing, Scope::Page,
     N_("print in the Print Colors of the settings"),
     [](Reading& r, const std::string&) -> std::string {
       r.line.color = true;
       return {};
     },
     nullptr},
    {"--black-and-white", nullptr, nullptr, nullptr, Takes::Nothing, Scope::Page,
     N_("print without colour fills\n"
     "(default for both: Color of the settings)"),
     [](Reading& r, const std::string&) -> std::string {
       r.line.color = false;
       return {};
     },
     nullptr},
    {"--landscape", nullptr, nullptr, nullptr, Takes::Nothing, Scope::Page, N_("landscape pages"),
     [](Reading& r, const std::string&) -> std::string {
       r.line.orientation = PageOrientation::Landscape;
       return {};
     },
     nullptr},
    {"--portrait", nullptr, nullptr, nullptr, Takes::Nothing, Scope::Page,
     N_("portrait pages (default for both: the sheet the style\n"
     "fills, landscape for 6, 9, 10 and 101, portrait for\n"
     "the others; a printer that allows only one keeps it)"),
     [](Reading& r, const std::string&) -> std::string {
       r.line.orientation = PageOrientation::Portrait;
       return {};
     },
     nullptr},
    {"--paper", nullptr, "letter|a4", N_("letter or a4"), Takes::Value, Scope::File,
     N_("--print-to only, as --dpi and --margin (a printer\n"
     "prints on its own paper, inside its printable area):\n"
     "paper size (default letter)"),
     ReadPaper, nullptr},
    {"--dpi", nullptr, "N", N_("a resolution in dots per inch"), Takes::Value, Scope::File,
     N_("device units per inch (default 300: a portrait letter\n"
     "page is 2550 x 3300)"),
     ReadDpi, nullptr},
    {"--margin", nullptr, "LENGTH|none", N_("a length such as 0.25in, 6mm or 18pt, or none"), Takes::Value,
     Scope::File,
     N_("blank border left on every side of the sheet, as a\n"
     "printer leaves one: a number with in, mm or pt (a bare\n"
     "number is inches), at most 2in; none for the whole\n"
     "sheet (default 0.25in)"),
     ReadMarginOption, nullptr},
    {"--list", nullptr, "LIST", N_("a list file"), Takes::Text, Scope::Any,
     N_("print every date line of the list file LIST (as\n"
     "described above), one job each: with --print-to all\n"
     "the jobs' pages go into the one FILE; else each job\n"
     "goes to the printer"),
     [](Reading& r, const std::string& v) -> std::string {
       r.line.list = v;
       return {};
     },
     nullptr},
    {"--ics", nullptr, "FILE", N_("a file name, or - for standard output"), Takes::Text, Scope::Any,
     N_("write the days from DATE on into FILE as an iCalendar\n"
     "file (RFC 5545), one all-day event per day: the kin,\n"
     "seal, tone and colour as its title, the 13-moon date and\n"
     "the oracle as its text; FILE - is standard output.\n"
     "Each day's event keeps its identity, so importing an\n"
     "overlapping range again updates the days instead of\n"
     "doubling them. 29 February, which the count skips,\n"
     "has the day of 1 March. No display is needed"),
     [](Reading& r, const std::string& v) -> std::string {
       r.line.ics = v;
       return {};
     },
     nullptr},
    {"--days", nullptr, "N", DayCountNeeds, Takes::Value, Scope::Any,
     N_("the number of days exported (default 260, a whole count)"), ReadDays, nullptr},
    {"--to", nullptr, "DATE", LastDayNeeds, Takes::Text, Scope::Any,
     N_("export up to and including DATE instead"),
     [](Reading& r, const std::string& v) -> std::string {
       r.line.to = v;
       return {};
     },
     nullptr},
    {"--help", "-h", nullptr, nullptr, Takes::Ends, Scope::Any, N_("show this help and exit"),
     [](Reading& r, const std::string&) -> std::string {
       // Only the mode is set here; since the option is marked Ends, arguments after it are not
       // looked at, while an error in one before it has already been returned.
       r.line.mode = Mode::Help;
       return {};
     },
     nullptr},
    {"--version", nullptr, nullptr, nullptr, Takes::Ends, Scope::Any, N_("show the version and exit"),
     [](Reading& r, const std::string&) -> std::string {
       r.line.mode = Mode::Version;
       return {};
     },
     nullptr},
    {"--", nullptr, nullptr, nullptr, Takes::Nothing, Scope::Any,
     N_("end of the options: what follows is the DATE"),
     [](Reading& r, const std::string&) -> std::string {
       r.optionsEnded = true;
       return {};
     },
     nullptr},
};

// The option an argument names: a long name up to any "=", or an alias
// as it stands.
const CommandLineOption* FindOption(std::string_view name) {
  // Names have to match in full; a shortened option such as "--col" is unknown.
  for (const CommandLineOption& option : kOptions)
    if (option.name == name || (option.alias != nullptr && option.alias == name)) return &option;
  return nullptr;
}

// Whether the file name of path (what follows its last '/') is a name that
// ends in ext, whatever the case: ".pdf" and "dir/.pdf" are not.
bool EndsWithNoCase(std::string_view path, std::string_view ext) {
  if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  // The name has to be longer than the ending: "dir/.pdf" leaves ".pdf", 4 characters against 4,
  // and is refused, while "Page.PDF" passes.
  if (path.size() <= ext.size()) return false;
  std::string_view tail = path.substr(path.size() - ext.size());
  // Only the path's letters are lowered, so ext has to be given in lower case. The cast is needed
  // because tolower is undefined for negative char values, which bytes beyond ASCII can have.
  for (std::size_t k = 0; k < ext.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(tail[k])) != ext[k]) return false;
  return true;
}

// The rules between options, once every argument is read; the mode that
// follows from them.
CommandLine Settle(Reading& r) {
  CommandLine& line = r.line;
  if (!line.list.empty() && !line.ics.empty()) return Fail(Tr(N_("--list and --ics exclude each other")));
  // The calendar export is settled apart from printing and returns from this block, so the checks
  // below it deal only with printing and reports.
  if (!line.ics.empty()) {
    if (line.mode == Mode::PrintTo) return Fail(Tr(N_("--ics and --print-to exclude each other")));
    if (line.mode == Mode::Print) return Fail(Tr(N_("--ics and --print exclude each other")));
    if (r.pageOption) return Fail(Tr(N_("page options need --print-to FILE")));
    if (r.printerOption) return Fail(Tr(N_("--printer needs --print")));
    if (line.days && line.to) return Fail(Tr(DaysAndToExclude));
    line.mode = Mode::Ics;
    return line;
  }
  // The export has returned above, so here a day count or last day has no file to apply to.
  if (line.days || line.to) return Fail(Tr(N_("--days and --to need --ics FILE")));
  // A list alone prints on the printer, as Ctrl+Delete does in the window.
  if (!line.list.empty() && line.mode == Mode::Report) line.mode = Mode::Print;
  // Worked out after a list alone has become a print job, so that "--list dates.lst --style 5"
  // counts as printing and keeps its page option.
  const bool printing = line.mode == Mode::PrintTo || line.mode == Mode::Print;
  if (r.pageOption && !printing) return Fail(Tr(N_("page options need --print-to FILE or --print")));
  // File options set pageOption too, so without any printing they were refused just above; what is
  // left to refuse here is their use with a printer.
  if (r.fileOption && line.mode == Mode::Print)
    return Fail(Tr(N_("--paper, --dpi and --margin are for --print-to; a printer uses its own "
                      "paper and printable area")));
  if (r.printerOption && line.mode != Mode::Print) return Fail(Tr(N_("--printer needs --print")));
  if (line.mode == Mode::PrintTo) {
    // Both flags stay false for a PDF, and PageOutputOf relies on that; any other ending is
    // refused here, before a file is opened.
    line.png = EndsWithNoCase(line.printTo, ".png");
    line.svg = EndsWithNoCase(line.printTo, ".svg");
    if (!line.png && !line.svg && !EndsWithNoCase(line.printTo, ".pdf"))
      return Fail(Fill(
          Tr(N_("--print-to: the file name must be a name that ends in .pdf, .png or .svg: %1$s")),
          {line.printTo}));
  }
  if (!line.list.empty()) {
    if (line.date) return Fail(Tr(N_("--list takes no DATE: the list's lines give the dates")));
    // Set last, because the checks above still need to know whether the mode was Print or PrintTo.
    // Afterwards printTo tells the two apart: it is empty when the list goes to the printer.
    line.mode = Mode::List;
  }
  return line;
}

// The text of --help before and after the options. What an option's text
// refers to stands before the options, where the manual has it too (its
// DESCRIPTION, above OPTIONS).
// The paragraphs of --help before and after the options, each a message of
// its own; a blank line follows each paragraph of the head and comes
// before each of the tail's. What an option's text refers to stands before
// the options, where the manual has it too (its DESCRIPTION, above OPTIONS).
constexpr const char* kUsageHead[] = {
    N_("Usage: zentrik [DATE]\n"
       "       zentrik --print-to FILE [OPTIONS] [DATE]\n"
       "       zentrik --print [--printer NAME] [--style N] [--copies N]\n"
       "               [--color | --black-and-white] [--landscape | --portrait] [DATE]\n"
       "       zentrik --list LIST\n"
       "               [--print-to FILE [OPTIONS] | --print [--printer NAME]]\n"
       "       zentrik --ics FILE [--days N | --to DATE] [DATE]\n"
       "The Zentrik calendar of DATE, or of today when DATE is missing.\n"),
    N_("DATE is month, day and year, each followed by one separator of any kind:\n"
       "7/26/1995, 07-26-95 and 7.26.1995 all mean 26 July 1995. A part that is\n"
       "missing or zero keeps today's; a year below 100 is read as 19xx, so 0095\n"
       "and 95 both mean 1995.\n"),
    N_("Without --print-to, --print, --list or --ics, zentrik opens its window on\n"
       "the date where a display is available; where none is, it prints the\n"
       "date's report in the terminal, as zentrik-console does.\n"),
    N_("A list file holds one entry per line. A line starting with \"+\" adds a note\n"
       "for its date, printed on the weekly planners (styles 5 and 6); an empty\n"
       "line does nothing; any other line (an optional \"=\" first) prints its date.\n"
       "A note reaches the planners printed after it. For example:\n"
       "  +7/26/1995 Dia 1\n"
       "  =7/27/1995\n"
       "  7/28/1995\n"
       "In the window, Ctrl+Delete runs $XDG_CONFIG_HOME/zentrik/zentrik.lst\n"
       "(~/.config/zentrik/zentrik.lst) and Shift+Delete opens it in an editor.\n"
       "A list may be UTF-8 or code page 1252 text, at most 16 MiB. zentrik --list\n"
       "prints a summary and exits with 0 when every job succeeded, else 1.\n"),
};

constexpr const char* kUsageTail[] = {
    N_("The settings are read from $XDG_CONFIG_HOME/zentrik/zentrik.ini\n"
       "(~/.config/zentrik/zentrik.ini); printing from the command line never\n"
       "changes them.\n"),
    N_("Examples: zentrik --print-to page.pdf --style 0 7/26/1995\n"
       "          zentrik --print-to week.png --style 5 3/6/1996\n"
       "          zentrik --print --printer Office --style 10 --copies 2 7/26/1995\n"
       "          zentrik --list dates.lst --print-to dates.pdf --style 5\n"
       "          zentrik --ics zentrik.ics --to 12/31/2027 1/1/2027\n"
       "          (then in Thunderbird: File > Import, Calendar, zentrik.ics;\n"
       "          in GNOME Calendar: open zentrik.ics with Calendar and import it)\n"),
};

// One option in --help: two spaces, its names and argument, the description
// from column kDescription on; a term that leaves no two spaces before that
// column stands on a line of its own, the description below it
// (from_help.awk reads this shape back).
std::string OptionHelp(const CommandLineOption& option) {
  constexpr std::size_t kDescription = 21;
  std::string term = std::string("  ") + option.name;
  if (option.alias != nullptr) term += std::string(", ") + option.alias;
  if (option.arg != nullptr) term += std::string(" ") + option.arg;
  std::string text;
  // The term needs two spaces after it within the 21 columns. "  --black-and-white" has 19
  // characters and just fits; "  --margin LENGTH|none" has 22 and gets its own line. The cleared
  // term is then padded to plain indentation for the description's first line.
  if (term.size() + 2 > kDescription) {
    text = term + '\n';
    term.clear();
  }
  term.resize(kDescription, ' ');
  std::string_view help = Tr(option.help);
  // Takes the description line by line. The test of first makes the loop run at least once, so an
  // option without a description would still show its term; the two min calls handle the last
  // line, which has no line break.
  for (bool first = true; !help.empty() || first; first = false) {
    const std::size_t end = std::min(help.find('\n'), help.size());
    text += (first ? term : std::string(kDescription, ' ')).append(help.substr(0, end)) + '\n';
    help.remove_prefix(std::min(end + 1, help.size()));
  }
  if (option.table != nullptr) text += option.table();
  return text;
}

std::string BuildUsage() {
  std::string text;
  for (const char* paragraph : kUsageHead) text += std::string(Tr(paragraph)) + '\n';
  for (const CommandLineOption& option : kOptions) text += OptionHelp(option);
  for (const char* paragraph : kUsageTail) text += '\n' + std::string(Tr(paragraph));
  return text;
}

}  // namespace

std::span<const CommandLineOption> CommandLineOptions() { return kOptions; }

// Reads the arguments from left to right, skipping the program's name at index 0, and leaves the
// rules between options to Settle at the end, so the order of the options does not matter to those
// rules.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  Reading r;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (r.optionsEnded || arg.empty() || arg[0] != '-') {
      // The first operand becomes the DATE and later ones are passed over. An empty argument
      // counts as an operand. A lone "-" does not and is an unknown option, unless an option
      // before it takes it as its value, as in "--ics -".
      if (!r.line.date) r.line.date = arg;
      continue;
    }
    // Only a long option carries its value after "=".
    const std::size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    // Without "=" eq is npos, and substr then gives the whole argument. "--dpi=600" splits into
    // "--dpi" and "600"; "-h=x" stays whole and matches nothing.
    const std::string name = arg.substr(0, eq);
    const CommandLineOption* option = FindOption(name);
    const bool takesValue = option != nullptr &&
                            (option->takes == Takes::Value || option->takes == Takes::Text);
    // An "=" after an option that takes no value is refused, as in "--print=Office", instead of
    // being dropped silently.
    if (option == nullptr || (eq != std::string::npos && !takesValue))
      return Fail(Fill(Tr(N_("unknown option: %1$s")), {arg}));
    std::string value;
    if (takesValue) {
      // The next argument is taken as the value whatever it starts with, which is what lets "--ics
      // -" mean standard output.
      if (eq != std::string::npos) value = arg.substr(eq + 1);
      else if (i + 1 < argc) value = argv[++i];
      else return Fail(Fill(Tr(N_("%1$s needs %2$s")), {name, Tr(option->needs)}));
      // Settle reads an empty list or ics as "not given", so an empty name has to be stopped here.
      // Options marked Value pass empty text on to their read function, whose message says what is
      // expected.
      if (value.empty() && option->takes == Takes::Text)
        return Fail(Fill(Tr(N_("%1$s needs %2$s")), {name, Tr(option->needs)}));
    }
    // The flags only ever go from false to true, so one page option anywhere on the line is
    // enough. File options count as page options too.
    r.pageOption = r.pageOption || option->scope == Scope::Page || option->scope == Scope::File;
    r.fileOption = r.fileOption || option->scope == Scope::File;
    r.printerOption = r.printerOption || option->scope == Scope::Printer;
    if (std::string error = option->read(r, value); !error.empty()) return Fail(error);
    // Returns without Settle, so --help and --version work even beside options that would not fit
    // together.
    if (option->takes == Takes::Ends) return r.line;
  }
  return Settle(r);
}

// The settings file has to be read first, or it would overwrite the options. An option not given
// leaves the file's value, and the casts lose nothing because the read functions limited the
// numbers to the int16_t range.
void LoadSettingsOf(const CommandLine& line) {
  LoadSettings();
  if (line.style) AppSettings.PrintPageStyle = int16_t(*line.style);
  if (line.copies) AppSettings.Copies = int16_t(*line.copies);
  if (line.color) AppSettings.Color = *line.color ? 1 : 0;
}

// The style comes as its own argument because line.style is empty when no --style was given. It
// only decides the orientation, and only when neither --landscape nor --portrait did.
PageOutputOptions PageOutputOf(const CommandLine& line, int style) {
  PageOutputOptions options;
  options.path = line.printTo;
  options.format = line.png   ? PageOutputOptions::Format::Png
                   : line.svg ? PageOutputOptions::Format::Svg
                              : PageOutputOptions::Format::Pdf;
  options.a4 = line.a4;
  options.landscape =
      line.orientation.value_or(PageStyleOrientation(style)) == PageOrientation::Landscape;
  options.dpi = line.dpi;
  options.marginInches = line.marginInches;
  return options;
}

const char* DesktopUsage() {
  // Built at the first call and kept until the program exits, so the returned pointer stays valid.
  // The text keeps the language of that first call.
  static const std::string text = BuildUsage();
  return text.c_str();
}
