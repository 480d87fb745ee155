#include "olview/planpage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "olview/worldfile.h"
#include "testsupport/xml.h"

namespace olview {
namespace {

using namespace std::string_literals;

/// A straight of 10 along local z, as a shape's one path.
std::vector<TrueTrack> StraightPath() {
  TrackPiece piece;
  piece.start = {0, 0};
  piece.end = {0, 10};
  return {{piece}};
}

/// A plan by hand: the shapes "listed.s" (listed, a straight of 10) and
/// "other.s" (unlisted, the same straight), in the file w+000000+000000.w.
struct HandPlan {
  Plan plan;
  OverheadLineData data;

  HandPlan() {
    plan.files = {"w+000000+000000.w"};
    plan.wire_read = {true};
    plan.sections_known = true;
    ShapeRow listed;
    listed.name = "listed.s";
    listed.listed = listed.known = true;
    listed.paths = StraightPath();
    ShapeRow other = listed;
    other.name = "other.s";
    other.listed = false;
    plan.shapes = {listed, other};
    plan.data = &data;
  }
  /// A track object of shape `shape` at (x, z) of tile 0, 0, facing +Z.
  TrackItem& Track(int shape, double x, double z, bool wired = false) {
    TrackItem t;
    t.uid = static_cast<long long>(plan.tracks.size()) + 1;
    t.shape = shape;
    t.place = t.placement.Set(0, 0, x, 0, z, Quaternion()) ? PlaceState::kPlaced : PlaceState::kNoPosition;
    t.origin = t.placement.Origin();
    t.wired = wired;
    t.with_geometry = wired;
    ++plan.shapes[shape].objects;
    plan.shapes[shape].wired += wired;
    plan.tracks.push_back(t);
    return plan.tracks.back();
  }
};

/// The text of the group `name` of the picture, from its "<g" to its "</g>".
std::string Group(const std::string& page, const std::string& name) {
  size_t at = page.find("<g class=\"" + name + "\"");
  if (at == std::string::npos) return "";
  return page.substr(at, page.find("</g>", at) + 4 - at);
}

// The extent holds every placed object and its shape's reach, with a
// margin of a twentieth (at least 20 units); the scale fits the width of
// 1200 px or the height of 900 px, whichever is less; ticks are a power of
// ten, no finer than 0.001.
TEST(PlanFrame, HoldsEveryPlacedObjectWithAMargin) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> at;  ///< listed track objects (x, z)
    double min_x, max_x, min_z, max_z, scale;
  } cases[] = {
      // Nothing placed: 50 units about the origin, and the margin.
      {"empty", {}, -70, 70, -70, 70, 900.0 / 140},
      // One straight from (0, 0) to (0, 10): its reach of 10 on every side.
      {"one", {{0, 0}}, -30, 30, -30, 30, 900.0 / 60},
      // 2000 units apart along x, 2020 with the reach: a margin of 101.
      {"long", {{0, 0}, {2000, 0}}, -111, 2111, -111, 111, 1200.0 / 2222},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandPlan h;
    for (auto [x, z] : c.at) h.Track(0, x, z);
    PlanFrame frame = FrameOf(h.plan);
    EXPECT_DOUBLE_EQ(c.min_x, frame.min_x);
    EXPECT_DOUBLE_EQ(c.max_x, frame.max_x);
    EXPECT_DOUBLE_EQ(c.min_z, frame.min_z);
    EXPECT_DOUBLE_EQ(c.max_z, frame.max_z);
    EXPECT_DOUBLE_EQ(c.scale, frame.scale);
    EXPECT_EQ(std::llround((c.max_x - c.min_x) / frame.tick), frame.view_w);
    EXPECT_GE(frame.tick, 0.001);
    EXPECT_DOUBLE_EQ(frame.tick, std::pow(10.0, std::round(std::log10(frame.tick))));
    // The upper left corner is tick 0, 0.
    EXPECT_EQ(0, frame.X(c.min_x));
    EXPECT_EQ(0, frame.Y(c.max_z));
  }
}

// An object so far out that its ticks would overflow is not placed, and
// told; the page then holds only finite numbers within the frame.
// Ticks are rounded as llround() rounds: a half away from zero, on
// either side of the frame's edge, and far out where a double holds no
// fraction.
TEST(PlanFrame, RoundsToTicksAsLlround) {
  PlanFrame frame;
  frame.min_x = 0.25;
  frame.max_z = -0.75;
  frame.tick = 0.5;
  std::vector<double> values = {0, 0.25, 0.5, 0.75, -0.5, -0.75, 1e15, -1e15, 3e18, -3e18};
  for (int i = -400; i <= 400; ++i) {
    values.push_back(i * 0.125);
    values.push_back(std::nextafter(i * 0.125, 1e9));
    values.push_back(std::nextafter(i * 0.125, -1e9));
  }
  for (double v : values) {
    EXPECT_EQ(std::llround((v - frame.min_x) / frame.tick), frame.X(v)) << v;
    EXPECT_EQ(std::llround((frame.max_z - v) / frame.tick), frame.Y(v)) << v;
  }
}

