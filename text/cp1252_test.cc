/*
 * Checks the conversion from Windows-1252 to UTF-8 on short texts, and one character by its code
 * point.
 */
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Windows1252ToUtf8, EveryByteBecomesItsCharacter) {
  // Strings rather than C pointers, so that the row with a NUL inside keeps its full length of
  // five.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Die h\xF6" "chste UiD", "Die h\xC3\xB6" "chste UiD"},
      {"\xFC\xE4\xDF\xC4", "\xC3\xBC\xC3\xA4\xC3\x9F\xC3\x84"},
      {"\x80", "\xE2\x82\xAC"},          // euro sign
      {"\x9F", "\xC5\xB8"},              // Y with diaeresis
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // unassigned
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      {std::string("a\0b\r\n", 5), std::string("a\0b\r\n", 5)},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.out, text::Windows1252ToUtf8(c.in.data(), c.in.size())) << c.in;
  // In UTF-8 this character would be three bytes; here the number itself is compared.
  EXPECT_EQ(0x2122u, static_cast<unsigned>(text::Windows1252ToUnicode(0x99)));
}

}  // namespace
