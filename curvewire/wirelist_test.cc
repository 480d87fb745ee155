#include "curvewire/wirelist.h"

#include <gtest/gtest.h>

#include "testsupport/e2e.h"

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
  e2e::WorkDir dir;
  platform::TextWriter list;
  ASSERT_TRUE(list.Open(dir.Path("l.txt").c_str()));
  WriteRecordHead(&list, "qx_w_012345_067890_000");
  WriteSegmentLine(&list, {{0, 0}, {10, 0}});
  WriteSegmentLine(&list, {{-1.5, -0.0}, {123.4567891, -54.903161}});
  ASSERT_TRUE(list.Close());
  EXPECT_EQ(
      "?\r\n\r\nFilename        qx_w_012345_067890_000\r\n\r\n"
      "Draht    0.000000   0.000000    10.000000     0.000000\r\n\r\n"
      "Draht    -1.500000   -0.000000    123.456789     -54.903161\r\n\r\n",
      dir.Read("l.txt"));
}

}  // namespace
}  // namespace curvewire