TEST(PlanFrame, AnObjectFarOutIsLeftOutAndTold) {
  const std::string original =
      "SIMISA@@@@@@@@@@JINX0w0t______\r\n\r\nTr_Worldfile (\r\n"
      "\tTrackObj (\r\n\t\tUiD ( 1 )\r\n\t\tFileName ( a.s )\r\n\t\tPosition ( 1e300 0 5 )\r\n"
      "\t\tQDirection ( 0 0 0 1 )\r\n\t)\r\n"
      "\tTrackObj (\r\n\t\tUiD ( 2 )\r\n\t\tFileName ( a.s )\r\n\t\tPosition ( 3 0 1e999 )\r\n"
      "\t\tQDirection ( 0 0 0 1 )\r\n\t)\r\n"
      "\tTrackObj (\r\n\t\tUiD ( 3 )\r\n\t\tFileName ( a.s )\r\n\t\tPosition ( 3 0 5 )\r\n"
      "\t\tQDirection ( 0 0 0 1 )\r\n\t)\r\n)";
  WorldInput world;
  world.name = "w+000000+000000.w";
  world.original_state = FileState::kRead;
  world.original = ParseWorldFile(original);
  OverheadLineData data;
  Plan plan = BuildPlan({world}, data, TrackShapes(), TrackShapeFiles::kNoSectionFile);
  ASSERT_EQ(3u, plan.tracks.size());
  EXPECT_EQ(PlaceState::kNoPosition, plan.tracks[0].place);
  EXPECT_EQ(PlaceState::kNoPosition, plan.tracks[1].place);
  EXPECT_EQ(PlaceState::kPlaced, plan.tracks[2].place);
  EXPECT_EQ("2 objects whose Position is not finite or lies more than 10000000000 units from the world's origin: "
            "not drawn",
            plan.left_out.at(1));
  std::string page = PlanPage(plan, {".", "files//ol.txt"});
  EXPECT_NE(std::string::npos, page.find("viewBox=\"0 0 40000 40000\"")) << page.substr(page.find("<svg"), 300);
  EXPECT_EQ(std::string::npos, page.find("inf\""));
  EXPECT_EQ(std::string::npos, page.find("nan"));
  EXPECT_EQ(std::string::npos, page.find("-9223372036854775808"));
}

// A tile's numbers stand in its upper left corner, inside it, and only
// where the tile holds them whole: so never on each other, and once a tile.
TEST(TileLabels, StandInsideTheTileTheyName) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    int labels;
    bool shown;
  } cases[] = {
      {"a compact route: tiles of hundreds of px", {"w+000000+000000.w", "w+000001+000000.w"}, 2, true},
      {"one tile twice, names in either case", {"w+000000+000000.w", "W+000000+000000.W"}, 1, true},
      {"a name that gives no tile", {"strecke.w", "w+000000+000000.w"}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandPlan h;
    h.plan.files = c.files;
    h.plan.wire_read.assign(c.files.size(), true);
    h.Track(0, -1000, -1000);
    h.Track(0, 1000 + 2048 * (c.files.size() - 1), 1000);
    PlanFrame frame = FrameOf(h.plan);
    std::vector<TileLabel> labels = TileLabels(h.plan, frame);
    ASSERT_EQ(static_cast<size_t>(c.labels), labels.size());
    for (const TileLabel& label : labels) {
      EXPECT_EQ(c.shown, label.shown);
      // The tile's upper left corner in px, and its side.
      double left = frame.X(label.tile_x * kTileSize - kTileSize / 2) / frame.px;
      double top = frame.Y(label.tile_z * kTileSize + kTileSize / 2) / frame.px;
      double side = kTileSize * frame.scale;
      EXPECT_DOUBLE_EQ(left + 3, label.x);
      EXPECT_DOUBLE_EQ(top + 13, label.y);
      EXPECT_LE(label.x + label.width, left + side);
      EXPECT_LE(label.y, top + side);
    }
  }
  // A long route: 200 tiles in a row are a few px each, too small to hold
  // their numbers at the first view.
  HandPlan h;
  h.plan.files.clear();
  for (int i = 0; i < 200; ++i) {
    char name[32];
    snprintf(name, sizeof name, "w+%06d+000000.w", i);
    h.plan.files.push_back(name);
  }
  h.plan.wire_read.assign(200, true);
  h.Track(0, 0, 0);
  h.Track(0, 199 * 2048, 0);
  std::vector<TileLabel> labels = TileLabels(h.plan, FrameOf(h.plan));
  ASSERT_EQ(200u, labels.size());
  for (const TileLabel& label : labels) EXPECT_FALSE(label.shown) << label.text;
  EXPECT_EQ("+199 +0", labels.back().text);
  std::string page;
  AppendTileLabels(&page, h.plan, FrameOf(h.plan));
  EXPECT_NE(std::string::npos, page.find(" display=\"none\">+0 +0</text>"));
  EXPECT_EQ("", e2e::XmlProblem(page));
}

