/*
 * Tests the command processor at two levels. The parsing and listing helpers are called directly,
 * mostly with tables of input and expected result. The CommandProcessor tests instead start
 * "cmdrun" in a working folder of their own and compare its standard output, its standard error
 * and the files left behind. The "before" and "after" around each command show that control came
 * back to the calling program, even when the command failed.
 */
#include "platform/cmdproc.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/e2e.h"
#include "testsupport/fault.h"

namespace {

using Words = std::vector<std::string>;

// The reader starts with one empty line and adds another at each LF, so empty input gives one line
// and "a\rb\n\n" gives "ab" and two empty ones. The case with a NUL byte passes explicit lengths,
// since a plain literal would end at the NUL.
TEST(ReadBatchLines, LfEndsALineAndCrIsDropped) {
  struct Case {
    std::string bytes;
    Words lines;
  } cases[] = {
      {"", {""}},
      {"pause", {"pause"}},
      {"@echo off\r\nrem x\r\n", {"@echo off", "rem x", ""}},
      {"a\nb\r", {"a", "b"}},
      {"a\rb\n\n", {"ab", "", ""}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3), ""}},
  };
  e2e::WorkDir dir;
  for (const Case& c : cases) {
    dir.Write("x.bat", c.bytes);
    // Opened in binary mode so that the CR bytes reach the reader on every platform.
    FILE* file = fopen(dir.Path("x.bat").c_str(), "rb");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(c.lines, platform::ReadBatchLines(file)) << c.bytes;
    fclose(file);
  }
}

// The rest keeps quotes and blanks that the words lose. In "echo  two  blanks >>log.txt" only the
// first blank after "echo" is skipped, so the rest is " two  blanks " with its second blank and
// the one before the redirection.
TEST(ParseCommandLine, SplitsWordsQuotesAndRedirection) {
  struct Case {
    const char* line;
    Words words;
    const char* redirect;
    bool append;
    const char* rest;
  } cases[] = {
      {"Widener.exe world_norm_gle\\\\w-1.w", {"Widener.exe", "world_norm_gle\\\\w-1.w"}, "", false,
       "world_norm_gle\\\\w-1.w"},
      {"@echo off", {"echo", "off"}, "", false, "off"},
      {"  dir /b world_original > world_original\\dateiliste.txt",
       {"dir", "/b", "world_original"}, "world_original\\dateiliste.txt", false, "/b world_original "},
      {"echo  two  blanks >>log.txt", {"echo", "two", "blanks"}, "log.txt", true, " two  blanks "},
      {"echo trailing  ", {"echo", "trailing"}, "", false, "trailing  "},
      {"prog \"a b\" c\"d e\"", {"prog", "a b", "cd e"}, "", false, "\"a b\" c\"d e\""},
      {"prog \"x > y\"", {"prog", "x > y"}, "", false, "\"x > y\""},
      {"rem dir /b > nothing", {}, "", false, "dir /b"},
      {"REM", {}, "", false, ""},
      {"", {}, "", false, ""},
      {"pause\r", {"pause"}, "", false, ""},
  };
  for (const Case& c : cases) {
    platform::CommandLine line = platform::ParseCommandLine(c.line);
    EXPECT_EQ(c.words, line.words) << c.line;
    EXPECT_EQ(c.redirect, line.redirect) << c.line;
    EXPECT_EQ(c.append, line.append) << c.line;
    // A "rem" line has its words and redirection cleared but may keep text in rest. Callers look
    // at empty() first, so rest is compared only for lines that would be run.
    if (!line.empty()) {
      EXPECT_EQ(c.rest, line.rest) << c.line;
    }
  }
}

TEST(ListFolder, SortsWithoutRegardToCase) {
  e2e::WorkDir dir;
  dir.Write("b.w", "");
  dir.Write("A.w", "");
  dir.Write("c.w", "");
  std::vector<std::string> names;
  ASSERT_TRUE(platform::ListFolder(dir.root(), &names));
  // A plain byte order would give the same result for these names only because "A" is the capital;
  // the expected order rests on letters alone.
  EXPECT_EQ((Words{"A.w", "b.w", "c.w"}), names);
  EXPECT_FALSE(platform::ListFolder(dir.Path("missing"), &names));
}

