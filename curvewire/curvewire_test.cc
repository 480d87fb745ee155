#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <system_error>
#include <string>
#include <vector>

#include "testsupport/e2e.h"
#include "testsupport/fault.h"

namespace {

using namespace std::string_literals;

std::string In(const std::string& name) { return "world_norm_gle\\\\" + name; }

using e2e::WorldFile;

std::string Loaded(const std::string& name, int lines, int highest, int insertion) {
  return e2e::WorldLoaded(In(name), lines, highest, insertion);
}

std::string Report(int header, int output_count) {
  return "Dyntrack zu ergaentzen auf Zeile " + std::to_string(header) +
         "\nact_worlddatei linie " + std::to_string(output_count) + "\n";
}

/// A dynamic track object of 27 lines (header, UiD, five sections at lines
/// 4, 7, 10, 13 and 16 after the header, position at 23, direction at 24,
/// closing line at 26), each line ended by "\n".
std::string Dyntrack(int uid, const std::vector<std::string>& sections,
                     const std::string& position = "\t\tPosition ( 1 2 3 )",
                     const std::string& direction = "\t\tQDirection ( 0 0 0 1 )") {
  std::string lines = "\tDyntrack (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tTrackSections (\n";
  for (const std::string& section : sections)
    lines += "\t\t\tTrackSection (\n\t\t\t\tSectionCurve " + section + "\n\t\t\t)\n";
  lines += "\t\t)\n\t\tSectionIdx ( 9 )\n\t\tElevation ( 0 )\n\t\tCollideFlags ( 39 )\n"
           "\t\tStaticFlags ( 00100000 )\n" +
           position + "\n" + direction + "\n\t\tVDbId ( 1 )\n\t)\n";
  return lines;
}

/// The eight lines of a wire object, each ended by "\n".
std::string WireObject(int uid, const std::string& shape,
                       const std::string& position = "\t\tPosition ( 1 2 3 )",
                       const std::string& direction = "\t\tQDirection ( 0 0 0 1 )") {
  return "\tStatic (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tFileName ( " + shape + " )\n" +
         position + "\n" + direction + "\n\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";
}

std::string RecordHead(const std::string& name) { return "?\r\n\r\nFilename        " + name + "\r\n\r\n"; }

std::string Segment(const char* x1, const char* y1, const char* x2, const char* y2) {
  return "Draht    "s + x1 + "   " + y1 + "    " + x2 + "     " + y2 + "\r\n\r\n";
}

// The object of the two curves, whose path is known to six decimals.
const std::vector<std::string> kTwoCurves = {"( 0 ) 1 10 0", "( 1 ) 2 0.5 100", "( 0 ) 3 5 0",
                                             "( 1 ) 4 0.2 300", "( 0 ) 5 10 0"};
// Its wire but for the last straight, then the whole of it.
const std::string kTwoCurvesButTheLastStraight =
    Segment("0.000000", "0.000000", "10.000000", "0.000000") +
    Segment("10.000000", "0.000000", "26.589613", "-1.385677") +
    Segment("26.589613", "-1.385677", "42.719470", "-5.504305") +
    Segment("42.719470", "-5.504305", "57.942554", "-12.241744") +
    Segment("57.942554", "-12.241744", "62.330467", "-14.638872") +
    Segment("62.330467", "-14.638872", "87.895547", "-30.312956") +
    Segment("87.895547", "-30.312956", "111.768111", "-48.460984");
const std::string kTwoCurvesSegments =
    kTwoCurvesButTheLastStraight + Segment("111.768111", "-48.460984", "119.416533", "-54.903161");
// A curve of negative angle, and numbers with signs and exponents in places
// the path does not use.
const std::vector<std::string> kLeftCurve = {"( 0 ) 56000 0 8.74228e-08", "( 1 ) 56008 -0.5 100",
                                             "( 0 ) 56001 1e1 -5.19882e-43", "( 1 ) 56009 0 0",
                                             "( 0 ) 56002 0 0"};
const std::string kLeftCurveSegments =
    Segment("0.000000", "-0.000000", "16.589613", "1.385677") +
    Segment("16.589613", "1.385677", "32.719470", "5.504305") +
    Segment("32.719470", "5.504305", "47.942554", "12.241744") +
    Segment("47.942554", "12.241744", "56.718379", "17.035999");
const std::vector<std::string> kStraight = {"( 0 ) 1 10 0", "( 1 ) 2 0 0", "( 0 ) 3 0 0",
                                            "( 1 ) 4 0 0", "( 0 ) 5 0 0"};
const std::string kStraightSegments = Segment("0.000000", "0.000000", "10.000000", "0.000000");

struct Route : e2e::WorkDir {
  Route() {
    MakeDir("files");
    MakeDir("world_norm_gle");
    MakeDir("world_neu");
  }
  void WorldList(const std::vector<std::string>& names) const {
    std::string list = "WorldDateien Liste\r\n";
    for (const std::string& name : names) list += name + "\r\n";
    Write("files/w_liste.txt", list);
  }
};

const char kFileA[] = "w-012345+067890.w";
const char kFileB[] = "w-012345+067891.w";

const std::string kStaticTree =
    "\tStatic (\n\t\tUiD ( 4711 )\n\t\tFileName ( tree.s )\n\t\tPosition ( 1 2 3 )\n"
    "\t\tQDirection ( 0 0 0 1 )\n\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";

TEST(Curvewire, AddsAWireObjectAndRecordForEveryDynamicTrack) {
  Route route;
  route.WorldList({kFileA, kFileB});
  // File A: a static object (lines 3 to 10) decides the insertion line even
  // though the dynamic track after it has a higher UiD.
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n" + kStaticTree;
  const std::string dyn1 = Dyntrack(4800, kTwoCurves, "\t\tPosition ( -10 0 5 )",
                                    "\t\tQDirection ( 0 0.7 0 0.7 )");
  const std::string dyn2 = Dyntrack(10, kLeftCurve);
  route.Write("world_norm_gle/"s + kFileA, WorldFile(head + dyn1 + dyn2));
  // File B: no static object and no closing line where the general pass
  // looks, so its wire object stands at the end of the world block, before
  // the line ")" (the file ends with a line end after it).
  const std::string b_dyn = "head\n" + Dyntrack(3, kStraight);
  const std::string b_lines = b_dyn + ")\n";
  route.Write("world_norm_gle/"s + kFileB, WorldFile(b_lines, ""));

  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(In(kFileA) + "\n" + In(kFileB) + "\n" +
                Loaded(kFileA, 65, 4800, 11) + Report(11, 11) + Report(38, 19) +
                Loaded(kFileB, 29, 3, 28) + Report(1, 28),
            r.out);
  EXPECT_EQ(WorldFile(head + WireObject(4801, "qx_w_012345_067890_000.s", "\t\tPosition ( -10 0 5 )",
                                        "\t\tQDirection ( 0 0.7 0 0.7 )") +
                      WireObject(4802, "qx_w_012345_067890_001.s") + dyn1 + dyn2),
            route.Read("world_neu/"s + kFileA));
  EXPECT_EQ(WorldFile(b_dyn + WireObject(4, "qx_w_012345_067891_000.s") + ")\n", ""),
            route.Read("world_neu/"s + kFileB));
  EXPECT_EQ(RecordHead("qx_w_012345_067890_000") + kTwoCurvesSegments +
                RecordHead("qx_w_012345_067890_001") + kLeftCurveSegments +
                RecordHead("qx_w_012345_067891_000") + kStraightSegments,
            route.Read("files/ol_dyntrack.txt"));
  EXPECT_EQ("Widener.exe world_neu\\\\"s + kFileB + "\r\n", route.Read("widener.bat"));
}

// Tiles x = -1 and x = +1 differ in the sign alone, which the '_' names
// leave out: the later file writes its signs, says so once, and keeps its
// numbering. The first file listed again keeps its '_' names.
TEST(Curvewire, WorldFilesOfOneNameButTheSignsGetWireNamesOfTheirOwn) {
  const char minus[] = "w-000001+000002.w";
  const char plus[] = "w+000001+000002.w";
  Route route;
  route.WorldList({minus, plus, minus});
  const std::string one = "head\n" + Dyntrack(3, kStraight);
  const std::string two = "head\n" + Dyntrack(3, kStraight) + Dyntrack(4, kStraight);
  route.Write("world_norm_gle/"s + minus, WorldFile(one));
  route.Write("world_norm_gle/"s + plus, WorldFile(two));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ("", r.err);
  EXPECT_EQ(In(minus) + "\n" + In(plus) + "\n" + In(minus) + "\n" + Loaded(minus, 28, 3, 28) +
                Report(1, 28) + Loaded(plus, 55, 4, 55) +
                "w+000001+000002.w: its wire names are qx_wp000001p000002_NNN, "
                "as w-000001+000002.w gives qx_w_000001_000002_NNN\n" +
                Report(1, 55) + Report(28, 63) + Loaded(minus, 28, 3, 28) + Report(1, 28),
            r.out);
  EXPECT_EQ(WorldFile(one + WireObject(4, "qx_w_000001_000002_000.s")), route.Read("world_neu/"s + minus));
  EXPECT_EQ(WorldFile(two + WireObject(5, "qx_wp000001p000002_000.s") +
                      WireObject(6, "qx_wp000001p000002_001.s")),
            route.Read("world_neu/"s + plus));
  EXPECT_EQ(RecordHead("qx_w_000001_000002_000") + kStraightSegments +
                RecordHead("qx_wp000001p000002_000") + kStraightSegments +
                RecordHead("qx_wp000001p000002_001") + kStraightSegments +
                RecordHead("qx_w_000001_000002_000") + kStraightSegments,
            route.Read("files/ol_dyntrack.txt"));
}

TEST(Curvewire, NoClosingLineFoundPutsTheWireObjectsAtTheEndOfTheWorldBlock) {
  // The dynamic track object holds the highest UiD and has no VDbId line:
  // its closing line stands 24 lines after its UiD line (line 4), where
  // neither pass of the scan looks.
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";
  const std::string vdbid = "\t\tVDbId ( 1 )\n";
  std::string dyn = Dyntrack(2, kStraight);
  dyn.erase(dyn.find(vdbid), vdbid.size());
  const std::string wire = WireObject(3, "qx_w_012345_067890_000.s");
  struct Case {
    std::string lines, closing;  // the file's lines and the text after them
    int line_count;
  } cases[] = {
      {head + dyn, ")", 29},         // the closing ")" follows the last line end
      {head + dyn + ")\n", "", 30},  // ")" and a line end: the line ")" is line 29
  };
  for (const Case& c : cases) {
    Route route;
    route.WorldList({kFileA});
    route.Write("world_norm_gle/"s + kFileA, WorldFile(c.lines, c.closing));
    e2e::RunResult r = e2e::Run(route, "Curvewire");
    EXPECT_EQ("", r.err);
    EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, c.line_count, 2, 29) + Report(3, 29), r.out);
    EXPECT_EQ(WorldFile(head + dyn + wire + c.lines.substr(head.size() + dyn.size()), c.closing),
              route.Read("world_neu/"s + kFileA))
        << c.line_count;
    EXPECT_EQ(RecordHead("qx_w_012345_067890_000") + kStraightSegments,
              route.Read("files/ol_dyntrack.txt"));
  }
}

