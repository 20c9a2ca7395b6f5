// SPDX-License-Identifier: GPL-3.0-or-later
// The FreeType functions the drawing library defines answer as FreeType's own
// do: FT_Get_Char_Index for every installed font, every character map and
// every code of the plane it tables, before and after its table is made, also
// for faces made where a closed face was, whether the face was closed alone
// or with its library; FT_Set_Char_Size with the sizes, metrics and hinted
// outlines FreeType's own gives, through any order of sizes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/dc/freetype_own.h"

namespace {

using GetCharIndex = FT_UInt (*)(FT_Face, FT_ULong);
using SetCharSize = FT_Error (*)(FT_Face, FT_F26Dot6, FT_F26Dot6, FT_UInt, FT_UInt);

std::vector<std::string> InstalledFontFiles() {
  std::vector<std::string> files;
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
      const std::string ext = it->path().extension();
      if (it->is_regular_file() && (ext == ".ttf" || ext == ".otf")) files.push_back(it->path());
    }
  }
  return files;
}

// The codes tried: the whole plane the table holds, and some beyond it.
std::vector<FT_ULong> Codes() {
  std::vector<FT_ULong> codes;
  for (FT_ULong code = 0; code <= 0x10100; ++code) codes.push_back(code);
  for (FT_ULong code : {0x1F600ul, 0x10FFFFul, 0x110000ul, 0xFFFFFFFFul}) codes.push_back(code);
  return codes;
}

TEST(GlyphIndexTable, AnswersAsFreeTypeForEveryInstalledFontAndCharacterMap) {
  const auto own = FreeTypeOwn<GetCharIndex>("FT_Get_Char_Index");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, &FT_Get_Char_Index) << "the test program must have the library's definition";
  const std::vector<std::string> files = InstalledFontFiles();
  ASSERT_FALSE(files.empty());
  const std::vector<FT_ULong> codes = Codes();
  int charmapsTried = 0;
  for (std::size_t n = 0; n < files.size(); ++n) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    if (FT_New_Face(library, files[n].c_str(), 0, &face) != 0) {
      FT_Done_FreeType(library);
      continue;
    }
    for (FT_Int m = 0; m < face->num_charmaps; ++m) {
      ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[m]), 0);
      ++charmapsTried;
      for (FT_ULong code : codes) {
        const FT_UInt want = own(face, code);
        const FT_UInt got = FT_Get_Char_Index(face, code);
        if (got != want) {
          ADD_FAILURE() << files[n] << " charmap " << m << " code 0x" << std::hex << code
                        << ": glyph " << std::dec << got << ", FreeType's " << want;
          break;
        }
      }
    }
    // Every other face is closed with its library only, as FT_Done_FreeType
    // closes the faces it still has.
    if (n % 2 == 0) FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  EXPECT_GE(charmapsTried, 2);
}

// A face's size and the hinted outline of one glyph at it.
struct Sized {
  FT_Size_Metrics metrics;
  std::vector<FT_Vector> points;
  FT_Pos advance;

  bool operator==(const Sized& other) const {
    auto same = [](const FT_Vector& a, const FT_Vector& b) { return a.x == b.x && a.y == b.y; };
    return metrics.x_ppem == other.metrics.x_ppem && metrics.y_ppem == other.metrics.y_ppem &&
           metrics.x_scale == other.metrics.x_scale && metrics.y_scale == other.metrics.y_scale &&
           metrics.height == other.metrics.height && advance == other.advance &&
           std::equal(points.begin(), points.end(), other.points.begin(), other.points.end(), same);
  }
};

Sized LoadAt(FT_Face face, FT_UInt glyph) {
  EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP), 0);
  const FT_Outline& outline = face->glyph->outline;
  return {face->size->metrics, {outline.points, outline.points + outline.n_points},
          face->glyph->advance.x};
}

// The sizes Qt asks for: a face's design size before each outline of an
// embedded font, page sizes at 300 dpi between them, a size given by its
// height alone, the same height at another resolution, one that FreeType
// refuses, and a size set in pixels (not through FT_Set_Char_Size) between
// two requests of the design size.
TEST(FaceSizes, AGivenSizeIsFreeTypesOwnInAnyOrder) {
  const auto own = FreeTypeOwn<SetCharSize>("FT_Set_Char_Size");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, &FT_Set_Char_Size) << "the test program must have the library's definition";
  struct Request {
    FT_F26Dot6 width, height;
    FT_UInt horizontal, vertical;
    FT_UInt pixels = 0;  // not 0: FT_Set_Pixel_Sizes to this height instead
  };
  std::vector<std::string> files;
  for (const std::string& file : InstalledFontFiles()) {
    if (file.find("LiberationSans") != std::string::npos ||
        file.find("DejaVuSans.ttf") != std::string::npos)
      files.push_back(file);
  }
  ASSERT_FALSE(files.empty());
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& file : files) {
    FT_Face ours = nullptr, freetypes = nullptr;
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &ours), 0);
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &freetypes), 0);
    const FT_F26Dot6 em = FT_F26Dot6{ours->units_per_EM} << 6;
    const std::vector<Request> requests = {
        {em, em, 0, 0},   {12 << 6, 12 << 6, 300, 300}, {em, em, 0, 0}, {em, em, 0, 0},
        {em, em, 0, 0},   {0, 9 << 6, 300, 300},        {0, 9 << 6, 300, 300},
        {0, 9 << 6, 72, 72}, {em, em, 72, 72},          {em, em, 0, 0},
        {-1, -1, 0, 0},   {em, em, 0, 0},               {0, 0, 0, 0, 20},
        {em, em, 0, 0}};
    FT_UInt glyph = 1;
    for (const Request& r : requests) {
      const FT_Error got = r.pixels != 0 ? FT_Set_Pixel_Sizes(ours, 0, r.pixels)
                           : FT_Set_Char_Size(ours, r.width, r.height, r.horizontal, r.vertical);
      const FT_Error want = r.pixels != 0 ? FT_Set_Pixel_Sizes(freetypes, 0, r.pixels)
                            : own(freetypes, r.width, r.height, r.horizontal, r.vertical);
      ASSERT_EQ(got, want) << file << " size " << r.height;
      for (int n = 0; n < 8 && glyph < static_cast<FT_UInt>(ours->num_glyphs); ++n, glyph += 7)
        ASSERT_TRUE(LoadAt(ours, glyph) == LoadAt(freetypes, glyph))
            << file << " glyph " << glyph << " at size " << r.height;
    }
    FT_Done_Face(ours);
    FT_Done_Face(freetypes);
  }
  FT_Done_FreeType(library);
}

}  // namespace