// The command processor as the programs reach it, run by the test tool
// "cmdrun", which prints "before" and "after" around the command.
TEST(CommandProcessor, PauseWaitsForOneKey) {
  e2e::WorkDir dir;
  // The last argument is the program's standard input, here the one key that ends the pause.
  e2e::RunResult r = e2e::Run(dir, "cmdrun", {"pause"}, "x");
  EXPECT_EQ("before\nPress any key to continue . . . \nafter\n", r.out);
  EXPECT_EQ("", r.err);
  // End of input lets the run go on at once.
  r = e2e::Run(dir, "cmdrun", {"pause"});
  EXPECT_EQ("before\nPress any key to continue . . . \nafter\n", r.out);
}

TEST(CommandProcessor, BatchFileStartsTheConverter) {
  e2e::WorkDir dir;
  dir.Write("out/w.w", "A\r\n)");
  // The literal puts two backslashes into the batch file, so the converter must find its file
  // through a doubled separator.
  dir.Write("widener.bat", "Widener.exe out\\\\w.w\r\n");
  e2e::RunResult r = e2e::Run(dir, "cmdrun", {"widener.bat"});
  EXPECT_EQ("before\nafter\n", r.out);
  EXPECT_EQ("", r.err);
  // The converter rewrites the file in place as UTF-16, which shows that it really ran; its
  // silence on both outputs alone would not.
  EXPECT_EQ(e2e::Utf16("A\r\n)"), dir.Read("out/w.w"));
}

TEST(CommandProcessor, BatchFileListsAFolderIntoAFile) {
  e2e::WorkDir dir;
  // One name begins with a small and one with a capital letter, so the listing below also checks
  // the order without regard to case.
  dir.Write("world_original/w-000002+000001.w", "");
  dir.Write("world_original/W-000001+000001.w", "");
  dir.Write("dateiliste.bat",
            "@echo off\r\nrem the world files\r\n\r\n"
            "dir /b world_original > world_original\\dateiliste.txt\r\n"
            "echo done >> world_original\\dateiliste.txt\n"
            "echo shown\n");
  e2e::RunResult r = e2e::Run(dir, "cmdrun", {"dateiliste.bat"});
  // Only the last echo reaches the console: "@echo off", the remark and the blank line print
  // nothing, and the other two commands write to the file.
  EXPECT_EQ("before\nshown\nafter\n", r.out);
  EXPECT_EQ("", r.err);
  // As on Windows, the listing's own file exists before the folder is read.
  EXPECT_EQ("dateiliste.txt\r\nW-000001+000001.w\r\nw-000002+000001.w\r\ndone \r\n",
            dir.Read("world_original/dateiliste.txt"));
}

TEST(CommandProcessor, ReportsWhatItCantFindAndGoesOn) {
  e2e::WorkDir dir;
  // The name ends in ".bat" but no such file exists, so it is looked up as a program and then
  // reported under the name as typed.
  e2e::RunResult r = e2e::Run(dir, "cmdrun", {"dateiliste.bat"});
  EXPECT_EQ("before\nafter\n", r.out);
  EXPECT_EQ(
      "'dateiliste.bat' is not recognized as an internal or external command,\n"
      "operable program or batch file.\n",
      r.err);
  dir.Write("run.bat", "NoSuchProgram.exe a\nWidener.exe\n");
  // "run" has no ending and is found as run.bat. Its first line fails, and the usage text printed
  // by the second shows that the batch file goes on.
  r = e2e::Run(dir, "cmdrun", {"run"});
  EXPECT_EQ(
      "before\n"
      "Usage: widener <file>\nFile overwritten after conversion to Unicode text\n"
      "after\n",
      r.out);
  EXPECT_EQ(
      "'NoSuchProgram.exe' is not recognized as an internal or external command,\n"
      "operable program or batch file.\n",
      r.err);
}

TEST(RedirectionFailure, SaysWhatTheWindowsCommandProcessorSays) {
  const char kDenied[] = "Access is denied.";
  const char kNoPath[] = "The system cannot find the path specified.";
  struct Case {
    int error;
    const char* message;
  } cases[] = {
      {EACCES, kDenied}, {EPERM, kDenied}, {EROFS, kDenied}, {EISDIR, kDenied},
      {ENOENT, kNoPath}, {ENOTDIR, kNoPath}, {0, kNoPath},
  };
  // Error 0 stands for a failed open that set no errno; it falls to the default message.
  for (const Case& c : cases) EXPECT_STREQ(c.message, platform::RedirectionFailure(c.error)) << c.error;
}

