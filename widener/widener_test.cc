/*
 * Runs the converter on files in a fresh work folder and calls its in-memory twin directly,
 * comparing the resulting bytes with hand-made UTF-16LE. The program returns 0 whether or not it
 * converted, so a failure shows only in the printed text and in the file left behind. Listing the
 * folder afterwards tells whether the temporary new file was replaced into position or removed.
 * Cases that depend on links, special nodes or file size limits skip themselves where these can't
 * be had.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/e2e.h"
#include "testsupport/fault.h"
#include "widener/widener.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

// Compared with the whole output, so it must stay character for character what main() prints.
const char kUsage[] = "Usage: widener <file>\nFile overwritten after conversion to Unicode text\n";

TEST(Widener, WidensEveryByte) {
  struct Case {
    // Expected texts with zero bytes need an explicit length, or the string would end at the first
    // one: 2 for the mark plus 2 per input byte, so 4 for "A". The literal is split before "A"
    // because a hex escape would swallow it as a further digit.
    std::string in, out;
  } cases[] = {
      {"", "\xFF\xFE"},
      {"A", std::string("\xFF\xFE" "A\0", 4)},
      {"a\r\n)", std::string("\xFF\xFE" "a\0\r\0\n\0)\0", 10)},
      {"\xFC\x80\xFE\xFF", std::string("\xFF\xFE\xFC\0\x80\0\xFE\0\xFF\0", 10)},
      {std::string("\0", 1), std::string("\xFF\xFE\0\0", 4)},
      {"\xFE\xFFx", std::string("\xFF\xFE\xFE\0\xFF\0x\0", 8)},  // no other mark is known
      {"\xEF\xBB\xBF", std::string("\xFF\xFE\xEF\0\xBB\0\xBF\0", 8)},
  };
  for (const Case& c : cases) {
    e2e::WorkDir dir;
    dir.Write("world_norm_gle/w.w", c.in);
    // The argument is spelled with backslashes while the file was written with a slash; both must
    // lead to the same file.
    e2e::RunResult r = e2e::Run(dir, "Widener", {"world_norm_gle\\\\w.w"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(c.out, dir.Read("world_norm_gle/w.w"));
    EXPECT_EQ(std::vector<std::string>{"w.w"}, dir.List("world_norm_gle"));
  }
}

// Only the first block carries the mark, so it takes 32767 bytes of text and later ones 32768. The
// 200001 bytes thus need seven blocks: 32767, five times 32768, and a last one of 3394.
TEST(Widener, WidensAFileOfManyBlocks) {
  std::string in, out = "\xFF\xFE";
  for (int i = 0; i < 200001; ++i) {
    in += static_cast<char>(i % 251);
    // 251 doesn't divide the block size, so neighbouring blocks begin with different bytes and a
    // repeated or swapped block would show.
    out += static_cast<char>(i % 251);
    out += '\0';
  }
  e2e::WorkDir dir;
  dir.Write("w.w", in);
  e2e::RunResult r = e2e::Run(dir, "Widener", {"w.w"});
  EXPECT_EQ("", r.out);
  EXPECT_EQ(out, dir.Read("w.w"));
}

TEST(Widener, LeavesAUnicodeFileAlone) {
  e2e::WorkDir dir;
  dir.Write("w.w", "x");
  e2e::Run(dir, "Widener", {"w.w"});
  e2e::RunResult r = e2e::Run(dir, "Widener", {"w.w"});
  EXPECT_EQ(0, r.exit_code);
  // The first message has no line break of its own, so the failure line follows it directly.
  EXPECT_EQ("w.w is already a Unicode text file!widener FAILED\n", r.out);
  EXPECT_EQ(std::string("\xFF\xFEx\0", 4), dir.Read("w.w"));
}

TEST(Widener, WantsExactlyOneArgument) {
  e2e::WorkDir dir;
  dir.Write("a", "a");
  // With two arguments both name the existing file, so converting either one would change it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"a", "a"}}) {
    e2e::RunResult r = e2e::Run(dir, "Widener", args);
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ(kUsage, r.out);
    EXPECT_EQ("a", dir.Read("a"));
  }
}

TEST(Widener, ReportsAMissingFile) {
  e2e::WorkDir dir;
  dir.MakeDir("world_neu");
  // A folder is no file to convert, on every platform.
  for (const std::string path : {"world_neu\\\\none.w", "world_neu"}) {
    e2e::RunResult r = e2e::Run(dir, "Widener", {path});
    EXPECT_EQ(0, r.exit_code);
    // The message repeats the path as it was given, doubled backslashes included.
    EXPECT_EQ("Failed to open source file " + path + "\nwidener FAILED\n", r.out);
    EXPECT_EQ("", r.err);
  }
  EXPECT_EQ(std::vector<std::string>{"world_neu"}, dir.List(""));
}

TEST(Widener, RefusesAFileThatIsNoRegularFile) {
  // Opening a FIFO for reading waits for a writer, so the kind of node has to be checked before
  // the open, or this run would hang.
  for (e2e::Node node : {e2e::Node::kNullLink, e2e::Node::kFifo}) {
    e2e::WorkDir dir;
    dir.MakeDir("world_neu");
    if (!e2e::MakeNode(dir, "world_neu/w-1.w", node)) {
      GTEST_SKIP() << "no such node here";
    }
    e2e::RunResult r = e2e::Run(dir, "Widener", {"world_neu\\\\w-1.w"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("world_neu\\\\w-1.w is not a regular file\nwidener FAILED\n", r.out);
    // The node is left as it was, and nothing beside it.
    EXPECT_EQ(std::vector<std::string>{"w-1.w"}, dir.List("world_neu"));
    std::error_code ec;
    EXPECT_EQ(node == e2e::Node::kNullLink, std::filesystem::is_symlink(dir.Path("world_neu/w-1.w"), ec));
  }
}

TEST(Widener, HandlesLongPaths) {
  e2e::WorkDir dir;
  // 403 characters in all, and 9 more for the new file's suffix, while each single name stays
  // below the usual limit of 255.
  std::string name = std::string(200, 'n') + "/" + std::string(200, 'm') + ".w";
  dir.Write(name, "ok");
  e2e::RunResult r = e2e::Run(dir, "Widener", {name});
  EXPECT_EQ("", r.out);
  EXPECT_EQ(std::string("\xFF\xFEo\0k\0", 6), dir.Read(name));
}

TEST(Widener, FolderThatRefusesTheNewFileKeepsTheOriginal) {
  e2e::WorkDir dir;
  dir.Write("w.w", "keep me");
  // A folder holding the new file's name makes the open for writing fail before anything is
  // written.
  dir.MakeDir("w.w.widening");  // the new file can't be created
  e2e::RunResult r = e2e::Run(dir, "Widener", {"w.w"});
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("Failed to open w.w for writing\nwidener FAILED\n", r.out);
  EXPECT_EQ("keep me", dir.Read("w.w"));
}

// A link is kept: the file it leads to is converted in its own folder.
TEST(Widener, ConvertsTheFileALinkLeadsTo) {
  namespace fs = std::filesystem;
  struct Case {
    const char* link;
    // A relative target counts from the link's own folder, hence the "../" for the link inside
    // links.
    const char* target;  // as the link holds it
    const char* file;    // the file it leads to
  } cases[] = {
      {"w.w", "real/w.w", "real/w.w"},
      {"links/w.w", "../real/w.w", "real/w.w"},
      {"twice.w", "w.w", "real/w.w"},  // a link to a link
  };
  for (const Case& c : cases) {
    e2e::WorkDir dir;
    dir.Write("real/w.w", "A\r\n");
    dir.MakeDir("links");
    std::error_code ec;
    // The middle link of the chain twice.w, w.w, real/w.w; the other cases don't need it.
    if (std::string(c.link) == "twice.w") fs::create_symlink("real/w.w", dir.Path("w.w"), ec);
    if (!ec) fs::create_symlink(c.target, dir.Path(c.link), ec);
    if (ec) GTEST_SKIP() << "no links here";
    e2e::RunResult r = e2e::Run(dir, "Widener", {c.link});
    EXPECT_EQ("", r.out) << c.link;
    EXPECT_EQ(e2e::Utf16("A\r\n"), dir.Read(c.file)) << c.link;
    EXPECT_TRUE(fs::is_symlink(dir.Path(c.link))) << c.link;
    // Had the new file replaced the link instead of its target, the link would be gone here.
    EXPECT_EQ(c.target, fs::read_symlink(dir.Path(c.link)).string()) << c.link;
    EXPECT_EQ(std::vector<std::string>{"w.w"}, dir.List("real")) << c.link;
  }
}

// The new file failing at several sizes, the file size limit signal at its
// default action: the message, the file as it was, nothing beside it.
TEST(Widener, WriteThatFailsAtAnySizeKeepsTheOriginal) {
  if (!e2e::FileSizeLimitsWork()) GTEST_SKIP() << "no file size limits here";
  const std::string text(1000, 'x');  // 2002 bytes converted
  // The limits fall inside the mark, right after it, in the middle of the text, one byte short of
  // the end, and exactly at the end, where the conversion must succeed.
  for (long long limit : {1LL, 2LL, 1000LL, 2001LL, 2002LL}) {
    e2e::WorkDir dir;
    dir.Write("w.w", text);
    e2e::RunResult r = e2e::RunWithFileSizeLimit(dir, "Widener", limit, {"w.w"});
    EXPECT_EQ(0, r.exit_code) << limit;
    if (limit < 2002) {
      EXPECT_EQ("*** Error while writing to w.w - File left unchanged! ***widener FAILED\n", r.out)
          << limit;
      EXPECT_EQ(text, dir.Read("w.w")) << limit;
    } else {
      EXPECT_EQ("", r.out);
      EXPECT_EQ(e2e::Utf16(text), dir.Read("w.w"));
    }
    EXPECT_EQ(std::vector<std::string>{"w.w"}, dir.List("")) << limit;
  }
}

#ifndef _WIN32
TEST(Widener, TheWidenedFileKeepsThePermissionsOfTheOld) {
  namespace fs = std::filesystem;
  // A mode that a new file is created with, and ones it is not.
  for (fs::perms mode : {fs::perms(0644), fs::perms(0600), fs::perms(0755), fs::perms(0444)}) {
    e2e::WorkDir dir;
    dir.Write("w.w", "ab");
    fs::permissions(dir.Path("w.w"), mode);
    e2e::RunResult r = e2e::Run(dir, "Widener", {"w.w"});
    EXPECT_EQ("", r.out);
    EXPECT_EQ(std::string("\xFF\xFE" "a\0b\0", 6), dir.Read("w.w"));
    // The mask leaves the nine read, write and execute bits to compare.
    EXPECT_EQ(mode, fs::status(dir.Path("w.w")).permissions() & fs::perms::all) << static_cast<int>(mode);
  }
}

// A write that fails part way: the file size limit lets the converter write
// only the first bytes of the new file.
TEST(Widener, FailedWriteKeepsTheOriginal) {
  e2e::WorkDir dir;
  const std::string text(5000, 'x');
  // Written before the limit is lowered, since these 5000 bytes are themselves more than 4096.
  dir.Write("w.w", text);
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  struct rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the old value can be set again without
  // privileges. Child processes inherit both the limit and the ignored signal.
  small.rlim_cur = 4096;
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  e2e::RunResult r = e2e::Run(dir, "Widener", {"w.w"});
  // Restored before the checks, so that a failed one can't leave the limit on for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("*** Error while writing to w.w - File left unchanged! ***widener FAILED\n", r.out);
  EXPECT_EQ(text, dir.Read("w.w"));
  EXPECT_EQ(std::vector<std::string>{"w.w"}, dir.List(""));
}
#endif

// Widen() moves the length % 16 last bytes singly, then whole runs from the back: 20 bytes are
// four single ones and one run, 16 a run alone, 15 no run at all.
TEST(Widen, WidensTextsOfEveryLengthAroundItsRunsOfSixteen) {
  // Every length from none to past four runs, every byte value among them.
  for (size_t length = 0; length <= 70; ++length) {
    std::string text, expected = "\xFF\xFE";
    for (size_t i = 0; i < length; ++i) {
      // The first byte is the length, so no text begins with the mark.
      const char c = static_cast<char>((i * 37 + length) % 256);
      text += c;
      expected += c;
      expected += '\0';
    }
    mainflow::Run run;
    ASSERT_TRUE(widener::Widen("w.w", &text, &run)) << length;
    EXPECT_EQ(expected, text) << length;
  }
}

TEST(Widen, GivesWhatTheConversionOfAFileLeaves) {
  struct Case {
    std::string text;
    bool widened;
    std::string result, printed;
  } cases[] = {
      {"", true, "\xFF\xFE", ""},
      {"A", true, std::string("\xFF\xFE" "A\0", 4), ""},
      {"\xFC\r\n)", true, std::string("\xFF\xFE\xFC\0\r\0\n\0)\0", 10), ""},
      // A mark the other way round is text like any other.
      {"\xFE\xFF", true, std::string("\xFF\xFE\xFE\0\xFF\0", 6), ""},
      {"\xFF\xFE" "A", false, "\xFF\xFE" "A", "world_neu\\\\w.w is already a Unicode text file!widener FAILED\n"},
  };
  for (const Case& c : cases) {
    mainflow::Run run;
    std::string printed;
    // The message and the failure line come from separate Print() calls, so the pieces are
    // appended.
    run.show = [&printed](FILE*, const char* data, size_t size) { printed.append(data, size); };
    // Widen() changes its text in place, so it gets a copy; on refusal that copy must come back
    // unchanged.
    std::string text = c.text;
    EXPECT_EQ(c.widened, widener::Widen("world_neu\\\\w.w", &text, &run));
    EXPECT_EQ(c.result, text);
    EXPECT_EQ(c.printed, printed);
    EXPECT_EQ(c.widened ? 0 : 1, run.outcome.failure_lines);
  }
}

}  // namespace
