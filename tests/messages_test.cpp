// SPDX-License-Identifier: GPL-3.0-or-later
// Messages with parts: placeholders filled in any order, parts never read
// as formats; the message's own letters and the parts' UTF-8 both right on
// a UTF-8 terminal; a reason made a sentence of a message box.
#include <gtest/gtest.h>

#include <string>

#include "engine/charset.h"
#include "engine/message_format.h"
#include "platform/i18n/messages.h"

namespace {

TEST(Fill, PutsEachPartWhereItsPlaceholderStands) {
  const struct {
    const char* format;
    std::string expected;
  } cases[] = {
      {"cannot write \"%1$s\": %2$s", "cannot write \"a.pdf\": No space"},
      // A translation may take the parts in its own order, and one twice.
      {"%2$s: no se puede escribir \"%1$s\" (%1$s)", "No space: no se puede escribir \"a.pdf\" (a.pdf)"},
      // A bare %s takes the part after the last one taken.
      {"%s, %s", "a.pdf, No space"},
      {"%2$s %s", "No space %s"},  // no part after the last: copied as written
      {"100%% of %1$s", "100% of a.pdf"},
      {"%3$s %d %", "%3$s %d %"},  // no such part, no such placeholder: as written
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Fill(c.format, {"a.pdf", "No space"}), c.expected) << c.format;
}

TEST(Fill, APartIsCopiedAndNeverReadAsAFormat) {
  EXPECT_EQ(Fill("file %1$s: %2$s", {"%2$s%s%%.pdf", "why"}), "file %2$s%s%%.pdf: why");
  EXPECT_EQ(Fill("%1$s", {std::string("a\0b", 3)}), std::string("a\0b", 3));
}

TEST(MessageToUtf8, ConvertsTheMessagesLettersAndKeepsThePartsUtf8) {
  // "no se puede leer" with its accents in code page 1252, a file name in
  // UTF-8 (n with tilde, a euro sign, an emoji), and a lone byte of a
  // file name that is not UTF-8.
  const std::string message = "\xE9l: a\xC3\xB1o \xE2\x82\xAC \xF0\x9F\x98\x80 \xF1\x80 \x80";
  EXPECT_EQ(MessageToUtf8(message),
            "\xC3\xA9l: a\xC3\xB1o \xE2\x82\xAC \xF0\x9F\x98\x80 \xC3\xB1\xE2\x82\xAC \xE2\x82\xAC");
  EXPECT_EQ(MessageToUtf8("plain ASCII"), "plain ASCII");
  EXPECT_TRUE(IsValidUtf8(MessageToUtf8("\xE1\xE9\xED\xF3\xFA\xF1\xBF\xA1\xC1\xC9\xCD\xD3\xDA\xD1")));
}

TEST(AsSentence, CapitalisesTheFirstLetterAndEndsWithAFullStop) {
  EXPECT_EQ(AsSentence("the print server does not answer"), "The print server does not answer.");
  EXPECT_EQ(AsSentence("\xE9sta"), "\xC9sta.");  // code page 1252's small e acute
  EXPECT_EQ(AsSentence("\xFF"), "\xFF.");        // small y diaeresis: its capital is elsewhere
  EXPECT_EQ(AsSentence("42 pages"), "42 pages.");
  EXPECT_EQ(AsSentence(""), ".");
}

}  // namespace
