// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/day_fields.h"

#include <array>
#include <charconv>
#include <cstring>

#include "engine/charset.h"
#include "engine/names.h"

namespace {

// Turns one date into named values and writes them as a JSON line or through a template.
// ComposeDay fills a DayFacts with the record and the ISO date, ComposeDayText adds the oracle's
// lines, and both writers then walk kFields, whose getters read that DayFacts. A field's index in
// kFields is its identity: FindDayField returns it, template pieces store it and DayFieldList
// keeps the same order. DayJsonWriter also relies on each row's Depends value, as it reuses JSON
// already written for an earlier day with the same key.
constexpr int kFreeDayMoon = 13;

// What a field holds for one day: a number, a text, a flag or the oracle.
struct FieldValue {
  // Tested before the other members; after it a non-null text wins, and only the field's kind
  // tells a flag from a number.
  bool present = true;  // false: null
  int number = 0;
  const char* text = nullptr;
  bool flag = false;
};

using Getter = FieldValue (*)(const DayFacts&);

FieldValue Number(int n) { return {true, n, nullptr, false}; }
FieldValue Text(const char* t) { return {true, 0, t, false}; }
FieldValue Flag(bool f) { return {true, 0, nullptr, f}; }
FieldValue Null() { return {false, 0, nullptr, false}; }
// Moons count from 0, so 0..12 are the thirteen moons and 13 stands for the day outside them.
bool FreeDay(const DayFacts& d) { return d.record.moon == kFreeDayMoon; }

// What decides a field's value: the date itself, the kin alone, or the day
// of the 13-moon year alone (moon and moonDay).
enum Depends : int { OnDay, OnKin, OnMoonDay };
// The thirteen moons take keys 0..363 (12 * 28 + 27 = 363) and the free day 13 * 28 = 364, which
// fits only while its moonDay is 0.
constexpr int kMoonDays = 365;  // keys of OnMoonDay: moon * 28 + moonDay

// Rows are written in table order, and neighbours with the same depends are cached as one piece of
// JSON. A row marked OnKin or OnMoonDay must therefore not vary with anything else, or later days
// would repeat the value of the first day that had the key.
struct FieldRow {
  DayField field;
  Depends depends;
  Getter get;
};

// The one table of fields: JSON, the template and the schema's test read it.
const FieldRow kFields[] = {
    {{"date", FieldKind::Text}, OnDay, [](const DayFacts& d) { return Text(d.isoDate); }},
    {{"kin", FieldKind::Integer}, OnKin, [](const DayFacts& d) { return Number(d.record.kin + 1); }},
    {{"seal", FieldKind::Text}, OnKin, [](const DayFacts& d) { return Text(SealNames[d.record.seal]); }},
    {{"seal_number", FieldKind::Integer}, OnKin,
     [](const DayFacts& d) { return Number(d.record.seal + 1); }},
    {{"tone", FieldKind::Text}, OnKin, [](const DayFacts& d) { return Text(ToneNames[d.record.tone]); }},
    {{"tone_number", FieldKind::Integer}, OnKin,
     [](const DayFacts& d) { return Number(d.record.tone + 1); }},
    {{"color", FieldKind::Text}, OnKin,
     [](const DayFacts& d) { return Text(ColorNames[d.record.color]); }},
    {{"cell", FieldKind::Text}, OnKin, [](const DayFacts& d) { return Text(CellNames[d.record.cell]); }},
    {{"wavespell", FieldKind::Text}, OnKin,
     [](const DayFacts& d) { return Text(SealNames[d.record.waveSeal]); }},
    {{"wavespell_seal_number", FieldKind::Integer}, OnKin,
     [](const DayFacts& d) { return Number(d.record.waveSeal + 1); }},
    {{"guide", FieldKind::Text}, OnKin, [](const DayFacts& d) { return Text(SealNames[d.record.guide]); }},
    {{"guide_seal_number", FieldKind::Integer}, OnKin,
     [](const DayFacts& d) { return Number(d.record.guide + 1); }},
    {{"castle", FieldKind::Text}, OnKin,
     [](const DayFacts& d) { return Text(CastleNames[d.record.castle]); }},
    {{"castle_number", FieldKind::Integer}, OnKin,
     [](const DayFacts& d) { return Number(d.record.castle + 1); }},
    {{"harmonic", FieldKind::Text}, OnKin,
     [](const DayFacts& d) { return Text(ToneNames[d.record.harmonicTone]); }},
    {{"harmonic_tone_number", FieldKind::Integer}, OnKin,
     [](const DayFacts& d) { return Number(d.record.harmonicTone + 1); }},
    {{"portal", FieldKind::Flag}, OnKin, [](const DayFacts& d) { return Flag(d.record.portal == 1); }},
    {{"core", FieldKind::Flag}, OnKin, [](const DayFacts& d) { return Flag(d.record.core == 1); }},
    {{"moon", FieldKind::Text}, OnMoonDay, [](const DayFacts& d) { return Text(ToneNames[d.record.moon]); }},
    {{"moon_number", FieldKind::IntegerOrNull}, OnMoonDay,
     [](const DayFacts& d) { return FreeDay(d) ? Null() : Number(d.record.moon + 1); }},
    {{"moon_day", FieldKind::IntegerOrNull}, OnMoonDay,
     [](const DayFacts& d) { return FreeDay(d) ? Null() : Number(d.record.moonDay + 1); }},
    {{"weekday", FieldKind::TextOrNull}, OnMoonDay,
     [](const DayFacts& d) {
       // A moon is 28 days, exactly four weeks, so the weekday follows from the day of the moon
       // alone: moonDay 9 gives WeekdayNames[2].
       return FreeDay(d) ? Null() : Text(WeekdayNames[d.record.moonDay % 7]);
     }},
    {{"free_day", FieldKind::Flag}, OnMoonDay, [](const DayFacts& d) { return Flag(FreeDay(d)); }},
    {{"moon_year", FieldKind::Integer}, OnDay, [](const DayFacts& d) { return Number(d.record.moonYear); }},
    {{"oracle", FieldKind::Lines}, OnKin, [](const DayFacts&) { return FieldValue{}; }},
};
constexpr std::size_t kFieldCount = sizeof kFields / sizeof kFields[0];

// The oracle: the sentences of lines 2 to 6, and line 7 on a portal day.
int OracleLineCount(const DayFacts& d) { return d.lines[LinePortal][0] ? 6 : 5; }

// Every code page 1252 byte as it stands inside a JSON string: UTF-8, with
// the quote, the backslash and the control characters escaped.
struct Escaped {
  unsigned char size;
  char bytes[7];
};
constexpr std::array<Escaped, 256> MakeJsonBytes() {
  std::array<Escaped, 256> table{};
  for (int b = 0; b < 256; ++b) {
    Escaped& e = table[b];
    const char shortForm = b == '"'    ? '"'
                           : b == '\\' ? '\\'
                           : b == '\n' ? 'n'
                           : b == '\r' ? 'r'
                           : b == '\t' ? 't'
                           : b == '\b' ? 'b'
                           : b == '\f' ? 'f'
                                       : 0;
    int size;
    if (shortForm) {
      e.bytes[0] = '\\', e.bytes[1] = shortForm, size = 2;
    } else if (b < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      // The first two hex digits are fixed at 00 because b is below 0x20 here; b >> 4 is 0 or 1.
      const char escape[] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]};
      for (int i = 0; i < 6; ++i) e.bytes[i] = escape[i];
      size = 6;
    } else {
      // Every code point of the page is below U+10000: at most three bytes.
      const char32_t cp = Cp1252ToCodePoint(static_cast<unsigned char>(b));
      if (cp < 0x80) {
        e.bytes[0] = char(cp), size = 1;
      } else if (cp < 0x800) {
        e.bytes[0] = char(0xC0 | (cp >> 6)), e.bytes[1] = char(0x80 | (cp & 0x3F)), size = 2;
      } else {
        e.bytes[0] = char(0xE0 | (cp >> 12)), e.bytes[1] = char(0x80 | ((cp >> 6) & 0x3F));
        e.bytes[2] = char(0x80 | (cp & 0x3F)), size = 3;
      }
    }
    e.size = static_cast<unsigned char>(size);
  }
  return table;
}
// Made when the program is compiled: no start-up work.
constexpr std::array<Escaped, 256> kJsonBytes = MakeJsonBytes();
static_assert(kJsonBytes['"'].size == 2 && kJsonBytes[0x1F].bytes[5] == 'f' &&
              kJsonBytes[0xE9].size == 2 && kJsonBytes[0x80].size == 3);

