/*
 * Checks character classes, word comparisons and sort order against expectations written out in
 * plain ASCII ranges. Each byte value is tried first, then pairs of words, then a whole sort.
 * Bytes from 0x80 on recur in all three, as they must neither count as letters nor fold.
 */
#include "text/chars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(Chars, DigitsBlanksAndLettersAreAsciiOnly) {
  // Every byte value, and EOF as getc() gives it.
  for (int c = -1; c < 256; ++c) {
    const bool digit = c >= '0' && c <= '9';
    EXPECT_EQ(digit, text::IsDigit(c)) << c;
    // EOF has no byte of its own: cast to char it would become 0xFF, which c = 255 covers.
    if (c < 0) continue;
    const char byte = static_cast<char>(c);
    const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : byte;
    EXPECT_EQ(folded, text::Fold(byte)) << c;
    EXPECT_EQ(digit, text::IsDigit(byte)) << c;
    EXPECT_EQ(c == ' ' || c == '\t', text::IsBlank(byte)) << c;
    EXPECT_EQ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'), text::IsLetter(byte)) << c;
  }
  EXPECT_FALSE(text::IsDigit(EOF));
  EXPECT_FALSE(text::IsBlank(EOF));
  EXPECT_FALSE(text::IsLetter('\xDC'));
  EXPECT_EQ('\xDC', text::Fold('\xDC'));  // Ü stays: no locale is asked
}

TEST(Chars, ComparesWordsAsTheProgramsDo) {
  struct Case {
    const char* a;
    const char* b;
    // Only `starts` heeds case: "PAUSE" and "pause" are equal and end alike, yet neither starts
    // with the other.
    bool starts, equal, ends;
  } cases[] = {
      {"Widener.exe", "Widener.exe", true, true, true},
      {"Widener.EXE", ".exe", false, false, true},
      {"PAUSE", "pause", false, true, true},
      {"qx_draht", "qx_", true, false, false},
      {"qx", "qx_", false, false, false},
      {"", "", true, true, true},
      {"abc", "", true, false, true},
      {"\xDC" "bung", "\xFC" "bung", false, false, false},  // only ASCII letters fold
      {"a.bat", "A.BAT", false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.starts, text::StartsWith(c.a, c.b)) << c.a << " " << c.b;
    EXPECT_EQ(c.equal, text::EqualsNoCase(c.a, c.b)) << c.a << " " << c.b;
    EXPECT_EQ(c.ends, text::EndsWithNoCase(c.a, c.b)) << c.a << " " << c.b;
  }
  EXPECT_TRUE(text::StartsWith(std::string("a\0b", 3), std::string("a\0", 2)));
  // A comparison that stopped at the NUL would see "a" twice and answer true.
  EXPECT_FALSE(text::StartsWith(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(Chars, SortsWithoutRegardToCase) {
  std::vector<std::string> names = {"b.w", "\xC3\xA9.w", "A.w", "a.w", "_x", "C", "ab", "\xD0\x9A w.w"};
  // "A.w" and "a.w" fold to the same text, so only a stable sort guarantees that they keep their
  // input order.
  std::stable_sort(names.begin(), names.end(), text::LessNoCase);
  // Folded, "_" (0x5F) lies before the letters; a name that begins with a
  // letter beyond ASCII (UTF-8 bytes from 0x80 on) after them all.
  EXPECT_EQ((std::vector<std::string>{"_x", "A.w", "a.w", "ab", "b.w", "C", "\xC3\xA9.w", "\xD0\x9A w.w"}), names);
}

}  // namespace
