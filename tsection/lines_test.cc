#include "tsection/lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tsection/line_table_for_tests.h"

namespace tsection {
namespace {

using namespace std::string_literals;

TEST(LineTable, HoldsTheFileWhole) {
  const std::string long_line(5000, 'c');
  LineTable table = Table("a\r\nb\0c\n\n"s + long_line + "\ntail\r");
  ASSERT_EQ(4, table.count());
  EXPECT_EQ("a", table.Line(0));
  EXPECT_EQ("bc", table.Line(1));
  EXPECT_EQ("", table.Line(2));
  EXPECT_EQ(long_line, table.Line(3));
  EXPECT_EQ("tail", table.Line(4));  // stored, not counted
  EXPECT_EQ("", table.Line(5));
  EXPECT_EQ("", table.Line(-1));

  EXPECT_EQ(0, Table("").count());
  EXPECT_EQ(0, Table("no line end at all").count());
  EXPECT_EQ("no line end at all", Table("no line end at all").Line(0));
}

TEST(LineTable, ReadsAFileOfManyLines) {
  // UTF-16LE text of 20,000 lines, read as it stands and one byte later.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  std::string wide;
  for (char c : text) wide += std::string(1, c) + '\0';
  for (const std::string& bytes : {wide, "\0"s + wide}) {
    LineTable table = Table(bytes);
    ASSERT_EQ(20000, table.count());
    for (int i : {0, 1, 3276, 3277, 9999, 19999}) EXPECT_EQ("line " + std::to_string(i), table.Line(i));
    EXPECT_EQ("", table.Line(20000));
  }
}

// A file cut short by another program after it was opened (and its size
// told) is read up to where it now ends: no signal, no byte beyond it.
TEST(LineTable, FileCutShortWhileOpenIsReadToItsNewEnd) {
  const std::string path = testing::TempDir() + "/lines_test_cut.dat";
  FILE* out = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  for (int i = 0; i < 20000; ++i) fprintf(out, "line %05d\n", i);  // 11 bytes a line
  fclose(out);
  FILE* in = fopen(path.c_str(), "rb");
  ASSERT_NE(nullptr, in);
  std::filesystem::resize_file(path, 1000);  // 90 lines and "line 00090"
  LineTable table;
  EXPECT_TRUE(table.Read(in));
  fclose(in);
  std::filesystem::remove(path);
  ASSERT_EQ(90, table.count());
  EXPECT_EQ("line 00000", table.Line(0));
  EXPECT_EQ("line 00089", table.Line(89));
  EXPECT_EQ("line 00090", table.Line(90));
}

}  // namespace
}  // namespace tsection
