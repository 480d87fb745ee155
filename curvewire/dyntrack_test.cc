#include "curvewire/dyntrack.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace curvewire {
namespace {

const double kQuarterTurn = 2 * atan(1.0);

SectionNumbers Scan(const char* line) {
  SectionNumbers numbers;
  ScanSectionLine(line, &numbers);
  return numbers;
}

TEST(ScanSectionLine, ReadsSignedAndExponentNumbers) {
  struct Case {
    const char* line;
    std::vector<double> numbers;
  } cases[] = {
      {"\t\t\tTrackSection ( SectionCurve ( 1 ) 56008 -0.02501 602 )", {1, 56008, -0.02501, 602}},
      {"-0.25", {-0.25}},
      {"1e-05 2E+3 3e4", {1e-05, 2000, 30000}},
      {"( 5.19882e-43 -8.74228e-08 )", {5.19882e-43, -8.74228e-08}},
      {"( 1 ) 4294967295", {1, 4294967295.0}},
      {". - + e .e -.5 +.5 5. 1.2.3", {-0.5, 0.5, 5, 1.2, 0.3}},
      {"x1e y2e- z3e+", {1, 2, 3}},
      {"--1 a-b", {-1}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SectionNumbers n = Scan(c.line);
    ASSERT_EQ(static_cast<int>(c.numbers.size()), n.count) << c.line;
    for (int i = 0; i < n.count; ++i) EXPECT_EQ(c.numbers[i], n.value[i]) << c.line << " #" << i;
  }
}

TEST(ScanSectionLine, ReadsNanAndInfAsNumbersThatAreNotFinite) {
  const double inf = HUGE_VAL;
  struct Case {
    const char* line;
    std::vector<double> numbers;  // a NaN stands for any number that is not a number
  } cases[] = {
      {"( 1 ) 2 nan 100", {1, 2, NAN, 100}},
      {"inf -inf +INF Infinity -iNfInItY NaN -nan", {inf, -inf, inf, inf, -inf, NAN, NAN}},
      {"(nan) 1,inf;2", {NAN, 1, inf, 2}},
      // Part of a longer word, the letters are no number.
      {"infinite nana xnan xinf infx 1", {1}},
      {"in na", {}},
  };
  for (const Case& c : cases) {
    SectionNumbers n = Scan(c.line);
    ASSERT_EQ(static_cast<int>(c.numbers.size()), n.count) << c.line;
    for (int i = 0; i < n.count; ++i) {
      if (std::isnan(c.numbers[i])) EXPECT_TRUE(std::isnan(n.value[i])) << c.line << " #" << i;
      else EXPECT_EQ(c.numbers[i], n.value[i]) << c.line << " #" << i;
    }
  }
}

TEST(ScanSectionLine, UnusedSlotKeepsItsFirstTwoNumbersAndReadsTheRestAsZero) {
  struct Case {
    const char* line;
    std::vector<double> numbers;
  } cases[] = {
      // The three forms of an unused slot.
      {"\t\t\t\tSectionCurve ( 0 ) 4294967295 10 0", {0, 4294967295.0, 0, 0}},
      {"\t\t\t\tSectionCurve ( 1 ) 4294967295 -6.28319 -1.7e+09", {1, 4294967295.0, 0, 0}},
      {"\t\t\t\tSectionCurve ( 1 ) 4294967295 -8.74228e-08 1.5e+11", {1, 4294967295.0, 0, 0}},
      {"( 0 ) 4294967295.0 10 0 7", {0, 4294967295.0, 0, 0, 0}},  // the value counts, not the text
      {"( 1 ) 4294967295", {1, 4294967295.0}},
      // Not an unused slot: another id, or the id in another place.
      {"( 0 ) 4294967294 10 0", {0, 4294967294.0, 10, 0}},
      {"( 0 ) 4294967296 10 0", {0, 4294967296.0, 10, 0}},
      {"( 0 ) -4294967295 10 0", {0, -4294967295.0, 10, 0}},
      {"4294967295 1 10 0", {4294967295.0, 1, 10, 0}},
      {"( 0 ) 1 4294967295 10", {0, 1, 4294967295.0, 10}},
  };
  for (const Case& c : cases) {
    SectionNumbers n = Scan(c.line);
    ASSERT_EQ(static_cast<int>(c.numbers.size()), n.count) << c.line;
    for (int i = 0; i < n.count; ++i) EXPECT_EQ(c.numbers[i], n.value[i]) << c.line << " #" << i;
  }
  // The rule holds for the second number of each line, wherever the line's
  // numbers stand in the count.
  SectionNumbers n;
  ScanSectionLine("( 0 ) 56000 10 0", &n);
  ScanSectionLine("( 1 ) 4294967295 0.5 100", &n);
  ScanSectionLine("( 0 ) 56001 5 0", &n);
  ASSERT_EQ(12, n.count);
  EXPECT_EQ(10, n.value[2]);
  EXPECT_EQ(4294967295.0, n.value[5]);
  EXPECT_EQ(0, n.value[6]);
  EXPECT_EQ(0, n.value[7]);
  EXPECT_EQ(5, n.value[10]);
}

TEST(ScanSectionLine, KeepsTwentyNumbersAndReadsOnly120Columns) {
  SectionNumbers n;
  for (int line = 0; line < 5; ++line) ScanSectionLine("1 2 3 4 5", &n);
  EXPECT_EQ(kMaxSectionNumbers, n.count);
  EXPECT_EQ(5, n.value[4]);
  EXPECT_EQ(1, n.value[5]);
  EXPECT_EQ(5, n.value[19]);

  std::string long_line = std::string(118, ' ') + "12345";
  SectionNumbers cut = Scan(long_line.c_str());
  ASSERT_EQ(1, cut.count);
  EXPECT_EQ(12, cut.value[0]);
}

TEST(IsDynTrackHeader, TestsColumnsOneToFour) {
  EXPECT_TRUE(IsDynTrackHeader("\tDyntrack ("));
  EXPECT_TRUE(IsDynTrackHeader("xDynt"));
  EXPECT_FALSE(IsDynTrackHeader("\tdyntrack ("));
  EXPECT_FALSE(IsDynTrackHeader("Dyntrack ("));
  EXPECT_FALSE(IsDynTrackHeader("\tDyn"));
  EXPECT_FALSE(IsDynTrackHeader(""));
}

TEST(ChordCount, SmallestCountWithinHalfAUnit) {
  EXPECT_EQ(3, ChordCount(0.5, 100));
  EXPECT_EQ(1, ChordCount(0, 100));
  EXPECT_EQ(1, ChordCount(0.5, 0));
  EXPECT_EQ(1, ChordCount(0.5, -100));
  EXPECT_EQ(ChordCount(0.5, 100), ChordCount(-0.5, 100));
  // A radius of 31 digits would need about 10^15 chords: the count stops.
  EXPECT_EQ(kMaxChords + 1, ChordCount(0.5, 1e30));
  // A sagitta of exactly 0.5 ends the count.
  for (double angle : {2.0, 1.0, 0.5, 3.0, 0.25}) {
    double radius = 0.5 / (1 - cos(angle / 2));
    if (radius * (1 - cos(angle / 2)) != 0.5) continue;
    EXPECT_EQ(1, ChordCount(angle, radius));
    EXPECT_EQ(2, ChordCount(angle, std::nextafter(radius, 1e9)));
    return;
  }
  FAIL() << "no exact sagitta found";
}

// The numbers of an object whose five section lines hold L1, (A1, R1), L2,
// (A2, R2) and L3 at their places.
SectionNumbers Object(double L1, double A1, double R1, double L2, double A2, double R2, double L3) {
  char text[5][80];
  snprintf(text[0], sizeof text[0], "( 0 0 %.17g 0 )", L1);
  snprintf(text[1], sizeof text[1], "( 1 ) 0 %.17g %.17g", A1, R1);
  snprintf(text[2], sizeof text[2], "( 0 0 %.17g 0 )", L2);
  snprintf(text[3], sizeof text[3], "( 1 ) 0 %.17g %.17g", A2, R2);
  snprintf(text[4], sizeof text[4], "( 0 0 %.17g 0 )", L3);
  SectionNumbers n;
  for (const char* line : text) ScanSectionLine(line, &n);
  return n;
}

std::vector<std::string> Path(const SectionNumbers& n) {
  std::vector<WireSegment> segments;
  WireSegments(n, &segments);
  std::vector<std::string> out;
  for (const WireSegment& s : segments) {
    char text[160];
    snprintf(text, sizeof text, "%f %f %f %f", s.start.x, s.start.y, s.end.x, s.end.y);
    out.push_back(text);
  }
  return out;
}

TEST(WireSegments, EightSegmentsOfTheTwoCurveObject) {
  EXPECT_EQ((std::vector<std::string>{
                "0.000000 0.000000 10.000000 0.000000",
                "10.000000 0.000000 26.589613 -1.385677",
                "26.589613 -1.385677 42.719470 -5.504305",
                "42.719470 -5.504305 57.942554 -12.241744",
                "57.942554 -12.241744 62.330467 -14.638872",
                "62.330467 -14.638872 87.895547 -30.312956",
                "87.895547 -30.312956 111.768111 -48.460984",
                "111.768111 -48.460984 119.416533 -54.903161",
            }),
            Path(Object(10, 0.5, 100, 5, 0.2, 300, 10)));
}

TEST(WireSegments, NegativeAnglesMirrorTheObject) {
  EXPECT_EQ((std::vector<std::string>{
                "0.000000 0.000000 10.000000 0.000000",
                "10.000000 -0.000000 26.589613 1.385677",  // -R * (cos 0 - 1)
                "26.589613 1.385677 42.719470 5.504305",
                "42.719470 5.504305 57.942554 12.241744",
                "57.942554 12.241744 62.330467 14.638872",
                "62.330467 14.638872 87.895547 30.312956",
                "87.895547 30.312956 111.768111 48.460984",
                "111.768111 48.460984 119.416533 54.903161",
            }),
            Path(Object(10, -0.5, 100, 5, -0.2, 300, 10)));
}

TEST(WireSegments, SCurveTurnsBack) {
  // Right by 0.5 over radius 100 (three chords), then left by 0.5 over
  // radius 100 (three chords): the heading ends as it began, along +x.
  std::vector<WireSegment> segments;
  WireSegments(Object(0, 0.5, 100, 0, -0.5, 100, 10), &segments);
  ASSERT_EQ(7u, segments.size());
  const WireSegment& last = segments.back();
  EXPECT_NEAR(last.start.y, last.end.y, 1e-9);
  EXPECT_NEAR(10, last.end.x - last.start.x, 1e-9);
  // The two curves are mirror images about their meeting point.
  double x1 = 100 * sin(0.5), y_1 = 100 * (cos(0.5) - 1);
  EXPECT_NEAR(2 * x1, last.start.x, 1e-9);
  EXPECT_NEAR(2 * y_1, last.start.y, 1e-9);
}

TEST(WireSegments, MissingPiecesStillTurnTheRest) {
  EXPECT_EQ(std::vector<std::string>{"0.000000 0.000000 10.000000 0.000000"},
            Path(Object(10, 0, 0, 0, 0, 0, 0)));
  // No radius: the first curve yields nothing but still turns the last
  // straight by its angle, from where the first straight ended.
  EXPECT_EQ((std::vector<std::string>{"0.000000 0.000000 10.000000 0.000000",
                                      "10.000000 -0.000000 10.000000 -10.000000"}),
            Path(Object(10, kQuarterTurn, 0, 0, 0, 0, 10)));
  // A negative radius of a negative angle: nothing drawn, but the curve's
  // end point and heading (toward +y) still place the last straight.
  EXPECT_EQ((std::vector<std::string>{"-5.000000 -5.000000 -5.000000 5.000000"}),
            Path(Object(0, -kQuarterTurn, -5, 0, 0, 0, 10)));
  // Angle 0 with a radius: one chord of length 0.
  EXPECT_EQ((std::vector<std::string>{"0.000000 0.000000 0.000000 0.000000"}),
            Path(Object(0, 0, 50, 0, 0, 0, 0)));
}

TEST(WireSegments, CurveOfTooManyChordsYieldsNone) {
  std::vector<WireSegment> segments;
  EXPECT_FALSE(WireSegments(Object(10, 0.5, 1e30, 0, 0, 0, 0), &segments));
  ASSERT_EQ(1u, segments.size());  // the first straight alone
  EXPECT_EQ(10, segments[0].end.x);
  EXPECT_FALSE(WireSegments(Object(0, 0, 0, 0, -0.5, 1e30, 0), &segments));
  EXPECT_TRUE(segments.empty());
  EXPECT_TRUE(WireSegments(Object(10, 0.5, 100, 5, 0.2, 300, 10), &segments));
}

TEST(WireSegments, UnusedSlotsYieldNothingAndTurnNothing) {
  const char* kUsedStraight = "( 0 ) 56000 10 0";
  const char* kUsedCurve = "( 1 ) 56001 0.5 100";
  const char* kUnusedStraight = "( 0 ) 4294967295 10 0";
  const char* kUnusedTurn = "( 1 ) 4294967295 -6.28319 -1.7e+09";
  const char* kUnusedLong = "( 1 ) 4294967295 -8.74228e-08 1.5e+11";
  // The first straight and the first curve of the two-curve object.
  const std::vector<std::string> kUsed = {
      "0.000000 0.000000 10.000000 0.000000",
      "10.000000 0.000000 26.589613 -1.385677",
      "26.589613 -1.385677 42.719470 -5.504305",
      "42.719470 -5.504305 57.942554 -12.241744",
  };
  struct Case {
    std::vector<const char*> lines;
    std::vector<std::string> path;
  } cases[] = {
      {{kUsedStraight, kUsedCurve, kUnusedStraight, kUnusedTurn, kUnusedStraight}, kUsed},
      {{kUsedStraight, kUsedCurve, kUnusedStraight, kUnusedLong, kUnusedStraight}, kUsed},
      {{kUsedStraight, kUsedCurve, kUnusedLong, kUnusedTurn, kUnusedLong}, kUsed},
      // An unused curve ahead of the used pieces turns nothing: the middle
      // straight runs on along +x from the end of the first straight.
      {{kUsedStraight, kUnusedTurn, "( 0 ) 56002 5 0", kUnusedLong, kUnusedStraight},
       {"0.000000 0.000000 10.000000 0.000000", "10.000000 0.000000 15.000000 0.000000"}},
      {{kUnusedStraight, kUnusedLong, kUnusedStraight, kUnusedTurn, kUnusedStraight}, {}},
  };
  for (const Case& c : cases) {
    SectionNumbers n;
    for (const char* line : c.lines) ScanSectionLine(line, &n);
    EXPECT_EQ(20, n.count);
    EXPECT_EQ(c.path, Path(n)) << c.lines[2] << " / " << c.lines[3];
  }
}

TEST(WireSegments, FewerNumbersCountAsZero) {
  SectionNumbers n;
  ScanSectionLine("( 0 0 10 0 )", &n);
  EXPECT_EQ(std::vector<std::string>{"0.000000 0.000000 10.000000 0.000000"}, Path(n));
  EXPECT_TRUE(Path(SectionNumbers()).empty());
}

TEST(CutAtNonFinite, CutsBeforeTheFirstPieceThatIsNotFinite) {
  const double inf = HUGE_VAL;
  // The two-curve object with number `index` (L1 2, A1 6, R1 7, L2 10, A2
  // 14, R2 15, L3 18) set to `value`.
  auto with = [](int index, double value) {
    SectionNumbers n = Object(10, 0.5, 100, 5, 0.2, 300, 10);
    n.value[index] = value;
    return n;
  };
  struct Case {
    const char* what;
    SectionNumbers numbers;
    size_t kept;  // pieces left
    bool finite;
  } cases[] = {
      {"all finite", with(2, 10), 8, true},
      {"the last straight", with(18, inf), 7, false},
      {"the second curve's radius", with(15, inf), 5, false},
      {"the first angle", with(6, inf), 1, false},
      {"the first length, with no piece of its own", with(2, -inf), 0, false},
      {"a number no piece takes", with(0, inf), 8, true},
      {"a length no piece is drawn for", with(18, -inf), 7, false},
  };
  for (Case& c : cases) {
    std::vector<WireSegment> segments;
    WireSegments(c.numbers, &segments);
    EXPECT_EQ(c.finite, CutAtNonFinite(c.numbers, &segments)) << c.what;
    EXPECT_EQ(c.kept, segments.size()) << c.what;
  }
  // A radius that is not finite is no curve of too many chords.
  EXPECT_EQ(1, ChordCount(0.5, inf));
  EXPECT_EQ(1, ChordCount(inf, 100));
}

}  // namespace
}  // namespace curvewire
