// SPDX-License-Identifier: GPL-3.0-or-later
// One day's calendar as scripts read it: named fields (the record's values,
// the program's own names, the oracle's lines) written as one JSON object or
// through a text template. Pure: text out, no I/O, no global state, so any
// number of days can be composed one after the other.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/message_format.h"
#include "engine/oracle.h"

// A day composed once: its record and its eleven lines, as BuildOracleText
// would make them for CurrentDate = date.
struct DayFacts {
  GregorianDate date;
  MayanDate record;
  char isoDate[16];       // "1995-07-26"; a year past 9999 as "+10000-01-01"
  bool hasText = false;   // text and lines are composed
  char text[OracleTextSize];
  const char* lines[11];  // line n of text, NUL-terminated, code page 1252
};
// Computes the record of date, and its lines when withText.
void ComposeDay(const GregorianDate& date, DayFacts& day, bool withText = true);
// Composes the lines of a day computed without them (nothing when it has them).
void ComposeDayText(DayFacts& day);

// The kinds of value a field has, as JSON writes them.
enum class FieldKind {
  Integer,          // a number
  IntegerOrNull,    // a number, or null (the free day's moon, day and weekday)
  Text,             // a string
  TextOrNull,       // a string, or null
  Flag,             // true or false
  Lines,            // an array of strings
};

// The fields in the order they are written; the keys are the template's
// field names too. docs/zentrik-day.schema.json describes each.
struct DayField {
  const char* key;
  FieldKind kind;
};
const std::vector<DayField>& DayFieldList();
// The index of the field named key in DayFieldList, or -1.
int FindDayField(std::string_view key);

// Appends text (code page 1252, NUL-terminated) as a JSON string in quotes:
// UTF-8, with '"', '\\' and the control characters below 0x20 escaped.
void AppendJsonString(std::string& out, const char* text);

// Writes days as JSON objects, one a line, ended by "\n": UTF-8, the keys in
// DayFieldList's order, every string escaped. The fields that only the kin
// decides (its seal, tone, names and oracle) and those that only the day of
// the 13-moon year decides are written once per kin and per day of the year
// and copied after, so a long run of days costs little more than its bytes.
class DayJsonWriter {
 public:
  DayJsonWriter();
  void Append(std::string& out, const GregorianDate& date);

 private:
  struct Segment {
    std::size_t begin, end;            // fields [begin, end) of DayFieldList
    int depends;                       // what decides them
    std::vector<std::string> written;  // by kin or by day of the year; "" not yet
  };
  std::vector<Segment> segments_;
  DayFacts day_;
};

// A --format template read once: literal text and fields. "{key}" is a
// field, "{{" and "}}" are braces, "\n" a line end, "\t" a tab and "\\" a
// backslash; any other backslash stays as it stands.
struct DayTemplate {
  struct Piece {
    std::string literal;  // when field < 0
    int field = -1;       // index in DayFieldList
  };
  std::vector<Piece> pieces;
};
// False with error filled ("unknown field {moon_dya}", an unclosed "{", a
// lone "}") when text is no template, in translate's language.
bool ReadDayTemplate(std::string_view text, DayTemplate& result, std::string& error,
                     TranslateMessage translate = nullptr);
// Appends the template filled in for day: names in UTF-8 when utf8, else as
// code page 1252 bytes; numbers in decimal; true or false; a null as nothing;
// the oracle's lines joined by line ends. The literal text is copied as it is.
void AppendDayTemplate(std::string& out, const DayTemplate& format, const DayFacts& day,
                       bool utf8);
