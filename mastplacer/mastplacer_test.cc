/*
 * Runs the Mastplacer program on small routes and compares its two output streams and the world
 * files it leaves with expected text. A typical test writes the world list, the supplement list
 * and the world files, runs the program once and rebuilds the whole expected output. The order is
 * part of what is checked: refused world names, accepted names, refused pairs, accepted pairs,
 * then what each world file gives. Each run gets a directory of its own, so an earlier output is
 * there only where a test puts it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/supplementer_e2e.h"
#include "testsupport/e2e.h"

namespace {

using namespace supplementer_e2e;
using namespace std::string_literals;

// What a pause leaves on standard output. It stands there even when the message before it went to
// standard error, so some expected outputs hold the prompt without its message. Errors that end
// the whole run, such as a missing list, leave no prompt.
const std::string kPause = e2e::PausePrompt();

e2e::RunResult RunMastplacer(const Route& route) { return e2e::Run(route, "Mastplacer"); }

// A world file of `count` filler lines with `lines` put at their indexes.
std::string LinesAt(int count, const std::vector<std::pair<int, std::string>>& lines) {
  // The filler is neither a UiD line nor an object header nor a closing line, so only the lines
  // put in `lines` can decide an insertion line. An index must be below `count`, as all[index] is
  // not checked, and a later entry for the same index replaces an earlier one.
  std::vector<std::string> all(count, "\t\tVDbId ( 1 )");
  for (const auto& [index, text] : lines) all[index] = text;
  std::string text;
  for (const std::string& line : all) text += line + "\n";
  return text;
}

TEST(Mastplacer, SupplementsEveryWorldFileAndHandsItToTheConverter) {
  Route route;
  WriteTwoFileRoute(route);
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(TwoFileRouteOutput(), r.out);
  ExpectTwoFileRouteWritten(route);
}

TEST(Mastplacer, NoClosingLineFoundPutsTheBlocksAtTheEndOfTheWorldBlock) {
  Route route;
  WriteWorldBlockRoute(route);
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(WorldBlockRouteOutput(), r.out);
  ExpectWorldBlockRouteWritten(route);
}

TEST(Mastplacer, OutputThatFailsIsReportedAndNotLeft) {
  ExpectOutputsThatFailAreReportedAndNotLeft("Mastplacer", "", "");
}

// Detail level lines: a block is read at the level of its source object.
TEST(Mastplacer, GivesEveryBlockTheDetailLevelOfItsSourceObject) {
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";
  const std::string tree =
      "\tStatic (\n\t\tUiD ( 5 )\n\t\tFileName ( tree.s )\n\t\tPosition ( 4 5 6 )\n"
      "\t\tQDirection ( 0 1 0 0 )\n\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";
  // The tracks get UiDs 3 and 4, below the 5 of the tree, so the tree decides the insertion line
  // in each case and the new blocks are numbered from 6.
  auto track = [](int uid, const std::string& position, const std::string& direction) {
    return "\tTrackObj (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tSectionIdx ( 1 )\n"
           "\t\tFileName ( track1.s )\n" + position + "\n" + direction + "\n\t)\n";
  };
  const std::string p1 = "\t\tPosition ( 1 2 3 )", d1 = "\t\tQDirection ( 0 0 0 1 )";
  const std::string p2 = "\t\tPosition ( 7 8 9 )", d2 = "\t\tQDirection ( 0 0 1 0 )";
  struct Case {
    const char* what;
    std::string lines;
    int insertion;
    std::string matches;
    std::string written;
  } cases[] = {
      {"a level 0 object before a level 2 one, the blocks after the highest UiD at level 0",
       head + tree + track(3, p1, d1) + "\tTr_Watermark ( 2 )\n" + track(4, p2, d2), 11,
       Match("track1.s", 14) + Match("track1.s", 22),
       head + tree + Block(6, "qx_track1.s", p1, d1) + "\tTr_Watermark ( 2 )\n" + Block(7, "qx_track1.s", p2, d2) +
           "\tTr_Watermark ( 0 )\n" + track(3, p1, d1) + "\tTr_Watermark ( 2 )\n" + track(4, p2, d2)},
      {"the blocks at the end of the world block: nothing to restore",
       head + track(3, p1, d1) + "\tTr_Watermark ( 7 )\n" + tree, 19,
       Match("track1.s", 6),
       head + track(3, p1, d1) + "\tTr_Watermark ( 7 )\n" + tree + "\tTr_Watermark ( 0 )\n" +
           Block(6, "qx_track1.s", p1, d1)},
      {"the source at the level in effect: no level line",
       head + "\tTr_Watermark ( 3 )\n" + tree + track(3, p1, d1), 12,
       Match("track1.s", 15),
       head + "\tTr_Watermark ( 3 )\n" + tree + Block(6, "qx_track1.s", p1, d1) + track(3, p1, d1)},
      {"a level line that follows the blocks sets its own level",
       head + "\tTr_Watermark ( 3 )\n" + tree + "\tTr_Watermark ( 1 )\n" + track(3, p1, d1), 12,
       Match("track1.s", 16),
       head + "\tTr_Watermark ( 3 )\n" + tree + "\tTr_Watermark ( 1 )\n" + Block(6, "qx_track1.s", p1, d1) +
           "\tTr_Watermark ( 1 )\n" + track(3, p1, d1)},
      {"a level line in other letter case and spacing",
       head + tree + "  tr_WATERMARK(2)\n" + track(3, p1, d1), 11, Match("track1.s", 15),
       head + tree + "\tTr_Watermark ( 2 )\n" + Block(6, "qx_track1.s", p1, d1) + "  tr_WATERMARK(2)\n" +
           track(3, p1, d1)},
      {"a level of more digits than a number holds",
       head + tree + "\tTr_Watermark ( 99999999999 )\n" + track(3, p1, d1), 11, Match("track1.s", 15),
       head + tree + "\tTr_Watermark ( 1000000000 )\n" + Block(6, "qx_track1.s", p1, d1) +
           "\tTr_Watermark ( 99999999999 )\n" + track(3, p1, d1)},
      {"no level line: nothing added", head + tree + track(3, p1, d1), 11, Match("track1.s", 14),
       head + tree + Block(6, "qx_track1.s", p1, d1) + track(3, p1, d1)},
  };
  for (const Case& c : cases) {
    Route route;
    route.WorldList({"w-1.w"});
    route.Supplements("?\ttrack1.s\tqx_track1.s\r\n");
    route.World("w-1.w", c.lines);
    e2e::RunResult r = RunMastplacer(route);
    // The reported line count is the number of line feeds. The ")" that closes the world block
    // stands after the last one and is not counted.
    const int lines = static_cast<int>(std::count(c.lines.begin(), c.lines.end(), '\n'));
    EXPECT_EQ(InPath("w-1.w") + "\nShape track1.s mit Shape qx_track1.s ergaentzen\n" +
                  Loaded("w-1.w", lines, 5, c.insertion) + c.matches,
              r.out)
        << c.what;
    // The whole file is compared, so a level line too many fails the case just as a missing one
    // does.
    EXPECT_EQ(WorldFile(c.written), route.Written("w-1.w")) << c.what;
  }
}

TEST(Mastplacer, InsertionLineAndHighestUid) {
  const std::string st = "\tStatic (", cl = "\t)";
  auto uid = [](int value) { return "\t\tUiD ( " + std::to_string(value) + " )"; };
  struct Case {
    const char* what;
    std::string lines;
    int highest, insertion;
  } cases[] = {
      {"closing line 6 after the UiD line", LinesAt(20, {{9, st}, {10, uid(3)}, {16, cl}}), 3, 17},
      {"closing line 7 after", LinesAt(20, {{9, st}, {10, uid(3)}, {17, cl}}), 3, 18},
      {"closing line 5 after", LinesAt(20, {{9, st}, {10, uid(3)}, {15, cl}}), 3, 16},
      {"6 is tried before 5", LinesAt(20, {{9, st}, {10, uid(3)}, {15, cl}, {16, cl}}), 3, 17},
      {"7 is tried before 5", LinesAt(20, {{9, st}, {10, uid(3)}, {15, cl}, {17, cl}}), 3, 18},
      {"no UiD line: the end of the world block", LinesAt(5, {{1, cl}}), 0, 5},
      {"none found: the last line with \")\" in column 0",
       LinesAt(12, {{0, uid(2)}, {2, cl}, {3, ")"}, {7, ") x"}}), 2, 7},
      {"a line \")\" does not move an insertion line found",
       LinesAt(20, {{9, st}, {10, uid(3)}, {16, cl}, {18, ")"}}), 3, 17},
      {"general pass: closing 24 after is not tried",
       LinesAt(40, {{10, uid(2)}, {34, cl}, {35, ")"}}), 2, 35},
      {"a UiD line on line 0 has no static header",
       LinesAt(10, {{0, uid(4)}, {6, cl}}), 4, 7},  // general pass: 0 + 6
      {"general pass: 26 after alone", LinesAt(40, {{10, uid(2)}, {36, cl}}), 2, 37},
      {"general pass: 5 before 9", LinesAt(40, {{10, uid(2)}, {19, cl}, {15, cl}}), 2, 16},
      {"general pass: 11 before 26", LinesAt(40, {{10, uid(2)}, {36, cl}, {21, cl}}), 2, 22},
      {"general pass: 4 after", LinesAt(40, {{10, uid(2)}, {14, cl}, {36, cl}}), 2, 15},
      {"general pass: closing 3 after is not tried", LinesAt(40, {{10, uid(2)}, {13, cl}}), 2, 40},
      {"general pass: each higher UiD moves it",
       LinesAt(40, {{0, uid(1)}, {4, cl}, {10, uid(2)}, {14, cl}, {20, uid(3)}}), 3, 15},
      {"a static object with a higher UiD and no closing line keeps it; a later"
       " non-static UiD raises only the highest UiD",
       LinesAt(60, {{1, st}, {2, uid(5)}, {8, cl}, {19, st}, {20, uid(500)}, {40, uid(700)}, {46, cl}}),
       700, 9},
      {"of two equal UiDs the first decides",
       LinesAt(40, {{0, st}, {1, uid(50)}, {7, cl}, {19, st}, {20, uid(50)}, {26, cl}}), 50, 8},
      {"a header must stand right before the UiD line",
       LinesAt(40, {{0, st}, {2, uid(9)}, {6, cl}, {8, cl}}), 9, 7},  // general pass: 2 + 4
  };
  // All cases share one route and one run, each as a world file of its own. A value carried over
  // from one file to the next would therefore show up as a wrong number in the next case.
  Route route;
  std::vector<std::string> names;
  std::string expected;
  for (const Case& c : cases) {
    std::string name = "w-case" + std::to_string(names.size()) + ".w";
    route.World(name, c.lines);
    names.push_back(name);
    // The program shows the whole world list before it loads the first file, so these lines are
    // gathered here and the load lines in a second loop.
    expected += InPath(name) + "\n";
  }
  route.WorldList(names);
  route.Supplements("");
  for (size_t i = 0; i < names.size(); ++i) {
    const Case& c = cases[i];
    int lines = static_cast<int>(std::count(c.lines.begin(), c.lines.end(), '\n'));
    expected += Loaded(names[i], lines, c.highest, c.insertion);
  }
  EXPECT_EQ(expected, RunMastplacer(route).out);
  // Without a match, every file is written with its lines unchanged.
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(WorldFile(cases[i].lines), route.Written(names[i])) << cases[i].what;
}

TEST(Mastplacer, ReadsUidLinesFromTheirLeadingDigits) {
  Route route;
  std::string expected = WriteUidRoute(route, false);
  EXPECT_EQ(expected, RunMastplacer(route).out);
}

TEST(Mastplacer, SeesNothingOfAnEarlierWorldFile) {
  Route route;
  WriteLongThenShortRoute(route);
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(LongThenShortOutput(), r.out);
  ExpectLongThenShortWritten(route);
}

TEST(Mastplacer, ComparesEveryPairWithEveryFileNameLine) {
  // Each FileName line is followed by its position and direction lines.
  auto object = [](const std::string& file_name, int n) {
    return file_name + "\n\t\tPosition ( " + std::to_string(n) + " )\n\t\tQDirection ( " +
           std::to_string(n) + " )\n";
  };
  std::string lines = object("\t\tFileName ( TRACK1.S )", 0) +          // 0
                      object("\t\tfileName ( \"track1.s\" )", 1) +      // 3
                      object("\t\tFILEName ( track1.s )", 2) +          // 6: no FileName line
                      object("\t\tFileName ( Track10.s )", 3) +         // 9
                      object("\t\tFileName ( trac )", 4) +              // 12: ends first
                      object("\t\tFileName ( xtrack1.s )", 5) +         // 15
                      object("\t\tFilename (   track1.s )", 6);         // 18: name from column 13
  Route route;
  route.WorldList({"w-1.w"});
  // The first and third pair are equal and both count, so a matching line gets a block from each.
  // The blanks around the names of the fourth pair do not become part of them.
  route.Supplements(
      "?\ttrack1.s\tqx_a.s\r\n"
      "?\tTrack1\tqx_b.s\r\n"
      "?\ttrack1.s\tqx_a.s\r\n"
      "?\t  track1.s  \t qx_c.s\r\n");
  route.World("w-1.w", lines);
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(InPath("w-1.w") + "\n" +
                "Shape track1.s mit Shape qx_a.s ergaentzen\n"
                "Shape Track1 mit Shape qx_b.s ergaentzen\n"
                "Shape track1.s mit Shape qx_a.s ergaentzen\n"
                "Shape track1.s mit Shape qx_c.s ergaentzen\n" +
                Loaded("w-1.w", 21, 0, 21) +
                Match("track1.s", 0) + Match("Track1", 0) + Match("track1.s", 0) + Match("track1.s", 0) +
                Match("track1.s", 3) + Match("Track1", 3) + Match("track1.s", 3) + Match("track1.s", 3) +
                Match("Track1", 9),
            r.out);
  // With no UiD line the blocks stand at the end of the world block (the
  // closing ")" follows the last line end), numbered from 1.
  auto block = [](int uid, const char* shape, int n) {
    return Block(uid, shape, "\t\tPosition ( " + std::to_string(n) + " )",
                 "\t\tQDirection ( " + std::to_string(n) + " )");
  };
  EXPECT_EQ(WorldFile(lines + block(1, "qx_a.s", 0) + block(2, "qx_b.s", 0) + block(3, "qx_a.s", 0) +
                      block(4, "qx_c.s", 0) + block(5, "qx_a.s", 1) + block(6, "qx_b.s", 1) +
                      block(7, "qx_a.s", 1) + block(8, "qx_c.s", 1) + block(9, "qx_b.s", 3)),
            route.Written("w-1.w"));
}

TEST(Mastplacer, MatchesOfPairsOfOtherFirstLettersKeepTheListsOrder) {
  // Pairs whose shapes begin with different letters, in either case, stand
  // interleaved: each line's matches still come in the order of the list.
  auto object = [](const std::string& file_name, int n) {
    return file_name + "\n\t\tPosition ( " + std::to_string(n) + " )\n\t\tQDirection ( " +
           std::to_string(n) + " )\n";
  };
  std::string lines = object("\t\tFileName ( B.S )", 0) +   // 0
                      object("\t\tFileName ( a.s )", 1) +   // 3
                      object("\t\tFileName ( c.s )", 2);    // 6: no pair
  Route route;
  route.WorldList({"w-1.w"});
  // The pairs alternate between b and a, so a search that groups pairs by first letter must still
  // give the matches of one line in list order: b.s before B, and A.s before a.
  route.Supplements(
      "?\tb.s\tqx_1.s\r\n"
      "?\tA.s\tqx_2.s\r\n"
      "?\tB\tqx_3.s\r\n"
      "?\ta\tqx_4.s\r\n");
  route.World("w-1.w", lines);
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(InPath("w-1.w") + "\n" +
                "Shape b.s mit Shape qx_1.s ergaentzen\n"
                "Shape A.s mit Shape qx_2.s ergaentzen\n"
                "Shape B mit Shape qx_3.s ergaentzen\n"
                "Shape a mit Shape qx_4.s ergaentzen\n" +
                Loaded("w-1.w", 9, 0, 9) + Match("b.s", 0) + Match("B", 0) + Match("A.s", 3) +
                Match("a", 3),
            r.out);
  auto block = [](int uid, const char* shape, int n) {
    return Block(uid, shape, "\t\tPosition ( " + std::to_string(n) + " )",
                 "\t\tQDirection ( " + std::to_string(n) + " )");
  };
  EXPECT_EQ(WorldFile(lines + block(1, "qx_1.s", 0) + block(2, "qx_3.s", 0) + block(3, "qx_2.s", 1) +
                      block(4, "qx_4.s", 1)),
            route.Written("w-1.w"));
}

TEST(Mastplacer, FindsPositionAndDirectionLinesInTheirOrder) {
  const std::string f = "\t\tFileName ( t.s )", p1 = "\t\tPosition ( 1 )", p2 = "\t\tPosition ( 2 )",
                    q2 = "\t\tQDirection ( 2 )", q3 = "\t\tQDirection ( 3 )", m2 = "\t\tMark ( 2 )",
                    m3 = "\t\tMark ( 3 )", other = "\t\tFlags ( 0 )";
  struct Case {
    std::vector<std::string> object;  // the FileName line and the three after it
    std::string position, direction;  // what the block copies; "" when not found
  } cases[] = {
      {{f, p1, q2, other}, p1, q2},
      {{f, other, p2, q3}, p2, q3},
      {{f, p1, p2, q3}, p1, q3},
      {{f, p1, m2, q3}, p1, q3},  // first form at 3 before second form at 2
      {{f, p1, m2, m3}, p1, m3},  // second form at 3 before 2
      {{f, p1, m2, other}, p1, m2},
      {{f, p1, q2, q3}, p1, q2},
      {{f, other, other, other}, "", ""},
      {{f, "\t\tposition ( 1 )", "\t\tqDirection ( 2 )", "\t\tmark ( 3 )"}, "", ""},  // case matters
  };
  std::string lines, blocks, out;
  int uid = 1;
  for (const Case& c : cases) {
    // All cases go into one world file, so the line feeds so far give the index of this FileName
    // line: 0, 4, 8 and so on, up to 36 lines for the nine cases.
    int line = static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
    for (const std::string& l : c.object) lines += l + "\n";
    // The block is added and takes its UiD even when a line is not found. The position and the
    // direction are reported separately, each with its own pause, so a case that lacks both adds
    // two errors to the output.
    blocks += Block(uid++, "qx.s", c.position, c.direction);
    out += Match("t.s", line);
    if (c.position.empty())
      out += "ERROR Mast Placer: cant find Position Line!!! File " + InPath("w-1.w") + ", Line " +
             std::to_string(line) + "\n" + kPause;
    if (c.direction.empty())
      out += "ERROR Mast Placer: cant find QDirection Line!!!File " + InPath("w-1.w") + ", Line " +
             std::to_string(line) + "\n" + kPause;
  }
  Route route;
  route.WorldList({"w-1.w"});
  route.Supplements("?\tt.s\tqx.s\r\n");
  route.World("w-1.w", lines);
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(InPath("w-1.w") + "\nShape t.s mit Shape qx.s ergaentzen\n" + Loaded("w-1.w", 36, 0, 36) + out,
            r.out);
  EXPECT_EQ(WorldFile(lines + blocks), route.Written("w-1.w"));
}

TEST(Mastplacer, WritesBackTheTextAfterTheLastLineFeed) {
  // The text after the last line feed is no counted line, yet it has to reach the output, as it
  // usually holds the ")" that closes the world block. Of that text only a CR at the very end is
  // dropped, as the fourth case shows. In the last case 8-bit input with a bare LF comes out as
  // UTF-16 text with CR LF.
  struct Case {
    std::string input, output;  // the world file as read and as the converter leaves it
  } cases[] = {
      {e2e::Utf16("a\r\n)"), e2e::Utf16("a\r\n)")},
      {e2e::Utf16("a\r\n)\r\n"), e2e::Utf16("a\r\n)\r\n")},
      {e2e::Utf16("a\r\n"), e2e::Utf16("a\r\n")},
      {e2e::Utf16("a\r\n) \r"), e2e::Utf16("a\r\n) ")},
      {e2e::Utf16(""), e2e::Utf16("")},
      {"xya\n)", e2e::Utf16("xya\r\n)")},  // 8-bit text keeps every byte
  };
  Route route;
  std::vector<std::string> names;
  for (const Case& c : cases) {
    names.push_back("w-" + std::to_string(names.size()) + ".w");
    route.Write("world_original/" + names.back(), c.input);
  }
  route.WorldList(names);
  route.Supplements("");
  // Only the files left are compared here; what the run prints for such input is left to other
  // tests.
  RunMastplacer(route);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(cases[i].output, route.Written(names[i])) << i;
}

TEST(Mastplacer, MissingListsEndTheRun) {
  {
    // The world list is read first. Without it the run ends before the supplement list is used, so
    // not even the pair is shown on standard output.
    Route route;
    route.Supplements("?\ta\tb\r\n");
    route.World("w-1.w", "a\n");
    e2e::RunResult r = RunMastplacer(route);
    // The exit code is 0 although the run failed, as main() returns 0 whatever the outcome holds.
    // A caller can tell the failure only from the messages.
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("ERROR Mast Placer: Cant't open w_liste.txt\n", r.err);
    EXPECT_TRUE(route.List("world_norm_gle").empty());
    EXPECT_FALSE(route.Exists("widener.bat"));
  }
  {
    // Here the world list could be read, so its name is on standard output before the missing
    // supplement list ends the run. No world file is loaded after that.
    Route route;
    route.WorldList({"w-1.w"});
    route.World("w-1.w", "a\n");
    e2e::RunResult r = RunMastplacer(route);
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ(InPath("w-1.w") + "\n", r.out);
    EXPECT_EQ("ERROR Mast Placer: Cant't open ergaentzen.txt\n", r.err);
    EXPECT_TRUE(route.List("world_norm_gle").empty());
  }
}

TEST(Mastplacer, EmptyWorldListStillReadsThePairs) {
  Route route;
  route.WorldList({});
  route.Supplements("?\ta.s\tqx_a.s\r\n");
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ("Shape a.s mit Shape qx_a.s ergaentzen\n", r.out);
  // The batch file serves to convert a world file that was written. With none written it is not
  // created.
  EXPECT_FALSE(route.Exists("widener.bat"));
}

TEST(Mastplacer, SkipsAWorldFileThatCantBeOpened) {
  Route route;
  // The missing file comes first in the list, to show that the run goes on with the next one.
  route.WorldList({"w-missing.w", "w-1.w"});
  route.Supplements("");
  route.World("w-1.w", "a\n");
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ("ERROR Mast Placer: Cant't open " + InPath("w-missing.w") + "\n", r.err);
  // The message went to standard error, but its pause shows here, between the names and the load
  // line of the file that follows. The missing file has no load line.
  EXPECT_EQ(InPath("w-missing.w") + "\n" + InPath("w-1.w") + "\n" + kPause + Loaded("w-1.w", 1, 0, 1),
            r.out);
  EXPECT_EQ((std::vector<std::string>{"w-1.w"}), route.List("world_norm_gle"));
  EXPECT_EQ(WorldFile("a\n"), route.Written("w-1.w"));
}

TEST(Mastplacer, ReportsAnOutputFileThatCantBeCreated) {
  e2e::WorkDir route;  // no world_norm_gle folder
  route.Write("files/w_liste.txt", "WorldDateien Liste\r\nw-1.w\r\n");
  route.Write("files/ergaentzen.txt", kSupplementHead);
  route.Write("world_original/w-1.w", WorldFile("a\n"));
  e2e::RunResult r = e2e::Run(route, "Mastplacer");
  EXPECT_EQ("ERROR Mast Placer: can't create " + OutPath("w-1.w") + "\n", r.err);
  // The load line comes before the pause: the world file is read and searched before its output is
  // created, so a missing folder shows only then.
  EXPECT_EQ(InPath("w-1.w") + "\n" + Loaded("w-1.w", 1, 0, 1) + kPause, r.out);
  EXPECT_FALSE(route.Exists("widener.bat"));
}

TEST(Mastplacer, RefusesUnsafeAndOverlongWorldFileNames) {
  // One character and 62 more make 63, the longest name accepted. The list below also holds the
  // same name with a "y" added, which makes 64 and is refused.
  const std::string longest = "w" + std::string(62, 'x');  // 63 characters fit the path records
  Route route;
  route.Write("files/w_liste.txt",
              "WorldDateien Liste\r\n"
              "w-1.w\r\n"
              "12.05.2026 10:00 w-2.w\r\n"
              "w x.w\r\n"
              "w&del.w\r\n"
              "w..\\..\\x\r\n"
              "wa:b\r\n"
              "w%PATH%\r\n"
              "w\"q\r\n"
              "w1\nw2\r\n" +  // a line feed inside a name
                  longest + "\r\n" + longest + "y\r\n"
              "w-3.w");     // no CR: not a name
  route.Supplements("");
  for (const char* name : {"w-1.w", "w-2.w"}) route.World(name, "a\n");
  route.World(longest, "b\n");
  auto refused = [](const std::string& name, int line) {
    return "ERROR Mast Placer: world file name " + name +
           " is not a bare file name or holds a character the command processor interprets, File "
           "files//w_liste.txt, Line " + std::to_string(line) + ": skipped\n" + kPause;
  };
  e2e::RunResult r = RunMastplacer(route);
  // The refusals come ahead of the accepted names because the list is read to its end before any
  // name is shown. Each refusal skips its own entry only, so w-1.w, w-2.w and the 63-character
  // name are still processed.
  EXPECT_EQ(refused("w x.w", 3) + refused("w&del.w", 4) + refused("w..\\..\\x", 5) + refused("wa:b", 6) +
                refused("w%PATH%", 7) + refused("w\"q", 8) + refused("w1\nw2", 9) +
                "ERROR Mast Placer: world file name longer than 63 characters, File files//w_liste.txt, "
                "Line 12: skipped\n" + kPause +
                InPath("w-1.w") + "\n" + InPath("w-2.w") + "\n" + InPath(longest) + "\n" +
                Loaded("w-1.w", 1, 0, 1) + Loaded("w-2.w", 1, 0, 1) + Loaded(longest, 1, 0, 1),
            r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ((std::vector<std::string>{"w-1.w", "w-2.w", longest}), route.List("world_norm_gle"));
}

// A list of many names or pairs that can't be used does not pause for
// every one of them: ten are told one by one, the rest once with their count.
TEST(Mastplacer, TellsTenRefusedEntriesOfAListAndCountsTheRest) {
  Route route;
  std::string list = "WorldDateien Liste\r\n", pairs, expected;
  // Thirteen bad names and then a good one: ten are reported singly and the other 13 - 10 = 3 in
  // one message. The good name shows that reading goes on after the limit.
  for (int i = 0; i < 13; ++i) list += "w x" + std::to_string(i) + ".w\r\n";
  list += "w-1.w\r\n";
  route.Write("files/w_liste.txt", list);
  // "t" and 50 more characters make 51, above the limit of 49. Twelve such pairs leave 12 - 10 = 2
  // for the summary, so the names and the pairs are counted separately.
  for (int i = 0; i < 12; ++i) pairs += "?\tt" + std::string(50, 'x') + "\tq\r\n";
  route.Supplements(pairs + "?\tt\tq\r\n");
  route.World("w-1.w", "a\n");
  for (int i = 0; i < 10; ++i)
    expected += "ERROR Mast Placer: world file name w x" + std::to_string(i) +
                ".w is not a bare file name or holds a character the command processor interprets, File "
                "files//w_liste.txt, Line " + std::to_string(i + 1) + ": skipped\n" + kPause;
  expected += "ERROR Mast Placer: 3 more world file names of files//w_liste.txt skipped\n" + kPause +
              InPath("w-1.w") + "\n";
  for (int i = 0; i < 10; ++i)
    expected += "ERROR Mast Placer: shape name longer than 49 characters, File files//ergaentzen.txt, Line " +
                std::to_string(i + 2) + ": pair skipped\n" + kPause;
  expected += "ERROR Mast Placer: 2 more pairs of files//ergaentzen.txt skipped\n" + kPause +
              "Shape t mit Shape q ergaentzen\n" + Loaded("w-1.w", 1, 0, 1);
  EXPECT_EQ(expected, RunMastplacer(route).out);
}

TEST(Mastplacer, TakesEveryWorldFileNameOfTheList) {
  Route route;
  std::vector<std::string> names;
  std::string out;
  // The order of the list must be kept, as the output is compared as one text.
  for (int i = 0; i < 3000; ++i) names.push_back("w-" + std::to_string(i) + ".w");
  route.WorldList(names);  // no supplement list, so no world file is read
  for (const std::string& name : names) out += InPath(name) + "\n";
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(out, r.out);
}

TEST(Mastplacer, WorldFileBeyondItsCapsIsNotWritten) {
  // 119 characters is the longest line accepted. With the "y" added, the line is refused, and in
  // w-end.w this holds for the text after the last line feed as well.
  const std::string longest(119, 'x');
  Route route;
  route.WorldList({"w-long.w", "w-wide.w", "w-end.w", "w-ok.w", "w-full.w", "w-lines.w", "w-bytes.w"});
  route.Supplements("");
  route.World("w-long.w", "a\n" + longest + "y\n");
  route.Write("world_original/w-end.w", e2e::Utf16("a\r\n" + longest + "y"));
  route.World("w-ok.w", longest + "\n" + longest + "\n");
  route.World("w-full.w", Filler(50000));  // 50,000 lines and the closing ")"
  route.World("w-wide.w", Filler(50001));  // beyond the 50,000 lines Mastplacer once held
  // 2,000,001 empty lines, one more than a world file may hold.
  std::string lines;
  // Each round adds one empty UTF-16LE line of four bytes. The loop runs 2,000,001 times, which
  // with the byte order mark makes 8,000,006 bytes, far below the 64 MiB limit, so it is the line
  // limit that refuses the file.
  for (int i = 0; i <= 2000000; ++i) lines.append("\r\0\n\0", 4);
  route.Write("world_original/w-lines.w", "\xFF\xFE" + lines);
  // One byte more than the 64 MiB an input may hold (a file of NUL bytes).
  route.Write("world_original/w-bytes.w", "");
  // Growing the file fills it with NUL bytes without building them in memory. 64 << 20 is
  // 67,108,864, and one more gives the 67108865 that the message must name.
  std::filesystem::resize_file(route.Path("world_original/w-bytes.w"), (64 << 20) + 1);
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(InPath("w-long.w") + "\n" + InPath("w-wide.w") + "\n" + InPath("w-end.w") + "\n" +
                InPath("w-ok.w") + "\n" + InPath("w-full.w") + "\n" + InPath("w-lines.w") + "\n" +
                InPath("w-bytes.w") + "\n" +
                "ERROR Mast Placer: line longer than 119 characters, File " + InPath("w-long.w") +
                ", Line 1: file not written\n" + kPause + Loaded("w-wide.w", 50001, 0, 50001) +
                "ERROR Mast Placer: line longer than 119 characters, File " + InPath("w-end.w") +
                ", Line 1: file not written\n" + kPause +
                Loaded("w-ok.w", 2, 0, 2) + Loaded("w-full.w", 50000, 0, 50000) +
                "ERROR Mast Placer: more than 2000000 lines, File " + InPath("w-lines.w") +
                ": file not written\n" + kPause +
                "ERROR Mast Placer: " + InPath("w-bytes.w") +
                " holds 67108865 bytes, more than the 67108864 that can be held: file not written\n" + kPause,
            r.out);
  // In alphabetical order, not in the order of the world list.
  EXPECT_EQ((std::vector<std::string>{"w-full.w", "w-ok.w", "w-wide.w"}), route.List("world_norm_gle"));
  EXPECT_EQ(WorldFile(Filler(50001)), route.Written("w-wide.w"));
  EXPECT_EQ(WorldFile(longest + "\n" + longest + "\n"), route.Written("w-ok.w"));
}

TEST(Mastplacer, WorldFileWithACharacterBeyond8BitTextIsNotWritten) {
  // Written back as 8-bit text, U+0141 would lose its high byte and U+0A0A
  // would end a line; U+00FF fits (and the closing ")" follows it).
  const std::string line_end("\r\0\n\0", 4);
  Route route;
  route.WorldList({"w-pl.w", "w-lf.w", "w-ok.w"});
  route.Supplements("");
  route.Write("world_original/w-pl.w", std::string("\xFF\xFE" "a\0", 4) + line_end + std::string("b\0", 2) +
                                           line_end + std::string("x\0\x41\x01y\0", 6) + line_end);
  route.Write("world_original/w-lf.w", std::string("\xFF\xFE\x0A\x0A", 4) + line_end);
  route.World("w-ok.w", "\xFF\n");
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(InPath("w-pl.w") + "\n" + InPath("w-lf.w") + "\n" + InPath("w-ok.w") + "\n" +
                "ERROR Mast Placer: character U+0141 can't be held as 8-bit text, File " + InPath("w-pl.w") +
                ", Line 2: file not written\n" + kPause +
                "ERROR Mast Placer: character U+0A0A can't be held as 8-bit text, File " + InPath("w-lf.w") +
                ", Line 0: file not written\n" + kPause + Loaded("w-ok.w", 1, 0, 1),
            r.out);
  // The file with U+00FF, the highest character that fits in one byte, is the only one left.
  EXPECT_EQ((std::vector<std::string>{"w-ok.w"}), route.List("world_norm_gle"));
  EXPECT_EQ(WorldFile("\xFF\n"), route.Written("w-ok.w"));
}

TEST(Mastplacer, CompressedOrBinaryWorldFileIsNotWritten) {
  // Read as text, a zlib stream or binary tokens lose their NUL and CR
  // bytes: the file written back would be damaged. A text head stays text.
  Route route;
  // The heads of w-b.w and w-t.w differ in a single letter, b or t, before the underscores. That
  // letter alone decides that the first is refused as binary and the second read as text.
  route.WorldList({"w-z.w", "w-b.w", "w-t.w"});
  route.Supplements("");
  route.Write("world_original/w-z.w", std::string("SIMISA@F\x2A\0\0\0@@@@\x78\x9C\x0B\0\r\n", 20));
  route.Write("world_original/w-b.w",
              "SIMISA@@@@@@@@@@JINX0w0b______" + std::string("\x1B\0\0\0\x22\x01\r\n", 8));
  route.World("w-t.w", "SIMISA@@@@@@@@@@JINX0w0t______\n");
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(InPath("w-z.w") + "\n" + InPath("w-b.w") + "\n" + InPath("w-t.w") + "\n" + "ERROR Mast Placer: " +
                InPath("w-z.w") + " is a compressed world file, not text: file not written\n" + kPause +
                "ERROR Mast Placer: " + InPath("w-b.w") + " is a binary world file, not text: file not written\n" +
                kPause + Loaded("w-t.w", 1, 0, 1),
            r.out);
  EXPECT_EQ((std::vector<std::string>{"w-t.w"}), route.List("world_norm_gle"));
  EXPECT_EQ(WorldFile("SIMISA@@@@@@@@@@JINX0w0t______\n"), route.Written("w-t.w"));
}

TEST(Mastplacer, Utf8WorldFileIsNotWritten) {
  // Read as 8-bit text, the UTF-8 byte order mark would stay as three
  // characters at the head of the file written back. The same characters
  // in UTF-16LE text, or two bytes of the mark in 8-bit text, are read.
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";
  const std::string track =
      "\tTrackObj (\n\t\tUiD ( 1 )\n\t\tSectionIdx ( 1 )\n\t\tFileName ( track1.s )\n"
      "\t\tPosition ( 1 2 3 )\n\t\tQDirection ( 0 0 0 1 )\n\t)\n";
  Route route;
  route.WorldList({"w-u8.w", "w-mid.w", "w-cut.w"});
  route.Supplements("?\ttrack1.s\tqx_track1.s\r\n");
  // This file holds an object that matches the pair. Only the missing load and match lines in the
  // expected output show that it is refused before its lines are searched.
  route.Write("world_original/w-u8.w", "\xEF\xBB\xBF" + e2e::Crlf(head + track + ")"));
  // World() takes 8-bit characters and writes UTF-16LE, so in the file these three come after its
  // own byte order mark and are ordinary text.
  route.World("w-mid.w", "\xEF\xBB\xBF\n");
  // The third byte differs from the mark, so two matching bytes at the start are not enough to
  // refuse a file.
  route.Write("world_original/w-cut.w", "\xEF\xBBx\r\n)");
  e2e::RunResult r = RunMastplacer(route);
  EXPECT_EQ(InPath("w-u8.w") + "\n" + InPath("w-mid.w") + "\n" + InPath("w-cut.w") + "\n" +
                "Shape track1.s mit Shape qx_track1.s ergaentzen\n" + "ERROR Mast Placer: " + InPath("w-u8.w") +
                " is UTF-8 text, which the programs don't read: file not written\n" + kPause +
                Loaded("w-mid.w", 1, 0, 1) + Loaded("w-cut.w", 1, 0, 1),
            r.out);
  EXPECT_EQ((std::vector<std::string>{"w-cut.w", "w-mid.w"}), route.List("world_norm_gle"));
  EXPECT_EQ(WorldFile("\xEF\xBB\xBF\n"), route.Written("w-mid.w"));
  EXPECT_EQ(WorldFile("\xEF\xBBx\n"), route.Written("w-cut.w"));
}

TEST(Mastplacer, WorldFileWithACrThatNoLfFollowsIsNotWritten) {
  // The programs end lines at LF alone: a CR without one would join two
  // lines (here the closing line of an object and the header of the next),
  // and the blocks would go inside an object. A CR LF pair, split as
  // CR NUL LF NUL in UTF-16LE text, is a line end.
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\r\n\r\nTr_Worldfile (\r\n";
  const std::string objects =
      "\tStatic (\r\n\t\tUiD ( 1 )\r\n\t\tFileName ( track1.s )\r\n\t\tPosition ( 1 2 3 )\r\n"
      "\t\tQDirection ( 0 0 0 1 )\r\n\t)\r\tStatic (\r\n\t\tUiD ( 2 )\r\n\t)\r\n)";
  Route route;
  route.WorldList({"w-16.w", "w-8.w", "w-mac.w", "w-ok.w"});
  route.Supplements("?\ttrack1.s\tqx_track1.s\r\n");
  route.Write("world_original/w-16.w", e2e::Utf16(head + objects));
  route.Write("world_original/w-8.w", head + objects);
  route.Write("world_original/w-mac.w", "SIMISA@@@@@@@@@@JINX0w0t______\r\rTr_Worldfile (\r)");
  route.World("w-ok.w", "a\n");
  e2e::RunResult r = RunMastplacer(route);
  auto refused = [](const std::string& name, int line) {
    return "ERROR Mast Placer: line end CR without LF, File " + InPath(name) + ", Line " + std::to_string(line) +
           ": file not written\n" + kPause;
  };
  EXPECT_EQ(InPath("w-16.w") + "\n" + InPath("w-8.w") + "\n" + InPath("w-mac.w") + "\n" + InPath("w-ok.w") +
                "\nShape track1.s mit Shape qx_track1.s ergaentzen\n" + refused("w-16.w", 8) +
                refused("w-8.w", 8) + refused("w-mac.w", 0) + Loaded("w-ok.w", 1, 0, 1),
            r.out);
  EXPECT_EQ((std::vector<std::string>{"w-ok.w"}), route.List("world_norm_gle"));
}

TEST(Mastplacer, WorldFileWhoseNewObjectsWouldGetNoUidOfTheirOwnIsNotWritten) {
  // A UiD holds six digits, and one of seven is read as its first six: a
  // new object would get a UiD above 999999, or one the file may hold
  // already. A file that gets no object is copied as it is.
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";
  auto tree = [](const std::string& uid) {  // lines 3 to 10, the insertion line 11
    return "\tStatic (\n\t\tUiD ( " + uid + " )\n\t\tFileName ( tree.s )\n\t\tPosition ( 4 5 6 )\n"
           "\t\tQDirection ( 0 1 0 0 )\n\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";
  };
  auto track = [](const std::string& uid) {  // its FileName line 14
    return "\tTrackObj (\n\t\tUiD ( " + uid + " )\n\t\tSectionIdx ( 1 )\n\t\tFileName ( track1.s )\n"
           "\t\tPosition ( 1 2 3 )\n\t\tQDirection ( 0 0 0 1 )\n\t)\n";
  };
  const std::string p = "\t\tPosition ( 1 2 3 )", d = "\t\tQDirection ( 0 0 0 1 )";
  const std::string one = "?\ttrack1.s\tqx_track1.s\r\n", two = one + "?\ttrack1.s\tqx_b.s\r\n";
  const std::string told_one = "Shape track1.s mit Shape qx_track1.s ergaentzen\n";
  const std::string told_two = told_one + "Shape track1.s mit Shape qx_b.s ergaentzen\n";
  auto refused = [](int line) {
    return "ERROR Mast Placer: UiD of more than 6 digits, File " + InPath("w-1.w") + ", Line " +
           std::to_string(line) + ": file not written\n" + kPause;
  };
  // With a highest UiD of 999998 one new object gets 999999 and the file is written; a second
  // match in the same file would need 1000000 and the whole file is refused. The digits are
  // counted, not the value: 0000042 is refused for its seven digits. Where both reasons hold, as
  // with 1000000 beside 999999, the line of the long UiD is named.
  struct Case {
    const char* what;
    std::string pairs, lines, out, written;  // written: empty when not written
  } cases[] = {
      {"999999 is the last UiD a new object gets", one, head + tree("999997") + track("999998"),
       told_one + Loaded("w-1.w", 18, 999998, 11) + Match("track1.s", 14),
       head + tree("999997") + Block(999999, "qx_track1.s", p, d) + track("999998")},
      {"the new object would get 1000000", one, head + tree("999998") + track("999999"),
       told_one + Loaded("w-1.w", 18, 999999, 11) + Match("track1.s", 14) + refused(11), ""},
      {"the second new object would get 1000000", two, head + tree("999997") + track("999998"),
       told_two + Loaded("w-1.w", 18, 999998, 11) + Match("track1.s", 14) + Match("track1.s", 14) + refused(11),
       ""},
      {"a UiD of seven digits, read as 100000", one, head + tree("1000000") + track("999999"),
       told_one + Loaded("w-1.w", 18, 999999, 11) + Match("track1.s", 14) + refused(4), ""},
      {"a UiD of seven digits with leading zeros, read as 0", one, head + tree("7") + track("0000042"),
       told_one + Loaded("w-1.w", 18, 7, 11) + Match("track1.s", 14) + refused(12), ""},
      {"a UiD of seven digits in a file that gets no object", one, head + tree("1234567"),
       told_one + Loaded("w-1.w", 11, 123456, 11), head + tree("1234567")},
  };
  for (const Case& c : cases) {
    Route route;
    route.WorldList({"w-1.w"});
    route.Supplements(c.pairs);
    route.World("w-1.w", c.lines);
    // An output left from before, which has to be gone after a refusal and replaced after a
    // success. Without it the check for a missing file would pass even if the program removed
    // nothing.
    route.Write("world_norm_gle/w-1.w", "an earlier run's");
    e2e::RunResult r = RunMastplacer(route);
    // The load line and the matches come before the refusal: the UiDs are checked only once it is
    // known that the file gets new objects.
    EXPECT_EQ(InPath("w-1.w") + "\n" + c.out, r.out) << c.what;
    if (c.written.empty()) EXPECT_FALSE(route.Exists("world_norm_gle/w-1.w")) << c.what;
    else EXPECT_EQ(WorldFile(c.written), route.Written("w-1.w")) << c.what;
  }
}

TEST(Mastplacer, AWorldFileNotWrittenLeavesNoOutputOfAnEarlierRun) {
  // Curvewire, run next by hand, would take an earlier run's file for this
  // run's. Files the world list does not name stay.
  Route route;
  // Two ways to get no output: w-long.w is refused for a line of 130 characters, and w-gone.w is
  // in the list but not in the input folder. Both must lose their old output.
  route.WorldList({"w-long.w", "w-gone.w", "w-ok.w"});
  route.Supplements("");
  route.World("w-long.w", std::string(130, 'x') + "\n");
  route.World("w-ok.w", "a\n");
  for (const char* name : {"w-long.w", "w-gone.w", "w-ok.w", "w-other.w"})
    route.Write(std::string("world_norm_gle/") + name, "an earlier run's");
  RunMastplacer(route);
  EXPECT_EQ(WorldFile("a\n"), route.Written("w-ok.w"));
  EXPECT_EQ("an earlier run's", route.Written("w-other.w"));
  EXPECT_FALSE(route.Exists("world_norm_gle/w-long.w"));
  EXPECT_FALSE(route.Exists("world_norm_gle/w-gone.w"));
#ifndef _WIN32
  // An output folder that leads to the input folder: what is there is the
  // input itself, which stays.
  Route linked;
  linked.WorldList({"w-long.w"});
  linked.Supplements("");
  linked.World("w-long.w", std::string(130, 'x') + "\n");
  // remove() deletes a directory only when it is empty, as this one is here, and the link needs
  // its name to be free.
  std::filesystem::remove(linked.Path("world_norm_gle"));
  std::filesystem::create_directory_symlink(linked.Path("world_original"), linked.Path("world_norm_gle"));
  RunMastplacer(linked);
  // Removing the old output by its path would delete the input through the link, so the refused
  // file must still be there unchanged.
  EXPECT_EQ(WorldFile(std::string(130, 'x') + "\n"), linked.Read("world_original/w-long.w"));
#endif
}

TEST(Mastplacer, WarnsAboveTheOutputThresholdWithinTheOldOutputStoreOnly) {
  // A line ")" on line 0 is the last with ")" in column 0, so the blocks
  // stand ahead of every line. Nine objects give 9,000 blocks of 8 lines,
  // 72,000 lines ahead of the tail of 1 + 27 + 7,965 lines: before tail
  // line k the output holds 72,000 + k lines, above 79,990 from k = 7,991 on.
  Route route;
  route.WorldList({"w-warn.w", "w-over.w", "w-1.w"});
  route.Supplements(ThousandPairs());
  // The tail has 1 + 27 + 7,965 = 7,993 lines, with indexes 0 to 7,992. Only 7,991 and 7,992 lie
  // past the threshold, hence two warnings.
  route.World("w-warn.w", ")\n" + Objects(9) + Filler(7965));  // 79,993 lines: two warnings
  // Eight filler lines more make 72,000 + 8,001 = 80,001 lines of output. Such a file gives no
  // warning at all, not even for the lines between the threshold and 80,000, and is still written
  // whole.
  route.World("w-over.w", ")\n" + Objects(9) + Filler(7973));  // 80,001 lines: no warning
  route.World("w-1.w", "a\n");
  e2e::RunResult r = RunMastplacer(route);
  std::string matches;
  for (int object = 0; object < 9; ++object)
    for (int pair = 0; pair < 1000; ++pair) matches += Match("t", 1 + 3 * object);
  // The pairs are shown once for the run, not once for each world file.
  std::string pairs;
  for (int pair = 0; pair < 1000; ++pair) pairs += "Shape t mit Shape q ergaentzen\n";
  auto warnings = [](const std::string& name, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += "ERROR Mast Placer: output too big!!! File " + InPath(name) + "\n" + kPause;
    return text;
  };
  EXPECT_EQ(InPath("w-warn.w") + "\n" + InPath("w-over.w") + "\n" + InPath("w-1.w") + "\n" + pairs +
                Loaded("w-warn.w", 7993, 0, 0) + matches + warnings("w-warn.w", 2) +
                Loaded("w-over.w", 8001, 0, 0) + matches + Loaded("w-1.w", 1, 0, 1),
            r.out);
  EXPECT_EQ((std::vector<std::string>{"w-1.w", "w-over.w", "w-warn.w"}), route.List("world_norm_gle"));
  std::string blocks;
  // The files hold no UiD line, so the numbering starts at 1, and it starts again at 1 in the
  // second file. Every object has the same position and direction, so the blocks differ only in
  // their UiD.
  for (int uid = 1; uid <= 9000; ++uid) blocks += Block(uid, "q", "\t\tPosition ( 1 )", "\t\tQDirection ( 1 )");
  EXPECT_EQ(WorldFile(blocks + ")\n" + Objects(9) + Filler(7965)), route.Written("w-warn.w"));
  EXPECT_EQ(WorldFile(blocks + ")\n" + Objects(9) + Filler(7973)), route.Written("w-over.w"));
}

TEST(Mastplacer, SkipsPairsWithNamesBeyondTheirFieldsAndKeepsAnyNumberOfPairs) {
  const std::string longest(49, 'n');
  Route route;
  // With no world file, the output holds nothing but the refusals and the pairs.
  route.WorldList({});
  // The first pair has both names at the limit of 49 characters. The next two have one name of 50,
  // first the shape to find and then the shape to add, as each has to be checked.
  route.Supplements("?\t" + longest + "\t" + longest + "\r\n" +   // line 2
                    "?\t" + longest + "x\tq\r\n" +                  // line 3
                    "?\tt\t" + longest + "x\r\n" +                  // line 4
                    ThousandPairs());                               // lines 5 to 1004
  e2e::RunResult r = RunMastplacer(route);
  // The accepted pairs come after the refusals, although the first of them stands ahead of the
  // refused ones in the list: it is read to its end before any pair is shown.
  std::string pairs = "Shape " + longest + " mit Shape " + longest + " ergaentzen\n";
  for (int i = 0; i < 1000; ++i) pairs += "Shape t mit Shape q ergaentzen\n";
  EXPECT_EQ("ERROR Mast Placer: shape name longer than 49 characters, File files//ergaentzen.txt, "
            "Line 3: pair skipped\n" + kPause +
            "ERROR Mast Placer: shape name longer than 49 characters, File files//ergaentzen.txt, "
            "Line 4: pair skipped\n" + kPause + pairs,
            r.out);
}

// A control character in a shape name would break the FileName line of
// every block added for it: such a pair is refused, like a name too long.
TEST(Mastplacer, RefusesPairsWithControlCharactersInTheirNames) {
  Route route;
  route.WorldList({"w-1.w"});
  const std::string lines =
      "\tStatic (\n\t\tUiD ( 1 )\n\t\tFileName ( a.s )\n\t\tPosition ( 1 )\n\t\tQDirection ( 1 )\n"
      "\t\tVDbId ( 1 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";
  route.World("w-1.w", lines);
  route.Supplements(
      "?\ta.s\tqx_a.s\n"         // line 2: LF CR line ends; the LF ends up in the shape to add
      "\r?\tb.s\tqx_b.s\r\n"     // line 3: its CR ends the pair of line 2
      "?\tab\r\ncd\te\r\n"        // lines 4 and 5: CR and LF belong to the shape to find
      "?\ta\0b\tc\r\n"s +         // line 6: a NUL
      "?\tc\x7F\td\r\n"           // line 7: a DEL
      "?\tz.s\tqx_z.s\r\n");      // line 8
  e2e::RunResult r = RunMastplacer(route);
  auto refused = [](int line) {
    return "ERROR Mast Placer: shape name holds a control character, File files//ergaentzen.txt, "
           "Line " + std::to_string(line) + ": pair skipped\n" + kPause;
  };
  EXPECT_EQ(InPath("w-1.w") + "\n" + refused(2) + refused(4) + refused(6) + refused(7) +
                "Shape b.s mit Shape qx_b.s ergaentzen\n"
                "Shape z.s mit Shape qx_z.s ergaentzen\n" +
                Loaded("w-1.w", 8, 1, 8),
            r.out);
  EXPECT_EQ("", r.err);
  // No pair adds anything to the object a.s.
  EXPECT_EQ(WorldFile(lines), route.Written("w-1.w"));
}

// An output folder that leads to the input folder, or an output file that
// is the input file under another name, would put the new world file over
// the original: the files' identities are compared, and it is not written.
TEST(Mastplacer, RefusesInputsAndOutputsThatAreNoRegularFiles) {
  using e2e::Node;
  const std::string list = InPath("w-1.w") + "\n";
  const std::string loaded = list + Loaded("w-1.w", 1, 0, 1);
  // `out` shows how far a run gets before it meets the file. A bad list ends the run without a
  // pause, a bad supplement list after the world names. A bad world file is skipped with a pause
  // and has no load line. A bad output or batch file is met only after the load line.
  struct Case {
    const char* file;
    Node node;
    std::string out;
  } cases[] = {
      {"files/w_liste.txt", Node::kFifo, "ERROR Mast Placer: files//w_liste.txt is not a regular file\n"},
      {"files/ergaentzen.txt", Node::kNullLink,
       list + "ERROR Mast Placer: files//ergaentzen.txt is not a regular file\n"},
      {"world_original/w-1.w", Node::kFifo,
       list + "ERROR Mast Placer: world_original\\\\w-1.w is not a regular file: skipped\n" + kPause},
      {"world_original/w-1.w", Node::kNullLink,
       list + "ERROR Mast Placer: world_original\\\\w-1.w is not a regular file: skipped\n" + kPause},
      {"world_norm_gle/w-1.w", Node::kNullLink,
       loaded + "ERROR Mast Placer: world_norm_gle\\\\w-1.w is not a regular file: file not written\n" + kPause},
      {"widener.bat", Node::kFifo,
       loaded + "ERROR Mast Placer: widener.bat is not a regular file: file not written\n" + kPause},
  };
  for (const Case& c : cases) {
    Route route;
    route.WorldList({"w-1.w"});
    route.Supplements("");
    route.World("w-1.w", "a\n");
    // Makes room for the node. For the output file and the batch file there is nothing to remove
    // yet, and remove() then just returns false.
    std::filesystem::remove(route.Path(c.file));
    if (!e2e::MakeNode(route, c.file, c.node)) {
      // Ends the whole test, not only this case, so the cases after it are not run either.
      GTEST_SKIP() << "no such node here";
    }
    e2e::RunResult r = RunMastplacer(route);
    EXPECT_EQ(c.out, r.out) << c.file;
    EXPECT_EQ("", r.err) << c.file;
    // Where the output path is the node itself, the program leaves it in place, so its name is
    // still listed. In the other cases the folder is empty, also when it was the batch file that
    // failed.
    EXPECT_EQ(std::string(c.file) == "world_norm_gle/w-1.w" ? std::vector<std::string>{"w-1.w"}
                                                             : std::vector<std::string>{},
              route.List("world_norm_gle"))
        << c.file;
  }
}

TEST(Mastplacer, NeverWritesAWorldFileOverTheFileItReads) {
  namespace fs = std::filesystem;
  // The links are made by functions without captures, which convert to plain function pointers.
  // Each gets the route and reports through `ec` when the file system refuses the link.
  struct Case {
    const char* what;
    void (*link)(const Route& route, std::error_code& ec);
  } cases[] = {
      {"world_norm_gle a link to world_original",
       [](const Route& route, std::error_code& ec) {
         fs::remove(route.Path("world_norm_gle"));
         // The target is relative and is resolved from the folder that holds the link, so it names
         // the input folder of the same route.
         fs::create_directory_symlink("world_original", route.Path("world_norm_gle"), ec);
       }},
      {"the output file a hard link of the input file",
       [](const Route& route, std::error_code& ec) {
         // A hard link gives one file two names. The paths differ and neither is a symbolic link,
         // so only a comparison of the files themselves can tell that they are the same.
         fs::create_hard_link(route.Path("world_original/w-1.w"), route.Path("world_norm_gle/w-1.w"), ec);
       }},
  };
  for (const Case& c : cases) {
    Route route;
    route.WorldList({"w-1.w"});
    route.Supplements("?\ta.s\tqx.s\r\n");
    const std::string original = WorldFile("\t\tFileName ( a.s )\n\t\tPosition ( 1 )\n\t\tQDirection ( 1 )\n");
    route.Write("world_original/w-1.w", original);
    std::error_code ec;
    c.link(route, ec);
    if (ec) {
      std::cout << "skipped, no link here: " << c.what << "\n";
      // The next case is still tried, as a system may refuse one kind of link and allow the other.
      continue;
    }
    e2e::RunResult r = RunMastplacer(route);
    // The file is loaded and its match is shown first; the comparison with the input comes when
    // the output is about to be written.
    EXPECT_EQ(InPath("w-1.w") + "\nShape a.s mit Shape qx.s ergaentzen\n" + Loaded("w-1.w", 3, 0, 3) +
                  Match("a.s", 0) +
                  "ERROR Mast Placer: world_norm_gle\\\\w-1.w is the same file as the input, File "
                  "world_original\\\\w-1.w: file not written\n" + kPause,
              r.out)
        << c.what;
    EXPECT_EQ("", r.err) << c.what;
    // The pair matches, so a write through the link would have added a block here. Equal bytes
    // show that the input was neither changed nor emptied.
    EXPECT_EQ(original, route.Read("world_original/w-1.w")) << c.what;
    EXPECT_FALSE(route.Exists("widener.bat")) << c.what;
  }
}

// A world file that is not converted would stay 8-bit text, which no
// reader of the output folder takes: it is not left there.
TEST(Mastplacer, WorldFileThatIsNotConvertedIsNotLeft) {
  {
    Route route;
    route.WorldList({"w-1.w"});
    route.Supplements("");
    route.World("w-1.w", "a\n");
    route.MakeDir("widener.bat");  // a folder where the batch file would go
    e2e::RunResult r = RunMastplacer(route);
    // The file is loaded as usual, and only the pause of the later error shows here; its message
    // is on standard error.
    EXPECT_EQ(InPath("w-1.w") + "\n" + Loaded("w-1.w", 1, 0, 1) + kPause, r.out);
    EXPECT_EQ("ERROR Mast Placer: can't create widener.bat\n", r.err);
    // The world file cannot be converted without the batch file, so the folder must be empty at
    // the end.
    EXPECT_TRUE(route.List("world_norm_gle").empty());
  }
  {
    // Two byte order marks: the second stays in the 8-bit text, and the
    // converter takes the file for one converted already.
    Route route;
    route.WorldList({"w-1.w"});
    route.Supplements("");
    route.Write("world_original/w-1.w", "\xFF\xFE" + WorldFile("a\n"));
    e2e::RunResult r = RunMastplacer(route);
    // The converter's messages come first, in the same stream, and then the program's own error
    // with its pause. The first two run together because no line end stands between them.
    EXPECT_EQ(InPath("w-1.w") + "\n" + Loaded("w-1.w", 1, 0, 1) + OutPath("w-1.w") +
                  " is already a Unicode text file!widener FAILED\n"
                  "ERROR Mast Placer: " + OutPath("w-1.w") +
                  " could not be converted to UTF-16LE: file not written\n" + kPause,
              r.out);
    EXPECT_EQ("", r.err);
    EXPECT_TRUE(route.List("world_norm_gle").empty());
  }
}

}  // namespace
