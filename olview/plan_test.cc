#include "olview/plan.h"

#include <gtest/gtest.h>

#include <string>

#include "olview/input.h"
#include "olview/worldfile.h"
#include "testsupport/e2e.h"
#include "testsupport/xml.h"

namespace olview {
namespace {

using namespace std::string_literals;

/// Lines joined with CR LF, the last one without a line end (as the host
/// simulator writes its world files).
std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
  return text;
}

std::vector<std::string> Object(const std::string& kind, int uid, const std::string& shape, const std::string& position,
                                const std::string& direction = "QDirection ( 0 0 0 1 )") {
  return {"\t" + kind + " (", "\t\tUiD ( " + std::to_string(uid) + " )", "\t\tFileName ( " + shape + " )",
          "\t\tPosition ( " + position + " )", "\t\t" + direction, "\t)"};
}

std::vector<std::string> DynTrack(int uid, const std::string& position) {
  return {"\tDyntrack (",
          "\t\tUiD ( " + std::to_string(uid) + " )",
          "\t\tTrackSections (",
          "\t\t\tTrackSection (",
          "\t\t\t\tSectionCurve ( 0 ) 1 10 0",
          "\t\t\t)",
          "\t\t\tTrackSection (",
          "\t\t\t\tSectionCurve ( 1 ) 4294967295 -6.28319 -1.7e+09",
          "\t\t\t)",
          "\t\t)",
          "\t\tPosition ( " + position + " )",
          "\t\tQDirection ( 0 0 0 1 )",
          "\t)"};
}

void Append(std::vector<std::string>* lines, const std::vector<std::string>& more) {
  lines->insert(lines->end(), more.begin(), more.end());
}

/// The original world file: a listed straight, a listed curve spelled in
/// quotes and capitals, an unlisted track shape placed by a matrix, a tree
/// and a dynamic track with an unused slot.
std::vector<std::string> OriginalLines() {
  std::vector<std::string> lines = {"SIMISA@@@@@@@@@@JINX0w0t______", "", "Tr_Worldfile ("};
  Append(&lines, Object("Static", 1, "gerade.s", "10 0 20"));
  Append(&lines, Object("TrackObj", 2, "\"BOGEN.S\"", "100 0 20"));
  Append(&lines, Object("TrackObj", 3, "weiche.s", "200 0 20", "Matrix3x3 ( 1 0 0 0 1 0 0 0 1 )"));
  Append(&lines, Object("Static", 4, "baum.s", "5 0 5"));
  Append(&lines, DynTrack(5, "300 0 20"));
  lines.push_back(")");
  return lines;
}

/// The chain's world file: the dynamic track's wire object written before
/// the header line, the straight's at its lines, and one for a shape that
/// no object of the original file has.
std::vector<std::string> NeuLines() {
  std::vector<std::string> lines = Object("Static", 6, "qx_w_000001_000002_000.s", "300 0 20");
  std::vector<std::string> original = OriginalLines();
  original.pop_back();
  Append(&lines, original);
  Append(&lines, Object("Static", 7, "qx_ol05_gerade.s", "10 0 20"));
  Append(&lines, Object("Static", 8, "qx_ol05_fehlt.s", "50 0 50"));
  lines.push_back(")");
  return lines;
}

const char kSections[] =
    "Gleisabschnitte\r\n"
    "TrackSection ( 1\r\n\tSectionSize ( 1.5 10 )\r\n)\r\n"
    "TrackSection ( 4\r\n\tSectionSize ( 1.5 0 )\r\n\tSectionCurve ( 100 90 )\r\n)\r\n"
    "\tFileName ( gerade.s )\r\n\tNumPaths ( 1 )\r\n\tSectionIdx ( 1 0 0 0 0 1 )\r\n)\r\n"
    "\tFileName ( bogen.s )\r\n\tNumPaths ( 1 )\r\n\tSectionIdx ( 1 0 0 0 0 4 )\r\n)\r\n"
    "\tFileName ( weiche.s )\r\n\tNumPaths ( 1 )\r\n\tSectionIdx ( 1 0 0 0 0 1 )\r\n)\r\n";

// The straight's wire along its track; the dynamic track's 1 to the side
// (y = 1 is local x = -1); a record that no wire object places.
const char kOl[] =
    "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"
    "\r\r\n?\r\r\n\r\r\nFilename     qx_ol05_gerade\r\r\n\r\r\n"
    "draht   0.000000  0.000000   10.000000   0.000000\r\r\n\r\r\n"
    "?\r\r\n\r\r\nFilename        qx_w_000001_000002_000\r\r\n\r\r\n"
    "Draht    0.000000   1.000000    10.000000     1.000000\r\r\n\r\r\n"
    "\r\r\n?\r\r\n\r\r\nFilename     qx_ol05_extra\r\r\n\r\r\n";

TEST(WorldFile, ReadsObjectsAndTheWorldBlock) {
  WorldFile file = ParseWorldFile(e2e::Utf16(CrLf(NeuLines())));
  EXPECT_EQ(8, file.block_open);  // after the object before the header and two lines
  ASSERT_EQ(8u, file.objects.size());
  const WorldObject& outside = file.objects[0];
  EXPECT_EQ("Static", outside.kind);
  EXPECT_EQ(0, outside.line);
  EXPECT_TRUE(OutsideWorldBlock(file, outside));
  const WorldObject& curve = file.objects[2];
  EXPECT_EQ("TrackObj", curve.kind);
  EXPECT_EQ(2, curve.uid);
  EXPECT_EQ("BOGEN.S", curve.shape);
  EXPECT_EQ("Position ( 100 0 20 )", curve.position_line);
  Quaternion direction;
  EXPECT_TRUE(curve.ReadQuaternion(&direction));
  double position[3] = {0, 0, 0};
  EXPECT_TRUE(curve.ReadPosition(position));
  EXPECT_EQ(100, position[0]);
  EXPECT_FALSE(OutsideWorldBlock(file, curve));
  EXPECT_TRUE(file.objects[3].has_matrix);
  EXPECT_FALSE(file.objects[3].ReadQuaternion(&direction));
  const WorldObject& dyn = file.objects[5];
  EXPECT_EQ("Dyntrack", dyn.kind);
  ASSERT_EQ(2u, dyn.sections.size());
  EXPECT_EQ(10, dyn.sections[0].a);
  EXPECT_EQ(kUnusedSectionId, dyn.sections[1].id);
  // The closing ")" is the last line, without a line end.
  EXPECT_EQ(6 + 3 + 4 * 6 + 13 + 2 * 6, file.block_close);
}

// An object's place is read from its last Position and QDirection
// lines, when asked for: a line of too few numbers gives none, a
// Matrix3x3 line after a QDirection leaves the quaternion readable.
TEST(WorldFile, ReadsThePlaceFromTheLastLines) {
  WorldFile file = ParseWorldFile(
      "SIMISA@@@@@@@@@@JINX0w0t______\r\n\r\nTr_Worldfile (\r\n"
      "\tStatic (\r\n\t\tPosition ( 1 2 3 )\r\n\t\tPosition ( 4 5 6 )  \r\n"
      "\t\tQDirection ( 0 1 0 0 )\r\n\t\tMatrix3x3 ( 1 0 0 0 1 0 0 0 1 )\r\n\t)\r\n"
      "\tStatic (\r\n\t\tPosition ( 1 2 3 )\r\n\t\tPosition ( 7 8 )\r\n"
      "\t\tQDirection ( 0 1 0 0 )\r\n\t\tQDirection ( 0 1 0 )\r\n\t)\r\n)");
  ASSERT_EQ(2u, file.objects.size());
  double position[3] = {0, 0, 0};
  Quaternion direction;
  EXPECT_TRUE(file.objects[0].ReadPosition(position));
  EXPECT_EQ(4, position[0]);
  EXPECT_EQ(6, position[2]);
  EXPECT_TRUE(file.objects[0].ReadQuaternion(&direction));
  EXPECT_EQ(1, direction.y);
  EXPECT_EQ("Matrix3x3 ( 1 0 0 0 1 0 0 0 1 )", file.objects[0].direction_line);
  EXPECT_FALSE(file.objects[1].ReadPosition(position));
  EXPECT_FALSE(file.objects[1].ReadQuaternion(&direction));
}

struct Fixture {
  e2e::WorkDir dir;
  TrackShapes shapes;
  TrackShapeFiles files;
  OverheadLineData data;
  std::vector<WorldInput> worlds;

