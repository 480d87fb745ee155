#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/e2e.h"

namespace {

TEST(NormalizeSeparators, EverySeparatorFormBecomesOne) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"files//w_liste.txt", "files/w_liste.txt"},
      {"files\\ergaentzen.txt", "files/ergaentzen.txt"},
      {"world_original\\\\w-000001+000002.w", "world_original/w-000001+000002.w"},
      {"a/b\\c//d\\\\e", "a/b/c/d/e"},
      {"plain.txt", "plain.txt"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, platform::NormalizeSeparators(c.path, '/')) << c.path;
  EXPECT_EQ("world_neu\\x.w", platform::NormalizeSeparators("world_neu//x.w", '\\'));
}

TEST(TextWriter, WritesEveryLineFeedAsCrLf) {
  e2e::WorkDir dir;
  dir.MakeDir("files");
  platform::TextWriter out;
  ASSERT_TRUE(out.Open((dir.root() + "/files//t.txt").c_str()));
  out.Write("a\nb");
  out.Put('\n');
  out.Write("c\r\n\0d", 5);
  out.Printf("%s %d %f\n", "x", 12, 0.5);
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(std::string("a\r\nb\r\nc\r\r\n\0d" "x 12 0.500000\r\n", 27), dir.Read("files/t.txt"));
}

TEST(TextWriter, ReportsAFileThatCantBeCreated) {
  e2e::WorkDir dir;
  platform::TextWriter out;
  EXPECT_FALSE(out.Open((dir.root() + "/missing//t.txt").c_str()));
  out.Write("ignored\n");
  EXPECT_FALSE(out.Close());
}

TEST(ReplaceFile, ReplacesTheTargetWhole) {
  e2e::WorkDir dir;
  dir.Write("new", "new bytes");
  dir.Write("old", "old");
  ASSERT_TRUE(platform::ReplaceFile(dir.Path("new").c_str(), dir.Path("old").c_str()));
  EXPECT_EQ("new bytes", dir.Read("old"));
  EXPECT_FALSE(dir.Exists("new"));
  EXPECT_FALSE(platform::ReplaceFile(dir.Path("new").c_str(), dir.Path("old").c_str()));
}

TEST(FindProgram, FindsAProgramAsACommandLineNamesIt) {
  // The test harness puts the folder of the built programs on the search path.
  const std::string widener = e2e::ProgramPath("Widener");
  EXPECT_EQ(widener, platform::FindProgram("Widener.exe"));
  EXPECT_EQ(widener, platform::FindProgram("Widener"));
  EXPECT_EQ(widener, platform::FindProgram(widener));
  EXPECT_EQ("", platform::FindProgram("NoSuchProgram.exe"));
  EXPECT_EQ("tests", std::filesystem::path(platform::ProgramDir()).filename().string());
}

TEST(RunProcess, AppendsTheOutputAndReportsAProgramThatCantStart) {
  e2e::WorkDir dir;
  platform::ProcessLaunch launch;
  launch.argv = {e2e::ProgramPath("Widener")};
  launch.cwd = dir.root();
  launch.stdout_path = dir.Path("out.txt");
  launch.stdout_append = true;
  dir.Write("out.txt", "old\n");
  EXPECT_EQ(0, platform::RunProcess(launch));
  EXPECT_EQ(0, platform::RunProcess(launch));
  const std::string usage = "Usage: widener <file>\nFile overwritten after conversion to Unicode text\n";
  EXPECT_EQ("old\n" + usage + usage, e2e::NeutralConsoleText(dir.Read("out.txt")));
  launch.argv = {dir.Path("NoSuchProgram.exe")};
  EXPECT_EQ(-1, platform::RunProcess(launch));
}

}  // namespace

namespace {

TEST(Windows1252ToUtf8, EveryByteBecomesItsCharacter) {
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
    EXPECT_EQ(c.out, platform::Windows1252ToUtf8(c.in.data(), c.in.size())) << c.in;
  EXPECT_EQ(0x2122u, static_cast<unsigned>(platform::Windows1252ToUnicode(0x99)));
}

TEST(SameFile, ComparesWhatTheNamesLeadTo) {
  e2e::WorkDir dir;
  dir.MakeDir("a");
  dir.MakeDir("b");
  dir.Write("f", "x");
  EXPECT_TRUE(platform::SameFile(dir.Path("a"), dir.Path("a")));
  EXPECT_TRUE(platform::SameFile(dir.Path("a"), dir.Path("b") + "/../a"));
  EXPECT_FALSE(platform::SameFile(dir.Path("a"), dir.Path("b")));
  EXPECT_TRUE(platform::SameFile(dir.Path("f"), dir.Path("f")));
  EXPECT_FALSE(platform::SameFile(dir.Path("a"), dir.Path("missing")));
}

}  // namespace