// The digits do not depend on the locale, and to_chars writes no NUL, hence the append up to
// result.ptr. Sixteen characters hold any 32-bit int with its sign.
void AppendNumber(std::string& out, int n) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
}

// Without utf8 the code page 1252 bytes go out unchanged. With it, ASCII is copied directly and
// only the higher bytes are converted.
void AppendText(std::string& out, const char* text, bool utf8) {
  if (!utf8) {
    out += text;
    return;
  }
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x80) out += char(*p);
    else AppendUtf8(out, Cp1252ToCodePoint(*p));
  }
}

}  // namespace

void AppendJsonString(std::string& out, const char* text) {
  out += '"';
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // Plain ASCII skips the table, as most of it needs no escape. 0x7F passes here too, since JSON
    // requires escapes only below 0x20.
    if (*p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\') {
      out += char(*p);
    } else {
      const Escaped& e = kJsonBytes[*p];
      out.append(e.bytes, e.size);
    }
  }
  out += '"';
}

void ComposeDay(const GregorianDate& date, DayFacts& day, bool withText) {
  day.date = date;
  ComputeMayanDate(day.record, uint16_t(date.year), date.month, date.day);
  // A DayFacts may be used again for another date. Without this reset ComposeDayText would return
  // at once and leave the lines of the day before.
  day.hasText = false;
  if (withText) ComposeDayText(day);
  // YYYY-MM-DD by hand: a long run formats one a day.
  char* p = day.isoDate;
  // A negative year is written as 0000 in isoDate only; the record above was computed from the
  // year as given.
  int year = date.year < 0 ? 0 : date.year;
  if (year > 9999) *p++ = '+';
  char digits[8];
  int n = 0;
  // Digits come out last first and are copied back in reverse. The do loop gives year 0 one digit,
  // and the padding then brings it to four: 95 becomes 0095.
  do {
    digits[n++] = char('0' + year % 10);
  } while ((year /= 10) != 0);
  for (int pad = n; pad < 4; ++pad) *p++ = '0';
  while (n > 0) *p++ = digits[--n];
  const int parts[2] = {date.month, date.day};
  for (int part : parts) {
    *p++ = '-';
    *p++ = char('0' + part / 10 % 10);
    *p++ = char('0' + part % 10);
  }
  *p = '\0';
}

