#include "tsection/walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "testsupport/tempfile.h"

namespace tsection {
namespace {

/// A segment as the wire list shows it: z1 x1 z2 x2 with six decimals.
std::string Shown(const Segment& s) {
  char text[200];
  snprintf(text, sizeof text, "%f %f %f %f", s.z1, s.x1, s.z2, s.x2);
  return text;
}

PathRecord Path(std::vector<double> numbers) { return PathRecord{std::move(numbers)}; }

TEST(Geometry, DegreesAreDividedBy180ThenTimesThe13DecimalPi) {
  // The expected values are degrees / 180 * 3.1415926535897; multiplying
  // first, or taking the full pi, gives other last bits for all of these.
  struct Case {
    double degrees, radians;
  } cases[] = {
      {90, 1.57079632679485},
      {30, 0.5235987755982833},
      {10, 0.17453292519942776},
      {-2.5, -0.04363323129985694},
  };
  for (const Case& c : cases) EXPECT_EQ(c.radians, DegreesToRadians(c.degrees)) << c.degrees;
}

TEST(Geometry, StraightPieceCount) {
  struct Case {
    double length, span;
    long long pieces;
  } cases[] = {
      {25, 10, 3},
      {20, 10, 2},  // an exact multiple gives that multiple
      {10, 10, 1},
      {10.000001, 10, 2},
      {0, 10, 1},  // a length of 0 still gives one piece
      {-5, 10, 1},
      {1e6, 10, 100000},  // the most pieces a section is divided into
      {1e6 + 1, 10, 100001},
      {1e30, 10, 100001},  // counting stops one past the most
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pieces, StraightPieceCount(c.length, c.span)) << c.length << " / " << c.span;
  }
}

TEST(Geometry, CurvePieceCount) {
  // Sagittas of radius 100 and 90 degrees: 4 pieces 1.921471959676846,
  // 1 piece of 500 and -2.5 degrees 0.11898646004543378.
  struct Case {
    double radius, degrees, limit;
    long long pieces;
  } cases[] = {
      {100, 90, 1.0, 8},  // seven stand off by 0.63, eight by 0.48
      {100, -90, 1.0, 8},
      {500, -2.5, 0.4, 1},
      {500, 10, 0.4, 4},
      {100, 0, 1.0, 1},
      {100, 90, 2 * 1.921471959676846, 4},  // a sagitta equal to the half limit ends the count
      {100, 90, 2 * 1.921471959676846 - 1e-12, 5},
      {500, -2.5, 2 * 0.11898646004543378, 1},
      {0, 90, 1.0, 1},
      {-100, 90, 1.0, 1},
      {1e30, 90, 1.0, 100001},  // counting stops one past the most
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pieces, CurvePieceCount(c.radius, DegreesToRadians(c.degrees), c.limit))
        << c.radius << " " << c.degrees << " " << c.limit;
  }
}

TEST(Geometry, StraightOf25InPiecesOf10) {
  std::vector<Segment> out;
  WalkState end = WalkStraight({}, 25, 10, &out);
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ("0.000000 0.000000 8.333333 0.000000", Shown(out[0]));
  EXPECT_EQ("8.333333 0.000000 16.666667 0.000000", Shown(out[1]));
  EXPECT_EQ("16.666667 0.000000 25.000000 0.000000", Shown(out[2]));
  EXPECT_FALSE(out[0].curve);
  // Pieces meet in the same numbers.
  EXPECT_EQ(out[0].z2, out[1].z1);
  EXPECT_EQ(out[1].z2, out[2].z1);
  EXPECT_EQ(0.0, end.x);
  EXPECT_EQ(25.0, end.z);
  EXPECT_EQ(0.0, end.h);

  // Heading 90 degrees runs along +x.
  out.clear();
  end = WalkStraight({0, 0, DegreesToRadians(90)}, 25, 10, &out);
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ("0.000000 0.000000 0.000000 8.333333", Shown(out[0]));
  EXPECT_EQ("0.000000 16.666667 0.000000 25.000000", Shown(out[2]));
  EXPECT_EQ(25.0, end.x);
  EXPECT_EQ(DegreesToRadians(90), end.h);
}

TEST(Geometry, StraightPointsComeFromTheSectionStart) {
  // Nine pieces of 25 / 9 along +x: point m is m * dx, which from the 6th
  // point on differs from adding dx up (16.666666666666668 and so on).
  std::vector<Segment> out;
  WalkStraight({0, 0, DegreesToRadians(90)}, 25, 3, &out);
  ASSERT_EQ(9u, out.size());
  EXPECT_EQ(16.666666666666664, out[6].x1);
  EXPECT_EQ(19.444444444444443, out[7].x1);
  EXPECT_EQ(25.0, out[8].x2);

  // The walk goes on from the end point L along the heading, which may
  // differ from the last piece's end: 0.1 + 3 * (7.7 / 3).
  out.clear();
  WalkState end = WalkStraight({0, 0.1, 0}, 7.7, 3, &out);
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ(7.800000000000001, out[2].z2);
  EXPECT_EQ(7.8, end.z);
}