  Fixture() {
    dir.Write("mytsection.dat", kSections);
    dir.Write("gleisliste.txt", "gerade.s\r\nbogen.s\r\nfehlt.s\r\n");
    files = LoadTrackShapes(dir.Path("mytsection.dat"), {dir.Path("gleisliste.txt")}, &shapes);
    data = ParseOverheadLineData(kOl);
    WorldInput world;
    world.name = "w-000001+000002.w";
    world.original_state = FileState::kRead;
    world.original = ParseWorldFile(CrLf(OriginalLines()));
    world.neu_state = FileState::kRead;
    world.neu = ParseWorldFile(e2e::Utf16(CrLf(NeuLines())));
    worlds.push_back(world);
  }
};

TEST(Plan, MeasuresEveryWireObjectAndFindsTheGaps) {
  Fixture f;
  ASSERT_EQ(TrackShapeFiles::kBoth, f.files);
  Plan plan = BuildPlan(f.worlds, f.data, f.shapes, f.files);

  ASSERT_EQ(3u, plan.tracks.size());  // the tree is no track
  ASSERT_EQ(1u, plan.dyns.size());
  ASSERT_EQ(3u, plan.wires.size());
  // Tile -1, +2: the straight stands at X = -2048 + 10, Z = 4096 + 20.
  EXPECT_EQ(-2038, plan.tracks[0].origin.x);
  EXPECT_EQ(4116, plan.tracks[0].origin.z);
  EXPECT_EQ(PlaceState::kMarker, plan.tracks[2].place);
  EXPECT_EQ(1u, plan.dyns[0].track.size());  // the unused slot is no track

  EXPECT_NEAR(1, plan.wires[0].distance, 1e-9);  // the dynamic track's wire, 1 to its side
  EXPECT_EQ(0, plan.wires[1].track);
  EXPECT_NEAR(0, plan.wires[1].distance, 1e-9);
  EXPECT_EQ(-1, plan.wires[2].distance);
  EXPECT_EQ("3 wire objects: 1 within 0.1 of their track, 0 more within 0.5, 1 beyond 0.5, 1 not measured; "
            "6 gaps and faults",
            PlacementCheckLine(plan));

  struct Expected {
    FaultKind kind;
    long long uid;
    const char* shape;
    const char* detail;
  } expected[] = {
      {FaultKind::kOutsideBlock, 6, "qx_w_000001_000002_000.s", "written on line 0, outside the world block"},
      {FaultKind::kFar, 6, "qx_w_000001_000002_000.s", "1.000 from its track"},
      {FaultKind::kNoRecord, 8, "qx_ol05_fehlt.s", "no record qx_ol05_fehlt in ol.txt"},
      {FaultKind::kNoTrack, 8, "qx_ol05_fehlt.s", "no track object of world_original stands at its position and direction"},
      {FaultKind::kGap, 2, "bogen.s", "an object of a listed track shape without a wire object"},
      {FaultKind::kNoWireObject, -1, "qx_ol05_extra", "a record of ol.txt (line 25) that no wire object places"},
  };
  ASSERT_EQ(std::size(expected), plan.faults.size());
  for (size_t i = 0; i < plan.faults.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].kind, plan.faults[i].kind);
    EXPECT_EQ(expected[i].uid, plan.faults[i].uid);
    EXPECT_EQ(expected[i].shape, plan.faults[i].shape);
    EXPECT_EQ(expected[i].detail, plan.faults[i].detail);
  }

  // The list's lines first, then the shapes the objects bring.
  struct Row {
    const char* name;
    bool listed, known;
    int objects, wired, markers;
  } rows[] = {{"gerade.s", true, true, 1, 1, 0},
              {"bogen.s", true, true, 1, 0, 0},
              {"fehlt.s", true, false, 0, 0, 0},
              {"weiche.s", false, true, 1, 0, 1}};
  ASSERT_EQ(std::size(rows), plan.shapes.size());
  for (size_t i = 0; i < plan.shapes.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const ShapeRow& row = plan.shapes[i];
    EXPECT_EQ(rows[i].name, row.name);
    EXPECT_EQ(rows[i].listed, row.listed);
    EXPECT_EQ(rows[i].known, row.known);
    EXPECT_EQ(rows[i].objects, row.objects);
    EXPECT_EQ(rows[i].wired, row.wired);
    EXPECT_EQ(rows[i].markers, row.markers);
  }
}

