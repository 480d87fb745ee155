#include "olchain/echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/e2e.h"

namespace {

// Runs an echo over a capture file that already holds `bytes`, as a
// program that has ended leaves it; returns the lines handed on and the
// log.
struct Echoed {
  std::vector<std::string> lines;
  std::string log;
};
Echoed EchoFinished(const std::string& bytes) {
  e2e::WorkDir dir;
  dir.Write("capture", bytes);
  text::TextWriter log;
  EXPECT_TRUE(log.Open(dir.Path("log").c_str()));
  Echoed echoed;
  {
    olchain::OutputEcho echo(&log, [&](const std::string& line) { echoed.lines.push_back(line); });
    EXPECT_TRUE(echo.Start(dir.Path("capture")));
    echo.Finish();
  }
  EXPECT_TRUE(log.Close());
  echoed.log = dir.Read("log");
  return echoed;
}

// What the program left in its capture file before the echo started is
// shown, logged and handed on line by line, whatever its line ends.
TEST(OutputEcho, HandsOnEveryLineAndLogsItWithCrLf) {
  // A CR LF split between two reads of 4096 bytes; a lone CR inside a
  // line; a last line without a line end.
  const std::string long_line(4095, 'x');
  Echoed out = EchoFinished(long_line + "\r\nb\rc\nlast\r");
  EXPECT_EQ((std::vector<std::string>{long_line, "b\rc", "last"}), out.lines);
  EXPECT_EQ(long_line + "\r\nb\rc\r\nlast\r", out.log);

  Echoed err = EchoFinished("ERROR x\r\nERROR y");
  EXPECT_EQ((std::vector<std::string>{"ERROR x", "ERROR y"}), err.lines);
  EXPECT_EQ("ERROR x\r\nERROR y", err.log);
}

TEST(OutputEcho, NeedsItsCaptureFile) {
  e2e::WorkDir dir;
  olchain::OutputEcho echo(nullptr, [](const std::string&) {});
  EXPECT_FALSE(echo.Start(dir.Path("missing")));
}

}  // namespace