TEST(Curvewire, UnusedSectionSlotsGiveNoWire) {
  // Slots whose section id is 4294967295, in the three forms they take on
  // real routes, beside a used straight and a used curve; then a dynamic
  // track of unused slots alone.
  const std::string unused_straight = "( 0 ) 4294967295 10 0";
  const std::string unused_turn = "( 1 ) 4294967295 -6.28319 -1.7e+09";
  const std::string unused_long = "( 1 ) 4294967295 -8.74228e-08 1.5e+11";
  const std::string dyn1 =
      Dyntrack(5, {"( 0 ) 56000 10 0", "( 1 ) 56001 0.5 100", unused_straight, unused_long, unused_turn});
  const std::string dyn2 =
      Dyntrack(6, {unused_straight, unused_turn, unused_straight, unused_long, unused_straight});
  Route route;
  route.WorldList({kFileA});
  route.Write("world_norm_gle/"s + kFileA, WorldFile("head\n" + dyn1 + dyn2));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ("", r.err);
  EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, 55, 6, 55) + Report(1, 55) + Report(28, 63), r.out);
  EXPECT_EQ(WorldFile("head\n" + dyn1 + dyn2 + WireObject(7, "qx_w_012345_067890_000.s") +
                      WireObject(8, "qx_w_012345_067890_001.s")),
            route.Read("world_neu/"s + kFileA));
  EXPECT_EQ(RecordHead("qx_w_012345_067890_000") +
                Segment("0.000000", "0.000000", "10.000000", "0.000000") +
                Segment("10.000000", "0.000000", "26.589613", "-1.385677") +
                Segment("26.589613", "-1.385677", "42.719470", "-5.504305") +
                Segment("42.719470", "-5.504305", "57.942554", "-12.241744") +
                RecordHead("qx_w_012345_067890_001"),
            route.Read("files/ol_dyntrack.txt"));
}

