// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces a day's text lines are made of, laid out when the engine is
// compiled, and the one composer of each line. The oracle text (oracle.cpp)
// writes the lines in code page 1252; the iCalendar export (ics.cpp) writes
// the same lines from the same composer in UTF-8, escaped as a TEXT value,
// so that neither formats text or converts bytes one by one while it runs.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/charset.h"
#include "engine/mayan_date.h"
#include "engine/names.h"

// The bytes of a piece in its slot and their count. A slot is copied whole,
// whatever the piece's length (so every copy is of a size known when
// compiled), and the writer moves on by the length; the rest of the slot is
// NUL.
template <std::size_t Slot>
struct SlotPiece {
  char bytes[Slot];
  uint8_t size;  // [0, Slot - 1]
};
constexpr std::size_t NameSlot = 32;    // a name, encoded
constexpr std::size_t PhraseSlot = 48;  // a fixed phrase of the lines, encoded
using NamePiece = SlotPiece<NameSlot>;
using PhrasePiece = SlotPiece<PhraseSlot>;

// How a piece's code page 1252 bytes are written.
enum class TextEncoding {
  Cp1252,   // as they stand
  Utf8,     // UTF-8
  IcsText,  // UTF-8 with backslash, semicolon and comma escaped, a line feed
            // as "\n" and a carriage return dropped
};

// Appends the encoding of one byte to piece; a piece that outgrows its slot
// stops the compile.
template <std::size_t Slot>
constexpr void AppendEncoded(SlotPiece<Slot>& piece, unsigned char byte, TextEncoding encoding) {
  char out[4] = {};
  int n = 0;
  const char32_t cp = Cp1252ToCodePoint(byte);
  if (encoding == TextEncoding::Cp1252) {
    out[n++] = char(byte);
  } else if (encoding == TextEncoding::IcsText &&
             (byte == '\\' || byte == ';' || byte == ',' || byte == '\n')) {
    out[n++] = '\\';
    out[n++] = byte == '\n' ? 'n' : char(byte);
  } else if (encoding == TextEncoding::IcsText && byte == '\r') {
    // dropped
  } else if (cp < 0x80) {
    out[n++] = char(cp);
  } else if (cp < 0x800) {
    out[n++] = char(0xC0 | (cp >> 6));
    out[n++] = char(0x80 | (cp & 0x3F));
  } else {
    out[n++] = char(0xE0 | (cp >> 12));
    out[n++] = char(0x80 | ((cp >> 6) & 0x3F));
    out[n++] = char(0x80 | (cp & 0x3F));
  }
  for (int i = 0; i < n; ++i) {
    if (piece.size + 1u >= Slot) throw "a piece does not fit its slot";
    piece.bytes[piece.size++] = out[i];
  }
}

template <std::size_t Slot>
constexpr SlotPiece<Slot> Encoded(const char* text, TextEncoding encoding) {
  SlotPiece<Slot> piece{};
  for (; *text != '\0'; ++text) AppendEncoded(piece, static_cast<unsigned char>(*text), encoding);
  return piece;
}

template <std::size_t N>
struct NamePieces {
  NamePiece of[N];
};
template <std::size_t N>
constexpr NamePieces<N> EncodedTable(const char* const (&names)[N], TextEncoding encoding) {
  NamePieces<N> table{};
  for (std::size_t i = 0; i < N; ++i) table.of[i] = Encoded<NameSlot>(names[i], encoding);
  return table;
}
template <std::size_t N>
constexpr std::size_t LongestOf(const NamePieces<N>& table) {
  std::size_t longest = 0;
  for (const NamePiece& p : table.of) longest = std::max<std::size_t>(longest, p.size);
  return longest;
}

// Every piece of the lines in one encoding: the name tables the lines read
// and the fixed phrases between them.
struct TextPieces {
  NamePieces<20> sealNames, sealVerbs, sealEssences, sealCells, sealPowers;
  NamePieces<14> toneNames;
  NamePieces<13> toneVerbs, toneActions, toneNamesLower, tonePowers;
  NamePieces<5> colorNames;
  NamePieces<12> monthNames;
  NamePieces<7> weekdayNames;
  PhrasePiece blank, rule, yo, para, comma, stop, sello, conElTono, ownGuide, guidedBy, portal,
      commaBlank;
  PhrasePiece lineFeed;  // between the lines where they are joined into one text
};