TEST(Plan, FilesThatCantBeReadAreLeftOut) {
  Fixture f;
  f.worlds[0].neu_state = FileState::kMissing;
  f.worlds[0].neu = WorldFile();
  WorldInput bad;
  bad.name = "w-000001+000003.w";
  bad.original_state = FileState::kTooLarge;
  bad.neu_state = FileState::kRead;
  f.worlds.push_back(bad);
  WorldInput unnamed;
  unnamed.name = "strecke.w";
  f.worlds.push_back(unnamed);
  WorldInput unknown;
  unknown.name = "w-000001+000004.w";
  unknown.original_state = unknown.neu_state = FileState::kRead;
  std::vector<std::string> lines = {"World ("};
  Append(&lines, Object("TrackObj", 1, "unbekannt.s", "0 0 0"));
  lines.push_back(")");
  unknown.original = unknown.neu = ParseWorldFile(CrLf(lines));
  f.worlds.push_back(unknown);
  Plan plan = BuildPlan(f.worlds, f.data, f.shapes, f.files);
  EXPECT_EQ((std::vector<std::string>{
                "world_neu/w-000001+000002.w: can't be read; its wire objects are not drawn",
                "world_original/w-000001+000003.w: too large to read; its track is not drawn",
                "world file strecke.w: its name gives no tile, so it is not drawn",
                "1 world files not drawn",
                "1 track objects of 1 shapes that are not in files//mytsection.dat: drawn as markers (see the table "
                "of track shapes)",
            }),
            plan.left_out);
  // No gap is claimed where the wire objects could not be read; every
  // record now lacks its wire object.
  ASSERT_EQ(3u, plan.faults.size());
  for (const Fault& fault : plan.faults) EXPECT_EQ(FaultKind::kNoWireObject, fault.kind);

  // Without the track-section file: every track object a marker, nothing measured.
  Fixture g;
  Plan markers = BuildPlan(g.worlds, g.data, TrackShapes(), TrackShapeFiles::kNoSectionFile);
  EXPECT_EQ(2u, markers.tracks.size());  // the two TrackObj; the Static of an unknown shape is none
  EXPECT_EQ(2, markers.not_measured);
  std::string page = PlanPage(markers, {".", "files//ol.txt"});
  EXPECT_NE(std::string::npos, page.find("<p class=\"bad\">The track is drawn as markers only"));
}

