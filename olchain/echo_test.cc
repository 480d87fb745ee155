#include "olchain/echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/e2e.h"

namespace {

// Runs an echo over capture files that already hold `out` and `err`, as a
// program that has ended leaves them; returns the lines handed on and the
// log. The two streams are read in turns, so their order relative to each
// other is not fixed: each test fills one of them.
struct Echoed {
  std::vector<std::string> lines;
  std::string log;
};
Echoed EchoFinished(const std::string& out, const std::string& err) {
  e2e::WorkDir dir;
  dir.Write("out", out);
  dir.Write("err", err);
  text::TextWriter log;
  EXPECT_TRUE(log.Open(dir.Path("log").c_str()));
  Echoed echoed;
  {
    olchain::OutputEcho echo(&log, [&](const std::string& line) { echoed.lines.push_back(line); });
    EXPECT_TRUE(echo.Start(dir.Path("out"), dir.Path("err")));
    echo.Finish();
  }
  EXPECT_TRUE(log.Close());
  echoed.log = dir.Read("log");
  return echoed;
}

// What the program left in its capture files before the echo started is
// shown, logged and handed on line by line, whatever its line ends.
TEST(OutputEcho, HandsOnEveryLineAndLogsItWithCrLf) {
  // A CR LF split between two reads of 4096 bytes; a lone CR inside a
  // line; a last line without a line end.
  const std::string long_line(4095, 'x');
  Echoed out = EchoFinished(long_line + "\r\nb\rc\nlast\r", "");
  EXPECT_EQ((std::vector<std::string>{long_line, "b\rc", "last"}), out.lines);
  EXPECT_EQ(long_line + "\r\nb\rc\r\nlast\r", out.log);

  Echoed err = EchoFinished("", "ERROR x\r\nERROR y");
  EXPECT_EQ((std::vector<std::string>{"ERROR x", "ERROR y"}), err.lines);
  EXPECT_EQ("ERROR x\r\nERROR y", err.log);
}

TEST(OutputEcho, NeedsBothCaptureFiles) {
  e2e::WorkDir dir;
  dir.Write("out", "");
  olchain::OutputEcho echo(nullptr, [](const std::string&) {});
  EXPECT_FALSE(echo.Start(dir.Path("out"), dir.Path("missing")));
}

}  // namespace
