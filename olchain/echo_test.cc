#include "olchain/echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/e2e.h"

namespace {

// What the program left in its capture files before the echo started is
// shown, logged and handed on line by line, whatever its line ends.
TEST(OutputEcho, HandsOnEveryLineAndLogsItWithCrLf) {
  e2e::WorkDir dir;
  // A CR LF split between two reads of 4096 bytes; a lone CR inside a
  // line; a last line without a line end.
  const std::string long_line(4095, 'x');
  dir.Write("out", long_line + "\r\nb\rc\nlast\r");
  dir.Write("err", "ERROR x\r\n");
  platform::TextWriter log;
  ASSERT_TRUE(log.Open(dir.Path("log").c_str()));
  std::vector<std::string> lines;
  {
    olchain::OutputEcho echo(&log, [&](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(echo.Start(dir.Path("out"), dir.Path("err")));
    echo.Finish();
  }
  EXPECT_TRUE(log.Close());
  EXPECT_EQ((std::vector<std::string>{long_line, "b\rc", "last", "ERROR x"}), lines);
  EXPECT_EQ(long_line + "\r\nb\rc\r\nlast\rERROR x\r\n", dir.Read("log"));
}

TEST(OutputEcho, NeedsBothCaptureFiles) {
  e2e::WorkDir dir;
  dir.Write("out", "");
  olchain::OutputEcho echo(nullptr, [](const std::string&) {});
  EXPECT_FALSE(echo.Start(dir.Path("out"), dir.Path("missing")));
}

}  // namespace
