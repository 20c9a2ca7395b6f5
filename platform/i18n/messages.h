// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own texts in the user's language: GNU gettext's message
// catalog of the domain "zentrik", chosen as for any GNU program (LANGUAGE,
// then LC_ALL, LC_MESSAGES, LANG). The C and English locales keep every
// text as written. Texts and translations are code page 1252, as inside
// the rest of the program. The calendar's names and sentences are not
// messages: they are the same in every locale.
#pragma once

// Marks a text in a table as a message, for xgettext (--keyword=N_); it
// is translated where it is shown, with Tr.
#define N_(text) text

// Opens the catalog: sets the locale's message category from the
// environment and binds the domain to the folder of catalogs beside the
// program (the build tree's locale/), else the installed one (share/locale
// of the prefix), its translations given in code page 1252. Safe to call more
// than once; Tr opens it on first use.
void OpenMessageCatalog();

// The translation of message (code page 1252); message itself when the
// catalog has none, and for "" (which names the catalog's header).
const char* Tr(const char* message);
