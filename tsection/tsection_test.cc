#include "tsection/tsection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <cstdio>
#include <string>

#include "tsection/line_table_for_tests.h"

namespace tsection {
namespace {

using namespace std::string_literals;

std::vector<double> Scan(const std::string& text) {
  std::vector<double> numbers;
  ScanNumbers(text, &numbers);
  return numbers;
}

TEST(TrackSections, NumberScanning) {
  struct Case {
    std::string text;
    std::vector<double> numbers;
  } cases[] = {
      {"1.5-2 ", {1.5}},
      {"3.2.1)", {3.2}},
      {"well-known - x", {0, 0}},  // a lone minus sign counts as 0
      {". ", {0}},
      {"12.5abc-3x", {12.5, -3}},
      {"-.5 ", {-0.5}},
      {"( 4 5 )", {4, 5}},
      {"7", {}},  // a run at the end of the text is dropped
      {"1 2", {1}},
      {"1\0" "2\n"s, {1, 2}},  // NUL ends a run
      {"0." + std::string(100, '0') + "1 ", {1e-101}},  // a long run is converted whole
  };
  for (const Case& c : cases) EXPECT_EQ(c.numbers, Scan(c.text)) << c.text;
}

TEST(TrackSections, NumberScanningReadsEveryRunAsStrtod) {
  // Runs of every shape, and figures as a track-section file writes them,
  // against the C library's own conversion, bit for bit (-0 included). A
  // run that no number starts is 0 on every platform (some C libraries
  // give -0 for "-" or "--1").
  std::mt19937 random(3);
  std::vector<std::string> runs = {"-0", "-", "--1", "-.", ".", "0.", "-0.0", "123456789012345",
                                   "1234567890123456", "0.000000000000001", "99999999999999.9"};
  for (int i = 0; i < 20000; ++i) {
    std::string run(1 + random() % 20, '0');
    for (char& c : run) c = "-.0123456789"[random() % (i % 2 ? 12 : 10) + (i % 2 ? 0 : 2)];
    runs.push_back(run);
    char figure[64];
    snprintf(figure, sizeof figure, "%.*f", static_cast<int>(random() % 8),
             (static_cast<double>(random()) - 2147483648.0) / (1 << (random() % 24)));
    runs.push_back(figure);
  }
  for (const std::string& run : runs) {
    std::vector<double> numbers = Scan(run + " ");
    ASSERT_EQ(1u, numbers.size()) << run;
    size_t at = run[0] == '-' ? 1 : 0;
    if (run[at] == '.') ++at;
    const bool number = at < run.size() && run[at] >= '0' && run[at] <= '9';
    double expected = number ? strtod(run.c_str(), nullptr) : 0.0;
    ASSERT_EQ(0, std::memcmp(&expected, &numbers[0], sizeof expected)) << run;
  }
}

TEST(TrackSections, Truncation) {
  EXPECT_EQ(7, TruncateToInt(7.9));
  EXPECT_EQ(-2, TruncateToInt(-2.9));
  EXPECT_EQ(INT_MAX, TruncateToInt(1e20));
  EXPECT_EQ(INT_MIN, TruncateToInt(-1e20));
}

TEST(TrackSections, LineKindsLookOnlyAtTheirColumns) {
  struct Case {
    std::string line;
    bool shape, path, section_head;
  } cases[] = {
      {"\tFileName ( a.s )", true, false, false},
      {"\tfILEnAME", true, false, false},
      {" FI??NA", true, false, false},
      {"FileName ( a.s )", false, false, false},  // one column to the left
      {"\tFiNa", false, false, false},            // too short: beyond the end is NUL
      {"\tSectionIdx ( 1 0 0 0 0 5 )", false, true, false},
      {"\tse?????i", false, true, false},
      {"TrackSection ( 5 )", false, false, true},
      {"tR???s", false, false, true},
      {"TrackShape ( 5 )", false, false, true},
      {"\tTrackSection ( 5 )", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shape, IsShapeLine(c.line)) << c.line;
    EXPECT_EQ(c.path, IsPathLine(c.line)) << c.line;
    EXPECT_EQ(c.section_head, IsSectionHeadLine(c.line)) << c.line;
  }
}

TEST(TrackSections, ShapeNameMatchesFromColumn12) {
  const std::string line = "\tFileName ( Track[1].s )";
  struct Case {
    std::string name;
    bool matches;
  } cases[] = {
      {"Track[1].s", true},
      {"TRACK[1].S", true},
      {"track", true},  // the beginning of the name is enough
      {"", true},
      {"Track[1].s )", true},
      {"Track[1].s )x", false},  // beyond the end of the line
      {"Track{1}.s", false},     // "[" and "{" are no case pair
      {"Track[1]_s", false},
      {"rack", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.matches, ShapeNameMatches(line, c.name)) << c.name;
  // Only ASCII letters match in either case.
  EXPECT_TRUE(ShapeNameMatches("\tFileName ( \xFC.s )", "\xFC.s"));
  EXPECT_FALSE(ShapeNameMatches("\tFileName ( \xFC.s )", "\xDC.s"));
}

TEST(TrackSections, SectionNumberFromColumn15) {
  struct Case {
    std::string line;
    int number;
  } cases[] = {
      {"TrackSection ( 12 )", 12},
      {"TrackSection ( 7", 7},
      {"TrackSection ( 1234567 )", 12345},  // five digits at most
      {"TrackSection ( 00042 )", 42},
      {"TrackSection ( x1 )", ('x' - '0') * 10 + 1},  // column 15 is taken as a digit
      {"TrackSection (", -'0'},                        // beyond the end: NUL
  };
  for (const Case& c : cases) EXPECT_EQ(c.number, SectionNumberOf(c.line)) << c.line;
}

TEST(TrackSections, PathCount) {
  struct Case {
    std::string line;
    bool found;
    int count;
  } cases[] = {
      {"\tNumPaths ( 2 )", true, 2},
      {"\tNumPaths ( 12 )", true, 12},
      {"\tNumPaths ( 30 )", true, 30},
      {"\tNumPaths ( 0 )", true, 0},
      {"\t\tNumPaths ( 3 )", true, 3},  // indented: the first whole number
      {"NumPaths(14)", true, 14},
      {"\tNumPaths ( 2.5 )", true, 2},
      {"\tNumPaths ( 99999999999 )", true, INT_MAX},
      {"\tNumPaths ( )", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(c.found, ReadPathCount(c.line, &count)) << c.line;
    if (c.found) {
      EXPECT_EQ(c.count, count) << c.line;
    }
  }
}

TEST(TrackSections, PathRecord) {
  PathRecord record = ReadPathRecord("\tSectionIdx ( 2 1.5 0 -3 90 7 8 )");
  EXPECT_EQ((std::vector<double>{2, 1.5, 0, -3, 90, 7, 8}), record.numbers);
  EXPECT_EQ(2, record.SectionCount());
  EXPECT_TRUE(record.CountMatches());
  EXPECT_EQ((std::vector<int>{7, 8}), record.SectionNumbers());

  // N = 2 with eight numbers: the count is off, two sections are walked.
  record = ReadPathRecord("\tSectionIdx ( 2 0 0 0 0 7 8 9 )");
  EXPECT_FALSE(record.CountMatches());
  EXPECT_EQ((std::vector<int>{7, 8}), record.SectionNumbers());

  record = ReadPathRecord("\tSectionIdx ( )");
  EXPECT_EQ(0, record.SectionCount());
  EXPECT_FALSE(record.CountMatches());
  EXPECT_EQ(0.0, record.Number(3));
}

TEST(TrackSections, SectionData) {
  struct Case {
    std::string first, second;
    int count;
    SectionKind kind;
    double a, b;  // length, or radius and angle
  } cases[] = {
      {"\tSectionSize ( 1.5 10 )", "", 2, SectionKind::kStraight, 10, 0},
      {"\tSectionSize ( 1.5 0 )", "\tSectionCurve ( 500 -2.5 )", 4, SectionKind::kCurve, 500, -2.5},
      {"1 2 3 4 5 ", "6 )", 6, SectionKind::kCurve, 3, 4},
      {"1.5 10", "20 )", 2, SectionKind::kStraight, 20, 0},  // each line a scan of its own
      {"", "", 0, SectionKind::kNone, 0, 0},
      {"( 1 )", "", 1, SectionKind::kNone, 0, 0},
      {"( 1 2 )", "( 3 )", 3, SectionKind::kNone, 0, 0},
  };
  for (const Case& c : cases) {
    SectionData data = ReadSectionData(c.first, c.second);
    EXPECT_EQ(c.count, data.count) << c.first;
    EXPECT_EQ(c.kind, data.kind) << c.first;
    if (c.kind == SectionKind::kStraight) {
      EXPECT_EQ(c.a, data.length);
    }
    if (c.kind == SectionKind::kCurve) {
      EXPECT_EQ(c.a, data.radius);
      EXPECT_EQ(c.b, data.angle);
    }
  }
}

// The words inf and nan in section data read as the numbers they name, so
// that a length, radius or angle that is not finite can be told; elsewhere,
// and where a word is only part of a longer one, they are no numbers.
TEST(TrackSections, SectionDataReadsInfAndNanWords) {
  const double inf = HUGE_VAL;
  struct Case {
    std::string first, second;
    int count;
    double used;  // the length, or else the radius; 0 when neither
    double angle;
  } cases[] = {
      {"\tSectionSize ( 1.5 inf )", "", 2, inf, 0},
      {"\tSectionSize ( 1.5 -inf )", "", 2, -inf, 0},
      {"\tSectionSize ( 1.5 INF )", "", 2, inf, 0},
      {"\tSectionSize ( 1.5 Infinity )", "", 2, inf, 0},
      {"\tSectionSize ( 1.5 0 )", "\tSectionCurve ( 100 -infinity )", 4, 100, -inf},
      {"\tSectionSize ( 1.5 infinite )", "", 1, 0, 0},
      {"\tSectionSize ( 1.5 0 )", "\tSectionCurve ( -Inf 90 )", 4, -inf, 90},
      {"\tSectionSize ( 1.5 0 )", "\tSectionCurve ( 100 -inf )", 4, 100, -inf},
      {"\tSectionSize ( 1.5 nan )", "", 2, NAN, 0},
      {"\tSectionSize ( 1.5 0 )", "\tSectionCurve ( 100 NaN )", 4, 100, NAN},
      {"\tSectionSize ( 1.5 -nan )", "", 2, NAN, 0},
      {"\tSectionSize ( 1.5 info )", "", 1, 0, 0},       // part of a word
      {"\tSectionSize ( 1.5 xinf )", "", 1, 0, 0},
      {"\tSectionSize ( 1.5 2inf )", "", 2, 2, 0},       // after a digit: the 2 alone
      {"\tSectionSize ( 1.5 inf", "", 1, 0, 0},          // at the end of the line, like a run
      {"\tSectionSize ( 1.5 banana )", "", 1, 0, 0},
  };
  auto same = [](double expected, double value) {
    return expected != expected ? value != value : expected == value;
  };
  for (const Case& c : cases) {
    SectionData data = ReadSectionData(c.first, c.second);
    EXPECT_EQ(c.count, data.count) << c.first << c.second;
    if (data.kind == SectionKind::kStraight) {
      EXPECT_TRUE(same(c.used, data.length)) << c.first << ": " << data.length;
    } else if (data.kind == SectionKind::kCurve) {
      EXPECT_TRUE(same(c.used, data.radius)) << c.second << ": " << data.radius;
      EXPECT_TRUE(same(c.angle, data.angle)) << c.second << ": " << data.angle;
    }
  }
  // Path lines and base data keep the plain rule: a word is no number.
  EXPECT_EQ((std::vector<double>{1, 0, 2}), Scan("( 1 inf -inf nan 2 )"));
}

// The look-ups, built once, give what a scan from line 0 gives.
class Lookups : public ::testing::Test {
 protected:
  void SetUp() override {
    lines_ = Table(kText);
    lookups_.Build(lines_);
  }
  static constexpr const char* kText =
        "SIMISA@@@@\n"                       // 0
        "TrackSection ( 12 )\n"              // 1
        " SectionSize ( 1.5 25 )\n"          // 2
        "\n"                                 // 3
        "trACKsECTION ( 12\n"                // 4: 12 again
        "TrackSection ( 1234567 )\n"         // 5: 12345
        "TrackSection (\n"                   // 6: -48
        "\tFileName ( Track1.s )\n"          // 7
        "\tNumPaths ( 2 )\n"                 // 8
        "\tSectionIdx ( 1 0 0 0 0 12 )\n"    // 9
        "\tFileName ( track1.s.bak )\n"      // 10
        "\tfILEnAME ( a[1].s )\n"            // 11
        "\tSectionIdx ( 1 0 0 0 0 5 )\n"     // 12
        "\tFileName ( A{1}.s )\n"            // 13
        " FI  NA     x.s\n"                  // 14
        "TrackSection ( 77 )\n"              // 15
        "\tFileName ( last.s )\n"            // 16: the last counted line
        "\tFileName ( tail.s )\tSectionIdx";  // not counted

  int ScanShape(const std::string& name) const {
    for (int i = 0; i < lines_.count(); ++i) {
      if (IsShapeLine(lines_.Line(i)) && ShapeNameMatches(lines_.Line(i), name)) return i;
    }
    return -1;
  }
  int ScanSection(int number) const {
    for (int i = 0; i < lines_.count(); ++i) {
      if (IsSectionHeadLine(lines_.Line(i)) && SectionNumberOf(lines_.Line(i)) == number) return i;
    }
    return -1;
  }
  int ScanPathLine(int after) const {
    for (int i = after + 1; i < lines_.count(); ++i) {
      if (IsPathLine(lines_.Line(i))) return i;
    }
    return -1;
  }

  LineTable lines_;
  SectionLookups lookups_;
};

TEST_F(Lookups, FindShape) {
  struct Case {
    std::string name;
    int line;
  } cases[] = {
      {"track1.s", 7},      {"TRACK1.S", 7},  {"track1", 7},        {"", 7},
      {"Track1.s )", 7},    {"track1.s.", 10}, {"track1.s.bak", 10}, {"a[1].s", 11},
      {"A{1}.S", 13},       {"a{", 13},       {"a", 11},            {"x.s", 14},
      {"last.s", 16},       {"tail.s", -1},   {"track1.s )x", -1},  {"missing.s", -1},
      {"\tFileName", -1},   {"a[1].s ) ", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.line, lookups_.FindShape(c.name)) << c.name;
    EXPECT_EQ(ScanShape(c.name), lookups_.FindShape(c.name)) << c.name;
  }
}

TEST_F(Lookups, FindSectionAndNextPathLine) {
  EXPECT_EQ(1, lookups_.FindSection(12));  // the first of two
  EXPECT_EQ(5, lookups_.FindSection(12345));
  EXPECT_EQ(6, lookups_.FindSection(-48));
  EXPECT_EQ(15, lookups_.FindSection(77));
  EXPECT_EQ(-1, lookups_.FindSection(1234567));
  for (int number = -60; number < 100; ++number) {
    EXPECT_EQ(ScanSection(number), lookups_.FindSection(number)) << number;
  }
  EXPECT_EQ(9, lookups_.NextPathLine(7));
  EXPECT_EQ(12, lookups_.NextPathLine(9));
  EXPECT_EQ(-1, lookups_.NextPathLine(12));  // the text after the last LF is not searched
  for (int after = -1; after <= lines_.count(); ++after) {
    EXPECT_EQ(ScanPathLine(after), lookups_.NextPathLine(after)) << after;
  }
}

TEST(TrackSections, LookupsOnTheLastCountedLine) {
  LineTable lines = Table("x\nTrackSection ( 3 )\n");
  SectionLookups lookups;
  lookups.Build(lines);
  EXPECT_EQ(1, lookups.FindSection(3));
  EXPECT_EQ(-1, lookups.FindShape(""));
}

}  // namespace
}  // namespace tsection