TEST(Curvewire, GeneralPassTriesItsFiveOffsetsInOrder) {
  struct Case {
    std::vector<int> closing;  // lines after the UiD line that are closing lines
    int insertion;
  } cases[] = {
      {{9}, 1 + 10},
      {{26}, 1 + 27},
      {{8, 9, 10, 11, 26}, 1 + 10},  // 9 is tried first
      {{8, 10, 11, 26}, 1 + 27},     // then 26
      {{8, 10, 11}, 1 + 12},         // then 11, 8 and 10
      {{8, 10}, 1 + 9},
      {{10}, 1 + 11},
      {{4, 5, 6, 7}, 30},  // Mastplacer's other offsets are not tried: the end of the world block
  };
  for (const Case& c : cases) {
    Route route;
    route.WorldList({kFileA});
    std::vector<std::string> lines(30, "\t\tVDbId ( 1 )");
    lines[0] = "\tTrack (";
    lines[1] = "\t\tUiD ( 5 )";
    for (int offset : c.closing) lines[1 + offset] = "\t)";
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    route.Write("world_norm_gle/"s + kFileA, WorldFile(text));
    e2e::RunResult r = e2e::Run(route, "Curvewire");
    EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, 30, 5, c.insertion), r.out) << c.closing[0];
  }
}

