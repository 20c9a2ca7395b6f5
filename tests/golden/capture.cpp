// SPDX-License-Identifier: GPL-3.0-or-later
// What the program makes, in-process, as a manifest: one line per group of
// outputs, "KEY SHA256 ITEMS BYTES" (the digest of the group's bytes, how
// many pages or days it holds, how many bytes were hashed). The baseline in
// tests/golden/baseline.txt is this manifest of a known-good build; a change
// meant to keep every output must keep every line.
//
// The outputs are reached only through the program's own entry points: the
// page styles through PrintPagesInto (what --print-to and --list run), the
// window's pictures through the painters the main window calls, the day's
// record, text, console report, text export and iCalendar events through the
// engine's and the console's calls.
//
//   golden_capture                      the whole manifest on standard output
//   golden_capture --check FILE PREFIX  recomputes the groups whose key starts
//                                       with PREFIX and compares them to FILE
//   golden_capture --dump KEY           the bytes of one group, readable, to
//                                       diff a changed group against an old build
//   golden_capture --keys               the keys only
//   golden_capture --samples DIR        writes the readable sample (a few pages,
//                                       pictures and reports as text) into DIR
//   golden_capture --check-samples DIR  compares the sample with DIR's files
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/charts.h"
#include "console/report.h"
#include "draw/views.h"
#include "engine/ics.h"
#include "engine/mayan_date.h"
#include "engine/oracle.h"
#include "engine/planner_notes.h"
#include "engine/program_day.h"
#include "platform/dc/page_output.h"
#include "platform/dc/recording.h"
#include "print/print_to_file.h"
#include "shell/app_settings.h"
#include "shell/paint_state.h"
#include "tests/golden/sha256.h"

namespace {

// Where a group's bytes go: into the digest, to standard output (--dump),
// or as text into a string (the readable sample).
class Sink {
 public:
  explicit Sink(bool dump) : dump_(dump) {}
  explicit Sink(std::string& text) : dump_(true), text_(&text) {}
  void Add(std::string_view bytes) {
    if (text_ != nullptr)
      text_->append(bytes);
    else if (dump_)
      std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    else
      hash_.Add(bytes);
    bytes_ += bytes.size();
  }
  bool Dumping() const { return dump_; }
  // One page or one day ends.
  void EndItem() { ++items_; }
  std::string Line(const std::string& key) {
    return key + " " + hash_.Hex() + " " + std::to_string(items_) + " " + std::to_string(bytes_);
  }

 private:
  bool dump_;
  std::string* text_ = nullptr;
  golden::Sha256 hash_;
  uint64_t items_ = 0, bytes_ = 0;
};

// ---- Primitives as text: every field, exactly (doubles in hex). ----

void AppendPrimitive(std::string& out, const Primitive& p, int depth) {
  static const char* const kinds[] = {"Line", "Arc", "Ellipse", "Rectangle",
                                      "RoundRect", "Pixel", "Text", "Blit"};
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "%*s%s %d %d %d %d corner %d %d arc %a %a %d %d %d %d pen %d %06X brush %06X "
                "color %06X font %d %d %d \"%s\" opaque %d source %d %d \"",
                depth * 2, "", kinds[p.kind], p.rect.left, p.rect.top, p.rect.right,
                p.rect.bottom, p.cornerWidth, p.cornerHeight, p.startDeg, p.sweepDeg, p.arcStart.x,
                p.arcStart.y, p.arcEnd.x, p.arcEnd.y, p.pen.width, unsigned(p.pen.color),
                unsigned(p.brush.color), unsigned(p.color), p.font.height, p.font.weight,
                int(p.font.italic), p.font.face.c_str(), int(p.opaque), p.sourceX, p.sourceY);
  out += buffer;
  out += p.text;
  out += "\"\n";
  for (const Primitive& inner : p.blitted) AppendPrimitive(out, inner, depth + 1);
}

// The same fields as fixed-size binary numbers and counted strings, for the
// digest: as exact as the text and several times faster to make.
template <typename T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutString(std::string& out, const std::string& text) {
  Put(out, uint32_t(text.size()));
  out += text;
}

void PutPrimitive(std::string& out, const Primitive& p) {
  Put(out, uint8_t(p.kind));
  for (int32_t v : {p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, p.cornerWidth,
                    p.cornerHeight, p.arcStart.x, p.arcStart.y, p.arcEnd.x, p.arcEnd.y, p.pen.width,
                    p.font.height, p.font.weight, p.sourceX, p.sourceY})
    Put(out, v);
  Put(out, p.startDeg);
  Put(out, p.sweepDeg);
  for (uint32_t c : {p.pen.color, p.brush.color, p.color}) Put(out, c);
  Put(out, uint8_t(p.font.italic));
  Put(out, uint8_t(p.opaque));
  PutString(out, p.font.face);
  PutString(out, p.text);
  Put(out, uint32_t(p.blitted.size()));
  for (const Primitive& inner : p.blitted) PutPrimitive(out, inner);
}

