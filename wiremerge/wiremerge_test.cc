/*
 * Runs Wiremerge by name in a work folder laid out by hand, then compares its console text and
 * files/ol.txt byte for byte. The program returns 0 even when it fails, so a failure shows only in
 * the error text and in what became of the output. The expectations follow the program's order: it
 * reads the head of the base data, opens the output, then appends the two lists. A step that stops
 * the run therefore also silences the messages of later steps.
 */
#include <gtest/gtest.h>

#include "testsupport/e2e.h"
#include "testsupport/fault.h"

namespace {

// Only l2 ends in CR LF, which shows that the head lines lose their CR before the writer adds its
// own. Each line becomes four bytes, so the head takes 9 * 4 = 36 bytes in the output.
const char kNineLines[] = "l1\nl2\r\nl3\nl4\nl5\nl6\nl7\nl8\nl9\n";
const char kNineLinesOut[] = "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\nl9\r\n";

struct Route : e2e::WorkDir {
  // Wiremerge doesn't create this folder itself; without it the output can't be opened.
  Route() { MakeDir("files"); }
};

TEST(Wiremerge, JoinsHeadWireListAndDynamicTrackWireList) {
  Route route;
  route.Write("basisdaten_ol.txt", std::string(kNineLines) + "l10 not written\nl11\n");
  route.Write("files/auto_ol.txt", "\r\n?\r\n\r\nFilename     qx_ol05_a\r\n\r\nx\ry\n");
  route.Write("files/ol_dyntrack.txt", "?\r\n\r\nFilename        qx_w\r\n");
  e2e::RunResult r = e2e::Run(route, "Wiremerge");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("", r.err);
  // The lists are copied without dropping CR, unlike the head, and each LF becomes CR LF. An input
  // CR LF thus comes out as CR CR LF, and the lone CR in "x\ry" stays as it is.
  EXPECT_EQ(std::string(kNineLinesOut) +
                "\r\r\n?\r\r\n\r\r\nFilename     qx_ol05_a\r\r\n\r\r\nx\ry\r\n"
                "?\r\r\n\r\r\nFilename        qx_w\r\r\n",
            route.Read("files/ol.txt"));
  // Run again: the file is rewritten, not appended to.
  std::string first = route.Read("files/ol.txt");
  e2e::Run(route, "Wiremerge");
  EXPECT_EQ(first, route.Read("files/ol.txt"));
}

TEST(Wiremerge, HeadAlwaysHasNineLines) {
  struct Case {
    // The third base needs its explicit length of 6, since its NUL would end a plain literal after
    // "n". In the last one the 300-character line counts as one line, which pushes l9 out of the
    // head.
    std::string base, head;
  } cases[] = {
      {"", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
      {"a\nb", "a\r\nb\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},  // a last line without a line end
      {std::string("n\0u\rl\n", 6), "nul\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
      {std::string(300, 'x') + "\n" + kNineLines,
       std::string(300, 'x') + "\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\n"},
  };
  for (const Case& c : cases) {
    Route route;
    route.Write("basisdaten_ol.txt", c.base);
    route.Write("files/auto_ol.txt", "");
    route.Write("files/ol_dyntrack.txt", "");
    e2e::Run(route, "Wiremerge");
    EXPECT_EQ(c.head, route.Read("files/ol.txt"));
  }
}

TEST(Wiremerge, ManyBaseLinesAreReadWhole) {
  Route route;
  std::string base = kNineLines;
  // About 100 KB after the ninth line, none of which may reach the output: "w" has to follow l9
  // directly.
  for (int i = 0; i < 500; ++i) base += std::string(200, 'z') + "\n";
  route.Write("basisdaten_ol.txt", base);
  route.Write("files/auto_ol.txt", "w\n");
  route.Write("files/ol_dyntrack.txt", "");
  e2e::Run(route, "Wiremerge");
  EXPECT_EQ(std::string(kNineLinesOut) + "w\r\n", route.Read("files/ol.txt"));
}

TEST(Wiremerge, MissingWireListsAddNothing) {
  Route route;
  route.Write("basisdaten_ol.txt", kNineLines);
  e2e::RunResult r = e2e::Run(route, "Wiremerge");
  EXPECT_EQ(0, r.exit_code);
  // AppendFile() reports the bare file name and returns, so a missing first list doesn't keep the
  // second from being tried.
  EXPECT_EQ("Cant't open auto_ol.txt\nCant't open ol_dyntrack.txt\n", r.err);
  EXPECT_EQ(kNineLinesOut, route.Read("files/ol.txt"));
}

// The base data is opened before the output, so the run ends with the old output unopened and the
// wire lists untried.
TEST(Wiremerge, MissingBaseDataLeavesTheOutputAlone) {
  Route route;
  route.Write("files/ol.txt", "old");
  route.Write("files/auto_ol.txt", "w\n");
  e2e::RunResult r = e2e::Run(route, "Wiremerge");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("Cant't open basisdaten_ol.txt\n", r.err);
  EXPECT_EQ("old", route.Read("files/ol.txt"));
}

TEST(Wiremerge, OutputThatCantBeCreatedIsReported) {
  // A plain WorkDir, not a Route: the "files" folder is absent. The missing wire lists go
  // unreported because the run ends before it reaches them.
  e2e::WorkDir dir;
  dir.Write("basisdaten_ol.txt", kNineLines);
  e2e::RunResult r = e2e::Run(dir, "Wiremerge");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("ERROR Wiremerge: can't create files//ol.txt\n", r.err);
}

// The output failing, by a file size limit or a folder in its place: the
// message, no part of it left, the inputs as they were. The output holds
// 36 head bytes, 1600 of the wire list and 16 of the dynamic-track list.
TEST(Wiremerge, OutputThatFailsIsReportedAndNotLeft) {
  // The limits stop the output in the head (10), in the wire list (1000) and one byte short of the
  // end (1651); 1652 is exactly enough.
  struct Case {
    long long limit;  // -1: none
    bool folder;      // the output is a folder
    std::string err;
  } cases[] = {
      {10, false, "ERROR Wiremerge: can't write files//ol.txt\n"},
      {1000, false, "ERROR Wiremerge: can't write files//ol.txt\n"},
      {1651, false, "ERROR Wiremerge: can't write files//ol.txt\n"},
      {1652, false, ""},
      {-1, true, "ERROR Wiremerge: can't create files//ol.txt\n"},
  };
  auto fill = [](const Route& route) {
    route.Write("basisdaten_ol.txt", kNineLines);
    std::string wires;
    // 15 bytes here, 16 in the output, where the LF gains another CR: 100 lines give 1600.
    for (int i = 0; i < 100; ++i) wires += "draht 1 2 3 4\r\n";
    route.Write("files/auto_ol.txt", wires);
    route.Write("files/ol_dyntrack.txt", "Draht 5 6 7 8\r\n");
  };
  Route clean;
  fill(clean);
  e2e::Run(clean, "Wiremerge");
  const e2e::Files after_clean = e2e::Snapshot(clean);
  // Guards the limits in the table: if the full size changed, 1651 and 1652 would no longer lie on
  // either side of success.
  ASSERT_EQ(1652u, after_clean.at("files/ol.txt").size());
  for (const Case& c : cases) {
    if (c.limit >= 0 && !e2e::FileSizeLimitsWork()) continue;
    Route route;
    fill(route);
    if (c.folder) route.MakeDir("files/ol.txt");
    const e2e::Files before = e2e::Snapshot(route);
    e2e::RunResult r = c.limit >= 0 ? e2e::RunWithFileSizeLimit(route, "Wiremerge", c.limit)
                                    : e2e::Run(route, "Wiremerge");
    EXPECT_EQ(0, r.exit_code) << c.limit;
    EXPECT_EQ("", r.out) << c.limit;
    EXPECT_EQ(c.err, r.err) << c.limit;
    EXPECT_EQ("", e2e::DamagedFiles(before, after_clean, e2e::Snapshot(route),
                                    {"basisdaten_ol.txt", "files/auto_ol.txt", "files/ol_dyntrack.txt"}))
        << c.limit;
  }
}

TEST(Wiremerge, RefusesInputsAndOutputsThatAreNoRegularFiles) {
  using e2e::Node;
  // A refused base file or output ends the run, while a refused wire list is skipped and the other
  // one still written. Refusals name the path with its "//", not the bare name that a missing list
  // gets.
  struct Case {
    const char* file;
    Node node;
    std::string err;
    std::string written;  // files/ol.txt, or "-" when it must not be written
  } cases[] = {
      {"basisdaten_ol.txt", Node::kNullLink, "ERROR Wiremerge: basisdaten_ol.txt is not a regular file\n", "-"},
      {"basisdaten_ol.txt", Node::kFifo, "ERROR Wiremerge: basisdaten_ol.txt is not a regular file\n", "-"},
      {"files/auto_ol.txt", Node::kFifo, "ERROR Wiremerge: files//auto_ol.txt is not a regular file\n",
       std::string(kNineLinesOut) + "dyn\r\n"},
      {"files/ol_dyntrack.txt", Node::kNullLink,
       "ERROR Wiremerge: files//ol_dyntrack.txt is not a regular file\n", std::string(kNineLinesOut) + "auto\r\n"},
      {"files/ol.txt", Node::kFifo, "ERROR Wiremerge: files//ol.txt is not a regular file\n", "-"},
  };
  for (const Case& c : cases) {
    Route route;
    for (const char* file : {"basisdaten_ol.txt", "files/auto_ol.txt", "files/ol_dyntrack.txt"}) {
      // The file under test is left out, so that the node can be made in its place.
      if (std::string(file) == c.file) continue;
      // Index 6 is the first character after "files/": 'a' for auto_ol.txt, 'o' for
      // ol_dyntrack.txt.
      route.Write(file, file[0] == 'b' ? kNineLines : file[6] == 'a' ? "auto\n" : "dyn\n");
    }
    if (!e2e::MakeNode(route, c.file, c.node)) {
      // Ends the whole test, not just this case.
      GTEST_SKIP() << "no such node here";
    }
    e2e::RunResult r = e2e::Run(route, "Wiremerge");
    EXPECT_EQ(0, r.exit_code) << c.file;
    EXPECT_EQ("", r.out) << c.file;
    EXPECT_EQ(c.err, r.err) << c.file;
    if (c.written != "-") {
      EXPECT_EQ(c.written, route.Read("files/ol.txt")) << c.file;
    } else if (std::string(c.file) != "files/ol.txt") {
      // Checked only when an input was refused; in the last case the node itself stands at the
      // output's path.
      EXPECT_FALSE(route.Exists("files/ol.txt")) << c.file;
    }
  }
}

}  // namespace
