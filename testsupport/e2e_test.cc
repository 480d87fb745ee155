#include "testsupport/e2e.h"
#include "testsupport/fault.h"

#include <gtest/gtest.h>

namespace {

// What Wine's command processor and the Windows programs printed, as seen
// under Wine, and what the POSIX programs print for the same run.
TEST(NeutralConsoleText, TurnsWindowsConsoleTextIntoThePosixForm) {
  const std::string pause = e2e::PausePrompt();
  const std::string not_recognized =
      "' is not recognized as an internal or external command,\noperable program or batch file.\n";
  struct Case {
    std::string windows, posix;
  } cases[] = {
      {"before\r\nafter\r\n", "before\nafter\n"},
      {"a\rb\r\r\n\r", "a\rb\r\n\r"},  // only a CR before LF belongs to the line end
      {"\xFC\xF6\r\n", "\xFC\xF6\n"},
      // "pause" answered by a byte of standard input, or by its end.
      {"before\r\nPress any key to continue... after\r\n", "before\n" + pause + "after\n"},
      {"Press any key to continue... Press any key to continue... ", pause + pause},
      // "widener.bat" without "@echo off": its command is echoed.
      {"before\r\n\r\nC:\\users\\root\\Temp\\olchain-tests\\w1-0>Widener.exe world_neu\\\\x.w \r\n"
       "after\r\n",
       "before\nafter\n"},
      {"\r\nZ:\\r>rem hi \r\n\r\nZ:\\r>echo one \r\none\r\n\r\nZ:\\r>echo off \r\nfour\r\n",
       "one\nfour\n"},
      {"ERROR x\r\nPress any key to continue... \r\nZ:\\r>Widener.exe a \r\nnext\r\n",
       "ERROR x\n" + pause + "next\n"},
      {"\r\nZ:\\r>Widener.exe a", ""},
      // Messages.
      {"Can't recognize 'NoSuchProgram.exe a' as an internal or external command, or batch "
       "script.\r\n",
       "'NoSuchProgram.exe" + not_recognized},
      {"Can't recognize 'dateiliste.bat' as an internal or external command, or batch script.\r\n"
       "Path not found.\r\n\r\nFile not found.\r\n\r\n",
       "'dateiliste.bat" + not_recognized +
           "The system cannot find the path specified.\nFile Not Found\n"},
      // Look-alikes stay as they are.
      {"x\r\nC:\\route\\no prompt\r\nC:\\a>b\r\n", "x\nC:\\route\\no prompt\nC:\\a>b\n"},
      {"\r\nC:\\route\r\n\r\n:\\a>b\r\n", "\nC:\\route\n\n:\\a>b\n"},
      {"Can't recognize 'x\r\ny' as an internal or external command, or batch script.\r\n",
       "Can't recognize 'x\ny' as an internal or external command, or batch script.\n"},
      {"Press any key to continue...", "Press any key to continue..."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.posix, e2e::NeutralConsoleText(c.windows)) << c.windows;
}

TEST(DamagedFiles, EveryFileAsBeforeOrAsAfterACleanRun) {
  e2e::WorkDir dir;
  dir.Write("in.txt", "input");
  dir.MakeDir("out");
  const e2e::Files before = e2e::Snapshot(dir);
  EXPECT_EQ((e2e::Files{{"in.txt", "input"}, {"out", e2e::kFolderMark}}), before);
  const e2e::Files clean = {{"in.txt", "input"}, {"out", e2e::kFolderMark}, {"out/a", "whole"}};
  struct Case {
    e2e::Files after;
    std::string problems;
  } cases[] = {
      {before, ""},
      {clean, ""},
      {{{"in.txt", "input"}, {"out/a", "who"}}, "out/a is neither as before nor as after a clean run (3 bytes)\n"},
      {{{"in.txt", "changed"}}, "in.txt is neither as before nor as after a clean run (7 bytes)\nin.txt changed\n"},
      {{}, "in.txt changed\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.problems, e2e::DamagedFiles(before, clean, c.after, {"in.txt"}));
  EXPECT_EQ("x is no input\n", e2e::DamagedFiles(before, clean, before, {"x"}));
}

TEST(RunWithFileSizeLimit, NoFileGrowsBeyondTheLimit) {
  if (!e2e::FileSizeLimitsWork()) GTEST_SKIP() << "no file size limits here";
  e2e::WorkDir dir;
  const std::string text(3000, 'x');
  dir.Write("w.w", text);
  // The console is no file: Widener's usage text is longer than the limit.
  e2e::RunResult r = e2e::RunWithFileSizeLimit(dir, "Widener", 10);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("Usage: widener <file>\nFile overwritten after conversion to Unicode text\n", r.out);
  r = e2e::RunWithFileSizeLimit(dir, "Widener", 6002, {"w.w"}, "ignored");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ(e2e::Utf16(text), dir.Read("w.w"));
}

}  // namespace