void AddPrimitives(Sink& sink, const std::vector<Primitive>& primitives) {
  std::string bytes;
  if (sink.Dumping())
    for (const Primitive& p : primitives) AppendPrimitive(bytes, p, 0);
  else
    for (const Primitive& p : primitives) PutPrimitive(bytes, p);
  sink.Add(bytes);
}

// File pages on the recording backend: each page a printable area of the
// sheet, as the PDF and PNG outputs make it; each page's primitives go to
// the sink when the page ends.
class RecordingPageOutput : public PageOutput {
 public:
  RecordingPageOutput(Sink& sink, int width, int height) : sink_(sink), width_(width), height_(height) {}
  Dc& BeginPage() override {
    page_ = std::make_unique<RecordingDc>(width_, height_, 300);
    return *page_;
  }
  bool EndPage() override {
    char header[64];
    std::snprintf(header, sizeof header, "page %d x %d\n", width_, height_);
    sink_.Add(header);
    AddPrimitives(sink_, page_->Primitives());
    sink_.EndItem();
    page_.reset();
    return true;
  }
  bool Finish(std::string&) override { return true; }
  std::vector<std::string> OutputNames() const override { return {}; }

 private:
  Sink& sink_;
  int width_, height_;
  std::unique_ptr<RecordingDc> page_;
};

// ---- Days ----

int16_t DaysInMonth(int year, int month) {
  return int16_t(month == 2 && IsLeapYear(year) ? 29 : MonthLengthTable[month - 1]);
}

GregorianDate NextDay(GregorianDate d) {
  if (++d.day > DaysInMonth(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) d.month = 1, ++d.year;
  }
  return d;
}

// Every day of the Gregorian calendar in [first, first + count), 29 February
// included (the program reads it as a typed date).
void ForDays(GregorianDate first, int count, const std::function<void(GregorianDate)>& each) {
  for (GregorianDate d = first; count > 0; --count, d = NextDay(d)) each(d);
}

void ForYears(int firstYear, int lastYear, const std::function<void(GregorianDate)>& each) {
  for (GregorianDate d{1, 1, int16_t(firstYear)}; d.year <= lastYear; d = NextDay(d)) each(d);
}

void SetDate(GregorianDate d) {
  CurrentDate = d;
  BuildOracleText();
}

std::string DateLine(GregorianDate d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d/%d/%d\n", d.month, d.day, d.year);
  return buffer;
}

// The program state the outputs read, as a fresh program has it.
void ResetState() {
  AppSettings = Settings{};
  GlyphOnlyView = false;
  PlannerNoteCount = 0;
  SetDate({7, 26, 1995});
}

// ---- The groups ----

struct Group {
  std::string key;
  std::function<void(Sink&)> run;
};

// The year of start dates the pages and pictures are made for: one 13-moon
// year, 26 July 1995 to its free day, 29 February 1996 among them.
constexpr GregorianDate kYearStart{7, 26, 1995};
constexpr int kYearDays = 366;

struct Paper {
  const char* name;
  int width, height;  // the printable area at 300 dpi with the default quarter-inch margin
};
// Letter 2550 x 3300, A4 2480 x 3508 device units, less 75 on every side.
constexpr Paper kPapers[] = {
    {"letter/portrait", 2400, 3150}, {"letter/landscape", 3150, 2400},
    {"a4/portrait", 2330, 3358},     {"a4/landscape", 3358, 2330}};
constexpr int kStyles[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101};

void PrintYear(Sink& sink, int style, const Paper& paper) {
  RecordingPageOutput output(sink, paper.width, paper.height);
  ForDays(kYearStart, kYearDays, [&](GregorianDate d) {
    SetDate(d);
    sink.Add(DateLine(d));
    std::string error;
    if (!PrintPagesInto(output, {CurrentDay(), style, 1, ProgramPaintOptions()}, error))
      sink.Add("failed: " + error + "\n");
  });
}

struct WindowSize {
  const char* name;
  int16_t width, height;
};
// The window's client area as it opens (320 x 381 less the menu bar), and a
// large one.
constexpr WindowSize kWindowSizes[] = {{"320x361", 320, 361}, {"1280x900", 1280, 900}};

