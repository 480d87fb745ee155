/*
 * Checks the reading of the supplement list and the two comparison helpers by direct calls, with
 * no world file and no main flow. List cases pass raw bytes through Read() and compare the whole
 * result, so order, duplicates and empty names count. Column and match cases use a 120-byte slot
 * from SlotOf(), because the helpers go by column and may look past the end of the text.
 */
#include "mastplacer/supplementer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/tempfile.h"

namespace {

using namespace std::string_literals;
using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Read(const std::string& bytes) {
  FILE* in = testsupport::FileHolding(bytes);
  std::vector<supplementer::SupplementPair> pairs;
  supplementer::ReadSupplementPairs(in, "Mast Placer", &pairs);
  fclose(in);
  Pairs result;
  for (const auto& p : pairs) result.emplace_back(p.find, p.add);
  return result;
}

// A '?' empties the field being read but leaves the parser's state alone. In the one-field row, CR
// and LF are stored behind "only", the second '?' empties that field, the tab ends it as "", and
// "a" and "b" run together as the shape to add.
TEST(ReadSupplementPairs, StateTable) {
  const std::string kHead = "Dateien zum ergaentzen\r\n\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    Pairs expected;
  } cases[] = {
      {"head line alone", kHead, {}},
      {"as the extractor writes them", kHead + "?\ttrack1.s\tqx_ol05_track1.s\r\n?\tb.s\tqx_b.s\r\n",
       {{"track1.s", "qx_ol05_track1.s"}, {"b.s", "qx_b.s"}}},
      {"blanks and tabs before and between the fields", "?  \t a.s \t\t  b.s\r\n", {{"a.s", "b.s"}}},
      {"blanks inside the shape to add are dropped", "?\ta.s\tq x_\tb .s \r\n", {{"a.s", "qx_b.s"}}},
      {"the shape to find ends at its first blank", "?\ta b\tc\r\n", {{"a", "bc"}}},
      {"a '?' inside a field starts it again", "?\taaaa?bb\tcc?d\r\n", {{"bb", "d"}}},
      {"a '?' before the first field", "x?y?\tz\r\n", {{"", "z"}}},
      {"a one-field line joins the next line", "?\tonly\r\n?\ta\tb\r\n", {{"", "ab"}}},
      {"LF alone does not end a pair", "?\ta\tb\n?\tc\td\r\n", {{"a", "cd"}}},
      {"a last line without its CR is not counted", "?\ta\tb\r\n?\tc\td", {{"a", "b"}}},
      {"a pair listed twice counts twice", "?\ta\tb\r\n?\ta\tb\r\n", {{"a", "b"}, {"a", "b"}}},
      {"bytes outside a record are ignored", "Dateien ?\ta\tb\r\nrest\r\n", {{"a", "b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Read(c.bytes)) << c.what;
}

// 49 is kShapeField - 1, as the last byte of a field holds its NUL.
TEST(ReadSupplementPairs, NamesOfFortyNineCharactersFit) {
  std::string longest(49, 'n');
  EXPECT_EQ((Pairs{{longest, longest}}), Read("?\t" + longest + "\t" + longest + "\r\n"));
  // A '?' starts the field again, so what came before it does not count.
  EXPECT_EQ((Pairs{{"a", "b"}}), Read("?\t" + std::string(80, 'x') + "?a\tb\r\n"));
}

// A FileName line in a slot, its NUL and then `fill` bytes.
std::string SlotOf(const std::string& text, char fill = '\0') {
  std::string slot(120, fill);
  slot.replace(0, text.size(), text);
  slot[text.size()] = '\0';
  return slot;
}

// The name starts at column 13, or at 14 behind a quote. Offset -1 on the quoted line gives 12 - 1
// + 1 = 12; the largest int gives a column that only the long long result can hold.
TEST(CompareColumn, NameOffsetCountsFromTheNamesFirstCharacter) {
  std::string plain = SlotOf("\t\tFileName ( abc.s )"), quoted = SlotOf("\t\tFileName ( \"abc.s\" )");
  EXPECT_EQ(13, supplementer::CompareColumn(plain.data(), 1));
  EXPECT_EQ(14, supplementer::CompareColumn(quoted.data(), 1));
  EXPECT_EQ(12, supplementer::CompareColumn(plain.data(), 0));
  EXPECT_EQ(12, supplementer::CompareColumn(quoted.data(), -1));
  EXPECT_EQ(2147483659LL, supplementer::CompareColumn(plain.data(), 2147483647));
}

// The comparison ends with the shape, not with the name. An empty shape compares nothing and so
// matches even at column 500, while one character at -1 or 120 fails on the slot's bounds.
TEST(ShapeMatchesAt, CaseBlindPrefix) {
  std::string line = SlotOf("\t\tFileName ( Track1.S )");
  struct Case {
    const char* shape;
    long long column;
    bool matches;
  } cases[] = {
      {"track1.s", 13, true},   {"TRACK1.S", 13, true},  {"Track1", 13, true},
      {"", 13, true},           {"track1.s )", 13, true}, {"track1.s  ", 13, false},
      {"track2", 13, false},    {"rack1", 14, true},      {"( t", 11, true},
      {"track1.s )x", 13, false},                         // runs into the NUL
      {"t", -1, false},         {"a", 120, false},        {"", 500, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.matches, supplementer::ShapeMatchesAt(line.data(), c.column, c.shape))
        << c.shape << " at " << c.column;
  // Only ASCII letters match in the other case.
  std::string marks = SlotOf("\t\tFileName ( @[^ )");
  EXPECT_TRUE(supplementer::ShapeMatchesAt(marks.data(), 13, "@[^"));
  // '@' and '`', '[' and '{', '^' and '~' differ by 0x20, just as the two cases of a letter do, so
  // folding by that bit alone would fail here.
  EXPECT_FALSE(supplementer::ShapeMatchesAt(marks.data(), 13, "`"));
  EXPECT_FALSE(supplementer::ShapeMatchesAt(marks.data(), 14, "{"));
  EXPECT_FALSE(supplementer::ShapeMatchesAt(marks.data(), 15, "~"));
  // Past the end of the text, the fill matches no letter.
  std::string filled = SlotOf("\t\tFileName ( ab )", '\n');
  EXPECT_FALSE(supplementer::ShapeMatchesAt(filled.data(), 20, "a"));
  EXPECT_FALSE(supplementer::ShapeMatchesAt(filled.data(), 119, "ab"));
}

}  // namespace
