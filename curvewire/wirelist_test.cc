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