// Wire read from unused slots, as a chain that takes them for track writes
// it: no piece of track lies under it. A used slot of an infinite length is
// told.
TEST(Plan, WireWhereTheDynamicTrackHasNoUsedSection) {
  std::vector<std::string> dyn = DynTrack(1, "0 0 0");
  dyn[4] = "\t\t\t\tSectionCurve ( 0 ) 4294967295 10 0";
  std::vector<std::string> second = DynTrack(2, "50 0 0");
  second[4] = "\t\t\t\tSectionCurve ( 0 ) 7 1e999 0";
  std::vector<std::string> original = {"World ("};
  Append(&original, dyn);
  Append(&original, second);
  std::vector<std::string> neu = original;
  Append(&neu, Object("Static", 3, "qx_w_000000_000000_000.s", "0 0 0"));
  Append(&neu, Object("Static", 4, "qx_w_000000_000000_001.s", "50 0 0"));
  original.push_back(")");
  neu.push_back(")");
  WorldInput world;
  world.name = "w+000000+000000.w";
  world.original_state = world.neu_state = FileState::kRead;
  world.original = ParseWorldFile(CrLf(original));
  world.neu = ParseWorldFile(CrLf(neu));
  OverheadLineData data = ParseOverheadLineData(
      "1\n2\n3\n4\n5\n6\n7\n8\n9\n?\n\nFilename        qx_w_000000_000000_000\n\n"
      "Draht    0.000000   0.000000    10.000000     0.000000\n\n"
      "?\n\nFilename        qx_w_000000_000000_001\n\n");
  Plan plan = BuildPlan({world}, data, TrackShapes(), TrackShapeFiles::kNoSectionFile);
  ASSERT_EQ(1u, plan.faults.size());
  EXPECT_EQ(FaultKind::kFar, plan.faults[0].kind);
  EXPECT_EQ("wire segments where its track has no piece", plan.faults[0].detail);
  EXPECT_EQ(1, plan.beyond_far);
  EXPECT_EQ(1, plan.not_measured);  // the second: no segments
  EXPECT_EQ((std::vector<std::string>{"world_original/w+000000+000000.w, dynamic track 1 (UiD 2): 1 used sections "
                                      "of numbers that are not finite, not drawn",
                                      "files//mytsection.dat or the track shape list can't be read: every track "
                                      "object is a marker, and only dynamic track is measured"}),
            plan.left_out);
  EXPECT_NE(std::string::npos, PlanPage(plan, {".", "files//ol.txt"}).find("<td class=\"n\">no track</td>"));
}

// Two world files whose tile numbers differ only in their signs: the later
// one's wire names write the signs, and each wire object belongs to the
// dynamic track of its own file. A track shape's wire whose name only looks
// alike is no dynamic track's.
TEST(Plan, WireNamesWithTheSignsOfTheTileNumbers) {
  struct File {
    const char* name;
    const char* shape;
  } files[] = {{"w-000001+000002.w", "qx_w_000001_000002_000.s"},
               {"w+000001+000002.w", "qx_wp000001p000002_000.s"},
               {"w+000001-000002.w", "qx_wp000001m000002_000.s"}};
  std::vector<WorldInput> worlds;
  std::string ol = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
  for (const File& f : files) {
    std::vector<std::string> original = {"World ("};
    Append(&original, DynTrack(1, "0 0 0"));
    std::vector<std::string> neu = original;
    Append(&neu, Object("Static", 2, f.shape, "0 0 0"));
    original.push_back(")");
    neu.push_back(")");
    WorldInput world;
    world.name = f.name;
    world.original_state = world.neu_state = FileState::kRead;
    world.original = ParseWorldFile(CrLf(original));
    world.neu = ParseWorldFile(CrLf(neu));
    worlds.push_back(world);
    ol += "?\n\nFilename        "s + std::string(f.shape).substr(0, 22) + "\n\n"
          "Draht    0.000000   0.000000    10.000000     0.000000\n\n";
  }
  Plan plan = BuildPlan(worlds, ParseOverheadLineData(ol), TrackShapes(), TrackShapeFiles::kNoSectionFile);
  EXPECT_TRUE(plan.faults.empty());
  ASSERT_EQ(3u, plan.dyns.size());
  ASSERT_EQ(3u, plan.wires.size());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(plan.dyns[i].wired) << files[i].name;
    EXPECT_TRUE(plan.dyns[i].with_geometry) << files[i].name;
    EXPECT_TRUE(plan.wires[i].dynamic) << files[i].name;
    EXPECT_EQ(i, plan.wires[i].track) << files[i].name;
    EXPECT_EQ(i, plan.dyns[i].file) << files[i].name;
  }
  for (const char* shape : {"qx_wp000001p00000_000.s", "qx_wp000001x000002_000.s", "qx_wpaaaaaa.s"}) {
    std::vector<std::string> lines = {"World ("};
    Append(&lines, Object("Static", 2, shape, "0 0 0"));
    lines.push_back(")");
    WorldInput world;
    world.name = "w+000001+000002.w";
    world.original_state = world.neu_state = FileState::kRead;
    world.original = ParseWorldFile(CrLf({"World (", ")"}));
    world.neu = ParseWorldFile(CrLf(lines));
    Plan other = BuildPlan({world}, ParseOverheadLineData(ol), TrackShapes(), TrackShapeFiles::kNoSectionFile);
    ASSERT_EQ(1u, other.wires.size()) << shape;
    EXPECT_FALSE(other.wires[0].dynamic) << shape;
  }
}

