// SPDX-License-Identifier: GPL-3.0-or-later
// Messages of the program with parts filled in at run time (a file name, a
// number, the system's reason), written as one text with placeholders so
// that a translation may put the parts in its own order.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text as a message for xgettext (--keyword=N_); the code that shows
// it translates it (platform/i18n/messages.h). The calendar's names and
// sentences are not messages.
#ifndef N_
#define N_(text) text
#endif

// A message's translation as the code that shows it gives it (Tr); nullptr
// stands for the message as written.
using TranslateMessage = const char* (*)(const char* message);

// format with its parts filled in: "%1$s" to "%9$s" stand for args[0] to
// args[8], "%s" for the argument after the last one taken, "%%" for "%". A
// part is copied as it stands, never read as a format; a placeholder
// without its argument, and any other "%", is copied as written.
std::string Fill(std::string_view format, std::initializer_list<std::string_view> args);

// The translation of message by translate, or message when translate is nullptr.
inline const char* Translated(TranslateMessage translate, const char* message) {
  return translate != nullptr ? translate(message) : message;
}
