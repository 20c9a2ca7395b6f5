// SPDX-License-Identifier: GPL-3.0-or-later
// The glyph index of a character, read from a table once a face is asked
// for many.
//
// Qt's PDF writer maps each embedded font's glyphs back to characters by
// asking the font for the glyph of every code from 0x200 to 0xFFFF, one
// FT_Get_Char_Index call each: 65,000 searches of the font's character map,
// 13M instructions, a sixth of the work of a one-page PDF.
//
// This library defines FT_Get_Char_Index itself, and Qt Gui's, fontconfig's
// and FreeType's own calls bind to it, as they do to deflateInit
// (pdf_compression.cpp). Once one face and character map has been asked
// kLookupsBeforeTable times, the map's codes below 0x10000 are read once,
// in order, through FT_Get_Next_Char into pages of 256 glyph indices, and
// its later codes below 0x10000 are answered from them. Every other call is
// FreeType's own: codes above, character maps other than a Unicode
// TrueType map of format 4 or 12, faces asked less often, and a map whose
// codes do not ascend. The answers are FreeType's either way.
//
// A face's tables are dropped when it is closed (FT_Done_Face) and all of
// them when a FreeType library is (FT_Done_Library closes its faces without
// FT_Done_Face), since a later face may be made at the same address.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/qt/dc/freetype_own.h"

namespace {

constexpr FT_ULong kTableEnd = 0x10000;  // codes 0 to 0xFFFF are tabled
constexpr int kLookupsBeforeTable = 512;

FT_UInt FreeTypeGetCharIndex(FT_Face face, FT_ULong code) {
  static const auto own = FreeTypeOwn<FT_UInt (*)(FT_Face, FT_ULong)>("FT_Get_Char_Index");
  return own(face, code);
}

using Page = std::array<std::uint16_t, 256>;

// The glyph indices of one face's character map, 256 codes to a page; a
// page of no glyph is not made.
struct Table {
  std::array<std::unique_ptr<Page>, kTableEnd / 256> pages;

  FT_UInt Glyph(FT_ULong code) const {
    const Page* page = pages[code >> 8].get();
    return page == nullptr ? 0 : (*page)[code & 0xFF];
  }
};

// A table made for one face and character map. The record stays until the
// process ends, and only its table is freed when the face is closed, so that
// the last one answered from can be read without the lock.
struct Tabled {
  FT_Face face;
  FT_CharMap charmap;
  std::unique_ptr<const Table> table;  // null once the face is closed
};

// What is known of one face and character map.
struct Charmap {
  FT_Face face = nullptr;
  FT_CharMap charmap = nullptr;
  int lookups = 0;            // FreeType's answers given so far
  bool eligible = true;       // false: always FreeType's own
  Tabled* tabled = nullptr;   // set: codes below kTableEnd
};

std::mutex mutex;
std::vector<Charmap> charmaps;  // guarded by mutex
std::deque<Tabled> tables;      // guarded by mutex; never shrinks
// The table last answered from, read without the lock: a face is used by
// one thread at a time, and its table is freed only when it is closed.
std::atomic<const Tabled*> lastTabled{nullptr};

// True when a character map's codes may be tabled: a Unicode map of a
// TrueType format whose order FreeType keeps, on a face whose glyph indices
// fit a page entry.
bool MayTable(FT_Face face) {
  const int format = FT_Get_CMap_Format(face->charmap);
  return face->charmap->encoding == FT_ENCODING_UNICODE && (format == 4 || format == 12) &&
         face->num_glyphs > 0 && face->num_glyphs <= 0x10000;
}

// The table of FACE's current character map, or null when its codes do not
// ascend. Calls FreeType only; holds no lock.
std::unique_ptr<const Table> ReadTable(FT_Face face) {
  auto table = std::make_unique<Table>();
  auto put = [&](FT_ULong code, FT_UInt glyph) {
    auto& page = table->pages[code >> 8];
    if (!page) page = std::make_unique<Page>(Page{});
    (*page)[code & 0xFF] = static_cast<std::uint16_t>(glyph);
  };
  if (const FT_UInt glyph = FreeTypeGetCharIndex(face, 0); glyph != 0) put(0, glyph);
  FT_UInt glyph = 0;
  FT_ULong last = 0;
  for (FT_ULong code = FT_Get_Next_Char(face, 0, &glyph); glyph != 0 && code < kTableEnd;
       code = FT_Get_Next_Char(face, code, &glyph)) {
    if (code <= last) return nullptr;
    put(code, glyph);
    last = code;
  }
  return table;
}

// Under the lock: the record of FACE's current character map.
Charmap& Find(FT_Face face) {
  for (Charmap& known : charmaps)
    if (known.face == face && known.charmap == face->charmap) return known;
  Charmap& added = charmaps.emplace_back();
  added.face = face;
  added.charmap = face->charmap;
  added.eligible = MayTable(face);
  return added;
}

// Under the lock: CHARMAP's table, now the last answered from.
FT_UInt Answer(const Tabled& tabled, FT_ULong code) {
  lastTabled.store(&tabled, std::memory_order_release);
  return tabled.table->Glyph(code);
}

// Under the lock: forgets the tables of the faces PREDICATE chooses.
template <typename Predicate>
void Forget(Predicate predicate) {
  lastTabled.store(nullptr, std::memory_order_release);
  std::erase_if(charmaps, [&](const Charmap& known) {
    if (!predicate(known.face)) return false;
    if (known.tabled != nullptr) known.tabled->table.reset();
    return true;
  });
}

}  // namespace