TEST(PlanPage, SaysItAllAndKeepsToItsCaps) {
  Fixture f;
  Plan plan = BuildPlan(f.worlds, f.data, f.shapes, f.files);
  std::string page = PlanPage(plan, {"route", "files//ol.txt"});
  for (const std::string& part : {
           "<a href=\"ol_preview.html\">ol_preview.html</a>"s,
           "<tr><th>track objects</th><td>3 (2 listed, 1 unlisted); 2 drawn as their true line, 1 as markers "
           "(direction not a QDirection), 0 as markers (shape without a path in mytsection.dat), 0 without a position</td></tr>"s,
           "<tr><th>dynamic tracks</th><td>1 (1 with a wire object)</td></tr>"s,
           "<tr><th>wire objects placed</th><td>3 (2 for track shapes, 1 for dynamic track)</td></tr>"s,
           "<td id=\"placement-check\">3 wire objects: 1 within 0.1 of their track, 0 more within 0.5, 1 beyond 0.5, "
           "1 not measured; 6 gaps and faults</td>"s,
           "<td class=\"bad\">gap: 1, no record: 1, no wire object: 1, off its track: 1, outside the world block: 1, "
           "no track: 1</td>"s,
           "<tr class=\"bad\"><td>w-000001+000002.w</td><td class=\"n\">6</td><td>qx_w_000001_000002_000.s</td>"
           "<td class=\"n\">1.000</td></tr>"s,
           "<tr><td>gap</td><td>w-000001+000002.w</td><td class=\"n\">2</td><td>bogen.s</td>"s,
           "<tr class=\"bad\"><td>bogen.s</td><td>yes</td><td>yes</td><td class=\"n\">1</td><td class=\"n\">0</td>"
           "<td class=\"n\">1</td></tr>"s,
           "<tr><td>weiche.s</td><td>no</td><td>yes</td><td class=\"n\">1</td><td class=\"n\">0</td>"
           "<td class=\"n\">1</td></tr>"s,
           "<text x=\""s,  // the tile's numbers
           ">-1 +2</text>"s,
       }) {
    EXPECT_NE(std::string::npos, page.find(part)) << part;
  }
  EXPECT_EQ(std::string::npos, page.find("plan-left-out"));
  // The SVG parts, the plan, its tile numbers and its scale bar, are
  // well-formed XML.
  int svgs = 0;
  for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1), ++svgs) {
    size_t end = page.find("</svg>", at) + 6;
    EXPECT_EQ("", e2e::XmlProblem(page.substr(at, end - at)));
  }
  EXPECT_EQ(3, svgs);
  for (char c : page) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);

  PlanLimits small;
  small.max_points = 1;
  small.max_faults = 2;
  std::string capped = PlanPage(plan, {"route", "files//ol.txt"}, small);
  EXPECT_NE(std::string::npos, capped.find("<p class=\"bad\" id=\"plan-left-out\">"));
  EXPECT_NE(std::string::npos, capped.find("<p class=\"bad\">and 4 more</p>"));
  EXPECT_LT(capped.size(), page.size());
}

TEST(Input, ReadsWithinItsCap) {
  e2e::WorkDir dir;
  dir.Write("ten.txt", "0123456789");
  std::string bytes = "old";
  unsigned long long size = 0;
  EXPECT_EQ(ReadResult::kRead, ReadInput(dir.Path("ten.txt"), 10, &bytes, &size));
  EXPECT_EQ("0123456789", bytes);
  EXPECT_EQ(10u, size);
  EXPECT_EQ(ReadResult::kTooLarge, ReadInput(dir.Path("ten.txt"), 9, &bytes, &size));
  EXPECT_EQ("", bytes);
  EXPECT_EQ(10u, size);
  EXPECT_EQ(ReadResult::kCantOpen, ReadInput(dir.Path("none.txt"), 10, &bytes, &size));
  EXPECT_EQ("", bytes);
  // Read over the bytes of a longer file and of a shorter one, and an
  // empty file: each time only the file's own bytes are held.
  dir.Write("three.txt", "abc");
  dir.Write("empty.txt", "");
  for (const char* name : {"ten.txt", "three.txt", "ten.txt", "empty.txt"}) {
    EXPECT_EQ(ReadResult::kRead, ReadInput(dir.Path(name), 10, &bytes, &size));
    EXPECT_EQ(dir.Read(name), bytes) << name;
  }
  EXPECT_EQ("ERROR olview: files//ol.txt holds 150000000 bytes, more than olview reads (134217728 bytes)",
            TooLargeMessage("files//ol.txt", 150000000, kMaxInputBytes));
}

}  // namespace
}  // namespace olview