// Track by what it got, each look a group of its own colour.
TEST(PlanPage, TellsWiredUnwiredAndUnlistedTrackApart) {
  HandPlan h;
  h.plan.files.push_back("w+000001+000000.w");
  h.plan.wire_read.push_back(false);
  h.Track(0, 0, 0, true);           // listed, wired
  h.Track(0, 100, 0);               // listed, no wire
  h.Track(1, 200, 0);               // unlisted
  h.Track(0, 300, 0).file = 1;      // listed, its world_neu file not read
  h.Track(0, 500, 0, true).with_geometry = false;  // listed, its wire object's record without a segment
  DynItem dyn;
  dyn.place = dyn.placement.Set(0, 0, 400, 0, 0, Quaternion()) ? PlaceState::kPlaced : PlaceState::kNoPosition;
  dyn.track = StraightPath()[0];
  DynItem wired_dyn = dyn;
  wired_dyn.wired = true;
  wired_dyn.with_geometry = true;
  h.plan.dyns = {dyn, wired_dyn};
  struct Case {
    size_t track;
    TrackLook look;
  } cases[] = {{0, TrackLook::kWired},
               {1, TrackLook::kUnwired},
               {2, TrackLook::kUnlisted},
               {3, TrackLook::kNotRead},
               {4, TrackLook::kUnwired}};
  for (const Case& c : cases) EXPECT_EQ(c.look, LookOf(h.plan, h.plan.tracks[c.track])) << c.track;
  EXPECT_EQ(TrackLook::kUnwired, LookOf(h.plan, h.plan.dyns[0]));
  EXPECT_EQ(TrackLook::kWired, LookOf(h.plan, h.plan.dyns[1]));

  std::string page = PlanPage(h.plan, {".", "files//ol.txt"});
  struct Drawn {
    const char* group;
    const char* colour;
    int lines;  ///< straights of 10 drawn ("M" starts each)
  } drawn[] = {
      {"unlisted-track", "#ced4da", 1},      {"track-wire-not-read", "#495057", 1}, {"wired-track", "#2f9e44", 1},
      {"wired-dynamic-track", "#1098ad", 1}, {"unwired-track", "#ae3ec9", 3},
  };
  for (const Drawn& d : drawn) {
    SCOPED_TRACE(d.group);
    std::string group = Group(page, d.group);
    EXPECT_NE(std::string::npos, group.find("stroke=\""s + d.colour + "\""));
    EXPECT_EQ(d.lines, static_cast<int>(std::count(group.begin(), group.end(), 'M')));
    // The legend names the colour.
    EXPECT_NE(std::string::npos, page.find("<span class=\"swatch\" style=\"border-color: "s + d.colour + "\">"));
  }
}

// The picture comes first, as wide as the window and most of its height,
// then the tables; the farthest wires are closed until opened.
TEST(PlanPage, ThePictureBeforeTheTables) {
  HandPlan h;
  h.Track(0, 0, 0, true);
  WireItem wire;
  wire.shape = "qx_ol05_listed.s";
  wire.distance = 0.25;
  wire.track = 0;
  h.plan.wires = {wire};
  std::string page = PlanPage(h.plan, {".", "files//ol.txt"});
  const size_t frame = page.find("<div class=\"frame\">");
  ASSERT_NE(std::string::npos, frame);
  for (const char* table : {"<table class=\"summary\">", "<details><summary>the 1 wire objects farthest",
                            "<h2>Gaps and faults: 0</h2>", "<h2>Track shapes: 2</h2>"}) {
    EXPECT_LT(frame, page.find(table)) << table;
  }
  EXPECT_NE(std::string::npos, page.find(".frame svg.plan { display: block; width: 100%; height: 85vh;"));
  EXPECT_EQ(std::string::npos, page.find("<details open>"));
  EXPECT_NE(std::string::npos, page.find("<td class=\"n\">0.250</td>"));
}