TEST(Curvewire, MissingPositionAndDirectionLines) {
  Route route;
  route.WorldList({kFileA});
  // One line more than the fixed layout puts the position line at 24 (and
  // the closing line 26 after the UiD line, where the general pass finds
  // it); a direction line of the second form is not taken.
  std::string dyn = Dyntrack(7, kStraight, "\t\tExtra ( 1 )\n\t\tPosition ( 1 2 3 )",
                             "\t\tMatrix3x3 ( 1 0 0 0 1 0 0 0 1 )");
  route.Write("world_norm_gle/"s + kFileA, WorldFile("head\n" + dyn));
  e2e::RunResult r = e2e::Run(route, "Curvewire", {}, "ab");
  EXPECT_EQ("", r.err);
  EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, 29, 7, 29) + Report(1, 29) +
                "ERROR Curvewire: cant find Position Line!!! File " + In(kFileA) + ", Line 1\n" +
                e2e::PausePrompt() + "ERROR Curvewire: cant find QDirection Line!!!File " +
                In(kFileA) + ", Line 1\n" + e2e::PausePrompt(),
            r.out);
  EXPECT_EQ(WorldFile("head\n" + dyn + WireObject(8, "qx_w_012345_067890_000.s", "", "")),
            route.Read("world_neu/"s + kFileA));
  EXPECT_EQ(RecordHead("qx_w_012345_067890_000") + kStraightSegments,
            route.Read("files/ol_dyntrack.txt"));
}

TEST(Curvewire, HeaderNearTheEndReadsMissingLinesAsEmpty) {
  Route route;
  route.WorldList({kFileA});
  // The header, its UiD and two section lines: section line 1 (at 4) is the
  // last line of the file, the others lie beyond it.
  const std::string text = "\tDyntrack (\n\t\tUiD ( 1 )\n\t\tx\n\t\tx\n\t\t\t\tSectionCurve ( 0 ) 1 10 0\n";
  route.Write("world_norm_gle/"s + kFileA, WorldFile(text));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, 5, 1, 5) + Report(0, 5) +
                "ERROR Curvewire: cant find Position Line!!! File " + In(kFileA) + ", Line 0\n" +
                e2e::PausePrompt() + "ERROR Curvewire: cant find QDirection Line!!!File " +
                In(kFileA) + ", Line 0\n" + e2e::PausePrompt(),
            r.out);
  EXPECT_EQ(RecordHead("qx_w_012345_067890_000") + kStraightSegments,
            route.Read("files/ol_dyntrack.txt"));
}

TEST(Curvewire, CurveOfTooManyChordsIsReportedAndLeftOut) {
  Route route;
  route.WorldList({kFileA});
  const std::vector<std::string> sections = {"( 0 ) 1 10 0",
                                             "( 1 ) 2 0.5 1000000000000000000000000000000",
                                             "( 0 ) 3 0 0", "( 1 ) 4 0 0", "( 0 ) 5 0 0"};
  route.Write("world_norm_gle/"s + kFileA, WorldFile(Dyntrack(1, sections)));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, 27, 1, 27) + Report(0, 27) +
                "ERROR Curvewire: curve of more than 100000 chords, File " + In(kFileA) +
                ", Line 0: its chords skipped\n" + e2e::PausePrompt(),
            r.out);
  EXPECT_EQ(RecordHead("qx_w_012345_067890_000") + kStraightSegments,
            route.Read("files/ol_dyntrack.txt"));
}

