#include "shell/command_line.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/day_range.h"
#include "print/page_styles.h"
#include "shell/settings.h"

namespace {

constexpr int kMinDpi = 50;
// Page sizes are signed 16-bit device units, and a PNG page is held whole
// in memory: 1200 dpi keeps an A4 page below 15000 units and 1 GB.
constexpr int kMaxDpi = 1200;

// A whole decimal number in [low, high], or nothing.
std::optional<int> ReadNumber(const std::string& text, long low, long high) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return std::nullopt;
  return int(value);
}

// "none", or a length of 0 to 2 inches: a number followed by in, mm or pt
// (a bare number is inches). The margin in inches, or nothing.
std::optional<double> ReadMargin(const std::string& text) {
  if (text == "none") return 0.0;
  struct Unit { const char* suffix; double perInch; };
  static constexpr Unit units[] = {{"in", 1}, {"mm", 25.4}, {"pt", 72}, {"", 1}};
  for (const Unit& unit : units) {
    const std::size_t n = std::strlen(unit.suffix);
    if (text.size() <= n || text.compare(text.size() - n, n, unit.suffix) != 0) continue;
    const std::string number = text.substr(0, text.size() - n);
    if (number.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || *end != '\0') return std::nullopt;
    const double inches = value / unit.perInch;
    if (inches > PageOutputOptions::MaxMarginInches) return std::nullopt;
    return inches;
  }
  return std::nullopt;
}

// The options whose value is any text but the empty one, kept as it stands.
struct TextOption {
  std::string_view name;
  const char* what;  // the value, as "NAME needs WHAT" names it
  void (*store)(CommandLine& line, const std::string& value);
};
constexpr TextOption kTextOptions[] = {
    {"--list", "a list file", [](CommandLine& l, const std::string& v) { l.list = v; }},
    {"--printer", "a printer name", [](CommandLine& l, const std::string& v) { l.printer = v; }},
    {"--ics", "a file name, or - for standard output",
     [](CommandLine& l, const std::string& v) { l.ics = v; }},
    {"--to", LastDayNeeds, [](CommandLine& l, const std::string& v) { l.to = v; }},
};

const TextOption* FindTextOption(std::string_view name) {
  for (const TextOption& option : kTextOptions)
    if (option.name == name) return &option;
  return nullptr;
}