namespace olview {
namespace {

/// A track-section file in the layout of the standard one: its sections,
/// then its shapes, each record at column 0 and its lines indented by a
/// tab; shape 7 a straight of 10, shape 8 a road.
const char kRealSections[] =
    "SIMISA@@@@@@@@@@JINX0T0t______\r\n\r\n"
    "TrackSections ( 1\r\n"
    "TrackSection ( 1\r\n\tSectionSize ( 1.5 10 )\r\n)\r\n"
    ")\r\n"
    "TrackShapes ( 2\r\n"
    "TrackShape ( 7\r\n\tFileName ( gerade.s )\r\n\tNumPaths ( 1 )\r\n\tSectionIdx ( 1 0 0 0 0 1 )\r\n)\r\n"
    "TrackShape ( 8\r\n\tFileName ( strasse.s )\r\n\tNumPaths ( 1 )\r\n\tSectionIdx ( 1 0 0 0 0 1 )\r\n"
    "\tRoadShape ( )\r\n)\r\n"
    ")\r\n";

std::vector<std::string> TrackObj(int uid, const std::string& shape, int section_idx, const std::string& position) {
  std::vector<std::string> lines = Object("TrackObj", uid, shape, position);
  lines.insert(lines.begin() + 3, "\t\tSectionIdx ( " + std::to_string(section_idx) + " )");
  return lines;
}

struct RealFixture {
  e2e::WorkDir dir;
  TrackShapes shapes;
  TrackShapeFiles files;

  RealFixture() {
    dir.Write("mytsection.dat", kRealSections);
    dir.Write("gleisliste.txt", "gerade.s\r\nDB2f_gerade.s\r\nkurz.s\r\n");
    files = LoadTrackShapes(dir.Path("mytsection.dat"), {dir.Path("gleisliste.txt")}, &shapes);
  }
};

WorldInput World(const std::vector<std::string>& original, const std::vector<std::string>& neu,
                 const std::string& name = "w+000000+000000.w") {
  WorldInput world;
  world.name = name;
  world.original_state = world.neu_state = FileState::kRead;
  std::vector<std::string> lines = {"SIMISA@@@@@@@@@@JINX0w0t______", "", "Tr_Worldfile ("};
  Append(&lines, original);
  lines.push_back(")");
  world.original = ParseWorldFile(e2e::Utf16(CrLf(lines)));
  lines.pop_back();
  Append(&lines, neu);
  lines.push_back(")");
  world.neu = ParseWorldFile(e2e::Utf16(CrLf(lines)));
  return world;
}

// A track object is drawn by its name, else by its SectionIdx (its name
// without a folder), else as a marker; every TrackObj is counted as wired
// or under the cause of its missing wire.
TEST(Plan, TrackKnownByItsSectionIdxAndWhyTrackLacksWire) {
  RealFixture f;
  ASSERT_EQ(TrackShapeFiles::kBoth, f.files);
  std::vector<std::string> original;
  Append(&original, TrackObj(1, "gerade.s", 7, "0 0 0"));          // listed, wired
  Append(&original, TrackObj(2, "DB2f_gerade.s", 7, "20 0 0"));    // a renamed copy, listed, wired
  Append(&original, TrackObj(3, "Routes/x/gerade.s", 7, "40 0 0")); // named with a folder
  Append(&original, TrackObj(4, "strasse.s", 8, "60 0 0"));        // a road
  Append(&original, TrackObj(5, "anders.s", 7, "80 0 0"));         // unlisted, known by its SectionIdx
  Append(&original, TrackObj(6, "fremd.s", 99, "100 0 0"));        // in no track-section file
  Append(&original, TrackObj(7, "kurz.s", 99, "120 0 0"));         // listed, yet unknown: no wire geometry
  Append(&original, TrackObj(8, "DB2f_gerade.s", 7, "140 0 0"));   // wired, but its record has no segment
  Append(&original, TrackObj(9, "gerade.s", 7, "160 0 0"));        // listed, its wire object missing
  std::vector<std::string> neu;
  Append(&neu, Object("Static", 11, "qx_ol05_gerade.s", "0 0 0"));
  Append(&neu, Object("Static", 12, "qx_ol05_DB2f_gerade.s", "20 0 0"));
  Append(&neu, Object("Static", 18, "qx_ol05_leer.s", "140 0 0"));
  OverheadLineData data = ParseOverheadLineData(
      "1\n2\n3\n4\n5\n6\n7\n8\n9\n?\n\nFilename     qx_ol05_gerade\n\n"
      "draht   0.000000  0.000000   10.000000   0.000000\n\n?\n\nFilename     qx_ol05_DB2f_gerade\n\n"
      "draht   0.000000  0.000000   10.000000   0.000000\n\n?\n\nFilename     qx_ol05_leer\n\n");
  Plan plan = BuildPlan({World(original, neu)}, data, f.shapes, f.files);

  struct Row {
    const char* name;
    bool known;
    const char* stands_for;
    bool road, drawn;
  } rows[] = {
      {"gerade.s", true, "", false, true},         {"DB2f_gerade.s", true, "gerade.s", false, true},
      {"kurz.s", false, "", false, false},         {"Routes/x/gerade.s", false, "", false, false},
      {"strasse.s", true, "", true, true},         {"anders.s", true, "gerade.s", false, true},
      {"fremd.s", false, "", false, false},
  };
  ASSERT_EQ(std::size(rows), plan.shapes.size());
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const ShapeRow& row = plan.shapes[i];
    EXPECT_EQ(rows[i].name, row.name);
    EXPECT_EQ(rows[i].known, row.known);
    EXPECT_EQ(rows[i].stands_for, row.stands_for);
    EXPECT_EQ(rows[i].road, row.road);
    EXPECT_EQ(rows[i].drawn, !row.paths.empty() && !row.paths[0].empty());
  }
  // Both wire objects of the straight lie on its line.
  EXPECT_NEAR(0, plan.wires[0].distance, 1e-9);
  EXPECT_NEAR(0, plan.wires[1].distance, 1e-9);