namespace {

// FT_Get_Char_Index past the last table answered from: the record of the
// face, FreeType's own answer, or a table made now.
[[gnu::noinline]] FT_UInt LookUp(FT_Face face, FT_ULong code) {
  if (face == nullptr || face->charmap == nullptr || code >= kTableEnd)
    return FreeTypeGetCharIndex(face, code);
  {
    std::lock_guard lock(mutex);
    Charmap& charmap = Find(face);
    if (charmap.tabled != nullptr) return Answer(*charmap.tabled, code);
    if (!charmap.eligible || ++charmap.lookups < kLookupsBeforeTable)
      return FreeTypeGetCharIndex(face, code);
  }
  // A face is used by one thread at a time, so its map is not read twice at
  // once.
  std::unique_ptr<const Table> table = ReadTable(face);
  std::lock_guard lock(mutex);
  Charmap& charmap = Find(face);
  if (!table) {
    charmap.eligible = false;
    return FreeTypeGetCharIndex(face, code);
  }
  charmap.tabled = &tables.emplace_back(Tabled{face, face->charmap, std::move(table)});
  return Answer(*charmap.tabled, code);
}

}  // namespace

// The table last answered from serves the next call without the lock, as
// the calls of one sweep come one after another.
extern "C" __attribute__((visibility("default"))) FT_UInt FT_Get_Char_Index(FT_Face face,
                                                                           FT_ULong code) {
  if (face != nullptr && code < kTableEnd) {
    const Tabled* last = lastTabled.load(std::memory_order_acquire);
    if (last != nullptr && last->face == face && last->charmap == face->charmap)
      return last->table->Glyph(code);
  }
  return LookUp(face, code);
}

extern "C" __attribute__((visibility("default"))) FT_Error FT_Done_Face(FT_Face face) {
  static const auto own = FreeTypeOwn<FT_Error (*)(FT_Face)>("FT_Done_Face");
  {
    std::lock_guard lock(mutex);
    Forget([&](FT_Face known) { return known == face; });
  }
  return own(face);
}

extern "C" __attribute__((visibility("default"))) FT_Error FT_Done_Library(FT_Library library) {
  static const auto own = FreeTypeOwn<FT_Error (*)(FT_Library)>("FT_Done_Library");
  {
    std::lock_guard lock(mutex);
    Forget([](FT_Face) { return true; });
  }
  return own(library);
}
