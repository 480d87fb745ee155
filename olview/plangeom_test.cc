#include "olview/plangeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace olview {
namespace {

const double kClose = 1e-6;
/// Trackprobe's pi, which its degrees are turned into radians with.
const double kPi13 = 3.1415926535897;

/// A quarter circle of radius 10 about the origin, clockwise from (0, 10)
/// to (10, 0).
TrackPiece QuarterArc() {
  TrackPiece arc;
  arc.arc = true;
  arc.start = {0, 10};
  arc.end = {10, 0};
  arc.radius = 10;
  arc.sweep = kPi13 / 2;
  return arc;
}

TEST(PlanGeom, TileOfWorldFile) {
  struct Case {
    const char* name;
    bool ok;
    int x, z;
  } cases[] = {
      {"w-005676+015127.w", true, -5676, 15127},
      {"w+000001-000002.w", true, 1, -2},
      {"w-000000+000000.w", true, 0, 0},
      {"w-00567+015127.w", false, 0, 0},   // five digits
      {"w-005676 015127.w", false, 0, 0},  // no sign
      {"w-005676+01512x.w", false, 0, 0},
      {"w-005676+015127.s", false, 0, 0},
      {"x-005676+015127.w", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int x = 99, z = 99;
    EXPECT_EQ(c.ok, TileOfWorldFile(c.name, &x, &z));
    if (c.ok) {
      EXPECT_EQ(c.x, x);
      EXPECT_EQ(c.z, z);
    }
  }
}

TEST(PlanGeom, PlacesLocalPointsInTheWorld) {
  const double h = std::sqrt(0.5);
  struct Case {
    const char* what;
    int tile_x, tile_z;
    Quaternion q;
    PlanPoint local;
    PlanPoint world;
    double heading;
  } cases[] = {
      // A tile of negative number: its centre at X = -2048, Z = 2 * 2048.
      {"no turn", -1, 2, {0, 0, 0, 1}, {1, 2}, {-2048 + 10 + 1, 4096 - 20 + 2}, 0},
      // A quarter turn clockwise: forward is east, right is south.
      {"quarter turn, forward", 0, 0, {0, -h, 0, h}, {0, 1}, {11, -20}, 90},
      {"quarter turn, right", 0, 0, {0, -h, 0, h}, {1, 0}, {10, -21}, 90},
      // A negative heading: forward is west.
      {"heading -90", 0, 0, {0, h, 0, h}, {0, 10}, {0, -20}, -90},
      // Half a turn, the quaternion not normalised.
      {"half turn, scaled", 0, 0, {0, 2, 0, 0}, {3, 4}, {7, -24}, -180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Placement p;
    ASSERT_TRUE(p.Set(c.tile_x, c.tile_z, 10, 5, -20, c.q));
    PlanPoint w = p.ToWorld(c.local);
    EXPECT_NEAR(c.world.x, w.x, kClose);
    EXPECT_NEAR(c.world.z, w.z, kClose);
    EXPECT_NEAR(c.heading, HeadingDegrees(c.q), kClose);
    // And back again, into its own frame.
    PlanPoint back = p.FromOther(p, c.local);
    EXPECT_NEAR(c.local.x, back.x, kClose);
    EXPECT_NEAR(c.local.z, back.z, kClose);
  }
}

TEST(PlanGeom, AZeroQuaternionPlacesNothing) {
  Placement p;
  EXPECT_FALSE(p.Set(0, 0, 0, 0, 0, {0, 0, 0, 0}));
  EXPECT_FALSE(p.Set(0, 0, NAN, 0, 0, {0, 0, 0, 1}));
}

TEST(PlanGeom, FromAnotherFrame) {
  // The wire's local (0, 10), placed facing east at (10, -20), lies 10 east
  // of there; the track faces north at (20, -30): 10 ahead of it.
  const double h = std::sqrt(0.5);
  Placement wire, track;
  ASSERT_TRUE(wire.Set(0, 0, 10, 0, -20, {0, -h, 0, h}));
  ASSERT_TRUE(track.Set(0, 0, 20, 0, -30, {0, 0, 0, 1}));
  PlanPoint p = track.FromOther(wire, {0, 10});
  EXPECT_NEAR(0, p.x, kClose);
  EXPECT_NEAR(10, p.z, kClose);
}

tsection::SectionData Straight(double length) {
  tsection::SectionData s;
  s.count = 2;
  s.kind = tsection::SectionKind::kStraight;
  s.length = length;
  return s;
}

tsection::SectionData Curve(double radius, double degrees) {
  tsection::SectionData s;
  s.count = 4;
  s.kind = tsection::SectionKind::kCurve;
  s.radius = radius;
  s.angle = degrees;
  return s;
}

TEST(PlanGeom, WalksAShapePathWithCurvesOfEitherSign) {
  // Section 1: radius 100, +90 degrees; 2: -90 degrees; 3: a straight of
  // 10; 99 is not found and leaves the walk where it was.
  auto find = [](int number) {
    if (number == 1) return Curve(100, 90);
    if (number == 2) return Curve(100, -90);
    if (number == 3) return Straight(10);
    return tsection::SectionData{};
  };
  struct Case {
    const char* line;
    PlanPoint centre;
    double sweep;
    PlanPoint end;
  } cases[] = {
      {"SectionIdx ( 3 0 0 0 0 1 99 3 )", {100, 0}, kPi13 / 2, {110, 100}},
      {"SectionIdx ( 3 0 0 0 0 2 99 3 )", {-100, 0}, -kPi13 / 2, {-110, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TrueTrack track = WalkShapePath(tsection::ReadPathRecord(c.line), find);
    ASSERT_EQ(2u, track.size());
    EXPECT_TRUE(track[0].arc);
    EXPECT_NEAR(c.centre.x, track[0].centre.x, kClose);
    EXPECT_NEAR(c.centre.z, track[0].centre.z, kClose);
    EXPECT_NEAR(c.sweep, track[0].sweep, kClose);
    EXPECT_NEAR(c.end.x - (c.end.x > 0 ? 10 : -10), track[0].end.x, 1e-4);
    EXPECT_NEAR(100, track[0].end.z, 1e-4);
    EXPECT_FALSE(track[1].arc);
    EXPECT_NEAR(c.end.x, track[1].end.x, 1e-4);
    EXPECT_NEAR(c.end.z, track[1].end.z, 1e-4);
  }
  // A negative heading at the start: -90 degrees runs toward -x.
  TrueTrack west = WalkShapePath(tsection::ReadPathRecord("SectionIdx ( 1 5 0 0 -90 3 )"), find);
  ASSERT_EQ(1u, west.size());
  EXPECT_NEAR(-5, west[0].end.x, 1e-9);
  EXPECT_NEAR(0, west[0].end.z, 1e-9);
}

TEST(PlanGeom, ReadsDynamicTrackSectionLines) {
  struct Case {
    const char* line;
    bool ok;
    DynSection s;
  } cases[] = {
      {"\t\t\t\tSectionCurve ( 0 ) 53644 34.9552 0", true, {false, 53644, 34.9552, 0}},
      {"\t\t\t\tSectionCurve ( 1 ) 40002 -0.1 300 )", true, {true, 40002, -0.1, 300}},
      {"\t\t\t\tSectionCurve ( 1 ) 4294967295 -8.74228e-08 1.5e+11", true, {true, kUnusedSectionId, -8.74228e-08, 1.5e11}},
      {"\t\t\t\tSectionCurve ( 0 ) 40001 20", false, {}},
      {"\t\t\t\tSectionIdx ( 3 )", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    DynSection s;
    EXPECT_EQ(c.ok, ReadDynSection(c.line, &s));
    if (!c.ok) continue;
    EXPECT_EQ(c.s.curve, s.curve);
    EXPECT_EQ(c.s.id, s.id);
    EXPECT_EQ(c.s.a, s.a);
    EXPECT_EQ(c.s.b, s.b);
  }
}

TEST(PlanGeom, WalksADynamicTrackPastItsUnusedSlots) {
  // A straight of 10, an unused curve slot holding numbers, a straight of
  // 5, a curve of radius 100 turning by 0.5 toward +x (or -0.5 toward -x),
  // and an unused straight slot of "length" 10.
  for (double angle : {0.5, -0.5}) {
    SCOPED_TRACE(angle);
    std::vector<DynSection> sections = {{false, 1, 10, 0},
                                        {true, kUnusedSectionId, -6.28319, -1.7e9},
                                        {false, 2, 5, 0},
                                        {true, 3, angle, 100},
                                        {false, kUnusedSectionId, 10, 0}};
    int unusable = 0;
    TrueTrack track = WalkDynTrack(sections, &unusable);
    EXPECT_EQ(0, unusable);
    ASSERT_EQ(3u, track.size());
    EXPECT_NEAR(10, track[0].end.z, kClose);
    EXPECT_NEAR(0, track[1].start.x, kClose);
    EXPECT_NEAR(15, track[1].end.z, kClose);
    // 100 (1 - cos 0.5) = 12.241744 across, 100 sin 0.5 = 47.942554 ahead.
    EXPECT_TRUE(track[2].arc);
    EXPECT_NEAR(angle > 0 ? 100 : -100, track[2].centre.x, kClose);
    EXPECT_NEAR(angle > 0 ? 12.241744 : -12.241744, track[2].end.x, 1e-6);
    EXPECT_NEAR(62.942554, track[2].end.z, 1e-6);
  }
  // Every slot unused: no track. A used slot of a non-finite number: no
  // piece, counted.
  EXPECT_TRUE(WalkDynTrack({{false, kUnusedSectionId, 10, 0}, {true, kUnusedSectionId, 1, 100}}).empty());
  int unusable = 0;
  EXPECT_TRUE(WalkDynTrack({{false, 5, HUGE_VAL, 0}}, &unusable).empty());
  EXPECT_EQ(1, unusable);
}

TEST(PlanGeom, DistanceToPieces) {
  TrackPiece straight;
  straight.start = {0, 0};
  straight.end = {10, 0};
  const TrackPiece arc = QuarterArc();
  TrackPiece long_arc = arc;
  long_arc.end = {-10, 0};
  long_arc.sweep = 3 * kPi13 / 2;
  TrackPiece left_arc = arc;
  left_arc.start = {10, 0};
  left_arc.end = {0, 10};
  left_arc.sweep = -kPi13 / 2;
  struct Case {
    const TrackPiece* piece;
    PlanPoint p;
    double distance;
  } cases[] = {
      {&straight, {5, 3}, 3},
      {&straight, {13, 4}, 5},
      {&straight, {-3, -4}, 5},
      {&arc, {6, 8}, 0},
      {&arc, {3, 4}, 5},
      {&arc, {12, 16}, 10},
      {&arc, {-6, 8}, std::sqrt(40.0)},  // beyond its start: the start is nearest
      {&arc, {-6, -8}, std::sqrt(320.0)},  // beyond it: its end (10, 0) is nearest
      // On either side of the end's ray, near it.
      {&arc, {8, 1}, 10 - std::sqrt(65.0)},
      {&arc, {8, -1}, std::sqrt(5.0)},
      // Three quarters clockwise from (0, 10) to (-10, 0).
      {&long_arc, {5, 5}, 10 - std::sqrt(50.0)},
      {&long_arc, {0, -5}, 5},
      {&long_arc, {-8, -1}, 10 - std::sqrt(65.0)},
      {&long_arc, {-8, 1}, std::sqrt(5.0)},
      {&long_arc, {-5, 5}, std::sqrt(50.0)},
      // A quarter counterclockwise from (10, 0) to (0, 10).
      {&left_arc, {3, 4}, 5},
      {&left_arc, {1, 8}, 10 - std::sqrt(65.0)},
      {&left_arc, {-1, 8}, std::sqrt(5.0)},
      {&left_arc, {8, -6}, std::sqrt(40.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << " " << c.p.z);
    EXPECT_NEAR(c.distance, DistanceToPiece(c.p, *c.piece), kClose);
  }
  EXPECT_NEAR(2, DistanceToTrack({5, 2}, {{arc}, {straight}}), kClose);
  EXPECT_NEAR(1, DistanceToPolyline({5, 1}, {{0, 0}, {10, 0}, {10, 10}}), kClose);
  EXPECT_NEAR(1, DistanceToPolyline({11, 5}, {{0, 0}, {10, 0}, {10, 10}}), kClose);
  EXPECT_NEAR(5, DistanceToPolyline({3, 4}, {{0, 0}}), kClose);
}

TEST(PlanGeom, LargestDistanceOfASegment) {
  const TrackPiece arc = QuarterArc();
  TrackPiece straight;
  straight.end = {10, 0};
  TrackPiece left = straight, right = straight;
  left.end = {4, 0};
  right.start = {6.3, 0};
  struct Case {
    const char* what;
    PlanPoint a, b;
    std::vector<TrueTrack> track;
    double largest;
  } cases[] = {
      // The chord's middle (5, 5) stands 10 - 5 sqrt 2 inside the arc.
      {"chord of an arc", {0, 10}, {10, 0}, {{arc}}, 10 - 5 * std::sqrt(2.0)},
      {"beside a straight", {0, 1}, {10, 1}, {{straight}}, 1},
      {"past its end", {0, 0}, {12, 0}, {{straight}}, 2},
      // Over a gap of 2.3 between two straights: 1.15 at its middle, x =
      // 5.15, between two measured points.
      {"over a gap", {0, 0}, {10, 0}, {{left, right}}, 1.15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(c.largest, LargestDistance(c.a, c.b, c.track), 1e-6);
  }
}

// The boxes only pass over pieces that can't be nearest: every point
// gets the very number DistanceToTrack gives, on track of arcs of every
// sweep (a long one, a full turn and more, both ways, a large radius),
// straights, and pieces of no length or radius.
TEST(PlanGeom, BoxedTrackGivesTheSameDistances) {
  std::vector<TrueTrack> lines;
  for (double sweep : {0.3, -0.3, 2.5, -4.0, 6.283185307179586, 7.0}) {
    DynSection curve, straight;
    curve.curve = true;
    curve.a = sweep;
    curve.b = 1200;
    straight.a = 30;
    lines.push_back(WalkDynTrack({straight, curve, straight}));
  }
  TrueTrack mixed;
  TrackPiece straight;
  straight.start = {-40, 3};
  straight.end = {25, -17};
  TrackPiece point;
  point.start = point.end = {5, 5};
  TrackPiece flat = QuarterArc();
  flat.radius = 0;
  mixed = {straight, point, flat, QuarterArc()};
  lines.push_back(mixed);
  BoxedTrack boxed(lines);
  unsigned seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed >> 8) / (1u << 24);
  };
  for (int i = 0; i < 20000; ++i) {
    // Near the pieces, and now and then far off.
    const double reach = i % 10 == 0 ? 5000 : 60;
    PlanPoint p = {(next() - 0.5) * reach, (next() - 0.5) * reach};
    if (i % 3 == 0) p = {1200 * std::cos(next() * 7) + next(), 1200 * std::sin(next() * 7) - next()};
    ASSERT_EQ(DistanceToTrack(p, lines), boxed.Distance(p)) << p.x << " " << p.z;
  }
  // Focused on a segment, for the points along it.
  for (int i = 0; i < 2000; ++i) {
    const double reach = i % 10 == 0 ? 5000 : 1500;
    PlanPoint a = {(next() - 0.5) * reach, (next() - 0.5) * reach};
    PlanPoint b = {a.x + (next() - 0.5) * 200, a.z + (next() - 0.5) * 200};
    boxed.Focus(a, b);
    for (int k = 0; k <= 20; ++k) {
      const double t = k / 20.0;
      PlanPoint p = {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
      ASSERT_EQ(DistanceToTrack(p, lines), boxed.Distance(p)) << a.x << " " << a.z << " " << t;
    }
  }
  EXPECT_EQ(HUGE_VAL, BoxedTrack({}).Distance({1, 2}));
}

TEST(PlanGeom, ArcPointsStayWithinTheirSagitta) {
  const TrackPiece arc = QuarterArc();
  std::vector<PlanPoint> points;
  // A chord over angle a stands off by 10 (1 - cos(a / 2)); 0.1 allows
  // a = 2 acos 0.99 = 0.28308 rad: six chords for a quarter turn.
  AppendPiecePoints(arc, 0.1, &points);
  ASSERT_EQ(7u, points.size());
  EXPECT_EQ(0, points.front().x);
  EXPECT_EQ(10, points.back().x);
  for (const PlanPoint& p : points) EXPECT_NEAR(10, std::hypot(p.x, p.z), 1e-6);
  // A straight after it adds its end only.
  TrackPiece straight;
  straight.start = {10, 0};
  straight.end = {10, -5};
  AppendPiecePoints(straight, 0.1, &points);
  EXPECT_EQ(8u, points.size());
}

}  // namespace
}  // namespace olview

namespace olview {
namespace {

// ReadDecimal reads what strtod() reads, to the bit and to the byte where
// the number ends: plain decimals at once, the rest by strtod() itself.
TEST(PlanGeom, ReadDecimalReadsAsStrtodDoes) {
  struct Case {
    const char* text;
    double value;
    int end;
  } cases[] = {
      {"10 0 20", 10, 2},
      {"  -5676.125 )", -5676.125, 11},
      {"\t0.1", 0.1, 4},
      {"+.5x", 0.5, 3},
      {"5.", 5, 2},
      {"-0", -0.0, 2},
      {"123456789012345", 123456789012345.0, 15},
      {"1234567890123456789", 1234567890123456789.0, 19},  // beyond 15 digits
      {"-3222222222222222222222.5", -3222222222222222222222.5, 25},
      {"0.30000000000000004", 0.30000000000000004, 19},
      {"1e3 ", 1000, 3},
      {"1.5E", 1.5, 3},
      {"1e999", HUGE_VAL, 5},
      {"-inf", -HUGE_VAL, 4},
      {"0x10", 16, 4},
      {".", 0, 0},
      {"-", 0, 0},
      {")", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char* end = nullptr;
    double value = ReadDecimal(c.text, &end);
    EXPECT_EQ(c.end, end - c.text);
    EXPECT_EQ(c.value, value);
    EXPECT_EQ(std::signbit(c.value), std::signbit(value));
    char* strtod_end = nullptr;
    EXPECT_EQ(strtod(c.text, &strtod_end), value);
    EXPECT_EQ(strtod_end, end);
  }
  // Decimals of every length up to 15 digits, against strtod().
  char text[32];
  for (long long digits = 7; digits < 1000000000000000LL; digits = digits * 10 + 3) {
    for (int decimals = 0; decimals < 16; ++decimals) {
      snprintf(text, sizeof text, "%lld", digits);
      std::string s = text;
      if (decimals < static_cast<int>(s.size())) s.insert(s.size() - decimals, ".");
      char* end = nullptr;
      EXPECT_EQ(strtod(s.c_str(), nullptr), ReadDecimal(s.c_str(), &end)) << s;
    }
  }
}

}  // namespace
}  // namespace olview