  const Coverage& c = plan.counts.track_objects;
  EXPECT_EQ(9, c.objects);
  EXPECT_EQ(2, c.wired);
  struct Cause {
    NoWireCause cause;
    int count;
  } causes[] = {{NoWireCause::kNotListed, 1},  {NoWireCause::kRoad, 1},       {NoWireCause::kNotInSections, 1},
                {NoWireCause::kWithFolder, 1}, {NoWireCause::kNoGeometry, 2}, {NoWireCause::kNoWireObject, 1},
                {NoWireCause::kNotWritten, 0}};
  for (const Cause& cause : causes)
    EXPECT_EQ(cause.count, c.causes[static_cast<int>(cause.cause)]) << CauseText(cause.cause);

  std::string page = PlanPage(plan, {".", "files//ol.txt"});
  for (const std::string& part : {
           "<tr><th>track objects with wire:</th><td class=\"bad\">2 of 9<ul class=\"causes\">"
           "<li>not in gleisliste.txt: 1</li><li>a road: 1</li><li>not in the track-section files: 1</li>"
           "<li>named with a folder: 1</li><li>a shape without wire geometry: 2</li>"
           "<li>no wire object placed: 1</li></ul></td></tr>"s,
           "<tr><th>dynamic tracks with wire:</th><td>0 of 0</td></tr>"s,
           // The shape table counts with wire what the summary does: the
           // object whose record has no segment is without.
           "<tr class=\"bad\"><td>gerade.s</td><td>yes</td><td>yes</td><td class=\"n\">2</td>"
           "<td class=\"n\">1</td><td class=\"n\">1</td></tr>"s,
           "<tr class=\"bad\"><td>DB2f_gerade.s (by its SectionIdx: gerade.s)</td><td>yes</td><td>yes</td>"
           "<td class=\"n\">2</td><td class=\"n\">1</td><td class=\"n\">1</td></tr>"s,
           "<td>strasse.s (a road)</td>"s,
       }) {
    EXPECT_NE(std::string::npos, page.find(part)) << part;
  }
}

// A second wire object of a shape where one stands already, turned alike,
// is a fault of a re-run; one a little farther off, or turned, is not.
TEST(Plan, AWirePlacedTwiceIsAFault) {
  RealFixture f;
  std::vector<std::string> original;
  Append(&original, TrackObj(1, "gerade.s", 7, "0 0 0"));
  Append(&original, TrackObj(2, "gerade.s", 7, "50 0 0"));
  Append(&original, TrackObj(3, "gerade.s", 7, "100 0 0"));
  std::vector<std::string> neu;
  Append(&neu, Object("Static", 11, "qx_ol05_gerade.s", "0 0 0"));
  Append(&neu, Object("Static", 12, "qx_ol05_gerade.s", "0.005 0 -0.004"));         // twice
  Append(&neu, Object("Static", 13, "qx_ol05_gerade.s", "50 0 0"));
  Append(&neu, Object("Static", 14, "qx_ol05_gerade.s", "50.02 0 0"));              // 0.02 off
  Append(&neu, Object("Static", 15, "qx_ol05_gerade.s", "100 0 0"));
  Append(&neu, Object("Static", 16, "qx_ol05_gerade.s", "100 0 0", "QDirection ( 0 0.7071068 0 0.7071068 )"));
  OverheadLineData data = ParseOverheadLineData(
      "1\n2\n3\n4\n5\n6\n7\n8\n9\n?\n\nFilename     qx_ol05_gerade\n\n"
      "draht   0.000000  0.000000   10.000000   0.000000\n\n");
  Plan plan = BuildPlan({World(original, neu)}, data, f.shapes, f.files);
  std::vector<const Fault*> twice;
  for (const Fault& fault : plan.faults)
    if (fault.kind == FaultKind::kTwice) twice.push_back(&fault);
  ASSERT_EQ(1u, twice.size());
  EXPECT_EQ(12, twice[0]->uid);
  EXPECT_EQ("wire placed twice: UiD 11 of the same shape stands within 0.01 with the same direction",
            twice[0]->detail);
  EXPECT_NE(std::string::npos, PlanPage(plan, {".", "files//ol.txt"}).find("placed twice: 1"));
}

// Of track objects at the same lines, none of the wire's own shape, the
// wire takes the first in the file, however many objects the file holds.
TEST(Plan, AWireTakesTheFirstOfTrackObjectsAtItsLines) {
  RealFixture f;
  for (int others : {0, 30}) {
    std::vector<std::string> original;
    Append(&original, TrackObj(1, "gerade.s", 7, "0 0 0"));
    Append(&original, TrackObj(2, "kurz.s", 7, "0 0 0"));
    for (int i = 0; i < others; ++i)
      Append(&original, TrackObj(10 + i, "gerade.s", 7, std::to_string(50 * (i + 1)) + " 0 0"));
    Append(&original, TrackObj(3, "DB2f_gerade.s", 7, "0 0 0"));
    OverheadLineData data;
    const std::vector<std::string> neu = Object("Static", 100, "qx_ol05_fehlt.s", "0 0 0");
    Plan plan = BuildPlan({World(original, neu)}, data, f.shapes, f.files);
    ASSERT_EQ(1u, plan.wires.size()) << others;
    EXPECT_EQ(0, plan.wires[0].track) << others;
  }
}

// Beyond 999 dynamic tracks in a file a wire name's number has more than
// three digits, and is matched whole.
TEST(Plan, DynamicTrackNumbersBeyond999) {
  std::vector<std::string> original;
  for (int i = 0; i < 1002; ++i) Append(&original, DynTrack(i + 1, std::to_string(i) + " 0 0"));
  std::vector<std::string> neu;
  Append(&neu, Object("Static", 2001, "qx_w_000000_000000_1001.s", "1001 0 0"));
  Append(&neu, Object("Static", 2002, "qx_w_000000_000000_100.s", "100 0 0"));
  Append(&neu, Object("Static", 2003, "qx_w_000000_000000_0007.s", "7 0 0"));
  Append(&neu, Object("Static", 2004, "qx_w_000000_000000_1002.s", "0 0 0"));
  OverheadLineData data;
  Plan plan = BuildPlan({World(original, neu)}, data, TrackShapes(), TrackShapeFiles::kNoSectionFile);
  ASSERT_EQ(4u, plan.wires.size());
  EXPECT_EQ(1001, plan.wires[0].track);
  EXPECT_EQ(100, plan.wires[1].track);
  EXPECT_EQ(7, plan.wires[2].track);
  EXPECT_EQ(-1, plan.wires[3].track);
  bool told = false;
  for (const Fault& fault : plan.faults)
    told = told || fault.detail == "world_original/w+000000+000000.w has no dynamic track number 1002 (counted from 0)";
  EXPECT_TRUE(told);
  EXPECT_EQ(3, plan.counts.dyn_wired);
}

// The plan keeps the objects it draws, up to its cap: the world files
// beyond are counted in every table but not kept.
TEST(Plan, KeepsWhatItDrawsAndCountsTheRest) {
  RealFixture f;
  std::vector<std::string> original;
  Append(&original, TrackObj(1, "gerade.s", 7, "0 0 0"));
  Append(&original, TrackObj(2, "gerade.s", 7, "50 0 0"));
  std::vector<std::string> neu = Object("Static", 11, "qx_ol05_gerade.s", "0 0 0");
  OverheadLineData data = ParseOverheadLineData(
      "1\n2\n3\n4\n5\n6\n7\n8\n9\n?\n\nFilename     qx_ol05_gerade\n\ndraht   0.000000  0.000000   10.000000   0.000000\n\n");
  PlanBuilder builder(data, f.shapes, f.files, 3);
  builder.Add(World(original, neu, "w+000000+000000.w"));
  builder.Add(World(original, neu, "w+000001+000000.w"));
  Plan plan = builder.Finish();
  EXPECT_EQ(2u, plan.tracks.size());
  EXPECT_EQ(1u, plan.wires.size());
  EXPECT_EQ(3, plan.not_kept);
  EXPECT_EQ(4, plan.counts.tracks);
  EXPECT_EQ(2, plan.counts.wires);
  EXPECT_EQ(4, plan.counts.track_objects.objects);
  EXPECT_EQ(4, plan.shapes[0].objects);
  EXPECT_EQ(2, plan.shapes[0].wired);
  int gaps = 0;
  for (const Fault& fault : plan.faults) gaps += fault.kind == FaultKind::kGap;
  EXPECT_EQ(2, gaps);  // one in each file
  EXPECT_NE(std::find(plan.left_out.begin(), plan.left_out.end(),
                      "3 objects of the last world files beyond the 3 the plan holds: counted, not drawn"),
            plan.left_out.end());
}

}  // namespace
}  // namespace olview

