// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window/window_registry.h"

// Icons and window classes are kept in two maps keyed by copies of their names, so lookups match
// by text, not by pointer.
bool WindowRegistry::RegisterIcon(const char* name, IconPainter painter) {
  if (name == nullptr) return false;
  icons_[name] = painter;
  return true;
}

bool WindowRegistry::RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.name == nullptr || windowClass.procedure == nullptr) return false;
  // emplace leaves an existing entry untouched, so the first registration wins; the stored copy
  // still holds the caller's name, icon and menu pointers.
  return classes_.emplace(windowClass.name, windowClass).second;
}

const WindowClass* WindowRegistry::FindClass(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

IconPainter WindowRegistry::FindIcon(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = icons_.find(name);
  return it == icons_.end() ? nullptr : it->second;
}
