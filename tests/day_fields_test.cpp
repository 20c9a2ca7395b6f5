// SPDX-License-Identifier: GPL-3.0-or-later
// The day's fields for scripts: every day's JSON against the report and the
// Advanced view, the string escaping through a real JSON parser, templates,
// and the console's options beside zentrik --ics.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console/report.h"
#include "draw/views.h"
#include "engine/charset.h"
#include "engine/day_fields.h"
#include "engine/ics.h"
#include "engine/names.h"
#include "engine/program_day.h"
#include "platform/dc/recording.h"
#include "support/test_support.h"

namespace {

using test_support::RunCommand;

// A JSON value of the shapes a day has: a number, a string, true, false,
// null, or an array of strings.
struct Value {
  // Starts as Null: Any() returns a null without setting the kind, and a key looked up with
  // operator[] that is missing from the map gives a Null value too.
  enum Kind { Number, String, True, False, Null, Array } kind = Null;
  // Set for Number alone. For the other kinds it stays 0, so check the kind where 0 and null must
  // differ.
  long number = 0;
  std::string text;
  std::vector<std::string> items;
};

// Reads one flat JSON object (the keys in order); fails the test on anything else.
class FlatJson {
 public:
  // Keeps a reference, not a copy: the string passed in must outlive the reader, so don't pass a
  // temporary.
  explicit FlatJson(const std::string& text) : s_(text) {}
  // Reads at least one field, so an empty object {} is a failure here. The result is a vector so
  // that the order of the keys, and a key given twice, stay visible to Fields().
  std::vector<std::pair<std::string, Value>> Object() {
    std::vector<std::pair<std::string, Value>> fields;
    Expect('{');
    do {
      std::string key = String();
      Expect(':');
      fields.emplace_back(key, Any());
    } while (Take(','));
    Expect('}');
    return fields;
  }
  // Object() stops after the closing brace; this tells whether anything follows it, such as a
  // second object on the same line.
  bool AtEnd() const { return at_ == s_.size(); }