// Wire records are held until their world file is written. Two curves
// just under the chord cap give some 19 MB of records; the fourth such
// dynamic track takes a world file's records past 64 MiB: that file is told
// once and not written, and the run goes on with the next one.
TEST(Curvewire, WireRecordsBeyondTheCapLeaveTheirWorldFileOut) {
  Route route;
  route.WorldList({kFileA, kFileB});
  const std::vector<std::string> sections = {"( 0 ) 40000 10 0", "( 1 ) 40002 1 3.99e10", "( 0 ) 40001 0 0",
                                             "( 1 ) 40002 1 3.99e10", "( 0 ) 40001 0 0"};
  route.Write("world_norm_gle/"s + kFileA, WorldFile(Dyntrack(1, sections) + Dyntrack(2, sections) +
                                                     Dyntrack(3, sections) + Dyntrack(4, sections)));
  route.Write("world_norm_gle/"s + kFileB, WorldFile("head\n" + Dyntrack(3, kStraight)));
  // An earlier run's output of the file left out goes, so that nothing
  // takes it for this run's.
  route.Write("world_neu/"s + kFileA, "an earlier run's");
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(In(kFileA) + "\n" + In(kFileB) + "\n" + Loaded(kFileA, 108, 4, 108) + Report(0, 108) +
                Report(27, 116) + Report(54, 124) + Report(81, 132) +
                "ERROR Curvewire: wire records of more than 67108864 bytes, File " + In(kFileA) +
                ", Line 81: file not written\n" + e2e::PausePrompt() + Loaded(kFileB, 28, 3, 28) +
                Report(1, 28),
            r.out);
  EXPECT_EQ(std::vector<std::string>{kFileB}, route.List("world_neu"));
  EXPECT_EQ(RecordHead("qx_w_012345_067891_000") + kStraightSegments, route.Read("files/ol_dyntrack.txt"));
  EXPECT_EQ("Widener.exe world_neu\\\\"s + kFileB + "\r\n", route.Read("widener.bat"));
}

TEST(Curvewire, WorldFileWhoseWireObjectsWouldGetNoUidOfTheirOwnIsNotWritten) {
  // A wire object after UiD 999999 would get 1000000, more than a UiD
  // holds; after a UiD of seven digits (Mastplacer's block 1000000, say),
  // read as its first six, it might get one the file holds. Neither file
  // is written, nor its wire records.
  const char file_c[] = "w-012345+067892.w";
  Route route;
  route.WorldList({kFileA, kFileB, file_c});
  auto tree = [](const std::string& uid) {  // lines 3 to 10, the insertion line 11
    return "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n\tStatic (\n\t\tUiD ( " + uid +
           " )\n\t\tFileName ( tree.s )\n\t\tPosition ( 1 2 3 )\n\t\tQDirection ( 0 0 0 1 )\n"
           "\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";
  };
  route.Write("world_norm_gle/"s + kFileA, WorldFile(tree("999999") + Dyntrack(5, kStraight)));
  route.Write("world_norm_gle/"s + kFileB, WorldFile(tree("1000000") + Dyntrack(5, kStraight)));
  route.Write("world_norm_gle/"s + file_c, WorldFile(tree("999998") + Dyntrack(5, kStraight)));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ("", r.err);
  auto refused = [](const std::string& name, int line) {
    return "ERROR Curvewire: UiD of more than 6 digits, File " + In(name) + ", Line " + std::to_string(line) +
           ": file not written\n" + e2e::PausePrompt();
  };
  EXPECT_EQ(In(kFileA) + "\n" + In(kFileB) + "\n" + In(file_c) + "\n" + Loaded(kFileA, 38, 999999, 11) +
                Report(11, 11) + refused(kFileA, 11) + Loaded(kFileB, 38, 100000, 11) + Report(11, 11) +
                refused(kFileB, 4) + Loaded(file_c, 38, 999998, 11) + Report(11, 11),
            r.out);
  EXPECT_EQ(std::vector<std::string>{file_c}, route.List("world_neu"));
  EXPECT_EQ(WorldFile(tree("999998") + WireObject(999999, "qx_w_012345_067892_000.s") + Dyntrack(5, kStraight)),
            route.Read("world_neu/"s + file_c));
  EXPECT_EQ(RecordHead("qx_w_012345_067892_000") + kStraightSegments, route.Read("files/ol_dyntrack.txt"));
}

// A section number of 400 digits' worth (1e400) converts to infinity: the
// dynamic track keeps its record head and the pieces before the one that
// takes the number; no number that is not finite is ever written.
TEST(Curvewire, NumberTooLargeToUseCutsTheWireThere) {
  Route route;
  route.WorldList({kFileA});
  std::vector<std::string> last_straight = kTwoCurves, first_angle = kTwoCurves,
                           first_radius = kTwoCurves, first_length = kTwoCurves;
  last_straight[4] = "( 0 ) 5 1e400 0";
  first_angle[1] = "( 1 ) 2 1e400 100";
  first_radius[1] = "( 1 ) 2 0.5 1e400";  // not a curve of too many chords
  first_length[0] = "( 0 ) 1 -1e400 0";   // no piece of its own, but every later one moves
  route.Write("world_norm_gle/"s + kFileA,
              WorldFile(Dyntrack(1, last_straight) + Dyntrack(2, first_angle) +
                        Dyntrack(3, first_radius) + Dyntrack(4, first_length)));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  auto cut = [](int header) {
    return "ERROR Curvewire: section number too large to use, File " + In(kFileA) + ", Line " +
           std::to_string(header) + ": the wire pieces from it on skipped\n" + e2e::PausePrompt();
  };
  // No closing line where the scan looks: the wire objects go to the end of
  // the world block, after the 108 lines, 8 lines each.
  EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, 108, 4, 108) + Report(0, 108) + cut(0) +
                Report(27, 116) + cut(27) + Report(54, 124) + cut(54) + Report(81, 132) + cut(81),
            r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(RecordHead("qx_w_012345_067890_000") + kTwoCurvesButTheLastStraight +
                RecordHead("qx_w_012345_067890_001") + kStraightSegments +
                RecordHead("qx_w_012345_067890_002") + kStraightSegments +
                RecordHead("qx_w_012345_067890_003"),
            route.Read("files/ol_dyntrack.txt"));
  EXPECT_TRUE(route.Exists("world_neu/"s + kFileA));
}