constexpr TextPieces TextPiecesIn(TextEncoding e) {
  TextPieces t{};
  t.sealNames = EncodedTable(SealNames, e);
  t.sealVerbs = EncodedTable(SealVerbs, e);
  t.sealEssences = EncodedTable(SealEssences, e);
  t.sealCells = EncodedTable(SealCells, e);
  t.sealPowers = EncodedTable(SealPowers, e);
  t.toneNames = EncodedTable(ToneNames, e);
  t.toneVerbs = EncodedTable(ToneVerbs, e);
  t.toneActions = EncodedTable(ToneActions, e);
  t.toneNamesLower = EncodedTable(ToneNamesLower, e);
  t.tonePowers = EncodedTable(TonePowers, e);
  t.colorNames = EncodedTable(ColorNames, e);
  t.monthNames = EncodedTable(MonthNames, e);
  t.weekdayNames = EncodedTable(WeekdayNames, e);
  t.blank = Encoded<PhraseSlot>(" ", e);
  t.rule = Encoded<PhraseSlot>("______\n", e);
  t.yo = Encoded<PhraseSlot>("Yo ", e);
  t.para = Encoded<PhraseSlot>(" para ", e);
  t.comma = Encoded<PhraseSlot>(",", e);
  t.stop = Encoded<PhraseSlot>(".", e);
  t.sello = Encoded<PhraseSlot>("Sello ", e);
  t.conElTono = Encoded<PhraseSlot>("Con el tono ", e);
  t.ownGuide = Encoded<PhraseSlot>("Estoy guiado por mi propio poder al doble.", e);
  t.guidedBy = Encoded<PhraseSlot>("Estoy guiado por el poder ", e);
  t.portal = Encoded<PhraseSlot>("Soy un Portal de Activacion Galactico.", e);
  t.commaBlank = Encoded<PhraseSlot>(", ", e);
  t.lineFeed = Encoded<PhraseSlot>("\n", e);
  return t;
}

constexpr std::size_t LongestNumber = 11;  // an int as %d writes it: "-2147483648"

// The longest that lines 0..10 can be together in t's encoding, each line's
// longest form, not counting what ends each line.
constexpr std::size_t LongestLines(const TextPieces& t) {
  const std::size_t moon = LongestOf(t.toneNames);
  return (LongestOf(t.sealNames) + t.blank.size + moon + t.blank.size + LongestOf(t.colorNames)) +
         t.rule.size +
         (t.yo.size + LongestOf(t.toneVerbs) + t.para.size + LongestOf(t.sealVerbs) +
          t.comma.size) +
         (LongestOf(t.toneActions) + t.blank.size + LongestOf(t.sealEssences) + t.stop.size) +
         (t.sello.size + LongestOf(t.sealCells) + t.blank.size + LongestOf(t.sealPowers)) +
         (t.conElTono.size + LongestOf(t.toneNamesLower) + t.blank.size +
          LongestOf(t.tonePowers) + t.stop.size) +
         std::max<std::size_t>(t.ownGuide.size,
                               t.guidedBy.size + LongestOf(t.sealPowers) + t.stop.size) +
         t.portal.size +
         (LongestNumber + t.blank.size + LongestOf(t.monthNames) + t.blank.size + LongestNumber) +
         (LongestNumber + t.blank.size + moon) +
         (LongestOf(t.weekdayNames) + t.commaBlank.size + LongestNumber + t.blank.size + moon);
}
// Room a PieceWriter needs past the last byte of its text: a name is
// copied as its whole slot.
constexpr std::size_t PieceWriterSlack = NameSlot;

// Writes pieces into a buffer that has room for them and PieceWriterSlack
// bytes more, one copy of a size known when compiled a piece.
class PieceWriter {
 public:
  explicit PieceWriter(char* at) : at_(at) {}
  void Put(const NamePiece& piece) {
    std::memcpy(at_, piece.bytes, NameSlot);
    at_ += piece.size;
  }
  // The pieces are constants, so a phrase's length is known where it is
  // copied, and the copy is of the phrase alone.
  void Put(const PhrasePiece& piece) {
    std::memcpy(at_, piece.bytes, piece.size);
    at_ += piece.size;
  }
  void PutByte(char c) { *at_++ = c; }
  // A literal, without its NUL, that every encoding writes as it stands:
  // ASCII, with no character a TEXT value escapes (CR LF between content
  // lines is the file's own).
  template <std::size_t N>
  void PutAscii(const char (&text)[N]) {
    std::memcpy(at_, text, N - 1);
    at_ += N - 1;
  }
  // value in decimal, as %d writes it.
  void PutNumber(int value) {
    unsigned magnitude = unsigned(value);
    if (value < 0) {
      *at_++ = '-';
      magnitude = 0u - magnitude;
    }
    char digits[10];
    int n = 0;
    do {
      digits[n++] = char('0' + magnitude % 10);
    } while ((magnitude /= 10) != 0);
    while (n > 0) *at_++ = digits[--n];
  }
  // value in exactly width digits, 0 <= value < 10^width.
  void PutDigits(int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) at_[i] = char('0' + value % 10);
    at_ += width;
  }
  char* at() const { return at_; }
  // Goes on writing at to: back over what was written, or past what another
  // writer put there.
  void MoveTo(char* to) { at_ = to; }

 private:
  char* at_;
};

