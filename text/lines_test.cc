/*
 * Checks the functions that drop NUL and CR and end lines at LF, and the two searches that go with
 * them. Tables give exact results for short texts and for texts long enough to enter the
 * sixteen-byte steps, with the deciding bytes placed inside, at the end of and across those steps.
 * Random texts then compare DropNulAndCr with a plain loop, both in place and into a second
 * buffer. SplitLines and ReadLine are held to the same rule, one on memory and the other on a
 * stream.
 */
#include "text/lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "testsupport/e2e.h"

namespace {

using namespace std::string_literals;

/// `text` as UTF-16LE, each byte followed by a NUL.
std::string Wide(const std::string& text) {
  std::string wide;
  // The braces make a string of two chars, so the NUL counts as content.
  for (char c : text) wide += std::string{c, '\0'};
  return wide;
}

TEST(DropNulAndCr, KeepsTheTextAndNotesItsLineEnds) {
  struct Case {
    std::string in, kept;
    // Offsets count in the kept text, not in the input: "ab\r\ncd\n" has its LFs at 3 and 6, but
    // the dropped CR moves the first to 2 and the second to 5.
    std::vector<size_t> ends;
  } cases[] = {
      {"", "", {}},
      {"ab\r\ncd\n", "ab\0cd\0"s, {2, 5}},
      {"a\0\r\0\n\0b\0"s, "a\0b"s, {1}},         // UTF-16LE text
      {"\0a\0\r\0\n\0b"s, "a\0b"s, {1}},         // the same, one byte later
      {"\r\r\n\0\0x"s, "\0x"s, {0}},
      {"x\0\0y"s, "xy", {}},
      {"abc", "abc", {}},
      {"ab\n", "ab\0"s, {2}},
      {"\n\0\n"s, "\0\0"s, {0, 1}},
      {"\xFC\0\xFF\0\t\0"s, "\xFC\xFF\t", {}},
      {"\r", "", {}},
      // Whole steps: 8-bit text, UTF-16LE text (each character followed by
      // a NUL), line ends inside and right after a step, and CR or LF in
      // the places where UTF-16LE text has its NUL bytes.
      {"0123456789abcdefghijklmnopqrstuvwxyz", "0123456789abcdefghijklmnopqrstuvwxyz", {}},
      {Wide("Tr_Worldfile ( \xFC ) and more"), "Tr_Worldfile ( \xFC ) and more", {}},
      {Wide("\tTrackObj (\r\n\t\tUiD ( 12 )\r\n\t)\r\n"), "\tTrackObj (\0\t\tUiD ( 12 )\0\t)\0"s, {11, 24, 27}},
      {Wide("0123456789abcdef\r\nx\r\n"), "0123456789abcdef\0x\0"s, {16, 18}},
      {Wide("0123456789abcde\r\r\n\0\ny\n\r"s), "0123456789abcde\0\0y\0"s, {15, 16, 18}},
      {"a\rb\rc\rd\re\rf\rg\rh\ri\rj\rk\rl\rm\rn\ro\rp\r", "abcdefghijklmnop", {}},
      {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\n",
       "a\0b\0c\0d\0e\0f\0g\0h\0i\0j\0k\0l\0m\0n\0o\0p\0"s,
       {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31}},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    text::LineEnds ends;
    size_t kept = text::DropNulAndCr(&text[0], text.size(), &ends);
    // Only the first `kept` bytes are the result; in place, what stands behind them is left from
    // the input.
    EXPECT_EQ(c.kept, text.substr(0, kept)) << c.in;
    EXPECT_EQ(c.ends, std::vector<size_t>(ends.begin(), ends.end())) << c.in;
  }
}

TEST(DropNulAndCr, KeepsLongTextAsByteByByte) {
  // Texts longer than a few pairs, with NUL, CR and LF at every position,
  // against the rule applied one byte at a time.
  std::mt19937 random(5);
  // Four of the twelve entries are NUL, CR or LF, so runs of kept bytes are mostly short and steps
  // often stop early.
  const char alphabet[] = {'a', 'b', 'c', 'd', 'e', 'Z', '\0', '\0', '\r', '\n', '\xFC', ' '};
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 79: below 32 only the closing byte loop works, above that one or more
    // steps come first.
    std::string in(random() % 80, 'a');
    for (char& c : in) c = alphabet[random() % sizeof alphabet];
    if (round % 3 == 1) {  // UTF-16LE-like: every other byte NUL
      // About one odd byte in sixteen keeps its value, so a text can change between the UTF-16LE
      // and the 8-bit branch from step to step.
      for (size_t i = 1; i < in.size(); i += 2) in[i] = random() % 16 ? '\0' : in[i];
    } else if (round % 3 == 2) {  // UTF-16LE lines of any length, ended CR LF
      // The extra first byte puts the NULs at even offsets. The first step then takes the 8-bit
      // branch, and as it ends behind the first NUL, the next one starts on a whole character
      // again.
      std::string lines = round % 2 ? "\xFF" : "";
      while (lines.size() < 120) {
        // With 0 to 19 characters a line can be empty, end within the sixteen characters of a
        // step, fill them exactly or run past them.
        for (size_t n = random() % 20; n > 0; --n) lines += std::string{"xy \xFC"[random() % 4], '\0'};
        lines += "\r\0\n\0"s;
      }
      in = lines;
    }
    std::string kept;
    std::vector<size_t> ends;
    for (char c : in) {
      // The offset is taken before the NUL is added, so it is that of the NUL itself.
      if (c == '\n') ends.push_back(kept.size());
      if (c != '\0' && c != '\r') kept += c == '\n' ? '\0' : c;
    }
    // A copy, because the call overwrites its text and `in` is needed again for the second buffer.
    std::string text = in;
    text::LineEnds got_ends;
    size_t size = text::DropNulAndCr(&text[0], text.size(), &got_ends);
    ASSERT_EQ(kept, text.substr(0, size));
    ASSERT_EQ(ends, std::vector<size_t>(got_ends.begin(), got_ends.end()));
    // Into a buffer of its own, just large enough (the sanitizers see a
    // store beyond it), the source left as it was.
    std::vector<char> to(in.size());
    // DropNulAndCr only appends to the offsets, so those of the first call would stay in front.
    got_ends.clear();
    // With separate buffers each step stores all sixteen bytes, whereas in place it must move just
    // the kept ones while the gap to the unread bytes is small.
    size = text::DropNulAndCr(in.data(), in.size(), to.data(), &got_ends);
    ASSERT_EQ(kept, std::string(to.data(), size));
    ASSERT_EQ(ends, std::vector<size_t>(got_ends.begin(), got_ends.end()));
  }
}

}  // namespace