TEST(Curvewire, NanOrInfCutsTheWireAsANumberTooLargeDoes) {
  Route route;
  route.WorldList({kFileA});
  std::vector<std::string> last_straight = kTwoCurves, first_angle = kTwoCurves, first_radius = kTwoCurves;
  last_straight[4] = "( 0 ) 5 inf 0";
  first_angle[1] = "( 1 ) 2 nan 100";
  first_radius[1] = "( 1 ) 2 0.5 -INF";  // no curve, but the pieces after it move
  route.Write("world_norm_gle/"s + kFileA,
              WorldFile(Dyntrack(1, last_straight) + Dyntrack(2, first_angle) + Dyntrack(3, first_radius)));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  auto cut = [](int header) {
    return "ERROR Curvewire: section number too large to use, File " + In(kFileA) + ", Line " +
           std::to_string(header) + ": the wire pieces from it on skipped\n" + e2e::PausePrompt();
  };
  EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, 81, 3, 81) + Report(0, 81) + cut(0) + Report(27, 89) +
                cut(27) + Report(54, 97) + cut(54),
            r.out);
  EXPECT_EQ(RecordHead("qx_w_012345_067890_000") + kTwoCurvesButTheLastStraight +
                RecordHead("qx_w_012345_067890_001") + kStraightSegments +
                RecordHead("qx_w_012345_067890_002") + kStraightSegments,
            route.Read("files/ol_dyntrack.txt"));
}

TEST(Curvewire, NeverWritesOntoTheRoutesOwnWorldFiles) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    const char* name;  // the world file written
    void (*link)(const Route& route, std::error_code& ec);
  } cases[] = {
      {"world_neu a link to world_original", "w-1.w",
       [](const Route& route, std::error_code& ec) {
         fs::remove(route.Path("world_neu"));
         fs::create_directory_symlink("world_original", route.Path("world_neu"), ec);
       }},
      {"world_neu a link to world_original, the name not there", "w-3.w",
       [](const Route& route, std::error_code& ec) {
         fs::remove(route.Path("world_neu"));
         fs::create_directory_symlink("world_original", route.Path("world_neu"), ec);
       }},
      {"the output a link to an original of another name", "w-1.w",
       [](const Route& route, std::error_code& ec) {
         fs::create_symlink("../world_original/w-2.w", route.Path("world_neu/w-1.w"), ec);
       }},
      {"the output a hard link of an original", "w-1.w",
       [](const Route& route, std::error_code& ec) {
         fs::create_hard_link(route.Path("world_original/w-2.w"), route.Path("world_neu/w-1.w"), ec);
       }},
  };
  for (const Case& c : cases) {
    Route route;
    route.WorldList({c.name});
    const std::string original = WorldFile("\tTr_Watermark ( 1 )\n");
    route.Write("world_original/w-1.w", original);
    route.Write("world_original/w-2.w", original);
    route.Write("world_norm_gle/"s + c.name, WorldFile(kStaticTree + Dyntrack(4712, kStraight)));
    std::error_code ec;
    c.link(route, ec);
    if (ec) {
      std::cout << "skipped, no link here: " << c.what << "\n";
      continue;
    }
    e2e::RunResult r = e2e::Run(route, "Curvewire");
    EXPECT_EQ(In(c.name) + "\n" + Loaded(c.name, 35, 4712, 8) + Report(8, 8) +
                  "ERROR Curvewire: world_neu\\\\" + c.name +
                  " leads to the world files of world_original, File " + In(c.name) +
                  ": file not written\n" + e2e::PausePrompt(),
              r.out)
        << c.what;
    EXPECT_EQ(original, route.Read("world_original/w-1.w")) << c.what;
    EXPECT_EQ(original, route.Read("world_original/w-2.w")) << c.what;
    EXPECT_EQ((std::vector<std::string>{"w-1.w", "w-2.w"}), route.List("world_original")) << c.what;
    EXPECT_EQ("", route.Read("files/ol_dyntrack.txt")) << c.what;
    EXPECT_FALSE(route.Exists("widener.bat")) << c.what;
  }
}