void PaintYear(Sink& sink, DayPainter painter, const WindowSize& size) {
  ForDays(kYearStart, kYearDays, [&](GregorianDate d) {
    SetDate(d);
    sink.Add(DateLine(d));
    RecordingDc dc(size.width, size.height, 96);
    PaintContext pc{dc, 0, ProgramPaintOptions()};
    painter(CurrentDay(), pc, 0, 0, size.width, size.height);
    AddPrimitives(sink, dc.Primitives());
    sink.EndItem();
  });
}

std::string Decade(int year) { return std::to_string(year) + "s"; }

std::string RecordText(const MayanDate& r) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n", r.portal,
                r.core, r.color, r.cell, r.harmonicTone, r.tone, r.waveSeal, r.seal, r.guide,
                r.castle, r.kin, r.weekDay, r.moonDay, r.moon, r.moonYear);
  return buffer;
}

std::string ConsoleReport(bool utf8) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  PrintConsoleReport(out, utf8);
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

// The days of the console, text and calendar groups: 1900 to 2999, a group a decade.
constexpr int kFirstYear = 1900, kLastYear = 2999;

std::vector<Group> Groups() {
  std::vector<Group> groups;
  for (int style : kStyles)
    for (const Paper& paper : kPapers)
      for (int colour : {1, 0})
        groups.push_back({"pages/style" + std::to_string(style) + "/" + paper.name +
                              (colour ? "/colour" : "/black-and-white"),
                          [style, paper, colour](Sink& sink) {
                            AppSettings.Color = int16_t(colour);
                            PrintYear(sink, style, paper);
                          }});
  // The weekly planners with notes beside some of their days.
  for (int style : {5, 6})
    groups.push_back({"pages-with-notes/style" + std::to_string(style) + "/letter/portrait/colour",
                      [style](Sink& sink) {
                        int n = 0;
                        ForDays(kYearStart, kYearDays, [&](GregorianDate d) {
                          if (++n % 4 != 0 || PlannerNoteCount >= MaxPlannerNotes) return;
                          SetDate(d);
                          const std::string note = "Nota " + std::to_string(n) +
                                                   (n % 3 == 0 ? " con un texto bastante largo" : "");
                          AddPlannerNote(note.c_str());
                        });
                        PrintYear(sink, style, kPapers[0]);
                      }});

  struct View {
    const char* name;
    DayPainter painter;
    bool glyphOnly;
  };
  const View views[] = {{"normal", PaintNormalView, false},
                        {"glyph-only", PaintNormalView, true},
                        {"advanced", PaintAdvancedView, false},
                        {"moon", PaintMoonPage, false}};
  for (const View& view : views)
    for (const WindowSize& size : kWindowSizes)
      groups.push_back({std::string("window/") + view.name + "/" + size.name,
                        [view, size](Sink& sink) {
                          GlyphOnlyView = view.glyphOnly;
                          PaintYear(sink, view.painter, size);
                        }});
  groups.push_back({"window/animation/320x361", [](Sink& sink) {
                      for (int inset = 160; inset >= 0; --inset) {
                        RecordingDc dc(320, 361, 96);
                        PaintContext pc{dc};
                        PaintAnimationFrame(pc, int16_t(inset), int16_t(inset), 320, 361);
                        sink.Add("inset " + std::to_string(inset) + "\n");
                        AddPrimitives(sink, dc.Primitives());
                        sink.EndItem();
                      }
                    }});

  for (int decade = kFirstYear; decade <= kLastYear; decade += 10) {
    const int last = decade + 9;
    groups.push_back({"records/" + Decade(decade), [decade, last](Sink& sink) {
                        ForYears(decade, last, [&](GregorianDate d) {
                          MayanDate record{};
                          ComputeMayanDate(record, uint16_t(d.year), d.month, d.day);
                          sink.Add(DateLine(d) + RecordText(record));
                          sink.EndItem();
                        });
                      }});
    groups.push_back({"oracle/" + Decade(decade), [decade, last](Sink& sink) {
                        ForYears(decade, last, [&](GregorianDate d) {
                          SetDate(d);
                          sink.Add(DateLine(d) + RecordText(CurrentMayan));
                          sink.Add(std::string_view(OracleText, OracleWriteIndex));
                          sink.EndItem();
                        });
                      }});
    groups.push_back({"console/" + Decade(decade), [decade, last](Sink& sink) {
                        ForYears(decade, last, [&](GregorianDate d) {
                          SetDate(d);
                          sink.Add(ConsoleReport(true));
                          sink.Add(ConsoleReport(false));
                          sink.EndItem();
                        });
                      }});
    groups.push_back({"text-export/" + Decade(decade), [decade, last](Sink& sink) {
                        ForYears(decade, last, [&](GregorianDate d) {
                          SetDate(d);
                          sink.Add(TextExportName() + "\n" + TextExportContents());
                          sink.EndItem();
                        });
                      }});
    groups.push_back({"ics/" + Decade(decade), [decade, last](Sink& sink) {
                        const IcsStamp stamp = IcsStampOf(1700000000);
                        std::string text;
                        AppendIcsHeader(text);
                        ForYears(decade, last, [&](GregorianDate d) {
                          AppendIcsEvent(text, d, stamp);
                          sink.EndItem();
                          if (text.size() > (1 << 20)) sink.Add(text), text.clear();
                        });
                        AppendIcsFooter(text);
                        sink.Add(text);
                      }});
  }
  return groups;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Run(const Group& group, bool dump) {
  ResetState();
  Sink sink(dump);
  group.run(sink);
  return sink.Line(group.key);
}

// Compares the groups under prefix with the baseline's lines under it.
int Check(const char* baselinePath, const std::string& prefix) {
  std::FILE* file = std::fopen(baselinePath, "r");
  if (!file) {
    std::fprintf(stderr, "golden_capture: cannot read %s\n", baselinePath);
    return 2;
  }
  std::map<std::string, std::string> baseline;  // key: the whole line
  char line[1024];
  while (std::fgets(line, sizeof line, file)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string key = text.substr(0, text.find(' '));
    if (!text.empty() && StartsWith(key, prefix)) baseline[key] = text;
  }
  std::fclose(file);

  int differ = 0, compared = 0;
  uint64_t items = 0, bytes = 0;
  for (const Group& group : Groups()) {
    if (!StartsWith(group.key, prefix)) continue;
    const std::string now = Run(group, false);
    unsigned long long nItems = 0, nBytes = 0;
    std::sscanf(now.c_str() + group.key.size() + 66, "%llu %llu", &nItems, &nBytes);
    items += nItems, bytes += nBytes, ++compared;
    auto found = baseline.find(group.key);
    if (found == baseline.end()) {
      std::printf("NEW   %s (not in the baseline)\n", now.c_str());
      ++differ;
      continue;
    }
    if (found->second != now) {
      std::printf("DIFFERS %s\n   was %s\n", now.c_str(), found->second.c_str());
      ++differ;
    }
    baseline.erase(found);
  }
  for (const auto& [key, text] : baseline) {
    std::printf("GONE  %s (in the baseline, no longer made)\n", text.c_str());
    ++differ;
  }
  std::printf("%s: %d groups, %llu pages or days, %llu bytes compared; %d differ\n",
              prefix.c_str(), compared, (unsigned long long)items, (unsigned long long)bytes,
              differ);
  if (differ)
    std::printf("Dump a group with golden_capture --dump KEY on both builds and diff them; "
                "tests/golden/update.sh records a deliberate change.\n");
  return differ == 0 && compared > 0 ? 0 : 1;
}

// ---- The readable sample ----
// A few of the outputs above as text, kept under version control beside the
// digests (tests/golden/sample/), so that a change of output is a diff to
// read: a page of the Normal and of the Advanced view, a weekly planner with
// notes, the window's Normal view, and console reports of a few days.

std::string SampleFileName(const std::string& key) {
  std::string name = key;
  for (char& c : name)
    if (c == '/') c = '_';
  return name + ".txt";
}

void PrintDay(Sink& sink, int style, const Paper& paper, GregorianDate d) {
  RecordingPageOutput output(sink, paper.width, paper.height);
  SetDate(d);
  sink.Add(DateLine(d));
  std::string error;
  if (!PrintPagesInto(output, {CurrentDay(), style, 1, ProgramPaintOptions()}, error))
    sink.Add("failed: " + error + "\n");
}

std::vector<Group> Samples() {
  std::vector<Group> samples;
  samples.push_back({"page/style0/letter/portrait/colour/1995-07-26",
                     [](Sink& sink) { PrintDay(sink, 0, kPapers[0], {7, 26, 1995}); }});
  // A portal day, on A4 across, in black and white.
  samples.push_back({"page/style1/a4/landscape/black-and-white/1995-01-01", [](Sink& sink) {
                       AppSettings.Color = 0;
                       PrintDay(sink, 1, kPapers[3], {1, 1, 1995});
                     }});
  // The week of the leap day, two days with notes, one of them long.
  samples.push_back({"page/style5/letter/portrait/colour/1996-02-26", [](Sink& sink) {
                       SetDate({2, 27, 1996});
                       AddPlannerNote("Nota corta");
                       SetDate({3, 1, 1996});
                       AddPlannerNote("Una nota larga que llega hasta las lineas de la derecha");
                       PrintDay(sink, 5, kPapers[0], {2, 26, 1996});
                     }});
  samples.push_back({"window/normal/320x361/1995-07-26", [](Sink& sink) {
                       SetDate({7, 26, 1995});
                       RecordingDc dc(320, 361, 96);
                       PaintContext pc{dc, 0, ProgramPaintOptions()};
                       PaintNormalView(CurrentDay(), pc, 0, 0, 320, 361);
                       AddPrimitives(sink, dc.Primitives());
                     }});
  // A portal day, a core day, an ordinary day and the free day.
  samples.push_back({"console/utf-8", [](Sink& sink) {
                       for (GregorianDate d : {GregorianDate{1, 1, 1995}, GregorianDate{8, 22, 1995},
                                               GregorianDate{7, 26, 1995}, GregorianDate{7, 25, 1996}}) {
                         SetDate(d);
                         sink.Add(DateLine(d) + ConsoleReport(true));
                       }
                     }});
  return samples;
}

std::string SampleText(const Group& sample) {
  ResetState();
  std::string text;
  Sink sink(text);
  sample.run(sink);
  return text;
}

int WriteSamples(const std::string& dir) {
  std::filesystem::create_directories(dir);
  for (const Group& sample : Samples()) {
    std::ofstream out(dir + "/" + SampleFileName(sample.key), std::ios::binary);
    out << SampleText(sample);
    if (!out) {
      std::fprintf(stderr, "golden_capture: cannot write %s\n", SampleFileName(sample.key).c_str());
      return 1;
    }
  }
  return 0;
}

// Compares every sample with its file; a difference is shown at its first
// line, and the files in dir that no sample makes are named.
int CheckSamples(const std::string& dir) {
  int differ = 0;
  std::vector<std::string> made;
  for (const Group& sample : Samples()) {
    const std::string name = SampleFileName(sample.key);
    made.push_back(name);
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in.is_open()) {
      std::printf("NEW     %s (no file in %s)\n", name.c_str(), dir.c_str());
      ++differ;
      continue;
    }
    const std::string was((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string now = SampleText(sample);
    if (was == now) continue;
    ++differ;
    std::size_t at = 0, line = 1;
    while (at < was.size() && at < now.size() && was[at] == now[at]) line += was[at++] == '\n';
    auto lineAround = [at](const std::string& text) {
      const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
      const std::size_t from = begin == std::string::npos || at == 0 ? 0 : begin + 1;
      return text.substr(from, text.find('\n', from) - from);
    };
    std::printf("DIFFERS %s at line %zu\n   was: %s\n   now: %s\n", name.c_str(), line,
                lineAround(was).c_str(), lineAround(now).c_str());
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(made.begin(), made.end(), name) == made.end()) {
      std::printf("GONE    %s (no sample makes it)\n", name.c_str());
      ++differ;
    }
  }
  std::printf("%zu samples compared; %d differ\n", made.size(), differ);
  if (differ)
    std::printf("Write the sample of this build with golden_capture --samples DIR and diff it "
                "with %s; tests/golden/update.sh records a deliberate change.\n", dir.c_str());
  return differ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Group> groups = Groups();
  if (argc == 4 && std::strcmp(argv[1], "--check") == 0) return Check(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "--samples") == 0) return WriteSamples(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--check-samples") == 0) return CheckSamples(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--keys") == 0) {
    for (const Group& group : groups) std::printf("%s\n", group.key.c_str());
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) {
    for (const Group& group : groups)
      if (group.key == argv[2]) {
        Run(group, true);
        return 0;
      }
    std::fprintf(stderr, "golden_capture: no group %s (see --keys)\n", argv[2]);
    return 2;
  }
  if (argc == 1 || (argc == 2 && std::strcmp(argv[1], "--print") == 0)) {
    for (const Group& group : groups) std::printf("%s\n", Run(group, false).c_str());
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--print") == 0) {
    for (const Group& group : groups)
      if (StartsWith(group.key, argv[2])) std::printf("%s\n", Run(group, false).c_str());
    return 0;
  }
  std::fprintf(stderr,
               "usage: golden_capture [--print [PREFIX] | --check BASELINE PREFIX | --dump KEY | "
               "--keys | --samples DIR | --check-samples DIR]\n");
  return 2;
}
