#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "testsupport/e2e.h"

#ifndef _WIN32
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

using namespace std::string_literals;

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
  platform::TextWriter out;
  ASSERT_TRUE(out.Open(dir.Path("t.txt").c_str()));
  out.Write(text.data(), text.size());
  for (char c : puts) out.Put(c);
  for (const std::string& line : lines) out.WriteLine(line.data(), line.size());
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(expected, dir.Read("t.txt"));
}

TEST(AllocateLarge, GivesMemoryOfEverySize) {
  // Below, at and above the size from which huge pages are asked for;
  // every byte can be written and read back, and a container of them
  // grows and keeps what it holds.
  for (size_t size : {size_t{0}, size_t{1}, size_t{4096}, (size_t{2} << 20) - 1, size_t{2} << 20,
                      (size_t{2} << 20) + 1, size_t{5} << 20}) {
    char* memory = static_cast<char*>(platform::AllocateLarge(size));
    ASSERT_NE(nullptr, memory) << size;
    for (size_t i = 0; i < size; i += 4093) memory[i] = static_cast<char>(i);
    if (size > 0) memory[size - 1] = 'e';
    for (size_t i = 0; i + 1 < size; i += 4093) ASSERT_EQ(static_cast<char>(i), memory[i]) << size;
    if (size > 0) {
      EXPECT_EQ('e', memory[size - 1]);
    }
    platform::FreeLarge(memory, size);
  }
  std::vector<size_t, platform::LargeAllocator<size_t>> numbers;
  for (size_t i = 0; i < 400000; ++i) numbers.push_back(i * 7);
  for (size_t i = 0; i < numbers.size(); i += 999) ASSERT_EQ(i * 7, numbers[i]);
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
  platform::TextWriter out;
  ASSERT_TRUE(out.Open(dir.Path("t.txt").c_str()));
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  out.Write(std::string(10000, 'x').c_str());
  bool closed = out.Close();
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(closed);
}
#endif

TEST(DropNulAndCr, KeepsTheTextAndNotesItsLineEnds) {
  struct Case {
    std::string in, kept;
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
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    platform::LineEnds ends;
    size_t kept = platform::DropNulAndCr(&text[0], text.size(), &ends);
    EXPECT_EQ(c.kept, text.substr(0, kept)) << c.in;
    EXPECT_EQ(c.ends, std::vector<size_t>(ends.begin(), ends.end())) << c.in;
  }
}

TEST(DropNulAndCr, KeepsLongTextAsByteByByte) {
  // Texts longer than a few pairs, with NUL, CR and LF at every position,
  // against the rule applied one byte at a time.
  std::mt19937 random(5);
  const char alphabet[] = {'a', 'b', 'c', 'd', 'e', 'Z', '\0', '\0', '\r', '\n', '\xFC', ' '};
  for (int round = 0; round < 20000; ++round) {
    std::string in(random() % 80, 'a');
    for (char& c : in) c = alphabet[random() % sizeof alphabet];
    if (round % 3 == 1) {  // UTF-16LE-like: every other byte NUL
      for (size_t i = 1; i < in.size(); i += 2) in[i] = random() % 16 ? '\0' : in[i];
    } else if (round % 3 == 2) {  // UTF-16LE lines of any length, ended CR LF
      std::string lines = round % 2 ? "\xFF" : "";
      while (lines.size() < 120) {
        for (size_t n = random() % 20; n > 0; --n) lines += std::string{"xy \xFC"[random() % 4], '\0'};
        lines += "\r\0\n\0"s;
      }
      in = lines;
    }
    std::string kept;
    std::vector<size_t> ends;
    for (char c : in) {
      if (c == '\n') ends.push_back(kept.size());
      if (c != '\0' && c != '\r') kept += c == '\n' ? '\0' : c;
    }
    std::string text = in;
    platform::LineEnds got_ends;
    size_t size = platform::DropNulAndCr(&text[0], text.size(), &got_ends);
    ASSERT_EQ(kept, text.substr(0, size));
    ASSERT_EQ(ends, std::vector<size_t>(got_ends.begin(), got_ends.end()));
    // Into a buffer of its own, just large enough (the sanitizers see a
    // store beyond it), the source left as it was.
    std::vector<char> to(in.size());
    got_ends.clear();
    size = platform::DropNulAndCr(in.data(), in.size(), to.data(), &got_ends);
    ASSERT_EQ(kept, std::string(to.data(), size));
    ASSERT_EQ(ends, std::vector<size_t>(got_ends.begin(), got_ends.end()));
  }
}