TEST(Curvewire, RefusesAWireListThatIsNoRegularFile) {
  Route route;
  route.WorldList({kFileA});
  route.Write("world_norm_gle/"s + kFileA, WorldFile(Dyntrack(1, kStraight)));
  if (!e2e::MakeNode(route, "files/ol_dyntrack.txt", e2e::Node::kFifo)) {
    GTEST_SKIP() << "no FIFO here";
  }
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ(In(kFileA) + "\nERROR Curvewire: files//ol_dyntrack.txt is not a regular file\n", r.out);
  EXPECT_EQ(std::vector<std::string>{}, route.List("world_neu"));
}

TEST(Curvewire, GivesAWireObjectTheDetailLevelOfItsDynamicTrack) {
  Route route;
  route.WorldList({kFileA});
  // The wire object goes after the tree, at level 0; its dynamic track is
  // read at level 4, and so is the wire object, on the line after the
  // level line. The tail begins with a level line of its own.
  const std::string lines = kStaticTree + "\tTr_Watermark ( 4 )\n" + Dyntrack(4712, kStraight);
  route.Write("world_norm_gle/"s + kFileA, WorldFile(lines));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ(In(kFileA) + "\n" + Loaded(kFileA, 36, 4712, 8) + Report(9, 9), r.out);
  EXPECT_EQ(WorldFile(kStaticTree + "\tTr_Watermark ( 4 )\n" + WireObject(4713, "qx_w_012345_067890_000.s") +
                      "\tTr_Watermark ( 4 )\n" + Dyntrack(4712, kStraight)),
            route.Read("world_neu/"s + kFileA));
  EXPECT_EQ(RecordHead("qx_w_012345_067890_000") + kStraightSegments, route.Read("files/ol_dyntrack.txt"));
}