TEST(Geometry, CurveOfRadius100And90DegreesInEightChords) {
  const char* const points[] = {
      "19.509032 1.921472",  "38.268343 7.612047",  "55.557023 16.853039",
      "70.710678 29.289322", "83.146961 44.442977", "92.387953 61.731657",
      "98.078528 80.490968", "100.000000 100.000000",
  };
  for (double sign : {1.0, -1.0}) {
    std::vector<Segment> out;
    WalkState end = WalkCurve({}, 100, sign * 90, 1.0, &out);
    ASSERT_EQ(8u, out.size());
    std::string start = "0.000000 0.000000";
    for (int p = 0; p < 8; ++p) {
      // The mirrored curve runs to -x.
      double z2 = out[p].z2, x2 = out[p].x2 * sign;
      char text[100];
      snprintf(text, sizeof text, "%f %f", z2, x2);
      EXPECT_EQ(points[p], std::string(text)) << "chord " << p << ", sign " << sign;
      EXPECT_TRUE(out[p].curve);
      if (p > 0) {
        EXPECT_EQ(out[p - 1].z2, out[p].z1);
        EXPECT_EQ(out[p - 1].x2, out[p].x1);
      }
    }
    EXPECT_EQ("0.000000 0.000000", Shown(out[0]).substr(0, 17));
    EXPECT_EQ(sign * 99.99999999999532, end.x);
    EXPECT_EQ(100.0, end.z);
    EXPECT_EQ(sign * 1.57079632679485, end.h);
  }
}

TEST(Geometry, CurveAnglesAreThetaTimesPieceOverCount) {
  // Radius 300, 30 degrees: five chords. The 3rd chord ends at
  // theta * (3 / 5); theta * 3 / 5 is another number and another point.
  std::vector<Segment> out;
  WalkState end = WalkCurve({}, 300, 30, 1.0, &out);
  ASSERT_EQ(5u, out.size());
  EXPECT_EQ(92.70509831248155, out[2].z2);
  EXPECT_EQ(14.68304511145304, out[2].x2);
  EXPECT_EQ(92.70509831248155, out[3].z1);
  EXPECT_EQ(14.68304511145304, out[3].x1);
  EXPECT_EQ(149.99999999999596, end.z);
  EXPECT_EQ(40.192378864666054, end.x);
}

