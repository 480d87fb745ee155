#include "olview/trueline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testsupport/e2e.h"

namespace olview {
namespace {

// Line 0 a title; sections 1 (straight 25) and 4 (radius 100, 90 degrees);
// gerade.s on line 8 with one path, bogen.s on line 13 with a path through
// section 4 and one from x = 10 at heading 90 through sections 1 and 99
// (which is not there), leer.s on line 19 without a path count.
const char kSections[] =
    "Gleisabschnitte\n"
    "TrackSection ( 1\n\tSectionSize ( 1.5 25 )\n)\n"
    "TrackSection ( 4\n\tSectionSize ( 1.5 0 )\n\tSectionCurve ( 100 90 )\n)\n"
    "\tFileName ( gerade.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
    "Shape ( 2\n"
    "\tFileName ( bogen.s )\n\tNumPaths ( 2 )\n\tSectionIdx ( 1 0 0 0 0 4 )\n"
    "\tSectionIdx ( 2 10 0 0 90 1 99 )\n)\n"
    "Shape ( 3\n"
    "\tFileName ( leer.s )\n\tNumPaths ( x )\n)\n";

Segment Straight(double z1, double x1, double z2, double x2) {
  return {SegmentForm::kStraight, {z1, x1}, {z2, x2}, 0};
}
Segment Chord(double z1, double x1, double z2, double x2) {
  return {SegmentForm::kChord, {z1, x1}, {z2, x2}, 0};
}

TEST(MatchShape, TheListLineThatGivesTheRecordName) {
  const std::vector<std::string> names = {"gerade.s", "bogen.r500.s", "Weiche.s", "blank ", ""};
  struct Case {
    const char* record;
    const char* shape;  // nullptr: no match
  } cases[] = {
      {"qx_ol05_gerade", "gerade.s"},
      {"qx_ol42_gerade", "gerade.s"},      // the prefix is the record's own
      {"qx_ol05_bogen", "bogen.r500.s"},   // up to the first "."
      {"qx_ol05_Weiche", "Weiche.s"},
      {"qx_ol05_weiche", nullptr},         // the list's letters as they are
      {"qx_ol05_blank", "blank "},         // the record head is read without trailing blanks
      {"qx_ol05_", ""},                    // an empty list line gives the prefix alone
      {"qx_ol05_gerade.s", nullptr},
      {"qx_ol5", nullptr},                 // shorter than a prefix
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    tsection::ShapeEntry entry;
    ASSERT_EQ(c.shape != nullptr, MatchShape(names, c.record, &entry));
    if (c.shape) {
      EXPECT_EQ(c.shape, entry.track_shape_name);
    }
  }
}

TEST(Deviation, DistanceToTheNearestPointOfASegment) {
  const Segment along = Straight(0, 0, 10, 0);
  struct Case {
    Point p;
    double distance;
  } cases[] = {
      {{5, 2}, 2},    // beside it
      {{5, -3}, 3},   // the other side
      {{-3, 4}, 5},   // before its start: to the start
      {{13, 4}, 5},   // beyond its end: to the end
      {{7, 0}, 0},    // on it
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.distance, DistanceToSegment(c.p, along));
  EXPECT_DOUBLE_EQ(5, DistanceToSegment({3, 4}, Straight(0, 0, 0, 0)));  // a point

  // Each point to its nearest segment: (12, 5) is 2 from the second
  // segment, though 5.39 from the first; (5, 2) is 2 from the first; the
  // corner (10, 10) lies on the second.
  const std::vector<Segment> wire = {along, Chord(10, 0, 10, 10)};
  EXPECT_DOUBLE_EQ(2, LargestDeviation({{{5, 2}, {10, 10}}, {{12, 5}}}, wire));
  EXPECT_DOUBLE_EQ(3, LargestDeviation({{{5, 1}}, {{5, -3}}}, wire));  // over every path
  EXPECT_EQ(-1, LargestDeviation({{{5, 1}}}, {}));
  EXPECT_EQ(-1, LargestDeviation({}, wire));
}

// The deviation passes over segments by their squared distance: it is
// still the very number that the nearest segment by DistanceToSegment
// gives, for chords of an arc seen from points near them, and for
// distances so small that their squares lose digits, and for segments
// each a little nearer than the one before.
TEST(LargestDeviation, IsTheNearestSegmentsDistanceToTheBit) {
  std::vector<Segment> ring;
  for (int j = 0; j < 50; ++j) {
    double r = 10 - j * 1e-5, a = j * 0.4;
    ring.push_back(Chord(r * std::cos(a) - std::sin(a), r * std::sin(a) + std::cos(a), r * std::cos(a) + std::sin(a),
                         r * std::sin(a) - std::cos(a)));
  }
  double inside = HUGE_VAL;
  for (const Segment& s : ring) inside = std::min(inside, DistanceToSegment({0, 0}, s));
  EXPECT_EQ(inside, LargestDeviation({{{0, 0}}}, ring));
  for (double size : {1.0, 1e-170}) {
    std::vector<Segment> wire;
    std::vector<std::vector<Point>> paths(1);
    for (int i = 0; i < 40; ++i) {
      double a = i * 0.05, b = (i + 1) * 0.05;
      wire.push_back(Chord(size * 300 * std::cos(a), size * 300 * std::sin(a), size * 300 * std::cos(b),
                           size * 300 * std::sin(b)));
      for (int k = 0; k < 7; ++k) {
        double c = a + k * 0.05 / 7;
        paths[0].push_back({size * (300 + k * 0.01) * std::cos(c), size * (300 - k * 0.003) * std::sin(c)});
      }
    }
    double expected = -1;
    for (const Point& p : paths[0]) {
      double nearest = HUGE_VAL;
      for (const Segment& s : wire) nearest = std::min(nearest, DistanceToSegment(p, s));
      expected = std::max(expected, nearest);
    }
    EXPECT_EQ(expected, LargestDeviation(paths, wire)) << size;
  }
}

TEST(WalkTrueLine, WalksTheRecordsShapeDensely) {
  e2e::WorkDir dir;
  dir.Write("s.dat", kSections);
  dir.Write("list.txt", "gerade.s\nbogen.s\nleer.s\nfehlt.s\n");
  TrackShapes shapes;
  ASSERT_EQ(TrackShapeFiles::kBoth, LoadTrackShapes(dir.Path("s.dat"), {dir.Path("list.txt")}, &shapes));

  WireRecord straight;
  straight.name = "qx_ol05_gerade";
  straight.segments = {Straight(0, 0, 10, 0), Straight(10, 0, 25, 0)};
  TrueLine line = WalkTrueLine(shapes, straight);
  EXPECT_EQ(TrueLineState::kDrawn, line.state);
  EXPECT_EQ("gerade.s", line.track_shape_name);
  EXPECT_EQ(8, line.shape_line);
  ASSERT_EQ(1u, line.paths.size());
  ASSERT_EQ(2u, line.paths[0].size());  // a straight in one piece
  EXPECT_EQ(25, line.paths[0][1].first);
  EXPECT_EQ(0, line.paths[0][1].second);
  EXPECT_EQ(0, line.deviation);
  EXPECT_TRUE(line.missing_sections.empty());

  // One chord over the whole quarter circle stands off it by
  // 100 * (1 - cos 45 degrees) = 29.289322 at its middle; the straight path
  // from (z 0, x 10) to (z 0, x 35) comes no nearer than 7.07 and 24.75.
  WireRecord curve;
  curve.name = "qx_ol05_bogen";
  curve.segments = {Chord(0, 0, 100, 100)};
  line = WalkTrueLine(shapes, curve);
  EXPECT_EQ(TrueLineState::kDrawn, line.state);
  EXPECT_EQ(13, line.shape_line);
  ASSERT_EQ(2u, line.paths.size());
  // 249 chords: the least n for which 100 * (1 - cos(90 degrees / 2n))
  // is at most 0.0005.
  ASSERT_EQ(250u, line.paths[0].size());
  for (const Point& p : line.paths[0]) EXPECT_NEAR(100, std::hypot(p.first, p.second - 100), 1e-9);
  EXPECT_NEAR(100, line.paths[0].back().first, 1e-9);
  EXPECT_NEAR(100, line.paths[0].back().second, 1e-9);
  ASSERT_EQ(2u, line.paths[1].size());
  EXPECT_NEAR(0, line.paths[1][0].first, 1e-9);
  EXPECT_NEAR(10, line.paths[1][0].second, 1e-9);
  EXPECT_NEAR(0, line.paths[1][1].first, 1e-9);
  EXPECT_NEAR(35, line.paths[1][1].second, 1e-9);
  EXPECT_LE(line.deviation, 29.289322);
  EXPECT_GE(line.deviation, 29.289322 - kTrueLineChordLimit / 2);
  EXPECT_EQ(std::vector<int>{99}, line.missing_sections);

  struct Case {
    const char* name;
    RecordKind kind;
    TrueLineState state;
    int shape_line;
  } cases[] = {
      {"qx_ol05_leer", RecordKind::kTrackShape, TrueLineState::kNoPaths, 19},
      {"qx_ol05_fehlt", RecordKind::kTrackShape, TrueLineState::kShapeNotFound, -1},
      {"qx_ol05_anders", RecordKind::kTrackShape, TrueLineState::kNoListEntry, -1},
      {"qx_ol05_gerade", RecordKind::kDynamicTrack, TrueLineState::kNotTrackShape, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WireRecord record;
    record.name = c.name;
    record.kind = c.kind;
    record.segments = {Straight(0, 0, 1, 0)};
    line = WalkTrueLine(shapes, record);
    EXPECT_EQ(c.state, line.state);
    EXPECT_EQ(c.shape_line, line.shape_line);
    EXPECT_TRUE(line.paths.empty());
    EXPECT_EQ(-1, line.deviation);
  }
}

TEST(LoadTrackShapes, NeedsTheSectionFileAndAList) {
  e2e::WorkDir dir;
  const std::string sections = dir.Path("files/mytsection.dat");
  const std::vector<std::string> lists = {dir.Path("files/gleisliste.txt"), dir.Path("gleisliste.txt")};
  TrackShapes none;
  dir.Write("gleisliste.txt", "a.s\r\nb.s");
  EXPECT_EQ(TrackShapeFiles::kNoSectionFile, LoadTrackShapes(sections, lists, &none));

  dir.Write("files/mytsection.dat", kSections);
  TrackShapes listless;
  EXPECT_EQ(TrackShapeFiles::kNoList, LoadTrackShapes(sections, {dir.Path("files/none.txt")}, &listless));

  // The list itself when there is no copy: its last line needs no line end.
  TrackShapes from_list;
  EXPECT_EQ(TrackShapeFiles::kBoth, LoadTrackShapes(sections, lists, &from_list));
  EXPECT_EQ((std::vector<std::string>{"a.s", "b.s"}), from_list.names);
  EXPECT_EQ(8, from_list.lookups.FindShape("gerade.s"));

  // The copy first, as Trackprobe wrote it.
  dir.Write("files/gleisliste.txt", "c.s\r\r\n\r\r\nd.s\r\r\n");
  TrackShapes from_copy;
  EXPECT_EQ(TrackShapeFiles::kBoth, LoadTrackShapes(sections, lists, &from_copy));
  EXPECT_EQ((std::vector<std::string>{"c.s", "", "d.s"}), from_copy.names);
}

}  // namespace
}  // namespace olview
