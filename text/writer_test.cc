#include "text/writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/e2e.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

using namespace std::string_literals;

TEST(TextWriter, WritesEveryLineFeedAsCrLf) {
  e2e::WorkDir dir;
  dir.MakeDir("files");
  text::TextWriter out;
  ASSERT_TRUE(out.Open((dir.root() + "/files//t.txt").c_str()));
  out.Write("a\nb");
  out.Put('\n');
  out.Write("c\r\n\0d", 5);
  out.Printf("%s %d %f\n", "x", 12, 0.5);
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(std::string("a\r\nb\r\nc\r\r\n\0d" "x 12 0.500000\r\n", 27), dir.Read("files/t.txt"));
}

TEST(TextWriter, WritesLongTextWholeAcrossItsBlocks) {
  // Lines of every length, a run longer than the writer's block, and a
  // character at a time; every LF reaches the file as CR LF.
  std::string text;
  for (int i = 0; i < 30000; ++i) text += std::string(i % 37, static_cast<char>('a' + i % 26)) + "\n";
  text += std::string(200000, 'z');
  std::string puts;
  for (int i = 0; i < 70000; ++i) puts += i % 3 ? 'p' : '\n';
  // Whole lines, one of them with a line feed of its own, one longer than
  // a block.
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) lines.push_back(std::string(i % 53, static_cast<char>('A' + i % 26)));
  lines.push_back("two\nparts");
  lines.push_back(std::string(100000, 'w'));
  std::string line_text;
  for (const std::string& line : lines) line_text += line + "\n";
  std::string expected;
  for (char c : text + puts + line_text) expected += c == '\n' ? "\r\n" : std::string(1, c);

  e2e::WorkDir dir;
  text::TextWriter out;
  ASSERT_TRUE(out.Open(dir.Path("t.txt").c_str()));
  out.Write(text.data(), text.size());
  for (char c : puts) out.Put(c);
  for (const std::string& line : lines) out.WriteLine(line.data(), line.size());
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(expected, dir.Read("t.txt"));
}

#ifndef _WIN32
// The file size limit lets only the first bytes reach the file: the writer
// still reports the failure when it is closed.
TEST(TextWriter, ReportsAWriteThatFails) {
  e2e::WorkDir dir;
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  signal(SIGXFSZ, SIG_IGN);
  text::TextWriter out;
  ASSERT_TRUE(out.Open(dir.Path("t.txt").c_str()));
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  out.Write(std::string(10000, 'x').c_str());
  bool closed = out.Close();
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(closed);
}
#endif

TEST(TextWriter, OpenOverLeavesTheNewTextAlone) {
  // Over a longer file, a shorter one, a file of the same length, and none.
  struct Case {
    const char* old_bytes;
    const char* text;
    const char* expected;
  } cases[] = {
      {"Widener.exe world_norm_gle\\\\w-000001+000002.w\r\n", "Widener.exe x\n", "Widener.exe x\r\n"},
      {"a\r\n", "longer text\n", "longer text\r\n"},
      {"abc\r\n", "xyz\n", "xyz\r\n"},
      {nullptr, "new\n", "new\r\n"},
  };
  for (const Case& c : cases) {
    e2e::WorkDir dir;
    if (c.old_bytes) dir.Write("widener.bat", c.old_bytes);
    text::TextWriter out;
    ASSERT_TRUE(out.OpenOver(dir.Path("widener.bat").c_str()));
    out.Write(c.text);
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(c.expected, dir.Read("widener.bat")) << c.text;
  }
  e2e::WorkDir dir;
  text::TextWriter out;
  EXPECT_FALSE(out.OpenOver((dir.root() + "/missing//widener.bat").c_str()));
  EXPECT_FALSE(out.Close());
}

TEST(TextWriter, ReportsAFileThatCantBeCreated) {
  e2e::WorkDir dir;
  text::TextWriter out;
  EXPECT_FALSE(out.Open((dir.root() + "/missing//t.txt").c_str()));
  out.Write("ignored\n");
  EXPECT_FALSE(out.Close());
}

TEST(TextWriter, CloseOrRemoveLeavesNoFileCutShort) {
  e2e::WorkDir dir;
  text::TextWriter out;
  ASSERT_TRUE(out.Open(dir.Path("whole.txt").c_str()));
  out.Write("a\n");
  EXPECT_TRUE(out.CloseOrRemove());
  EXPECT_EQ("a\r\n", dir.Read("whole.txt"));
  // Not opened: a folder in the file's place stays.
  dir.MakeDir("folder");
  EXPECT_FALSE(out.Open(dir.Path("folder").c_str()));
  EXPECT_FALSE(out.CloseOrRemove());
  EXPECT_TRUE(dir.Exists("folder"));
}

}  // namespace