TEST(AppendFixed, WritesTheNumbersAsPrintfDoes) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.000000"},
      {-0.0, "-0.000000"},
      {-0.0000004, "-0.000000"},       // rounds to zero, keeps its sign
      {0.0000005, "0.000000"},         // the double lies just below halfway
      {0.00000051, "0.000001"},
      {0.0078125, "0.007812"},         // 1/128: exactly halfway, to even
      {0.0234375, "0.023438"},         // 3/128: exactly halfway, to even
      {-2.5, "-2.500000"},
      {123.4567891, "123.456789"},
      {999999.9999996, "1000000.000000"},
      {1e21, "1000000000000000000000.000000"},
      {9007199254740993.0, "9007199254740992.000000"},
  };
  for (const Case& c : cases) {
    std::string text = "<";
    platform::AppendFixed(&text, "%f>", {c.value});
    EXPECT_EQ("<"s + c.text + ">", text) << c.text;
  }
  std::string line;
  platform::AppendFixed(&line, "a %f  %f\n%", {1.5, -2.0});
  EXPECT_EQ("a 1.500000  -2.000000\n%", line);
}

TEST(AppendFixed, MatchesPrintfOverManyNumbers) {
  // Halfway cases (odd multiples of 2^-k), numbers of every magnitude and
  // random bit patterns, each against the C library's own "%f".
  std::vector<double> values = {DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 1e308, 1e-308,
                                0.5, 1.5, 2.5, 1e-6, 5e-7, 4.9999999e-7, 1e15, 1e16, 1e17};
  for (int k = 1; k <= 30; ++k) {
    for (int j = 1; j < 64; j += 2) values.push_back(std::ldexp(j, -k) + (k > 20 ? 1000 : 0));
  }
  for (int e = -30; e <= 30; ++e) values.push_back(std::pow(10.0, e));
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> figures(-1e5, 1e5);
  for (int i = 0; i < 20000; ++i) values.push_back(figures(random));
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  for (double value : {0.1, 1.0, 100.0}) {
    for (int i = 0; i < 2000; ++i) values.push_back(std::nextafter(value, 0.0) * (i + 1) / 7);
  }
  for (double value : values) {
    for (double v : {value, -value}) {
      char expected[400];
      snprintf(expected, sizeof expected, "%f", v);
      std::string text;
      platform::AppendFixed(&text, "%f", {v});
      ASSERT_EQ(expected, text);
    }
  }
}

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
    platform::TextWriter out;
    ASSERT_TRUE(out.OpenOver(dir.Path("widener.bat").c_str()));
    out.Write(c.text);
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(c.expected, dir.Read("widener.bat")) << c.text;
  }
  e2e::WorkDir dir;
  platform::TextWriter out;
  EXPECT_FALSE(out.OpenOver((dir.root() + "/missing//widener.bat").c_str()));
  EXPECT_FALSE(out.Close());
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

