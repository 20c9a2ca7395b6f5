// SPDX-License-Identifier: GPL-3.0-or-later
// What both window backends register the same way: icons and window classes
// by name. Each backend owns one in its state.
#pragma once
#include <map>
#include <string>

#include "platform/window/window.h"

class WindowRegistry {
 public:
  // Registers painter under name, replacing an icon of that name; false for
  // no name.
  bool RegisterIcon(const char* name, IconPainter painter);
  // False for a class without a name or procedure, or a name taken already.
  bool RegisterWindowClass(const WindowClass& windowClass);
  // nullptr when no class or icon has that name (or name is nullptr).
  const WindowClass* FindClass(const char* name) const;
  IconPainter FindIcon(const char* name) const;

 private:
  std::map<std::string, IconPainter> icons_;
  std::map<std::string, WindowClass> classes_;
};