// The farthest 20 of the measured wire objects, farthest first; a
// distance without track is told in words.
TEST(PlanPage, TheFarthestWires) {
  HandPlan h;
  for (int i = 0; i < 25; ++i) {
    WireItem wire;
    wire.uid = i;
    wire.shape = "qx_" + std::to_string(i);
    wire.distance = i == 3 ? HUGE_VAL : i == 4 ? -1 : i / 100.0;
    h.plan.wires.push_back(wire);
  }
  std::string out;
  AppendFarthest(&out, h.plan);
  EXPECT_NE(std::string::npos, out.find("<summary>the 20 wire objects farthest from their track</summary>"));
  size_t no_track = out.find("<td>qx_3</td><td class=\"n\">no track</td>");
  size_t farthest = out.find("<td>qx_24</td><td class=\"n\">0.240</td>");
  size_t last = out.find("<td>qx_6</td><td class=\"n\">0.060</td>");
  EXPECT_LT(no_track, farthest);
  EXPECT_LT(farthest, last);
  EXPECT_NE(std::string::npos, last);
  EXPECT_EQ(std::string::npos, out.find("<td>qx_5</td>"));  // the 21st
  EXPECT_EQ(std::string::npos, out.find("<td>qx_4</td>"));  // not measured
}

// Listed shapes first, then by their objects; a listed shape with objects
// that lack wire in red; "?" where the track-section file is not known.
TEST(PlanPage, TheShapeTable) {
  HandPlan h;
  h.Track(1, 0, 0);
  h.Track(1, 50, 0);
  h.Track(0, 100, 0, true);
  h.Track(0, 150, 0);
  std::string out;
  AppendShapeTable(&out, h.plan);
  EXPECT_NE(std::string::npos,
            out.find("<tr class=\"bad\"><td>listed.s</td><td>yes</td><td>yes</td><td class=\"n\">2</td>"
                     "<td class=\"n\">1</td><td class=\"n\">1</td></tr>\n<tr><td>other.s</td><td>no</td><td>yes</td>"
                     "<td class=\"n\">2</td><td class=\"n\">0</td><td class=\"n\">2</td></tr>\n</table>\n"));
  h.plan.sections_known = false;
  out.clear();
  AppendShapeTable(&out, h.plan);
  EXPECT_NE(std::string::npos, out.find("<td>other.s</td><td>no</td><td>?</td>"));
}

}  // namespace
}  // namespace olview

namespace olview {
namespace {

// When the points run out, the wire is drawn before the track that lacks
// it, and that before the unlisted track; the wire is still painted on top.
TEST(PlanPage, ThePointsGoToTheWireFirst) {
  HandPlan h;
  h.Track(1, 0, 0);         // unlisted: 2 points
  h.Track(0, 100, 0);       // listed, without wire: 2 points
  WireRecord record;
  record.name = "qx_ol05_listed";
  Segment segment;
  segment.start = {0, 0};
  segment.end = {10, 0};
  record.segments = {segment};
  h.data.records = {record};
  WireItem wire;
  wire.shape = "qx_ol05_listed.s";
  wire.record = 0;
  wire.place = wire.placement.Set(0, 0, 200, 0, 0, Quaternion()) ? PlaceState::kPlaced : PlaceState::kNoPosition;
  h.plan.wires = {wire};
  struct Case {
    long long max_points;
    bool wire, unwired, unlisted;
    int left_out;
  } cases[] = {
      {100, true, true, true, 0},
      {3, true, true, false, 1},
      {1, true, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_points);
    PlanLimits limits;
    limits.max_points = c.max_points;
    std::string page = PlanPage(h.plan, {".", "files//ol.txt"}, limits);
    EXPECT_EQ(c.wire, Group(page, "wire-straight").find("<path") != std::string::npos);
    EXPECT_EQ(c.unwired, Group(page, "unwired-track").find("<path") != std::string::npos);
    EXPECT_EQ(c.unlisted, Group(page, "unlisted-track").find("<path") != std::string::npos);
    if (c.left_out) {
      EXPECT_NE(std::string::npos, page.find("id=\"plan-left-out\">" + std::to_string(c.left_out) + " objects"))
          << page.substr(page.find("plan-left-out"), 80);
    }
    // Painted bottom to top: unlisted track, the track without wire, the wire.
    EXPECT_LT(page.find("<g class=\"unlisted-track\""), page.find("<g class=\"unwired-track\""));
    EXPECT_LT(page.find("<g class=\"unwired-track\""), page.find("<g class=\"wire-straight\""));
  }
}

}  // namespace
}  // namespace olview
