#include "olchain/init.h"

#include <gtest/gtest.h>

#include "testsupport/e2e.h"

namespace {

TEST(CountTrackObjects, CountsTheFileNameLinesOfTrackObjectsOnly) {
  olchain::ShapeUses uses;
  // The first two bytes are dropped, as the tools drop them (a byte order
  // mark, or the start of the head line).
  olchain::CountTrackObjects(
      e2e::Crlf("SIMISA@@@@@@@@@@JINX0w0t______\n\tTrackObj (\n\t\tFileName ( a.s )\n\t\tJNodePosn ( 1 )\n\t)\n"
                "\tStatic (\n\t\tFileName ( a.s )\n\t)\n"
                "\tTRACKOBJ (\n\t\tFileName ( \"A.S\" )\n\t\t\tFileName ( deeper.s )\n\t)\n"
                "\tTrackObj (\n\t\tfilename ( b.s )\n\t\tFileName (  )\n\t\tFileName\n\t)\n"
                "\tCarSpawner (\n\t\tFileName ( c.s )\n\t)\n"),
      &uses);
  // Either form of the world file counts alike, the first spelling stays.
  olchain::CountTrackObjects(e2e::WorldFile("\tTrackObj (\n\t\tFileName ( A.s )\n\t)\n"), &uses);
  ASSERT_EQ(2u, uses.size());
  EXPECT_EQ("a.s", uses["a.s"].name);
  EXPECT_EQ(3, uses["a.s"].objects);
  EXPECT_EQ("b.s", uses["b.s"].name);
  EXPECT_EQ(1, uses["b.s"].objects);
}

TEST(SectionShapeNames, TakesTheNamesOfTheShapeLines) {
  auto names = olchain::SectionShapeNames(e2e::Utf16(e2e::Crlf(
      "Shape ( 1\n\tFileName ( Gerade.s )\n\tNumPaths ( 1 )\n)\n"
      "Shape ( 2\n\tFileName ( \"quoted.s\" )\n)\n"
      "\tfiLEnAme ( x.s )\n")));
  EXPECT_EQ((std::map<std::string, std::string>{{"gerade.s", "Gerade.s"}, {"x.s", "x.s"}}), names);
}

TEST(TrackShapeList, MostUsedFirstThenByName) {
  olchain::ShapeUses uses = {{"b.s", {"B.s", 2}}, {"a.s", {"a.s", 2}}, {"c.s", {"c.s", 5}},
                             {"road.s", {"road.s", 1}}, {"gone.s", {"gone.s", 4}}, {"lost.s", {"lost.s", 9}}};
  std::map<std::string, std::string> section = {
      {"a.s", "A.s"}, {"b.s", "b.s"}, {"c.s", "c.s"}, {"road.s", "Road.s"}, {"unused.s", "unused.s"}};
  std::vector<olchain::ShapeUse> unlisted;
  std::vector<olchain::ShapeUse> listed = olchain::TrackShapeList(uses, section, &unlisted);
  std::vector<std::string> names;
  for (const auto& use : listed) names.push_back(use.name + " " + std::to_string(use.objects));
  EXPECT_EQ((std::vector<std::string>{"c.s 5", "A.s 2", "b.s 2", "Road.s 1"}), names);
  names.clear();
  for (const auto& use : unlisted) names.push_back(use.name + " " + std::to_string(use.objects));
  EXPECT_EQ((std::vector<std::string>{"lost.s 9", "gone.s 4"}), names);
}

}  // namespace
