// SPDX-License-Identifier: GPL-3.0-or-later
// FreeType's own functions, for the drawing library's definitions of some of
// them (glyph_index_table.cpp, face_sizes.cpp), which are found before
// FreeType's wherever the library is loaded or linked.
#pragma once
#include <dlfcn.h>

// FreeType's own function name: the next definition after this library's
// (after the program's, where the library is linked into it).
template <typename Function>
Function FreeTypeOwn(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