TEST(Geometry, CurveEdgeCases) {
  // An angle of 0: one chord of zero length, nothing moves.
  std::vector<Segment> out;
  WalkState at{3, 4, 0.5};
  WalkState end = WalkCurve(at, 100, 0, 1.0, &out);
  ASSERT_EQ(1u, out.size());
  EXPECT_EQ(4.0, out[0].z1);
  EXPECT_EQ(out[0].z1, out[0].z2);
  EXPECT_EQ(out[0].x1, out[0].x2);
  EXPECT_EQ(3.0, end.x);
  EXPECT_EQ(4.0, end.z);
  EXPECT_EQ(0.5, end.h);

  // Radius 0 or less: no chord, the position stays, the heading turns.
  for (double radius : {0.0, -50.0}) {
    out.clear();
    end = WalkCurve(at, radius, 90, 1.0, &out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(3.0, end.x);
    EXPECT_EQ(4.0, end.z);
    EXPECT_EQ(0.5 + 1.57079632679485, end.h);
  }
}

TEST(Geometry, WalkPathGoesThroughItsSectionsInOrder) {
  std::map<int, SectionData> sections;
  sections[1].kind = SectionKind::kStraight;
  sections[1].length = 25;
  sections[2].kind = SectionKind::kCurve;
  sections[2].radius = 100;
  sections[2].angle = 90;
  std::vector<int> asked;
  SectionFinder find = [&](int number) {
    asked.push_back(number);
    auto it = sections.find(number);
    return it == sections.end() ? SectionData{} : it->second;
  };
  WireLimits limits{10, 1.0};

  // 25 straight, then a missing section, then the curve, which starts
  // where the straight ended.
  std::vector<Segment> out;
  WalkState end = WalkPath(Path({3, 0, 7, 0, 0, 1, 99, 2}), limits, find, &out);
  EXPECT_EQ((std::vector<int>{1, 99, 2}), asked);
  ASSERT_EQ(3u + 8u, out.size());
  EXPECT_EQ("25.000000 0.000000 44.509032 1.921472", Shown(out[3]));
  EXPECT_EQ("125.000000 100.000000", Shown(out[10]).substr(Shown(out[10]).size() - 21));
  EXPECT_EQ(25.0 + 100.0, end.z);

  // The second path of a shape starts from its own start, at heading 90.
  out.clear();
  end = WalkPath(Path({1, -5, 0, 2, 90, 1}), limits, find, &out);
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ("2.000000 -5.000000 2.000000 3.333333", Shown(out[0]));
  EXPECT_EQ(20.0, end.x);
}

TEST(Geometry, WalkPathTakesAtMostNSectionsThatTheLineHolds) {
  std::vector<int> asked;
  SectionFinder find = [&](int number) {
    asked.push_back(number);
    return SectionData{};
  };
  struct Case {
    std::vector<double> numbers;
    std::vector<int> sections;
  } cases[] = {
      {{2, 0, 0, 0, 0, 5, 6, 7}, {5, 6}},   // more numbers than N + 5
      {{4, 0, 0, 0, 0, 5, 6}, {5, 6}},      // fewer: only those present
      {{2.9, 0, 0, 0, 0, 5.7, -6.2}, {5, -6}},  // truncated toward zero
      {{-1, 0, 0, 0, 0, 5}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    asked.clear();
    std::vector<Segment> out;
    WalkPath(Path(c.numbers), {10, 1}, find, &out);
    EXPECT_EQ(c.sections, asked);
    EXPECT_TRUE(out.empty());
  }
}

TEST(Geometry, WalkPathLeavesOutASectionThatReachesBeyondAnyNumber) {
  std::map<int, SectionData> sections;
  sections[1].kind = SectionKind::kStraight;
  sections[1].length = 25;
  sections[2].kind = SectionKind::kStraight;
  sections[2].length = 1.5e308;  // from x = 1e308 along +x: beyond any number
  SectionFinder find = [&](int number) { return sections[number]; };
  std::vector<int> unusable;
  std::vector<Segment> out;
  WalkState end = WalkPath(Path({3, 1e308, 0, 0, 90, 2, 1, 2}), {1e308, 1.0}, find, &out,
                           [&](int number) { unusable.push_back(number); });
  EXPECT_EQ((std::vector<int>{2, 2}), unusable);
  ASSERT_EQ(1u, out.size());  // section 1 from where the walk stood
  EXPECT_EQ(1e308, out[0].x1);
  EXPECT_EQ(1e308 + 25, end.x);
  // Without a listener the section is left out all the same.
  out.clear();
  WalkPath(Path({1, 1e308, 0, 0, 90, 2}), {1e308, 1.0}, find, &out);
  EXPECT_TRUE(out.empty());
}

// The paths of a shape are the first path lines after its shape line,
// wherever they stand, as many as its path count asks; fewer when the
// file ends first. Path lines before the shape line are no paths of it.
TEST(Geometry, ForEachShapePathTakesThePathLinesAfterTheShapeLine) {
  const std::string text =
      "\tSectionIdx ( 1 0 0 0 0 9 )\n"   // 0: before the shape
      "\tFileName ( a.s )\n"             // 1
      "\tNumPaths ( 2 )\n"               // 2
      "comment\n"                         // 3
      "\tSectionIdx ( 1 5 0 6 0 1 )\n"   // 4
      "\tFileName ( b.s )\n"             // 5: another shape's line is passed over
      "\tSectionIdx ( 2 7 0 8 0 1 2 )\n"  // 6
      "\tSectionIdx ( 1 0 0 0 0 3 )\n";  // 7
  FILE* file = testsupport::FileHolding(text);
  LineTable lines;
  ASSERT_TRUE(lines.Read(file));
  fclose(file);
  SectionLookups lookups;
  lookups.Build(lines);
  struct Case {
    int shape_line, count;
    std::vector<int> lines;
    std::vector<double> starts;  // the 2nd number of each path line
  } cases[] = {
      {1, 2, {4, 6}, {5, 7}},
      {1, 1, {4}, {5}},
      {1, 0, {}, {}},
      {1, 9, {4, 6, 7}, {5, 7, 0}},  // the file ends after three
      {5, 1, {6}, {7}},
      {7, 1, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> visited;
    std::vector<double> starts;
    int found = ForEachShapePath(lines, lookups, c.shape_line, c.count, [&](int line, const PathRecord& path) {
      visited.push_back(line);
      starts.push_back(path.Number(1));
    });
    EXPECT_EQ(c.lines, visited) << c.shape_line << " " << c.count;
    EXPECT_EQ(c.starts, starts) << c.shape_line << " " << c.count;
    EXPECT_EQ(static_cast<int>(c.lines.size()), found) << c.shape_line << " " << c.count;
  }
}

}  // namespace
}  // namespace tsection