TEST(Curvewire, EmptyOrMissingWorldListLeavesAnEmptyWireList) {
  Route route;
  route.Write("files/ol_dyntrack.txt", "old");
  route.WorldList({});
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ("", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ("", route.Read("files/ol_dyntrack.txt"));
  EXPECT_TRUE(route.Exists("files/ol_dyntrack.txt"));

  Route missing;
  r = e2e::Run(missing, "Curvewire");
  EXPECT_EQ("", r.out);
  EXPECT_EQ("ERROR Curvewire: Cant't open w_liste.txt\n", r.err);
  EXPECT_TRUE(missing.Exists("files/ol_dyntrack.txt"));
  EXPECT_EQ("", missing.Read("files/ol_dyntrack.txt"));
}

TEST(Curvewire, MissingWorldFileIsSkipped) {
  Route route;
  route.WorldList({kFileA, kFileB});
  route.Write("world_norm_gle/"s + kFileB, WorldFile("head\n" + Dyntrack(3, kStraight)));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ("ERROR Curvewire: Cant't open " + In(kFileA) + "\n", r.err);
  EXPECT_EQ(In(kFileA) + "\n" + In(kFileB) + "\n" + e2e::PausePrompt() + Loaded(kFileB, 28, 3, 28) +
                Report(1, 28),
            r.out);
  EXPECT_EQ(std::vector<std::string>{kFileB}, route.List("world_neu"));
  EXPECT_EQ(RecordHead("qx_w_012345_067891_000") + kStraightSegments,
            route.Read("files/ol_dyntrack.txt"));
}

TEST(Curvewire, WireListThatCantBeCreatedEndsTheRun) {
  Route route;
  route.WorldList({kFileB});
  route.Write("world_norm_gle/"s + kFileB, WorldFile("head\n" + Dyntrack(3, kStraight)));
  route.MakeDir("files/ol_dyntrack.txt");
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ(In(kFileB) + "\n", r.out);
  EXPECT_EQ("ERROR Curvewire: can't create files//ol_dyntrack.txt\n", r.err);
  EXPECT_TRUE(route.List("world_neu").empty());
}

TEST(Curvewire, OutputFolderMissingIsReportedAndLeavesNoRecord) {
  Route route;
  route.WorldList({kFileB});
  route.Write("world_norm_gle/"s + kFileB, WorldFile("head\n" + Dyntrack(3, kStraight)));
  std::filesystem::remove(route.Path("world_neu"));
  e2e::RunResult r = e2e::Run(route, "Curvewire");
  EXPECT_EQ("ERROR Curvewire: can't create world_neu\\\\"s + kFileB + "\n", r.err);
  EXPECT_EQ("", route.Read("files/ol_dyntrack.txt"));
  EXPECT_FALSE(route.Exists("widener.bat"));
}

// Every output failing once, by a file size limit or a folder in its place:
// the messages, no part of an output left, the inputs as they were. Four
// world files of one dynamic track each: 667 bytes each as 8-bit text and
// 1336 converted; the wire list holds 2172 bytes.
TEST(Curvewire, OutputThatFailsIsReportedAndNotLeft) {
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) names.push_back("w-012345+06789" + std::to_string(i) + ".w");
  auto fill = [&names](const Route& route) {
    route.WorldList(names);
    for (const std::string& name : names)
      route.Write("world_norm_gle/" + name, WorldFile("head\n" + Dyntrack(1, kTwoCurves)));
  };
  const std::string pause = e2e::PausePrompt();
  std::string listed;
  for (const std::string& name : names) listed += In(name) + "\n";
  // What every world file prints, and after it in each case.
  auto each = [&](const std::function<std::string(const std::string&)>& after) {
    std::string out = listed;
    // No closing line where the scan looks: the wire object goes after the 28 lines.
    for (const std::string& name : names) out += Loaded(name, 28, 1, 28) + Report(1, 28) + after(name);
    return out;
  };
  auto nothing = [](const std::string&) { return std::string(); };
  auto paused = [&](const std::string&) { return pause; };
  auto not_converted = [&](const std::string& name) {
    return "*** Error while writing to world_neu\\\\" + name +
           " - File left unchanged! ***widener FAILED\n"
           "ERROR Curvewire: world_neu\\\\" + name +
           " could not be converted to UTF-16LE: file not written\n" + pause;
  };
  std::string cant_write_worlds, cant_create_batch;
  for (const std::string& name : names) {
    cant_write_worlds += "ERROR Curvewire: can't write world_neu\\\\" + name + "\n";
    cant_create_batch += "ERROR Curvewire: can't create widener.bat\n";
  }
  // The wire list holds the records of the world files written, and only
  // those; "-" where it is as after a clean run or not there.
  std::string last_three;
  for (int i = 1; i < 4; ++i)
    last_three += RecordHead("qx_w_012345_06789" + std::to_string(i) + "_000") + kTwoCurvesSegments;
  struct Case {
    long long limit;     // -1: none
    std::string folder;  // an output that is a folder
    std::string out, err, wire_list;
  } cases[] = {
      {10, "", each(paused), cant_write_worlds, ""},
      {667, "", each(not_converted), "", ""},
      {1336, "", each(nothing), "ERROR Curvewire: can't write files//ol_dyntrack.txt\n", "-"},
      {2172, "", each(nothing), "", "-"},
      {-1, "world_neu/" + names[0],
       each([&](const std::string& name) { return name == names[0] ? pause : ""; }),
       "ERROR Curvewire: can't create world_neu\\\\" + names[0] + "\n", last_three},
      {-1, "widener.bat", each(paused), cant_create_batch, ""},
      {-1, "files/ol_dyntrack.txt", listed, "ERROR Curvewire: can't create files//ol_dyntrack.txt\n",
       "-"},
  };
  Route clean;
  fill(clean);
  e2e::Run(clean, "Curvewire");
  const e2e::Files after_clean = e2e::Snapshot(clean);
  ASSERT_EQ(2172u, after_clean.at("files/ol_dyntrack.txt").size());
  std::vector<std::string> inputs{"files/w_liste.txt"};
  for (const std::string& name : names) inputs.push_back("world_norm_gle/" + name);
  for (const Case& c : cases) {
    if (c.limit >= 0 && !e2e::FileSizeLimitsWork()) continue;
    Route route;
    fill(route);
    if (!c.folder.empty()) route.MakeDir(c.folder);
    const e2e::Files before = e2e::Snapshot(route);
    e2e::RunResult r = c.limit >= 0 ? e2e::RunWithFileSizeLimit(route, "Curvewire", c.limit)
                                    : e2e::Run(route, "Curvewire");
    const std::string what = c.folder + " " + std::to_string(c.limit);
    EXPECT_EQ(0, r.exit_code) << what;
    EXPECT_EQ(c.out, r.out) << what;
    EXPECT_EQ(c.err, r.err) << what;
    e2e::Files after = e2e::Snapshot(route);
    if (c.wire_list != "-") {
      EXPECT_EQ(c.wire_list, after["files/ol_dyntrack.txt"]) << what;
      after.erase("files/ol_dyntrack.txt");
    }
    EXPECT_EQ("", e2e::DamagedFiles(before, after_clean, after, inputs)) << what;
  }
}

}  // namespace