CommandLine Fail(std::string message) {
  CommandLine line;
  line.mode = CommandLine::Mode::Error;
  line.error = std::move(message);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool printOption = false;  // an option that only --print-to or --print can use
  bool fileOption = false;   // an option that only --print-to can use
  bool optionsEnded = false; // after "--" every argument is an operand
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-') {
      if (!line.date) line.date = arg;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h") {
      line.mode = CommandLine::Mode::Help;
      return line;
    }
    if (arg.rfind("--", 0) != 0) return Fail("unknown option: " + arg);
    std::string name = arg, value;
    bool hasValue = false;
    if (auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    auto needsValue = [&](const std::string& what) {
      return Fail(name + " needs " + what);
    };

    if (const TextOption* option = FindTextOption(name)) {
      if (!takeValue() || value.empty()) return needsValue(option->what);
      option->store(line, value);
      continue;
    }
    if (name == "--help") {
      line.mode = CommandLine::Mode::Help;
      return line;
    } else if (name == "--version") {
      line.mode = CommandLine::Mode::Version;
      return line;
    } else if (name == "--print-to") {
      if (!takeValue() || value.empty()) return needsValue("a file name ending in .pdf or .png");
      if (line.mode == CommandLine::Mode::Print) return Fail("--print and --print-to exclude each other");
      line.printTo = value;
      line.mode = CommandLine::Mode::PrintTo;
      continue;
    } else if (name == "--print" && !hasValue) {
      if (line.mode == CommandLine::Mode::PrintTo) return Fail("--print and --print-to exclude each other");
      line.mode = CommandLine::Mode::Print;
      continue;
    } else if (name == "--days") {
      if (!takeValue()) return needsValue(DayCountNeeds);
      line.days = ReadDayCount(value);
      if (!line.days) return Fail(DayCountError(value));
      continue;
    }
    printOption = true;
    if (name == "--style") {
      if (!takeValue()) return needsValue("a page style number");
      line.style = ReadNumber(value, -32768, 32767);
      if (!line.style) return Fail("--style: not a page style number: " + value);
    } else if (name == "--copies") {
      if (!takeValue()) return needsValue("a number of copies");
      line.copies = ReadNumber(value, kMinCopies, kMaxCopies);
      if (!line.copies)
        return Fail("--copies: expected a number from " + std::to_string(kMinCopies) + " to " + std::to_string(kMaxCopies) +
                    ": " + value);
    } else if (name == "--color" && !hasValue) {
      line.color = true;
    } else if (name == "--black-and-white" && !hasValue) {
      line.color = false;
    } else if (name == "--paper") {
      fileOption = true;
      if (!takeValue()) return needsValue("letter or a4");
      if (value == "letter" || value == "Letter") line.a4 = false;
      else if (value == "a4" || value == "A4") line.a4 = true;
      else return Fail("--paper: expected letter or a4: " + value);
    } else if (name == "--landscape" && !hasValue) {
      line.orientation = PageOrientation::Landscape;
    } else if (name == "--portrait" && !hasValue) {
      line.orientation = PageOrientation::Portrait;
    } else if (name == "--dpi") {
      fileOption = true;
      if (!takeValue()) return needsValue("a resolution in dots per inch");
      auto dpi = ReadNumber(value, kMinDpi, kMaxDpi);
      if (!dpi)
        return Fail("--dpi: expected a number from " + std::to_string(kMinDpi) + " to " +
                    std::to_string(kMaxDpi) + ": " + value);
      line.dpi = *dpi;
    } else if (name == "--margin") {
      fileOption = true;
      if (!takeValue()) return needsValue("a length such as 0.25in, 6mm or 18pt, or none");
      auto margin = ReadMargin(value);
      if (!margin)
        return Fail("--margin: expected none or a length of at most 2in (50.8mm, 144pt), "
                    "such as 0.25in, 6mm or 18pt: " + value);
      line.marginInches = *margin;
    } else {
      return Fail("unknown option: " + arg);
    }
  }
  if (!line.list.empty() && !line.ics.empty()) return Fail("--list and --ics exclude each other");
  if (!line.ics.empty()) {
    if (line.mode == CommandLine::Mode::PrintTo)
      return Fail("--ics and --print-to exclude each other");
    if (line.mode == CommandLine::Mode::Print) return Fail("--ics and --print exclude each other");
    if (printOption) return Fail("page options need --print-to FILE");
    if (line.days && line.to) return Fail(DaysAndToExclude);
    line.mode = CommandLine::Mode::Ics;
    return line;
  }
  if (line.days || line.to) return Fail("--days and --to need --ics FILE");
  // A list alone prints on the printer, as Ctrl+Delete does in the window.
  if (!line.list.empty() && line.mode == CommandLine::Mode::Report) line.mode = CommandLine::Mode::Print;
  const bool printing = line.mode == CommandLine::Mode::PrintTo || line.mode == CommandLine::Mode::Print;
  if (printOption && !printing) return Fail("page options need --print-to FILE or --print");
  if (fileOption && line.mode == CommandLine::Mode::Print)
    return Fail("--paper, --dpi and --margin are for --print-to; a printer uses its own "
                "paper and printable area");
  if (line.printer && line.mode != CommandLine::Mode::Print) return Fail("--printer needs --print");
  if (line.mode == CommandLine::Mode::PrintTo) {
    std::string_view path = line.printTo;
    auto endsWith = [&](std::string_view ext) {
      if (path.size() <= ext.size()) return false;
      std::string_view tail = path.substr(path.size() - ext.size());
      for (std::size_t k = 0; k < ext.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(tail[k])) != ext[k]) return false;
      return true;
    };
    line.png = endsWith(".png");
    if (!line.png && !endsWith(".pdf"))
      return Fail("--print-to: the file name must end in .pdf or .png: " + line.printTo);
  }
  if (!line.list.empty()) {
    if (line.date) return Fail("--list takes no DATE: the list's lines give the dates");
    line.mode = CommandLine::Mode::List;
  }
  return line;
}

void LoadSettingsOf(const CommandLine& line) {
  LoadSettings();
  if (line.style) AppSettings.PrintPageStyle = int16_t(*line.style);
  if (line.copies) AppSettings.Copies = int16_t(*line.copies);
  if (line.color) AppSettings.Color = *line.color ? 1 : 0;
}

PageOutputOptions PageOutputOf(const CommandLine& line, int style) {
  PageOutputOptions options;
  options.path = line.printTo;
  options.format = line.png ? PageOutputOptions::Format::Png : PageOutputOptions::Format::Pdf;
  options.a4 = line.a4;
  options.landscape =
      line.orientation.value_or(PageStyleOrientation(style)) == PageOrientation::Landscape;
  options.dpi = line.dpi;
  options.marginInches = line.marginInches;
  return options;
}