namespace {

TEST(FindWideCharacter, FindsTheFirstCharacterAboveU00FF) {
  const std::string ascii40 = std::string(40, 'a');
  std::string units;  // 40 characters of UTF-16LE text
  for (char c : ascii40) units += std::string(1, c) + '\0';
  struct Case {
    const char* what;
    std::string text;
    // The size of the text where there is no such character. Otherwise the offset is even: 22 lies
    // in the block from 16 to 31, which ends the search by blocks, and the search by pairs goes on
    // from 16.
    size_t found;
  } cases[] = {
      {"nothing", "", 0},
      {"U+00FF fits", std::string("a\0\xFF\0", 4), 4},
      {"U+0141 after one character", std::string("a\0\x41\x01", 4), 2},
      {"U+0A0A, which holds an LF byte", std::string("\x0A\x0A", 2), 0},
      {"a last odd byte is no character", std::string("a\0\x01", 3), 3},
      {"beyond sixteen bytes", units + std::string("\x00\x01", 2) + units, 80},
      {"in the middle of a block of sixteen", units.substr(0, 22) + std::string("\x3A\x04", 2) + units, 22},
      {"only in the last pair", units + std::string("\xAC\x20", 2), 80},
      {"none in long text", units + units, 160},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.found, text::FindWideCharacter(c.text.data(), c.text.size())) << c.what;
}

TEST(FindLoneCr, FindsTheFirstCrThatNoLfFollows) {
  auto units = [](const std::string& bytes) {  // as UTF-16LE text
    std::string text;
    for (char c : bytes) text += std::string(1, c) + '\0';
    return text;
  };
  std::string pairs;  // 80 bytes of lines ended by CR LF
  for (int i = 0; i < 20; ++i) pairs += "ab\r\n";
  // Fifteen characters, so the CR has offset 15 and a following LF offset 16, in the next block.
  // It is seen only because the following characters are loaded separately, one character further
  // on.
  const std::string block = "0123456789abcde";  // a CR after it is the last byte of sixteen
  struct Case {
    const char* what;
    std::string text;
    // The same bytes are read differently: 0D 00 00 00 0A 00 holds a lone CR as UTF-16LE. In 8-bit
    // reading a CR before 00 0A passes the first mask, as its next byte is no LF, and IsLoneCr has
    // to reject it.
    bool wide;
    // The size of the text means none was found, which includes a CR that ends the text: "a\r"
    // gives 2, not 1.
    size_t found;
  } cases[] = {
      {"nothing", "", false, 0},
      {"CR LF pairs", "a\r\nb\r\n)", false, 7},
      {"a CR between two lines", "a\r\nb\rc\r\n", false, 4},
      {"a CR before a CR LF pair", "a\r\r\n", false, 1},
      {"a CR that ends the text joins no lines", "a\r", false, 2},
      {"a CR before the last byte", "a\rb", false, 1},
      {"UTF-16LE without its mark", std::string("a\0\r\0\n\0", 6), false, 6},
      {"UTF-16LE pairs", std::string("a\0\r\0\n\0)\0", 8), true, 8},
      {"a UTF-16LE CR between two lines", std::string("a\0\r\0b\0", 6), true, 2},
      {"a UTF-16LE CR before a NUL and an LF", std::string("\r\0\0\0\n\0", 6), true, 0},
      {"a UTF-16LE CR that ends the text", std::string("a\0\r\0", 4), true, 4},
      {"a UTF-16LE CR before the last character", std::string("\r\0)\0", 4), true, 0},
      {"U+0D0A and U+010D hold no CR", std::string("\x0A\x0D\x0D\x01", 4), true, 4},
      {"a last odd byte is no character", std::string("a\0\r", 3), true, 3},
      {"long text of CR LF pairs", pairs, false, 80},
      {"a CR in the middle of long text", pairs.substr(0, 36) + "a\rb" + pairs, false, 37},
      {"a CR LF pair across sixteen bytes", block + "\r\n" + pairs, false, 97},
      {"the last of sixteen bytes a CR", block + "\r" + pairs, false, 15},
      {"long UTF-16LE text without its mark", units(pairs), false, 160},
      {"long UTF-16LE text", units(pairs), true, 160},
      {"a UTF-16LE CR in the middle of long text", units(pairs.substr(0, 36) + "a\rb" + pairs), true, 74},
      {"a UTF-16LE CR LF pair across sixteen bytes", units("0123456\r\n") + units(pairs), true, 178},
      {"the last UTF-16LE character of sixteen bytes a CR", units("0123456\r") + units(pairs), true, 14},
      {"U+0A0D in long UTF-16LE text", units(pairs) + "\x0D\x0A" + units(pairs), true, 322},
      {"a CR LF pair across sixty-four bytes", std::string(63, 'x') + "\r\n" + pairs, false, 145},
      {"the last of sixty-four bytes a CR", std::string(63, 'x') + "\r" + pairs, false, 63},
      {"a UTF-16LE CR LF pair across sixty-four bytes", units(std::string(31, 'x') + "\r\n" + pairs), true, 226},
      {"the last UTF-16LE character of sixty-four bytes a CR", units(std::string(31, 'x') + "\r" + pairs), true, 62},
      {"a UTF-16LE CR in the last sixteen of sixty-four bytes", units(pairs.substr(0, 26) + "a\rb" + pairs), true, 54},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.found, text::FindLoneCr(c.text.data(), c.text.size(), c.wide)) << c.what;
}

// Empty lines count. "a\n\nb" becomes "a", NUL, NUL, "b" with line ends at 1 and 2, which gives
// the lines "a" and "" and the rest "b". A byte order mark is neither NUL nor CR and stays in the
// first line.
TEST(SplitLines, GivesTheLinesAndTheTextAfterTheLast) {
  using Strings = std::vector<std::string>;
  struct Case {
    std::string in;
    Strings lines;
    std::string rest;
  } cases[] = {
      {"", {}, ""},
      {"one", {}, "one"},
      {"a\r\nb\n", {"a", "b"}, ""},
      {"a\n\nb", {"a", ""}, "b"},
      {"\xFF\xFE" "a\0\r\0\n\0b\0"s, {"\xFF\xFE" "a"}, "b"},
      {Wide("Tr_Worldfile (\r\n\tTr_Watermark ( 2 )\r\n)"), {"Tr_Worldfile (", "\tTr_Watermark ( 2 )"}, ")"},
      {"x\0y\r\r\n\r"s, {"xy"}, ""},
  };
  for (const Case& c : cases) {
    const text::Lines got = text::SplitLines(c.in.data(), c.in.size());
    EXPECT_EQ(c.lines, got.lines) << c.in;
    EXPECT_EQ(c.rest, got.rest) << c.in;
  }
}

}  // namespace