namespace olview {
namespace {

// Beyond the faults it keeps, the plan counts them: every table and line
// gives the whole count.
TEST(Plan, CountsTheFaultsItDoesNotKeep) {
  RealFixture f;
  std::vector<std::string> original;
  const int objects = kMaxKeptFaults + 5;
  for (int i = 0; i < objects; ++i) Append(&original, TrackObj(i + 1, "gerade.s", 7, std::to_string(i) + " 0 0"));
  OverheadLineData data;
  Plan plan = BuildPlan({World(original, {})}, data, f.shapes, f.files);
  EXPECT_EQ(static_cast<size_t>(kMaxKeptFaults), plan.faults.size());
  EXPECT_EQ(objects, plan.FaultCount());
  EXPECT_EQ(objects, plan.counts.faults[static_cast<int>(FaultKind::kGap)]);
  EXPECT_EQ("0 wire objects: 0 within 0.1 of their track, 0 more within 0.5, 0 beyond 0.5, 0 not measured; "
            "10005 gaps and faults",
            PlacementCheckLine(plan));
  std::string page = PlanPage(plan, {".", "files//ol.txt"});
  for (const char* part : {"<h2>Gaps and faults: 10005</h2>", "<p class=\"bad\">and 9005 more</p>",
                           "<td class=\"bad\">gap: 10005</td>"}) {
    EXPECT_NE(std::string::npos, page.find(part)) << part;
  }
}

}  // namespace
}  // namespace olview