const char* DesktopUsage() {
  return "Usage: zentrik [DATE]\n"
         "       zentrik --print-to FILE [OPTIONS] [DATE]\n"
         "       zentrik --print [--printer NAME] [--style N] [--copies N]\n"
         "               [--color | --black-and-white] [--landscape | --portrait] [DATE]\n"
         "       zentrik --list LIST [--print-to FILE [OPTIONS] | --print [--printer NAME]]\n"
         "       zentrik --ics FILE [--days N | --to DATE] [DATE]\n"
         "The Zentrik calendar of DATE, or of today when DATE is missing.\n"
         "\n"
         "DATE is month, day and year, each followed by one separator of any kind:\n"
         "7/26/1995, 07-26-95 and 7.26.1995 all mean 26 July 1995. A part that is\n"
         "missing or zero keeps today's; a two-digit year is read as 19xx.\n"
         "\n"
         "Without --print-to, --print, --list or --ics, zentrik opens its window on\n"
         "the date where a display is available; where none is, it prints the\n"
         "date's report in the terminal, as zentrik-console does.\n"
         "\n"
         "  --print-to FILE    print the page into FILE instead of on a printer: a\n"
         "                     vector PDF when FILE ends in .pdf (all pages in one\n"
         "                     file), PNG images when it ends in .png (one page:\n"
         "                     FILE itself; several pages: FILE-1.png, FILE-2.png, ...\n"
         "                     with the number before the extension)\n"
         "  --print            print the page on a printer as one job \"Zentrik Calendar\"\n"
         "                     (one page per copy), without a window and without a\n"
         "                     dialog: on the default printer of CUPS, or on NAME.\n"
         "                     Exits 0 once the printer's queue has the whole job, 1\n"
         "                     when there is no printer or the job failed\n"
         "  --printer NAME     with --print: the CUPS queue NAME (see lpstat -p)\n"
         "  --style N          page style (default: PrintFormat of the settings):\n"
         "                       0 Normal               7 Sacred Tzolk'in\n"
         "                       1 Advanced             8 260 Kin Days\n"
         "                       2 Next 2 Weeks         9 Both Tzolk'in and Kin Days\n"
         "                       3 Full Size Glyph Only 10 Wavespell Chart\n"
         "                       4 Full Size Galactic   11 Peace Symbol\n"
         "                         Signature            12 20 & 13 Day Cycles\n"
         "                       5 Weekly Planner, 8 x 11  100 Advanced, 3 x 3 days\n"
         "                       6 Weekly Planner, 5 x 8   101 Advanced, 5 x 3 days\n"
         "  --copies N         pages printed, one per copy (default: Copies of the settings)\n"
         "  --color            print in the Print Colors of the settings\n"
         "  --black-and-white  print without colour fills\n"
         "                     (default for both: Color of the settings)\n"
         "  --landscape        landscape pages\n"
         "  --portrait         portrait pages (default for both: the sheet the style\n"
         "                     fills, landscape for 6, 9, 10 and 101, portrait for\n"
         "                     the others; a printer that allows only one keeps it)\n"
         "  --paper letter|a4  --print-to only, as the two below (a printer prints\n"
         "                     on its own paper, inside its printable area):\n"
         "                     paper size (default letter)\n"
         "  --dpi N            device units per inch (default 300: a portrait letter\n"
         "                     page is 2550 x 3300)\n"
         "  --margin LENGTH    blank border left on every side of the sheet, as a\n"
         "                     printer leaves one: a number with in, mm or pt (a bare\n"
         "                     number is inches), at most 2in; none for the whole\n"
         "                     sheet (default 0.25in)\n"
         "  --list LIST        print every date line of the list file LIST, one job\n"
         "                     each (see below): with --print-to all the jobs' pages\n"
         "                     go into the one FILE; else each job goes to the printer\n"
         "  --ics FILE         write the days from DATE on into FILE as an iCalendar\n"
         "                     file (RFC 5545), one all-day event per day: the kin,\n"
         "                     seal, tone and colour as its title, the 13-moon date and\n"
         "                     the oracle as its text; FILE - is standard output.\n"
         "                     Each day's event keeps its identity, so importing an\n"
         "                     overlapping range again updates the days instead of\n"
         "                     doubling them. 29 February, which the count skips,\n"
         "                     has the day of 1 March. No display is needed\n"
         "  --days N           the number of days exported (default 260, a whole count)\n"
         "  --to DATE          export up to and including DATE instead\n"
         "  --help, -h         show this help and exit\n"
         "  --version          show the version and exit\n"
         "  --                 end of the options: what follows is the DATE\n"
         "\n"
         "The settings are read from $XDG_CONFIG_HOME/zentrik/zentrik.ini\n"
         "(~/.config/zentrik/zentrik.ini); printing from the command line never\n"
         "changes them.\n"
         "\n"
         "A list file holds one entry per line. A line starting with \"+\" adds a note\n"
         "for its date, printed on the weekly planners (styles 5 and 6); an empty\n"
         "line does nothing; any other line (an optional \"=\" first) prints its date.\n"
         "A note reaches the planners printed after it. For example:\n"
         "  +7/26/1995 Dia 1\n"
         "  =7/27/1995\n"
         "  7/28/1995\n"
         "In the window, Ctrl+Delete runs $XDG_CONFIG_HOME/zentrik/zentrik.lst\n"
         "(~/.config/zentrik/zentrik.lst) and Shift+Delete opens it in an editor.\n"
         "A list may be UTF-8 or code page 1252 text, at most 16 MiB. zentrik --list\n"
         "prints a summary and exits with 0 when every job succeeded, else 1.\n"
         "\n"
         "Examples: zentrik --print-to page.pdf --style 0 7/26/1995\n"
         "          zentrik --print-to week.png --style 5 3/6/1996\n"
         "          zentrik --print --printer Office --style 10 --copies 2 7/26/1995\n"
         "          zentrik --list dates.lst --print-to dates.pdf --style 5\n"
         "          zentrik --ics zentrik.ics --to 12/31/2027 1/1/2027\n"
         "          (then in Thunderbird: File > Import, Calendar, zentrik.ics;\n"
         "          in GNOME Calendar: open zentrik.ics with Calendar and import it)\n";
}