// ComposeOracleText leaves the lines in day.text one after the other, each ended by a NUL, and the
// loop notes where each starts. The pointers lead into this object's own buffer, so a plain copy
// of a DayFacts would still point into the original.
void ComposeDayText(DayFacts& day) {
  if (day.hasText) return;
  const std::size_t size = ComposeOracleText(day.record, day.date, day.text, sizeof day.text);
  std::size_t at = 0;
  for (const char*& line : day.lines) {
    // When the text holds fewer lines than the array, the remaining pointers go to its last byte
    // rather than past it, so a NUL there makes them empty lines.
    line = day.text + (at < size ? at : size - 1);
    at += std::strlen(line) + 1;
  }
  day.hasText = true;
}

// Built on the first call and kept for the rest of the run, so the reference stays good.
const std::vector<DayField>& DayFieldList() {
  static const std::vector<DayField> list = [] {
    std::vector<DayField> fields;
    for (const FieldRow& row : kFields) fields.push_back(row.field);
    return fields;
  }();
  return list;
}

int FindDayField(std::string_view key) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    if (key == kFields[i].field.key) return int(i);
  return -1;
}

namespace {
// Appends ,"key":value for fields [begin, end) ("{" before the first field).
void AppendJsonFields(std::string& out, std::size_t begin, std::size_t end, DayFacts& day) {
  for (std::size_t i = begin; i < end; ++i) {
    const FieldRow& row = kFields[i];
    // Only field 0 opens the object, so the piece that holds it must be written first; every later
    // piece starts with a comma. The closing brace is left to DayJsonWriter::Append.
    out += i == 0 ? '{' : ',';
    out += '"';
    out += row.field.key;
    out += "\":";
    // Handled before the getter is called: the oracle's getter returns an empty value, which would
    // be written as the number 0.
    if (row.field.kind == FieldKind::Lines) {
      // The lines are composed only when this field is really written, so a day whose oracle is
      // already cached never pays for them.
      ComposeDayText(day);
      out += '[';
      const int count = OracleLineCount(day);
      for (int n = 0; n < count; ++n) {
        if (n > 0) out += ',';
        AppendJsonString(out, day.lines[LineSentence1 + n]);
      }
      out += ']';
      continue;
    }
    const FieldValue value = row.get(day);
    if (!value.present) out += "null";
    else if (value.text) AppendJsonString(out, value.text);
    else if (row.field.kind == FieldKind::Flag) out += value.flag ? "true" : "false";
    else AppendNumber(out, value.number);
  }
}
}  // namespace

