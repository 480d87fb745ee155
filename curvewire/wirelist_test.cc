#include "curvewire/wirelist.h"

#include <gtest/gtest.h>

namespace curvewire {
namespace {

TEST(WireShapeName, FromWorldFileNameAndNumber) {
  struct Case {
    const char* world;
    int number;
    const char* shape;
  } cases[] = {
      {"w-012345+067890.w", 0, "qx_w_012345_067890_000.s"},
      {"w-012345+067890.w", 1, "qx_w_012345_067890_001.s"},
      {"w-012345+067890.w", 12, "qx_w_012345_067890_012.s"},
      {"w-012345+067890.w", 1234, "qx_w_012345_067890_1234.s"},
      {"w-1.w", 0, "qx_w_1_000.s"},        // short: the suffix stays
      {"w", 3, "qx_w_003.s"},
      {"w-abcdefgh", 5, "qx_w_abcdef_h_005.s"},  // no '.': taken whole
      {"wx.a.b", 7, "qx_w__007.s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shape, WireShapeName(c.world, c.number)) << c.world;
  }
  EXPECT_EQ("qx_w_012345_067890_000", WireRecordName("qx_w_012345_067890_000.s"));
}

TEST(WireShapeName, WithTheSignsOfTheTileNumbers) {
  EXPECT_EQ("qx_wp000001p000002_000.s", WireShapeName("w+000001+000002.w", 0, true));
  EXPECT_EQ("qx_wm000001p000002_007.s", WireShapeName("w-000001+000002.w", 7, true));
  EXPECT_EQ("qx_wp000001m000002_000.s", WireShapeName("w+000001-000002.w", 0, true));
  EXPECT_EQ("qx_wx000001y000002_000.s", WireShapeName("wx000001y000002.w", 0, true));
  EXPECT_EQ("qx_wp1_000.s", WireShapeName("w+1.w", 0, true));
}

// The names of one route: a '_' stem is taken by the first world file name
// that gives it; another name of that stem writes its signs, the same name
// again does not.
TEST(StemTable, OnlyAnotherNameOfATakenStemWritesItsSigns) {
  struct Step {
    const char* world;
    bool signs;
    const char* earlier;
  } steps[] = {
      {"w-000001+000002.w", false, ""},
      {"w+000001+000002.w", true, "w-000001+000002.w"},
      {"w-000001+000002.w", false, ""},  // listed twice
      {"w+000001+000002.w", true, "w-000001+000002.w"},
      {"w+000001-000002.w", true, "w-000001+000002.w"},
      {"w+000003-000002.w", false, ""},
      {"w+000003+000002.w", true, "w+000003-000002.w"},
      {"w-000001+000002.x", true, "w-000001+000002.w"},  // the ending is no part of a stem
  };
  StemTable table;
  for (const Step& step : steps) {
    std::string earlier;
    EXPECT_EQ(step.signs, table.NeedsSigns(step.world, &earlier)) << step.world;
    EXPECT_EQ(step.earlier, earlier) << step.world;
  }
}

TEST(WireList, RecordHeadAndSegmentLines) {
  std::string records;
  WriteRecordHead("qx_w_012345_067890_000", &records);
  WriteSegmentLine({{0, 0}, {10, 0}}, &records);
  WriteSegmentLine({{-1.5, -0.0}, {123.4567891, -54.903161}}, &records);
  EXPECT_EQ(
      "?\n\nFilename        qx_w_012345_067890_000\n\n"
      "Draht    0.000000   0.000000    10.000000     0.000000\n\n"
      "Draht    -1.500000   -0.000000    123.456789     -54.903161\n\n",
      records);
  // Huge values are written whole: 1e300 takes 301 digits and 6 decimals.
  records.clear();
  WriteSegmentLine({{1e300, 1e300}, {1e300, -1e300}}, &records);
  EXPECT_EQ(23 + 4 * 308 + 1u, records.size());
  EXPECT_EQ("\n\n", records.substr(records.size() - 2));
}

}  // namespace
}  // namespace curvewire
