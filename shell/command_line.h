// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's command line.
#pragma once
#include <optional>
#include <span>
#include <string>

#include "platform/dc/page_output.h"

struct CommandLine {
  enum class Mode { Report, PrintTo, Print, List, Ics, Help, Version, Error };
  Mode mode = Mode::Report;
  std::string error;         // Mode::Error: what was wrong, for standard error
  std::string printTo;       // --print-to FILE
  std::optional<std::string> printer;  // --print --printer NAME; else the default printer
  std::string list;          // --list FILE: Mode::List; its jobs go to printTo when set, else to the printer
  bool png = false;          // FILE ends in .png (any case)
  bool svg = false;          // FILE ends in .svg (any case); neither: .pdf
  std::optional<int> style;  // --style N; else the settings' PrintFormat
  std::optional<int> copies; // --copies N; else the settings' Copies
  std::optional<bool> color; // --color / --black-and-white; else the settings' Color
  bool a4 = false;           // --paper a4 (default letter)
  std::optional<PageOrientation> orientation;  // --landscape / --portrait; else the style's own
  int dpi = 300;             // --dpi N
  double marginInches = PageOutputOptions::DefaultMarginInches;  // --margin LENGTH|none: blank border on every side of the sheet
  std::optional<std::string> date;  // the first argument that is not an option
  std::string ics;                  // --ics FILE; "-" is standard output
  std::optional<int> days;          // --days N, 1 or more
  std::optional<std::string> to;    // --to DATE, the last day exported
};

struct OptionReading;  // a reading of the command line under way (command_line.cpp)

// One option of the desktop program: ParseCommandLine reads it and --help
// describes it from the same row. A new option is one row of the table.
struct CommandLineOption {
  enum class Takes {
    Nothing,   // a flag; "--flag=value" is an unknown option
    Value,     // the next argument or the text after "="
    Text,      // a value, and the empty text counts as missing
    Ends,      // the reading ends here, whatever follows (--help, --version)
  };
  enum class Scope {
    Any,
    Page,  // only with --print-to or --print
    File,  // only with --print-to
    Printer,  // only with --print
  };
  const char* name;   // "--style"
  const char* alias;  // another spelling ("-h"), or nullptr
  const char* arg;    // the value as --help names it ("N", "FILE"), or nullptr
  const char* needs;  // the value as "NAME needs ..." names it when it is missing
  Takes takes;
  Scope scope;
  const char* help;   // the description in --help: its lines, "\n" between them
  // Stores the value; returns what was wrong with it, empty when nothing.
  std::string (*read)(OptionReading& reading, const std::string& value);
  // Lines --help shows below the description (the table of page styles).
  std::string (*table)();
};

// Every option, in the order --help lists them.
std::span<const CommandLineOption> CommandLineOptions();

// Reads argv. Options take their value as the next argument or after "=".
// "-h" is --help. Any other argument that starts with "-" and is no option is
// an error ("unknown option"), except after "--", which ends the options.
// The first argument that is no option is the date; later ones are ignored,
// as the console edition ignores them.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Reads the settings file (LoadSettings), then gives this run --style,
// --copies and --color / --black-and-white in place of the file's
// PrintFormat, Copies and Color; nothing is saved.
void LoadSettingsOf(const CommandLine& line);

// The page file of --print-to for pages of style: its path, format, paper,
// orientation (--landscape or --portrait, else the style's own), dpi and
// margin.
PageOutputOptions PageOutputOf(const CommandLine& line, int style);

// The text of --help: the forms and paragraphs around the options, the
// options' table, and the table of page styles in it.
const char* DesktopUsage();
