#include "olchain/tooltext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "olchain/chain.h"
#include "testsupport/e2e.h"

namespace {

std::vector<std::string> LinesOf(const olchain::ToolText& text) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < text.line_count(); ++i) lines.emplace_back(text.line(i));
  return lines;
}

TEST(ToolText, TakesTheLinesAsTheProgramsReadThem) {
  struct Case {
    std::string bytes;
    size_t skip;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\n", 0, {"a", "b"}},
      {"a\nthe rest", 0, {"a"}},  // the text after the last LF is no line
      {std::string("a\0b\r\r\n\n", 7), 0, {"ab", ""}},
      {"xya\nb\n", 2, {"a", "b"}},
      {"a\n", 5, {}},
      {"", 0, {}},
  };
  olchain::ToolText text;
  for (const Case& c : cases) {
    text.Take(c.bytes, c.skip);
    EXPECT_EQ(c.lines, LinesOf(text)) << c.bytes;
    EXPECT_EQ(0, text.UidLines()) << c.bytes;
  }
}

TEST(ToolText, ReadsAWorldFileAfterItsMarkAndCountsItsUidLinesAsTheSummaryDoes) {
  e2e::WorkDir dir;
  struct Case {
    std::string bytes;
    bool marked;
    std::vector<std::string> lines;
    int uid_lines;
  } cases[] = {
      {e2e::Utf16("W (\r\n\t\tUiD ( 1 )\r\n\t\tuid ( 2 )\r\n\t\tUiX\r\n)"), true,
       {"W (", "\t\tUiD ( 1 )", "\t\tuid ( 2 )", "\t\tUiX"}, 2},
      // Without the mark the lines begin at the first byte; the UiD lines
      // are counted from the third, whatever the first two are.
      {"\t\tUiD\n\t\tUiD\n", false, {"\t\tUiD", "\t\tUiD"}, 1},
      {"xxxxUiD\n", false, {"xxxxUiD"}, 1},
      {"\xFF\xFE\t\tUiD ( 1 )", true, {}, 0},
      {std::string("\xFF\xFE\t\0\t\r\0U\0i\0D\0\n", 14), true, {"\t\tUiD"}, 1},
      {"", false, {}, 0},
  };
  // One text for all, as the summary reads file after file: nothing of a
  // longer file stays for the next.
  olchain::ToolText text;
  for (const Case& c : cases) {
    dir.Write("w.w", c.bytes);
    text.ReadWorldFile(dir.Path("w.w"));
    EXPECT_EQ(c.marked, text.marked()) << c.bytes;
    EXPECT_EQ(c.lines, LinesOf(text)) << c.bytes;
    EXPECT_EQ(c.uid_lines, text.UidLines()) << c.bytes;
    EXPECT_EQ(olchain::CountUidLines(c.bytes), text.UidLines()) << c.bytes;
  }
  // A file that can't be read is no text.
  text.ReadWorldFile(dir.Path("absent.w"));
  EXPECT_FALSE(text.marked());
  EXPECT_EQ(0u, text.line_count());
  EXPECT_EQ(0, text.UidLines());
}

}  // namespace