constexpr int FreeDayMoon = 13;

// Line n (0..10) of the day's text, without what ends it, written by w:
// returns w past it. The line's format is given beside it. Line 7 is empty
// unless the day is a portal day. (The writer goes in and out by value so
// that its place stays in a register while the bytes are copied.)
[[gnu::always_inline]] inline PieceWriter PutLine(PieceWriter w, const TextPieces& t, const MayanDate& r,
                    const GregorianDate& date, int n) {
  switch (n) {
    case 0:  // "%s %s %s": SealNames[seal], ToneNames[tone], ColorNames[color]
      w.Put(t.sealNames.of[r.seal]);
      w.Put(t.blank);
      w.Put(t.toneNames.of[r.tone]);
      w.Put(t.blank);
      w.Put(t.colorNames.of[r.color]);
      break;
    case 1:  // six underscores and a line feed
      w.Put(t.rule);
      break;
    case 2:  // "Yo %s para %s,": ToneVerbs[tone], SealVerbs[seal]
      w.Put(t.yo);
      w.Put(t.toneVerbs.of[r.tone]);
      w.Put(t.para);
      w.Put(t.sealVerbs.of[r.seal]);
      w.Put(t.comma);
      break;
    case 3:  // "%s %s.": ToneActions[tone], SealEssences[seal]
      w.Put(t.toneActions.of[r.tone]);
      w.Put(t.blank);
      w.Put(t.sealEssences.of[r.seal]);
      w.Put(t.stop);
      break;
    case 4:  // "Sello %s %s": SealCells[seal], SealPowers[seal]
      w.Put(t.sello);
      w.Put(t.sealCells.of[r.seal]);
      w.Put(t.blank);
      w.Put(t.sealPowers.of[r.seal]);
      break;
    case 5:  // "Con el tono %s %s.": ToneNamesLower[tone], TonePowers[tone]
      w.Put(t.conElTono);
      w.Put(t.toneNamesLower.of[r.tone]);
      w.Put(t.blank);
      w.Put(t.tonePowers.of[r.tone]);
      w.Put(t.stop);
      break;
    case 6:  // the own guide, or "Estoy guiado por el poder %s.": SealPowers[guide]
      if (r.guide == r.seal) {
        w.Put(t.ownGuide);
      } else {
        w.Put(t.guidedBy);
        w.Put(t.sealPowers.of[r.guide]);
        w.Put(t.stop);
      }
      break;
    case 7:  // the portal line, or nothing
      if (r.portal == 1) w.Put(t.portal);
      break;
    case 8:  // "%d %s %d": the date's day, MonthNames[month - 1], year
      w.PutNumber(date.day);
      w.Put(t.blank);
      w.Put(t.monthNames.of[date.month - 1]);
      w.Put(t.blank);
      w.PutNumber(date.year);
      break;
    case 9:  // "%d %s": moonDay + 1, ToneNames[moon]; or the free day's name
      if (r.moon == FreeDayMoon) {
        w.Put(t.toneNames.of[FreeDayMoon]);
      } else {
        w.PutNumber(r.moonDay + 1);
        w.Put(t.blank);
        w.Put(t.toneNames.of[r.moon]);
      }
      break;
    default:  // 10: "%s, %d %s": WeekdayNames[moonDay mod 7], moonDay + 1,
              // ToneNames[moon]; or the free day's name
      if (r.moon == FreeDayMoon) {
        w.Put(t.toneNames.of[FreeDayMoon]);
      } else {
        w.Put(t.weekdayNames.of[r.moonDay % 7]);
        w.Put(t.commaBlank);
        w.PutNumber(r.moonDay + 1);
        w.Put(t.blank);
        w.Put(t.toneNames.of[r.moon]);
      }
      break;
  }
  return w;
}