// A redirection into a folder, or into a folder the user may not write to,
// is denied; one into a folder that does not exist names the path. The
// line is not run (no listing, no converter's usage), the next one is.
TEST(CommandProcessor, SaysWhyARedirectionCantBeOpened) {
  struct Case {
    const char* command;
    bool read_only;
    const char* err;
  } cases[] = {
      {"dir /b world_original > world_original", false, "Access is denied.\n"},
      {"echo x > world_original", false, "Access is denied.\n"},
      {"dir /b world_original > missing\\dateiliste.txt", false,
       "The system cannot find the path specified.\n"},
      {"Widener.exe > world_original", false, "Access is denied.\n"},
      {"Widener.exe >> missing\\out.txt", false, "The system cannot find the path specified.\n"},
#ifndef _WIN32
      {"dir /b world_original > world_original\\dateiliste.txt", true, "Access is denied.\n"},
      {"echo x >> world_original\\dateiliste.txt", true, "Access is denied.\n"},
#endif
  };
  for (const Case& c : cases) {
    e2e::WorkDir dir;
    dir.Write("world_original/w-000001+000001.w", "");
    // The second line must print "next" in every case, which proves that a refused redirection
    // ends its own line and not the batch file.
    dir.Write("run.bat", std::string(c.command) + "\r\necho next\r\n");
    namespace fs = std::filesystem;
    const fs::path folder = dir.Path("world_original");
    if (c.read_only) {
      // Creating a file needs write permission on its folder, so taking it away makes the open
      // fail while the folder can still be read.
      fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      // Whoever may write anyway (root) can't see this case.
      FILE* probe = fopen(dir.Path("world_original/probe").c_str(), "wb");
      if (probe) {
        fclose(probe);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        continue;
      }
    }
    e2e::RunResult r = e2e::Run(dir, "cmdrun", {"run.bat"});
    // Write access comes back before the checks; for the cases that never lost it this changes
    // nothing.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ("before\nnext\nafter\n", r.out) << c.command;
    EXPECT_EQ(c.err, r.err) << c.command;
    // The listing's file must not appear even where the folder exists, since the redirection is
    // opened before any output is made.
    EXPECT_FALSE(dir.Exists("world_original/dateiliste.txt")) << c.command;
  }
}

// A redirection that can't be written in full is reported on standard
// error, as the Windows command processor reports a full disk; what fits
// stays in the file.
TEST(CommandProcessor, ReportsARedirectionThatCantBeWrittenInFull) {
  if (!e2e::FileSizeLimitsWork()) GTEST_SKIP() << "no file size limits here";
  struct Case {
    const char* command;
    long long limit;
    const char* err;
  } cases[] = {
      {"dir /b world_original > list.txt", 100, "There is not enough space on the disk.\n"},
      {"dir /b world_original > list.txt", 1000, ""},
      {"echo 0123456789 >> list.txt", 10, "There is not enough space on the disk.\n"},
      {"echo 0123456789 >> list.txt", 20, ""},
  };
  for (const Case& c : cases) {
    e2e::WorkDir dir;
    // Twenty names of 17 characters, each with CR LF, make a listing of 380 bytes: too much for
    // the limit of 100, well within 1000. The echo line is 13 bytes, "0123456789 " with its blank
    // plus CR LF, between the limits 10 and 20.
    for (int i = 10; i < 30; ++i) dir.Write("world_original/w-0000" + std::to_string(i) + "+000001.w", "");
    e2e::RunResult r = e2e::RunWithFileSizeLimit(dir, "cmdrun", c.limit, {c.command});
    // Running out of space is only reported: the command returns and "after" is still printed.
    EXPECT_EQ(0, r.exit_code) << c.command << " " << c.limit;
    EXPECT_EQ("before\nafter\n", r.out) << c.command << " " << c.limit;
    EXPECT_EQ(c.err, r.err) << c.command << " " << c.limit;
    // The file may be cut short, so its size is held against the limit and its text is not
    // compared.
    EXPECT_LE(static_cast<long long>(dir.Read("list.txt").size()), c.limit);
  }
}

}  // namespace
