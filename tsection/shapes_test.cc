/*
 * Checks the prefix at both ends of its two-digit range, and the names formed from list lines with
 * one point, several or none.
 */
#include "tsection/shapes.h"

#include <gtest/gtest.h>

#include <string>

namespace tsection {
namespace {

TEST(Shapes, WireNamePrefix) {
  EXPECT_EQ("qx_ol05_", WireNamePrefix(5));
  EXPECT_EQ("qx_ol42_", WireNamePrefix(42));
  // The tens digit is written even when it is 0, so the prefix stays eight characters long.
  EXPECT_EQ("qx_ol00_", WireNamePrefix(0));
  EXPECT_EQ("qx_ol99_", WireNamePrefix(99));
}

TEST(Shapes, ShapeEntryNames) {
  struct Case {
    std::string name, wire_shape, wire_record;
  } cases[] = {
      {"track1.s", "qx_ol05_track1.s", "qx_ol05_track1"},
      {"a.b.s", "qx_ol05_a.b.s", "qx_ol05_a"},  // up to the first point
      {"noext", "qx_ol05_noext", "qx_ol05_noext"},
      {".s", "qx_ol05_.s", "qx_ol05_"},
      {"", "qx_ol05_", "qx_ol05_"},
  };
  for (const Case& c : cases) {
    ShapeEntry entry = MakeShapeEntry(c.name, "qx_ol05_");
    EXPECT_EQ(c.name, entry.track_shape_name);
    EXPECT_EQ(c.wire_shape, entry.wire_shape_name);
    EXPECT_EQ(c.wire_record, entry.wire_record_name);
  }
}

}  // namespace
}  // namespace tsection