TEST(TextWriter, CloseOrRemoveLeavesNoFileCutShort) {
  e2e::WorkDir dir;
  platform::TextWriter out;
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

TEST(RemoveFile, RemovesAFileButNoFolder) {
  e2e::WorkDir dir;
  dir.Write("f", "x");
  dir.MakeDir("d");
  platform::RemoveFile(dir.Path("f").c_str());
  platform::RemoveFile(dir.Path("d").c_str());
  EXPECT_FALSE(dir.Exists("f"));
  EXPECT_TRUE(dir.Exists("d"));
}

TEST(FileSize, TellsTheSizeOfAFile) {
  e2e::WorkDir dir;
  dir.Write("files/a.txt", "12345");
  EXPECT_EQ(5, platform::FileSize((dir.root() + "/files//a.txt").c_str()));
  EXPECT_EQ(-1, platform::FileSize(dir.Path("missing").c_str()));
}

TEST(SameFile, ComparesTheFilesNotTheirNames) {
  namespace fs = std::filesystem;
  e2e::WorkDir dir;
  dir.Write("a/w.w", "x");
  dir.Write("b/w.w", "x");  // the same bytes, another file
  const std::string a = dir.root() + "/a//w.w";
  EXPECT_TRUE(platform::SameFile(a.c_str(), dir.Path("a/w.w").c_str()));
  EXPECT_TRUE(platform::SameFile(a.c_str(), (dir.root() + "\\a\\..\\a\\w.w").c_str()));
  EXPECT_FALSE(platform::SameFile(a.c_str(), dir.Path("b/w.w").c_str()));
  EXPECT_FALSE(platform::SameFile(a.c_str(), dir.Path("missing").c_str()));
  EXPECT_FALSE(platform::SameFile(dir.Path("missing").c_str(), dir.Path("missing").c_str()));
  std::error_code ec;
  fs::create_hard_link(dir.Path("a/w.w"), dir.Path("hard.w"), ec);
  if (!ec) {
    EXPECT_TRUE(platform::SameFile(a.c_str(), dir.Path("hard.w").c_str()));
  }
  fs::create_directory_symlink("a", dir.Path("link"), ec);
  if (!ec) {
    EXPECT_TRUE(platform::SameFile(a.c_str(), dir.Path("link/w.w").c_str()));
  }
}

TEST(LinkTarget, FollowsLinksOfTheLastPart) {
  namespace fs = std::filesystem;
  e2e::WorkDir dir;
  dir.Write("real/w.w", "x");
  EXPECT_EQ(dir.Path("real/w.w"), platform::LinkTarget((dir.root() + "/real//w.w").c_str()));
  EXPECT_EQ(dir.Path("missing"), platform::LinkTarget(dir.Path("missing").c_str()));
  std::error_code ec;
  fs::create_symlink("real/w.w", dir.Path("one"), ec);
  if (ec) GTEST_SKIP() << "no links here";
  fs::create_symlink("one", dir.Path("two"), ec);
  fs::create_symlink("two", dir.Path("loop"), ec);
  EXPECT_TRUE(fs::equivalent(dir.Path("real/w.w"), platform::LinkTarget(dir.Path("two").c_str())));
  EXPECT_FALSE(fs::is_symlink(platform::LinkTarget(dir.Path("two").c_str())));
  // A loop of links ends after a bound.
  fs::remove(dir.Path("one"));
  fs::create_symlink("loop", dir.Path("one"), ec);
  EXPECT_TRUE(fs::is_symlink(platform::LinkTarget(dir.Path("loop").c_str())));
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

#ifndef _WIN32
TEST(RunProcess, RunsAProgramOnThisProcessorAndLeavesTheCallersAsTheyWere) {
  cpu_set_t before;
  ASSERT_EQ(0, sched_getaffinity(0, sizeof before, &before));
  const std::string nproc = platform::FindProgram("nproc");  // counts the processors it may use
  if (CPU_COUNT(&before) < 2 || nproc.empty()) GTEST_SKIP() << "one processor, or no nproc";
  e2e::WorkDir dir;
  platform::ProcessLaunch launch;
  launch.argv = {nproc};
  launch.stdout_path = dir.Path("n.txt");
  launch.on_this_processor = true;
  EXPECT_EQ(0, platform::RunProcess(launch));
  EXPECT_EQ("1\n", dir.Read("n.txt"));
  cpu_set_t after;
  ASSERT_EQ(0, sched_getaffinity(0, sizeof after, &after));
  EXPECT_TRUE(CPU_EQUAL(&before, &after));
  launch.on_this_processor = false;
  EXPECT_EQ(0, platform::RunProcess(launch));
  EXPECT_EQ(std::to_string(CPU_COUNT(&before)) + "\n", dir.Read("n.txt"));
}
#endif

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
