// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own texts in the user's language: GNU gettext's message
// catalog of the domain "zentrik", chosen as for any GNU program (LANGUAGE,
// then LC_ALL, LC_MESSAGES, LANG). The C and English locales keep every
// text as written. Texts and translations are code page 1252, as inside
// the rest of the program. The calendar's names and sentences are not
// messages: they are the same in every locale.
#pragma once
#include <string>
#include <string_view>

// N_, the mark of a message in a table, and Fill, which puts a message's
// parts into its translation.
#include "engine/message_format.h"

// Opens the catalog: sets the locale's message category from the
// environment and binds the domain to the folder of catalogs beside the
// program (the build tree's locale/), else the installed one (share/locale
// of the prefix), its translations given in code page 1252. Makes no object
// (memory may have run out). Safe to call more than once; Tr opens it on
// first use.
void OpenMessageCatalog();

// The translation of message (code page 1252); message itself when the
// catalog has none, and for "" (which names the catalog's header).
const char* Tr(const char* message);

// The translation of a message that counts n: singular (n is 1) or plural
// as written, else the catalog's form for n in the user's language.
const char* TrPlural(const char* singular, const char* plural, unsigned long n);

// The language of the catalog the messages come from ("es"), from its
// header; empty when the texts are the program's own (the C and English
// locales, or a language without a catalog).
std::string CatalogLanguage();

// A message as a sentence of its own in a message box: its first letter a
// capital (code page 1252's letters too), a full stop after it.
std::string AsSentence(std::string message);

// True when the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8:
// the terminal shows UTF-8. Sets LC_CTYPE from the environment.
bool TerminalIsUtf8();

// A message for the terminal: the program's text (code page 1252, with
// parts from outside it in UTF-8 as they came) in UTF-8 where the locale's
// character set is UTF-8, else as it stands.
std::string TerminalText(std::string_view message);

// Writes "PROGRAM: MESSAGE" and a line end to standard error, in the
// terminal's character set.
void TellError(const char* program, std::string_view message);
// The same, followed by the line "Try 'PROGRAM --help'.": a command line the
// program refuses.
void TellUsageError(const char* program, std::string_view message);

// Writes "PROGRAM: " and the translation of message, its "%1$s" filled with
// part (UTF-8 or code page 1252 bytes, written as they are), and a line end
// to standard error in the terminal's character set, without making any
// object: for memory that ran out. The catalog is opened here when nothing
// opened it before (opening it makes no object either), so a program need
// not open it at its start for this message alone.
void TellOutOfMemory(const char* program, const char* message, const char* part = "");