 private:
  // Steps over c if it is next and leaves the position alone otherwise, so callers can use it both
  // as a test and as a loop condition.
  bool Take(char c) {
    if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
    return false;
  }
  // A mismatch is recorded without moving on or stopping, and the reading continues from the same
  // place. The first failure in the log is therefore the one to look at; later ones may only
  // follow from it.
  void Expect(char c) {
    if (!Take(c)) ADD_FAILURE() << "expected '" << c << "' at " << at_ << " in " << s_;
  }
  std::string String() {
    std::string out;
    Expect('"');
    while (at_ < s_.size() && s_[at_] != '"') {
      char c = s_[at_++];
      if (c == '\\') {
        c = s_[at_++];
        if (c == 'u') {
          AppendUtf8(out, char32_t(std::stoul(s_.substr(at_, 4), nullptr, 16)));
          at_ += 4;
          continue;
        }
        // An escaped character outside this list stands for itself, which covers the quote, the
        // backslash and the slash.
        c = c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 'b' ? '\b' : c == 'f' ? '\f' : c;
      }
      out += c;
    }
    Expect('"');
    return out;
  }
  Value Any() {
    Value v;
    // The comma expressions step over the word, set the kind and return v, in that order. The null
    // line sets no kind because v already starts as Null.
    if (s_.compare(at_, 4, "true") == 0) return at_ += 4, v.kind = Value::True, v;
    if (s_.compare(at_, 5, "false") == 0) return at_ += 5, v.kind = Value::False, v;
    if (s_.compare(at_, 4, "null") == 0) return at_ += 4, v;
    if (s_[at_] == '"') return v.kind = Value::String, v.text = String(), v;
    // An empty array is handled first, since the loop below expects a string before it looks for a
    // comma.
    if (Take('[')) {
      v.kind = Value::Array;
      if (!Take(']')) {
        do v.items.push_back(String());
        while (Take(','));
        Expect(']');
      }
      return v;
    }
    // What is left must be a number. std::stol reports in used how many characters it took, which
    // moves the position past them; it throws on a shape this reader doesn't know, such as a
    // nested object.
    std::size_t used = 0;
    v.kind = Value::Number;
    v.number = std::stol(s_.substr(at_), &used);
    at_ += used;
    return v;
  }
  const std::string& s_;
  std::size_t at_ = 0;
};

// The engine's name tables hold Windows-1252 bytes while the JSON is UTF-8, so names are converted
// before they are compared.
std::string Utf8(const char* cp1252) { return Cp1252ToUtf8(cp1252); }

// Prints the console report of one date into memory. It sets the program's CurrentDate and does
// not put it back.
std::string ReportOf(const GregorianDate& date) {
  CurrentDate = date;
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  PrintConsoleReport(out, true);
  // open_memstream guarantees data and size only after a flush or close, so the stream is closed
  // before the text is copied. The buffer then belongs to the caller, hence the free.
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

// The report as the JSON of its day tells it.
std::string ReportFromJson(std::map<std::string, Value>& f, const GregorianDate& date) {
  // The free day has no number within a moon, so its line has the name alone; other days read as
  // the number, a space and the moon's name.
  std::string kinLine = f["free_day"].kind == Value::True
                            ? f["moon"].text
                            : std::to_string(f["moon_day"].number) + " " + f["moon"].text;
  // A portal day outranks a core day. A day that is neither still ends its line with one space,
  // which the exact comparison needs.
  const char* mark = f["portal"].kind == Value::True ? " *" : f["core"].kind == Value::True ? " C" : " ";
  // For 7/26/1995 this gives the date, a blank line, "Hechicero Electrico Blanco", then the moon's
  // line ending in "Kin : 94 " and another blank line.
  std::string out = std::to_string(date.day) + " " + Utf8(MonthNames[date.month - 1]) + " " +
                    std::to_string(date.year) + "\n\n" + f["seal"].text + " " + f["tone"].text +
                    " " + f["color"].text + "\n" + kinLine + ", Kin : " +
                    std::to_string(f["kin"].number) + mark + "\n\n";
  for (const std::string& line : f["oracle"].items) out += line + "\n";
  // The report closes with a blank line except on portal days, whose oracle has a line of its own
  // at the end.
  if (f["portal"].kind != Value::True) out += "\n";
  return out;
}

// The fields of one JSON line (its line end, if any, left out).
std::map<std::string, Value> Fields(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  FlatJson json(line);
  std::map<std::string, Value> fields;
  std::vector<std::string> keys;
  // The map would hide a repeated key and loses the order, so the keys are also collected as they
  // come and compared with DayFieldList(). A field that is added, dropped or moved on one side
  // alone fails here.
  for (auto& [key, value] : json.Object()) {
    keys.push_back(key);
    fields[key] = value;
  }
  EXPECT_TRUE(json.AtEnd()) << line;
  std::vector<std::string> expected;
  for (const DayField& field : DayFieldList()) expected.push_back(field.key);
  EXPECT_EQ(keys, expected);
  return fields;
}

TEST(DayFields, EveryDayFrom1900To2999AgreesWithTheReport) {
  DayJsonWriter writer;
  // Day numbers run without gaps, so counting from first to last visits each date once, leap days
  // included: 401,767 days.
  const int32_t first = CivilDayNumber({1, 1, 1900}), last = CivilDayNumber({12, 31, 2999});
  int failures = 0;
  // Stops after five days that disagree, so that one broken rule doesn't fill the log with
  // hundreds of thousands of reports.
  for (int32_t n = first; n <= last && failures < 5; ++n) {
    const GregorianDate date = CivilDate(n);
    std::string line;
    writer.Append(line, date);
    ASSERT_EQ(line.back(), '\n');
    line.pop_back();
    // With its last newline removed the line must hold no other: scripts rely on one line a day.
    ASSERT_EQ(line.find('\n'), std::string::npos);
    std::map<std::string, Value> f = Fields(line);
    char iso[24];  // room for any 16-bit year, month and day
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", date.year, date.month, date.day);
    const std::string report = ReportOf(date);  // also sets CurrentMayan
    const MayanDate& m = CurrentMayan;
    // The numbers in the JSON count from 1 and the name tables from 0, hence each "- 1". Kin 94
    // gives seal 93 % 20 + 1 = 14 and tone 93 % 13 + 1 = 3. In the engine's record, moon 13 marks
    // the free day.
    const bool ok = f["date"].text == iso && ReportFromJson(f, date) == report &&
                    f["seal"].text == Utf8(SealNames[f["seal_number"].number - 1]) &&
                    f["tone"].text == Utf8(ToneNames[f["tone_number"].number - 1]) &&
                    f["seal_number"].number == (f["kin"].number - 1) % 20 + 1 &&
                    f["tone_number"].number == (f["kin"].number - 1) % 13 + 1 &&
                    f["moon_year"].number == m.moonYear &&
                    (f["free_day"].kind == Value::True) == (m.moon == 13) &&
                    f["guide"].text == Utf8(SealNames[f["guide_seal_number"].number - 1]);
    if (!ok) {
      ++failures;
      ADD_FAILURE() << iso << "\n" << line << "\n" << report;
    }
  }
}

// Every kin and every day of the 13-moon year: a year from 26 July 1995.
TEST(DayFields, EveryKinAgreesWithTheAdvancedView) {
  DayJsonWriter writer;
  const int32_t first = CivilDayNumber({7, 26, 1995});
  // 366 days run from 26 July 1995 to 25 July 1996, the next free day, with 29 February 1996 among
  // them. That is more than the 260 kins, even though 29 February and 1 March share one.
  for (int32_t n = first; n < first + 366; ++n) {
    const GregorianDate date = CivilDate(n);
    std::string line;
    writer.Append(line, date);
    line.pop_back();
    std::map<std::string, Value> f = Fields(line);
    // A new recording for each day, so that text drawn for the day before can't satisfy a search.
    RecordingDc dc(640, 762);
    PaintContext pc{dc};
    PaintAdvancedView(MakeDay(date), pc, 0, 0, 640, 762);
    std::string drawn;
    // Each drawn text gets a line end, and the search below includes it, so "Number: 1" is not
    // found in "Number: 13".
    for (const Primitive& p : dc.Primitives())
      if (p.kind == Primitive::Text) drawn += Cp1252ToUtf8(p.text) + "\n";
    // On the free day weekday and moon_day are null, so the view's date line is the moon's name
    // alone.
    const std::string moonDate = f["free_day"].kind == Value::True
                                     ? f["moon"].text
                                     : f["weekday"].text + ", " + std::to_string(f["moon_day"].number) +
                                           " " + f["moon"].text;
    for (const std::string& label :
         {moonDate, "Castle : " + f["castle"].text, "Wavespell : " + f["wavespell"].text,
          "Harmonic : " + f["harmonic"].text, f["cell"].text,
          "Number: " + std::to_string(f["tone_number"].number)})
      EXPECT_NE(drawn.find(label + "\n"), std::string::npos) << label << "\n" << drawn;
    // The view proves the names; these lines tie each number to its name, counting from 1.
    EXPECT_EQ(f["castle"].text, Utf8(CastleNames[f["castle_number"].number - 1]));
    EXPECT_EQ(f["wavespell"].text, Utf8(SealNames[f["wavespell_seal_number"].number - 1]));
    EXPECT_EQ(f["harmonic"].text, Utf8(ToneNames[f["harmonic_tone_number"].number - 1]));
  }
}

// Every byte a name could hold, read back by Python's JSON parser.
TEST(DayFields, EveryByteIsEscapedForARealParser) {
  std::string array = "[";
  std::string all;
  // Starts at 1 because a zero byte would end the C string that AppendJsonString takes.
  for (int b = 1; b < 256; ++b) {
    const char text[2] = {char(b), '\0'};
    all += text;
    if (b > 1) array += ',';
    AppendJsonString(array, text);
  }
  array += ',';
  // The 256th element holds all 255 characters in one string, to show that escapes also hold
  // beside each other and not just alone.
  AppendJsonString(array, all.c_str());
  array += "]";
  // JSON allows no raw character below 0x20 inside a string. The loop variable is unsigned so that
  // bytes from 128 up don't count as negative.
  for (unsigned char c : array) ASSERT_GE(c, 0x20) << "a raw control character";
  // Python prints each string's code points; the engine's table says what they must be.
  std::string expected;
  // One code point a line for the single strings, then 255, the length of the long one.
  for (int b = 1; b < 256; ++b) expected += std::to_string(Cp1252ToCodePoint(static_cast<unsigned char>(b))) + "\n";
  expected += "255\n";
  // The array goes in on standard input. A failed Python assertion writes to standard error, so
  // the empty err below is part of the check.
  auto r = RunCommand("/usr/bin/python3",
                      {"-c",
                       "import json, sys\n"
                       "v = json.load(sys.stdin)\n"
                       "for s in v[:-1]: assert len(s) == 1, s; print(ord(s))\n"
                       "assert [ord(c) for c in v[-1]] == [ord(s) for s in v[:-1]]\n"
                       "print(len(v[-1]))\n"},
                      {}, {}, array);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, expected);
}

// Runs the console edition with a fixed locale, so that the expected bytes don't depend on the
// machine's settings.
test_support::CommandResult Console(const std::vector<std::string>& args,
                                    const std::string& lang = "C.UTF-8") {
  return RunCommand(ZENTRIK_CONSOLE_EXE, args, {}, {"LC_ALL=" + lang});
}

TEST(DayFields, TemplatesFillTheFields) {
  const std::pair<const char*, const char*> cases[] = {
      {"{kin} {seal} {tone}", "94 Hechicero Electrico\n"},
      {"Kin {kin}{{{color}}}\\n{moon_day}/{moon_number} {weekday}", "Kin 94{Blanco}\n1/1 domingo\n"},
      {"{portal},{core},{free_day}\\t{moon_year}", "false,false,false\t1995\n"},
      {"}}{date}{{", "}1995-07-26{\n"},
      {"a\\b\\\\{oracle}", "a\\b\\Yo activo para encantar,\nVinculando receptividad.\n"
                          "Sello el rendimiento de la eternidad\nCon el tono electrico del servicio.\n"
                          "Estoy guiado por el poder de la interminabilidad.\n"},
  };
  for (auto [format, expected] : cases) {
    auto r = Console({"--format", format, "7/26/1995"});
    EXPECT_EQ(r.exitStatus, 0) << format;
    EXPECT_EQ(r.out, expected) << format;
  }
  // The free day: its null fields are empty; the portal line ends the oracle.
  auto free = Console({"--format={moon}|{moon_day}|{weekday}|{harmonic}", "7/25/1995"});
  EXPECT_EQ(free.out, "Un dia fuera del tiempo|||Arm\u00f3nico\n");
  // Names follow the locale as the report's do; JSON is always UTF-8.
  EXPECT_EQ(Console({"--format", "{tone}", "1/1/1995"}, "C").out, "Arm\xF3nico\n");
  EXPECT_NE(Console({"--json", "1/1/1995"}, "C").out.find("\"Arm\u00f3nico\""), std::string::npos);
  // A range: one filled template a day.
  EXPECT_EQ(Console({"--format", "{date} {kin}", "--days", "3", "2/28/1996"}).out,
            "1996-02-28 51\n1996-02-29 52\n1996-03-01 52\n");
}

TEST(DayFields, BadTemplatesAreUsageErrorsThatNameTheFault) {
  // Field names are matched with their case, so {Kin} is unknown though {kin} exists.
  const std::pair<const char*, const char*> cases[] = {
      {"{kin} {sael}", "unknown field {sael}"},
      {"{}", "unknown field {}"},
      {"{Kin}", "unknown field {Kin}"},
      {"{kin", "a '{' without its '}'"},
      {"kin}", "a '}' without its '{'"},
  };
  for (auto [format, message] : cases) {
    auto r = Console({"--format", format});
    EXPECT_EQ(r.exitStatus, 2) << format;
    // Nothing may reach standard output, even when a good field such as {kin} comes before the bad
    // one.
    EXPECT_EQ(r.out, "") << format;
    EXPECT_NE(r.err.find(std::string("zentrik-console: --format: ") + message), std::string::npos)
        << r.err;
  }
}

// What zentrik --ics refuses, the console refuses with the same words and status.
TEST(DayFields, RangesAreRefusedAsTheCalendarExportRefusesThem) {
  // The cases cover a count of zero, not a number, empty or one above the 32-bit maximum; days
  // their month lacks; an end before the start; both options together; an option without its
  // value; and ranges that reach too far, as 3,000,000 days is over 8,200 years.
  const std::vector<std::vector<std::string>> cases = {
      {"--days", "0", "1/1/2000"},     {"--days", "x"},
      {"--days=", "1/1/2000"},         {"--days", "2147483648"},
      {"--days", "3", "2/30/1996"},    {"--days", "3", "2/29/1995"},
      {"--to", "1/1/1999", "1/1/2000"}, {"--to", "4/31/2000", "1/1/2000"},
      {"--days", "2", "12/30/9999"},   {"--days", "2", "--to", "1/1/2001", "1/1/2000"},
      {"--days"},                      {"--to"},
      {"--days", "3000000", "1/1/2000"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> ics = {"--ics", "-"}, json = {"--json"};
    ics.insert(ics.end(), args.begin(), args.end());
    json.insert(json.end(), args.begin(), args.end());
    // The display variables are emptied, so the refusal has to come without a window system.
    auto a = RunCommand(ZENTRIK_EXE, ics, {}, {"LC_ALL=C.UTF-8", "DISPLAY=", "WAYLAND_DISPLAY="});
    auto b = Console(json);
    std::string expected = a.err;
    // Turns the words of zentrik into those of the console, replacing the first match of each
    // pair. The longest prefix goes first; once it is replaced, "zentrik-console:" no longer
    // contains "zentrik:", so the second pair doesn't change it again.
    for (auto [from, to] : {std::pair<std::string, std::string>{"zentrik: --ics:", "zentrik-console: --json:"},
                            {"zentrik:", "zentrik-console:"},
                            {"'zentrik --help'", "'zentrik-console --help'"}})
      if (auto at = expected.find(from); at != std::string::npos) expected.replace(at, from.size(), to);
    EXPECT_EQ(b.err, expected) << args[0];
    EXPECT_EQ(b.exitStatus, a.exitStatus) << args[0];
    // Without this the test would also pass if both programs accepted the range.
    EXPECT_EQ(a.exitStatus, 2);
    EXPECT_EQ(b.out, "");
  }
}

TEST(DayFields, OptionsOfTheConsoleEdition) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;  // a part of standard error
  };
  // --json takes no value, so "--json=yes" is reported whole as an unknown option.
  const Case cases[] = {
      {{"--bogus"}, 2, "unknown option: --bogus"},
      {{"--json", "--format", "{kin}"}, 2, "--json and --format exclude each other"},
      {{"--days", "3"}, 2, "--days and --to need --json or --format"},
      {{"--format"}, 2, "--format needs a template"},
      {{"--json=yes"}, 2, "unknown option: --json=yes"},
  };
  for (const Case& c : cases) {
    auto r = Console(c.args);
    EXPECT_EQ(r.exitStatus, c.status) << c.args[0];
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The date goes anywhere among the options; "--" ends them; a single-dash
  // argument is still a date, as the report reads it.
  const std::string day = Console({"--json", "7/26/1995"}).out;
  EXPECT_EQ(Console({"7/26/1995", "--json"}).out, day);
  EXPECT_EQ(Console({"--json", "--", "7/26/1995"}).out, day);
  EXPECT_EQ(Console({"--", "7/26/1995"}).out, Console({"7/26/1995"}).out);
  // The leading dash acts as a separator, as the x does, so 5 is the day, 1995 the year, and the
  // month is not typed.
  const std::string fifth = Console({"--format", "{date}", "-5/1995"}).out;
  EXPECT_EQ(fifth, Console({"--format", "{date}", "x5/1995"}).out);
  // Cuts out the two digits of the month, which the argument doesn't fix: "1995-" and "-05" are
  // what remains to compare.
  EXPECT_EQ(fifth.substr(0, 5) + fifth.substr(7), "1995--05\n");
  // A typed day past its month's end is read as the report reads it.
  auto past = Fields(Console({"--json", "2/30/1996"}).out);
  // The date is shown as typed, while the kin is that of 2 March: 29 February and 1 March share
  // kin 52, and the day after either has the next.
  EXPECT_EQ(past["date"].text, "1996-02-30");
  EXPECT_EQ(past["kin"].number, Fields(Console({"--json", "3/2/1996"}).out)["kin"].number);
  // A year of more than four digits is written with a plus sign.
  EXPECT_EQ(Fields(Console({"--json", "12/31/20000"}).out)["date"].text, "+20000-12-31");
  // One day is one line, and --days 1 is that same line.
  EXPECT_EQ(Console({"--json", "--days", "1", "7/26/1995"}).out, day);
}

// A full disk (/dev/full) and the file size limit (ulimit -f, for any user)
// alike: the write is told and the status is 1; the limit's signal does not
// end the program without a word.
TEST(DayFields, AFailedWriteIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  test_support::TempDir dir;
  const std::string file = dir.File("days.txt");
  // In sh -c the first argument after the script is $0, here the console program, and "$@" holds
  // its options. The exec puts the program in the shell's place, so the limit applies to it and
  // the exit status is its own.
  const std::pair<std::string, const char*> targets[] = {
      {"exec \"$0\" \"$@\" > /dev/full", "No space left on device"},
      {"ulimit -f 0; exec \"$0\" \"$@\" > '" + file + "'", "File too large"},
  };
  for (const auto& [script, cause] : targets) {
    // A long output and a very short one: a few bytes may wait in a buffer until the program ends,
    // so an error at the last flush must be noticed as well.
    for (std::vector<std::string> options :
         {std::vector<std::string>{"--json", "--days", "100000", "1/1/2000"},
          {"--format", "{kin}", "1/1/2000"}}) {
      // Puts three arguments in front, so options[3] in the message below is the console's first
      // option.
      options.insert(options.begin(), {"-c", script, ZENTRIK_CONSOLE_EXE});
      auto r = RunCommand("/bin/sh", options);
      EXPECT_EQ(r.exitStatus, 1) << script << " " << options[3];
      EXPECT_NE(r.err.find(std::string("cannot write the days: ") + cause), std::string::npos)
          << r.err;
    }
  }
}

}  // namespace