// Splits the table into runs of rows with the same depends. As the table stands there are five:
// the date, the kin's fields, the moon's fields, moon_year and the oracle. The oracle has a cache
// of its own, because moon_year stands between it and the other kin fields.
DayJsonWriter::DayJsonWriter() {
  for (std::size_t i = 0; i < kFieldCount;) {
    std::size_t end = i;
    while (end < kFieldCount && kFields[end].depends == kFields[i].depends) ++end;
    const int depends = kFields[i].depends;
    // One slot for each kin (0..259) or day of the year. Runs decided by the date itself get none,
    // since they are written afresh every time.
    segments_.push_back({i, end, depends,
                         std::vector<std::string>(depends == OnKin       ? 260
                                                  : depends == OnMoonDay ? kMoonDays
                                                                         : 0)});
    i = end;
  }
}

// Joins the five pieces in table order, copying those already written. The day is computed without
// its text, which AppendJsonFields asks for when it is needed.
void DayJsonWriter::Append(std::string& out, const GregorianDate& date) {
  ComposeDay(date, day_, false);
  for (Segment& segment : segments_) {
    if (segment.depends == OnDay) {
      AppendJsonFields(out, segment.begin, segment.end, day_);
      continue;
    }
    // Moon 2 with moonDay 5 gives key 2 * 28 + 5 = 61.
    const int key = segment.depends == OnKin ? day_.record.kin
                                             : day_.record.moon * 28 + day_.record.moonDay;
    std::string& written = segment.written[std::size_t(key)];
    // An empty string can mean "not yet written" because a finished piece holds at least its comma
    // and a key.
    if (written.empty()) AppendJsonFields(written, segment.begin, segment.end, day_);
    out += written;
  }
  out += "}\n";
}

// Reads the text once from left to right, gathering plain characters in literal until a field ends
// the run. The pieces are cleared first and filled as it goes, so after a false return they hold
// only the part before the error.
bool ReadDayTemplate(std::string_view text, DayTemplate& result, std::string& error,
                     TranslateMessage translate) {
  result.pieces.clear();
  std::string literal;
  // Skips an empty literal, so two fields side by side, as in {kin}{tone}, make two pieces and not
  // three.
  auto flush = [&] {
    if (!literal.empty()) result.pieces.push_back({literal, -1});
    literal.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // At the end of the text next is NUL, which matches no pair: a last backslash is kept as it
    // stands and a last '{' is reported as unclosed.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\\' && (next == 'n' || next == 't' || next == '\\')) {
      literal += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
      ++i;
    } else if ((c == '{' || c == '}') && next == c) {
      // Doubled braces are tested before single ones, so {{kin}} gives the literal text {kin},
      // while {{{kin}}} gives the field's value in braces.
      literal += c;
      ++i;
    } else if (c == '}') {
      error = Translated(translate, N_("a '}' without its '{' (write }} for a brace)"));
      return false;
    } else if (c == '{') {
      const std::size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) {
        error = Translated(translate, N_("a '{' without its '}' (write {{ for a brace)"));
        return false;
      }
      // The key runs to the first '}' and must match exactly: spaces count, and {} is an unknown
      // field with an empty name.
      const std::string_view key = text.substr(i + 1, close - i - 1);
      const int field = FindDayField(key);
      if (field < 0) {
        std::string fields;
        for (std::size_t k = 0; k < kFieldCount; ++k)
          fields += std::string(k ? ", " : "") + kFields[k].field.key;
        error = Fill(Translated(translate, N_("unknown field {%1$s}; the fields are %2$s")),
                     {key, fields});
        return false;
      }
      // The text gathered so far must become a piece before the field does, or the two would
      // change places in the output.
      flush();
      result.pieces.push_back({std::string(), field});
      i = close;
    } else {
      literal += c;
    }
  }
  flush();
  return true;
}

// The day is const, so its lines cannot be composed here: a format with {oracle} needs a day that
// already has its text, from ComposeDay with withText or from ComposeDayText.
void AppendDayTemplate(std::string& out, const DayTemplate& format, const DayFacts& day,
                       bool utf8) {
  for (const DayTemplate::Piece& piece : format.pieces) {
    if (piece.field < 0) {
      out += piece.literal;
      continue;
    }
    const FieldRow& row = kFields[piece.field];
    if (row.field.kind == FieldKind::Lines) {
      const int count = OracleLineCount(day);
      for (int n = 0; n < count; ++n) {
        if (n > 0) out += '\n';
        AppendText(out, day.lines[LineSentence1 + n], utf8);
      }
      continue;
    }
    const FieldValue value = row.get(day);
    // A null leaves no trace, so on the free day {moon_number} adds nothing and the text around it
    // closes up.
    if (!value.present) continue;
    if (value.text) AppendText(out, value.text, utf8);
    else if (row.field.kind == FieldKind::Flag) out += value.flag ? "true" : "false";
    else AppendNumber(out, value.number);
  }
}