namespace {

TEST(ReadLine, ReadsLineByLineByTheSameRule) {
  using Strings = std::vector<std::string>;
  struct Case {
    std::string in;
    Strings lines;  // ended by an LF
    // What `line` holds once ReadLine returns false; text without an LF is never reported as a
    // line.
    std::string rest;
  } cases[] = {
      {"", {}, ""},
      {"a\r\nb\n", {"a", "b"}, ""},
      {"a\n\nlast", {"a", ""}, "last"},
      {"W\0o\0\r\0\n\0x\0"s, {"Wo"}, "x"},
      {"\r\0\r", {}, ""},
  };
  for (const Case& c : cases) {
    e2e::WorkDir dir;
    dir.Write("text.txt", c.in);
    // Binary mode, so that no C library translates CR LF before ReadLine sees it.
    FILE* in = fopen(dir.Path("text.txt").c_str(), "rb");
    ASSERT_NE(nullptr, in);
    Strings lines;
    // Text from before must not survive: for empty input ReadLine returns false at once, and
    // `line` still has to be empty.
    std::string line = "left over";
    while (text::ReadLine(in, &line)) lines.push_back(line);
    fclose(in);
    EXPECT_EQ(c.lines, lines) << c.in;
    EXPECT_EQ(c.rest, line) << c.in;
  }
}

}  // namespace
