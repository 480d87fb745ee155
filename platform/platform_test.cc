/*
 * Checks the platform functions against real files, links and child processes. Tests that need
 * files build them in an e2e::WorkDir of their own, pass its paths to the function under test, and
 * judge by the return value and often by what the folder then holds. Links, a FIFO or a second
 * processor may be lacking on a machine, so cases that need them are probed for and left out
 * there. The program search and process tests also need the built Widener.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/e2e.h"

#ifndef _WIN32
#include <sched.h>
#endif

namespace {

// A run of separators, however mixed, gives one: "a/b\c//d\\e" has four runs and comes out as
// "a/b/c/d/e". The empty path never enters the loop and stays empty.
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

TEST(ReadInputFile, ReadsRegularFilesWithinTheCapOnly) {
  e2e::WorkDir dir;
  dir.Write("text.txt", "abc");
  dir.MakeDir("folder");
  dir.Write("large.txt", "");
  // Growing the empty file sets its length without writing 64 MB here. At 67108865 bytes it is one
  // over the cap, the smallest size that must be refused.
  std::filesystem::resize_file(dir.Path("large.txt"), platform::kMaxInputBytes + 1);
  std::error_code ec;
  // The relative target is looked up from the link's own folder, so it leads to the text.txt
  // written above.
  std::filesystem::create_symlink("text.txt", dir.Path("link.txt"), ec);
  const bool links = !ec;
  const bool fifo = e2e::MakeNode(dir, "fifo", e2e::Node::kFifo);
  const bool null_link = e2e::MakeNode(dir, "null", e2e::Node::kNullLink);
  using platform::InputRead;
  struct Case {
    const char* name;
    // False when this machine could not make the entry; the case is then skipped, not failed.
    bool here;
    InputRead read;
    long long size;
    std::string refusal;  // after the path
  } cases[] = {
      {"text.txt", true, InputRead::kRead, 3, ""},
      {"link.txt", links, InputRead::kRead, 3, ""},
      {"none.txt", true, InputRead::kCantOpen, 0, ""},
      {"folder", true, InputRead::kCantOpen, 0, ""},
      {"large.txt", true, InputRead::kTooLarge, platform::kMaxInputBytes + 1,
       " holds 67108865 bytes, more than the 67108864 that can be held"},
      {"fifo", fifo, InputRead::kSpecial, 0, " is not a regular file"},
      {"null", null_link, InputRead::kSpecial, 0, " is not a regular file"},
  };
  for (const Case& c : cases) {
    if (!c.here) continue;
    const std::string path = dir.Path(c.name);
    // Stale values on purpose: a refusal has to clear the bytes and set the size itself, so a
    // result left untouched fails the checks below.
    std::string bytes = "old";
    long long size = -1;
    EXPECT_EQ(c.read, platform::ReadInputFile(path.c_str(), &bytes, &size)) << c.name;
    EXPECT_EQ(c.size, size) << c.name;
    EXPECT_EQ(c.read == InputRead::kRead ? "abc" : "", bytes) << c.name;
    // A missing file has no refusal: its size is told as -1, which is under the cap, and opening
    // it reports the failure.
    EXPECT_EQ(c.refusal.empty() ? "" : path + c.refusal, platform::InputRefusal(path.c_str())) << c.name;
    const bool special = c.read == InputRead::kSpecial;
    EXPECT_EQ(special, platform::IsSpecialFile(path.c_str())) << c.name;
    EXPECT_EQ(special ? path + " is not a regular file" : "", platform::OutputRefusal(path.c_str())) << c.name;
  }
}

TEST(ReadInputFile, ReadsEveryByteOverWhatTheBytesHeldBefore) {
  e2e::WorkDir dir;
  std::string text;
  // The pattern repeats every 251 bytes, which does not divide a power of two, so a block lost or
  // read twice shows up. It holds zero, CR and LF bytes too, which a text-mode read could change.
  for (int i = 0; i < 150000; ++i) text += static_cast<char>(i * 7 % 251);
  dir.Write("big", text);
  dir.Write("small", "xy");
  dir.Write("empty", "");
  std::string bytes;
  long long size = 0;
  // One buffer serves all four reads, so it shrinks, empties and grows again. For "small" the
  // first read asks for 3 bytes and gets 2, which proves the end; the buffer is then cut to 2, and
  // nothing of "big" may remain.
  for (const char* name : {"big", "small", "empty", "big"}) {
    ASSERT_EQ(platform::InputRead::kRead, platform::ReadInputFile(dir.Path(name).c_str(), &bytes, &size)) << name;
    EXPECT_EQ(dir.Read(name), bytes) << name;
    EXPECT_EQ(static_cast<long long>(bytes.size()), size) << name;
  }
}

TEST(IdentifyFile, TellsOneFileByEveryNameThatLeadsToIt) {
  e2e::WorkDir dir;
  dir.Write("a.txt", "a");
  // The same content as a.txt, so an identity drawn from the bytes would wrongly match.
  dir.Write("b.txt", "a");
  std::error_code ec;
  std::filesystem::create_hard_link(dir.Path("a.txt"), dir.Path("hard.txt"), ec);
  platform::FileId a, b, hard;
  ASSERT_TRUE(platform::IdentifyFile(dir.Path("a.txt").c_str(), &a));
  ASSERT_TRUE(platform::IdentifyFile(dir.Path("b.txt").c_str(), &b));
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(platform::IdentifyFile(dir.Path("none.txt").c_str(), &b));
  if (!ec) {
    ASSERT_TRUE(platform::IdentifyFile(dir.Path("hard.txt").c_str(), &hard));
    EXPECT_TRUE(a == hard);
  }
}

TEST(ReplaceFile, ReplacesTheTargetWhole) {
  e2e::WorkDir dir;
  dir.Write("new", "new bytes");
  dir.Write("old", "old");
  ASSERT_TRUE(platform::ReplaceFile(dir.Path("new").c_str(), dir.Path("old").c_str()));
  EXPECT_EQ("new bytes", dir.Read("old"));
  EXPECT_FALSE(dir.Exists("new"));
  // The first call moved "new" away, so there is no source left and the call has to report
  // failure.
  EXPECT_FALSE(platform::ReplaceFile(dir.Path("new").c_str(), dir.Path("old").c_str()));
}

TEST(RemoveFile, RemovesAFileButNoFolder) {
  e2e::WorkDir dir;
  dir.Write("f", "x");
  // Left empty, since the library's remove() would delete an empty folder; only the folder check
  // in RemoveFile() keeps it.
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
  // -1 keeps a missing file apart from an empty one, whose size is 0.
  EXPECT_EQ(-1, platform::FileSize(dir.Path("missing").c_str()));
}

TEST(SameFile, ComparesTheFilesNotTheirNames) {
  namespace fs = std::filesystem;
  e2e::WorkDir dir;
  dir.Write("a/w.w", "x");
  dir.Write("b/w.w", "x");  // the same bytes, another file
  const std::string a = dir.root() + "/a//w.w";
  EXPECT_TRUE(platform::SameFile(a.c_str(), dir.Path("a/w.w").c_str()));
  // Backslashes and ".." in one path: it goes into a, out and back in, and still ends at a/w.w.
  EXPECT_TRUE(platform::SameFile(a.c_str(), (dir.root() + "\\a\\..\\a\\w.w").c_str()));
  EXPECT_FALSE(platform::SameFile(a.c_str(), dir.Path("b/w.w").c_str()));
  EXPECT_FALSE(platform::SameFile(a.c_str(), dir.Path("missing").c_str()));
  // A missing file is not even the same as itself, because both names must be identified before
  // they are compared.
  EXPECT_FALSE(platform::SameFile(dir.Path("missing").c_str(), dir.Path("missing").c_str()));
  std::error_code ec;
  fs::create_hard_link(dir.Path("a/w.w"), dir.Path("hard.w"), ec);
  if (!ec) {
    EXPECT_TRUE(platform::SameFile(a.c_str(), dir.Path("hard.w").c_str()));
  }
  // Here the link is a folder in the middle of the path, not the last part. The call sets `ec`
  // afresh, so a failed hard link above does not skip this check.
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
  // Nothing there means no link to follow, so the path itself comes back.
  EXPECT_EQ(dir.Path("missing"), platform::LinkTarget(dir.Path("missing").c_str()));
  std::error_code ec;
  fs::create_symlink("real/w.w", dir.Path("one"), ec);
  if (ec) GTEST_SKIP() << "no links here";
  fs::create_symlink("one", dir.Path("two"), ec);
  fs::create_symlink("two", dir.Path("loop"), ec);
  // Two hops, "two" to "one" to real/w.w. The files are compared, as the spelling of the joined
  // path may differ.
  EXPECT_TRUE(fs::equivalent(dir.Path("real/w.w"), platform::LinkTarget(dir.Path("two").c_str())));
  EXPECT_FALSE(fs::is_symlink(platform::LinkTarget(dir.Path("two").c_str())));
  // A loop of links ends after a bound.
  fs::remove(dir.Path("one"));
  // Now loop, two and one lead round in a circle. LinkTarget() gives up after 40 hops, one more
  // than 13 full rounds, so it stops at "two", which is still a link.
  fs::create_symlink("loop", dir.Path("one"), ec);
  EXPECT_TRUE(fs::is_symlink(platform::LinkTarget(dir.Path("loop").c_str())));
}

TEST(CreateNewFile, CreatesOnlyWhereNothingOfTheNameIsThere) {
  namespace fs = std::filesystem;
  e2e::WorkDir dir;
  FILE* file = platform::CreateNewFile(dir.Path("new.w").c_str());
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(4u, fwrite("a\r\nb", 1, 4, file));
  EXPECT_EQ(0, fclose(file));
  EXPECT_EQ("a\r\nb", dir.Read("new.w"));  // binary: no byte added
  // A file, a folder or a link of the name stays as it was.
  EXPECT_EQ(nullptr, platform::CreateNewFile(dir.Path("new.w").c_str()));
  // The refused call must not have emptied the file, as fopen() with "wb" would.
  EXPECT_EQ("a\r\nb", dir.Read("new.w"));
  fs::create_directory(dir.Path("folder"));
  EXPECT_EQ(nullptr, platform::CreateNewFile(dir.Path("folder").c_str()));
  EXPECT_EQ(nullptr, platform::CreateNewFile(dir.Path("missing/new.w").c_str()));
  std::error_code ec;
  // A link to nothing: a check that follows links would find the name free, and a plain open for
  // writing would create nowhere.w through it.
  fs::create_symlink("nowhere.w", dir.Path("dangling.w"), ec);
  if (!ec) {  // where there are links
    EXPECT_EQ(nullptr, platform::CreateNewFile(dir.Path("dangling.w").c_str()));
    EXPECT_FALSE(fs::exists(dir.Path("nowhere.w")));
  }
}

TEST(FindProgram, FindsAProgramAsACommandLineNamesIt) {
  // The test harness puts the folder of the built programs on the search path.
  const std::string widener = e2e::ProgramPath("Widener");
  // The working folder is searched before the search path, so this holds only while no Widener
  // lies in the folder the tests run from.
  EXPECT_EQ(widener, platform::FindProgram("Widener.exe"));
  EXPECT_EQ(widener, platform::FindProgram("Widener"));
  // A name with a folder in it is checked as it stands, without the search path.
  EXPECT_EQ(widener, platform::FindProgram(widener));
  EXPECT_EQ("", platform::FindProgram("NoSuchProgram.exe"));
  // Ties the test to the build layout: the test program's file has to lie in a folder named
  // "tests".
  EXPECT_EQ("tests", std::filesystem::path(platform::ProgramDir()).filename().string());
}

TEST(RunProcess, AppendsTheOutputAndReportsAProgramThatCantStart) {
  e2e::WorkDir dir;
  platform::ProcessLaunch launch;
  launch.argv = {e2e::ProgramPath("Widener")};
  launch.cwd = dir.root();
  launch.stdout_path = dir.Path("out.txt");
  launch.stdout_append = true;
  // Earlier content shows that both runs append: the file must end up as this line followed by the
  // usage text twice.
  dir.Write("out.txt", "old\n");
  EXPECT_EQ(0, platform::RunProcess(launch));
  EXPECT_EQ(0, platform::RunProcess(launch));
  const std::string usage = "Usage: widener <file>\nFile overwritten after conversion to Unicode text\n";
  EXPECT_EQ("old\n" + usage + usage, e2e::NeutralConsoleText(dir.Read("out.txt")));
  launch.argv = {dir.Path("NoSuchProgram.exe")};
  // -1 stands for a program that never started, apart from the exit code 0 of the runs above.
  EXPECT_EQ(-1, platform::RunProcess(launch));
}

#ifndef _WIN32
TEST(RunProcess, KeepsNothingToOneProcessorBeyondTheStart) {
  // A program started on this processor has the caller's whole processor
  // set once it runs, and so has a program it starts a moment later
  // (nproc counts the processors it may use): none of them is kept to one
  // processor for life, whether it ends first or outlives its caller. The
  // caller's own set is as it was.
  cpu_set_t before;
  ASSERT_EQ(0, sched_getaffinity(0, sizeof before, &before));
  const std::string sh = platform::FindProgram("sh");
  // With a single processor, a program kept to one and a free one would both print 1, so the test
  // could tell nothing.
  if (CPU_COUNT(&before) < 2 || sh.empty() || platform::FindProgram("nproc").empty())
    GTEST_SKIP() << "one processor, or no sh or nproc";
  const std::string all = std::to_string(CPU_COUNT(&before)) + "\n";
  // The plain start is run as well, and must give the same count.
  for (bool on_this_processor : {true, false}) {
    e2e::WorkDir dir;
    platform::ProcessLaunch launch;
    // The shell waits before it starts nproc, so the count is that of a grandchild started well
    // after the launch, with the set it inherited from the shell.
    launch.argv = {sh, "-c", "sleep 0.2; nproc"};
    launch.stdout_path = dir.Path("n.txt");
    launch.on_this_processor = on_this_processor;
    EXPECT_EQ(0, platform::RunProcess(launch));
    EXPECT_EQ(all, dir.Read("n.txt")) << on_this_processor;
    cpu_set_t after;
    // The calling thread may be held on one processor while the program runs, so its own set must
    // be back once RunProcess() returns.
    ASSERT_EQ(0, sched_getaffinity(0, sizeof after, &after));
    EXPECT_TRUE(CPU_EQUAL(&before, &after)) << on_this_processor;
  }
}
#endif

// Folders have identities too. In "b/../a" the folder b has to exist, since a POSIX system walks
// through it to reach a.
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
