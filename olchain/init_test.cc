#include "olchain/init.h"

#include <gtest/gtest.h>

#include "testsupport/e2e.h"

namespace {

using olchain::Cause;

/// A track object as routes hold it.
std::string TrackObj(int uid, const std::string& shape, int section_idx) {
  return "\tTrackObj (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tSectionIdx ( " + std::to_string(section_idx) +
         " )\n\t\tElevation ( 0 )\n\t\tJNodePosn ( 1 2 3 4 5 )\n\t\tCollideFlags ( 39 )\n\t\tFileName ( " + shape +
         " )\n\t\tStaticFlags ( 00100000 )\n\t\tPosition ( 1 2 3 )\n\t\tQDirection ( 0 0 0 1 )\n"
         "\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";
}

TEST(ScanWorldFile, CountsTrackObjectsWithTheirSectionIdxAndDynamicTrack) {
  olchain::WorldScan scan;
  // An 8-bit file keeps its head line; a static object and a nested
  // FileName line don't count.
  olchain::ScanWorldFile(
      e2e::Crlf("SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n" + TrackObj(1, "a.s", 4) +
                "\tStatic (\n\t\tUiD ( 2 )\n\t\tFileName ( b.s )\n\t)\n"
                "\tTRACKOBJ (\n\t\tUiD ( 3 )\n\t\tFileName ( \"A.S\" )\n\t\t\tFileName ( deeper.s )\n"
                "\t\tSectionIdx ( 9 )\n\t)\n" +
                TrackObj(4, "Routes\\x\\c.s", 1) + "\tDyntrack (\n\t\tUiD ( 5 )\n\t\tSectionIdx ( 7 )\n\t)\n" +
                "\tTrackObj (\n\t\tUiD ( 6 )\n\t)\n)"),
      &scan);
  // Either form of the world file counts alike, the first spelling stays.
  olchain::ScanWorldFile(e2e::WorldFile("SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n" + TrackObj(1, "A.s", 2)),
                         &scan);
  EXPECT_EQ(5, scan.track_objects);
  EXPECT_EQ(1, scan.dynamic_tracks);
  ASSERT_EQ(2u, scan.uses.size());
  EXPECT_EQ("a.s", scan.uses["a.s"].name);
  EXPECT_EQ(3, scan.uses["a.s"].objects);
  EXPECT_EQ(4, scan.uses["a.s"].section_idx);
  EXPECT_EQ("Routes\\x\\c.s", scan.uses["routes\\x\\c.s"].name);
  EXPECT_EQ(1, scan.uses["routes\\x\\c.s"].objects);
}

TEST(ScanWorldFile, TakesANameInQuotesWholeBlanksAndAll) {
  olchain::WorldScan scan;
  olchain::ScanWorldFile(e2e::Crlf("SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n" +
                                   TrackObj(1, "\"Gleis 10m.s\"", 4) + TrackObj(2, "Gleis 10m.s", 4) +
                                   TrackObj(3, "\"Weiche\t1.s\"", 5) + ")"),
                         &scan);
  ASSERT_EQ(3u, scan.uses.size());
  EXPECT_EQ("Gleis 10m.s", scan.uses["gleis 10m.s"].name);
  EXPECT_EQ(1, scan.uses["gleis 10m.s"].objects);
  // Without quotes the name ends at the blank, as every reader of the
  // chain ends it.
  EXPECT_EQ("Gleis", scan.uses["gleis"].name);
  EXPECT_EQ("Weiche\t1.s", scan.uses["weiche\t1.s"].name);
}

tsection::TrackRecord Shape(long number, const std::string& name, const std::string& extra = "") {
  tsection::TrackRecord record{number, {"FileName ( " + name + " )", "NumPaths ( 1 )", "SectionIdx ( 1 0 0 0 0 1 )"}};
  if (extra == "no paths") record.lines.resize(2);
  else if (!extra.empty()) record.lines.push_back(extra);
  return record;
}

TEST(MakeShapeList, ListsTrackByNameOrSectionIdxAndTellsWhyTheRestIsLeftOut) {
  tsection::TrackDatabase db;
  db.shapes = {{0, Shape(0, "A1t10mStrt.s")}, {1, Shape(1, "Road.s", "RoadShape ( )")},
               {2, Shape(2, "Tunnel.s", "TunnelShape ( )")}, {3, Shape(3, "Buffer.s", "no paths")},
               {4, Shape(4, "\"Gleis 10m.s\"")}, {7, Shape(7, "Curve.s")}};
  olchain::ShapeUses uses = {
      {"a1t10mstrt.s", {"a1t10mstrt.s", 5, 0}},
      {"tunnel.s", {"Tunnel.s", 2, -1}},
      // Not a shape name, but its SectionIdx names one.
      {"db_a1t10mstrt.s", {"DB_A1t10mStrt.s", 9, 0}},
      {"db_curve.s", {"DB_Curve.s", 2, 7}},
      // A road by name, and a copy of a road.
      {"road.s", {"Road.s", 3, 1}},
      {"db_road.s", {"DB_Road.s", 4, 1}},
      {"buffer.s", {"Buffer.s", 1, 3}},
      {"gone.s", {"gone.s", 6, 99}},
      {"lost.s", {"lost.s", 1, -1}},
      // With a folder, even where the name or the SectionIdx would be found.
      {"x/a1t10mstrt.s", {"x/A1t10mStrt.s", 2, 0}},
      {"y\\z.s", {"y\\z.s", 1, -1}},
      // With a blank, even where the name or the SectionIdx would be found.
      {"gleis 10m.s", {"Gleis 10m.s", 2, 4}},
      {"a1t10mstrt .s", {"A1t10mStrt .s", 1, 0}},
  };
  olchain::ShapeList list = olchain::MakeShapeList(uses, db);
  EXPECT_EQ("9\tDB_A1t10mStrt.s\tstands for A1t10mStrt.s (TrackShape 0)\n"
            "5\tA1t10mStrt.s\n"
            "2\tDB_Curve.s\tstands for Curve.s (TrackShape 7)\n"
            "2\tTunnel.s\n"
            "6\tgone.s\tleft out: not in the track-section files\n"
            "4\tDB_Road.s\tleft out: a road, stands for Road.s (TrackShape 1)\n"
            "3\tRoad.s\tleft out: a road\n"
            "2\tGleis 10m.s\tleft out: named with a blank\n"
            "2\tx/A1t10mStrt.s\tleft out: named with a folder\n"
            "1\tA1t10mStrt .s\tleft out: named with a blank\n"
            "1\tBuffer.s\tleft out: a shape without wire geometry\n"
            "1\tlost.s\tleft out: not in the track-section files\n"
            "1\ty\\z.s\tleft out: named with a folder\n",
            olchain::CountsText(list));
  // The renamed shapes get records of their own after the last number.
  ASSERT_EQ(2u, list.extra_records.size());
  EXPECT_EQ(8, list.extra_records[0].number);
  EXPECT_EQ((std::vector<std::string>{"FileName ( DB_A1t10mStrt.s )", "NumPaths ( 1 )", "SectionIdx ( 1 0 0 0 0 1 )"}),
            list.extra_records[0].lines);
  EXPECT_EQ(9, list.extra_records[1].number);
  EXPECT_EQ("DB_Curve.s", tsection::RecordShapeName(list.extra_records[1]));
}

TEST(DropChainObjects, RemovesTheStaticObjectsOfWireShapesOnly) {
  const std::string kept_head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n" + TrackObj(1, "qx_track.s", 0) +
                                "\tStatic (\n\t\tUiD ( 2 )\n\t\tFileName ( baum.s )\n\t)\n";
  const std::string added =
      "\tStatic (\n\t\tUiD ( 3 )\n\t\tFileName ( qx_ol07_a.s )\n\t\tPosition ( 1 2 3 )\n"
      "\t\tQDirection ( 0 0 0 1 )\n\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n"
      "\tStatic (\n\t\tUiD ( 4 )\n\t\tFileName ( \"qx_w_000001_000002_000.s\" )\n\t)\n";
  // The chain's names are in lower case; another name stays.
  const std::string kept_tail = "\tStatic (\n\t\tUiD ( 5 )\n\t\tFileName ( QX_lampe.s )\n\t)\n)";
  struct Case {
    const char* what;
    std::string (*form)(const std::string&);
  } cases[] = {
      {"8-bit", [](const std::string& text) { return e2e::Crlf(text); }},
      {"UTF-16LE", [](const std::string& text) { return e2e::Utf16(e2e::Crlf(text)); }},
  };
  for (const Case& c : cases) {
    std::string out;
    int removed = -1;
    olchain::DropChainObjects(c.form(kept_head + added + kept_tail), &out, &removed);
    EXPECT_EQ(2, removed) << c.what;
    EXPECT_EQ(c.form(kept_head + kept_tail), out) << c.what;
    // Nothing to remove: every byte stays, LF line ends and all.
    out.clear();
    olchain::DropChainObjects(kept_head + kept_tail, &out, &removed);
    EXPECT_EQ(0, removed);
    EXPECT_EQ(kept_head + kept_tail, out);
    olchain::DropChainObjects(c.form(added), nullptr, &removed);
    EXPECT_EQ(2, removed) << c.what;
  }
  // A block without its closing line is no object to remove.
  std::string out;
  int removed = -1;
  const std::string cut = e2e::Crlf("\tStatic (\n\t\tFileName ( qx_a.s )\n");
  olchain::DropChainObjects(cut, &out, &removed);
  EXPECT_EQ(0, removed);
  EXPECT_EQ(cut, out);
}

}  // namespace

namespace {

// The head of a world file, and an object of the route's own.
const std::string kHead = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";
const std::string kLamp = "\tStatic (\n\t\tUiD ( 5 )\n\t\tFileName ( lampe.s )\n\t)\n";

// A wire object as the chain adds it.
std::string Wire(int uid, const std::string& shape) {
  return "\tStatic (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tFileName ( " + shape +
         " )\n\t\tPosition ( 1 2 3 )\n\t\tQDirection ( 0 0 0 1 )\n\t\tVDbId ( 4294967294 )\n"
         "\t\tStaticDetailLevel ( 0 )\n\t)\n";
}

TEST(DropChainObjects, TakesTheDetailLevelLinesThatOnlyTheChainNeeded) {
  struct Case {
    const char* what;
    std::string route;  ///< the route's own file
    std::string run;    ///< the same after a run of the chain
    int removed;
  } cases[] = {
      // The blocks stand before the route's own level line, which stays.
      {"the route's level line after the blocks", kHead + kLamp + "\tTr_Watermark ( 2 )\n" + kLamp + ")",
       kHead + kLamp + Wire(6, "qx_ol07_a.s") + Wire(7, "qx_ol07_b.s") + "\tTr_Watermark ( 2 )\n" + kLamp + ")", 2},
      // Blocks of level 0 and 3 at the end of a file whose level is 3 there.
      {"level lines before the blocks, the file's end after them",
       kHead + "\tTr_Watermark ( 3 )\n" + kLamp + ")",
       kHead + "\tTr_Watermark ( 3 )\n" + kLamp + "\tTr_Watermark ( 0 )\n" + Wire(6, "qx_ol07_a.s") +
           "\tTr_Watermark ( 3 )\n" + Wire(7, "qx_ol07_b.s") + ")", 2},
      // The level restored before the rest of the file.
      {"a level restored after the blocks",
       kHead + "\tTr_Watermark ( 3 )\n" + kLamp + kLamp + ")",
       kHead + "\tTr_Watermark ( 3 )\n" + kLamp + Wire(6, "qx_ol07_a.s") + "\tTr_Watermark ( 0 )\n" +
           Wire(7, "qx_ol07_b.s") + "\tTr_Watermark ( 3 )\n" + kLamp + ")", 2},
      // The restore line, then the route's own level line.
      {"a restore line before the route's own level line",
       kHead + "\tTr_Watermark ( 3 )\n" + kLamp + "\tTr_Watermark ( 1 )\n" + kLamp + ")",
       kHead + "\tTr_Watermark ( 3 )\n" + kLamp + "\tTr_Watermark ( 0 )\n" + Wire(6, "qx_ol07_a.s") +
           "\tTr_Watermark ( 3 )\n\tTr_Watermark ( 1 )\n" + kLamp + ")", 1},
  };
  for (const Case& c : cases) {
    std::string out;
    int removed = -1;
    olchain::DropChainObjects(e2e::Utf16(e2e::Crlf(c.run)), &out, &removed);
    EXPECT_EQ(e2e::Utf16(e2e::Crlf(c.route)), out) << c.what;
    EXPECT_EQ(c.removed, removed) << c.what;
  }
}

TEST(DropChainObjects, KeepsTheRoutesOwnLevelLinesAsTheStoreReadsThem) {
  struct Case {
    const char* what;
    std::string route;  ///< the route's own file
    std::string run;    ///< the same after a run of the chain
  } cases[] = {
      // Blocks of the level in effect get no level line: the next one,
      // which sets that level again, is the route's.
      {"a level line of the route that repeats the level",
       kHead + "\tTr_Watermark ( 2 )\n" + kLamp + "\tTr_Watermark ( 2 )\n" + kLamp + ")",
       kHead + "\tTr_Watermark ( 2 )\n" + kLamp + Wire(6, "qx_ol07_a.s") + Wire(7, "qx_ol07_b.s") +
           "\tTr_Watermark ( 2 )\n" + kLamp + ")"},
      // No level line for the store: the level stays 3, which the store
      // restores after its block of level 0.
      {"a line without the bracket",
       kHead + "\tTr_Watermark ( 3 )\n" + kLamp + "\tTr_Watermark 0\n" + kLamp + kLamp + ")",
       kHead + "\tTr_Watermark ( 3 )\n" + kLamp + "\tTr_Watermark 0\n" + kLamp + "\tTr_Watermark ( 0 )\n" +
           Wire(6, "qx_ol07_a.s") + "\tTr_Watermark ( 3 )\n" + kLamp + ")"},
      // The store takes a level of more than nine digits as 1000000000 and
      // restores it so.
      {"a level of eleven digits",
       kHead + "\tTr_Watermark ( 99999999999 )\n" + kLamp + kLamp + ")",
       kHead + "\tTr_Watermark ( 99999999999 )\n" + kLamp + "\tTr_Watermark ( 0 )\n" + Wire(6, "qx_ol07_a.s") +
           "\tTr_Watermark ( 1000000000 )\n" + kLamp + ")"},
  };
  for (const Case& c : cases) {
    std::string out;
    int removed = -1;
    olchain::DropChainObjects(e2e::Utf16(e2e::Crlf(c.run)), &out, &removed);
    EXPECT_EQ(e2e::Utf16(e2e::Crlf(c.route)), out) << c.what;
  }
}

TEST(CommandLineFolder, QuotesAFolderThatACommandLineWouldSplit) {
  const struct {
    const char* folder;
    const char* shown;
  } cases[] = {
      {"work", "work"},
      {"C:\\Strecken\\M\xC3\xBCnchen\\work", "C:\\Strecken\\M\xC3\xBCnchen\\work"},
      {"../routes/work-2,b=c", "../routes/work-2,b=c"},
      {"Arbeit \xC3\xA4 \xC3\xB6 \xC3\xBC \xC3\x9F", "\"Arbeit \xC3\xA4 \xC3\xB6 \xC3\xBC \xC3\x9F\""},
      {"C:\\Program Files\\work", "\"C:\\Program Files\\work\""},
      {"a\tb", "\"a\tb\""},
      {"Strecke(neu)", "\"Strecke(neu)\""},
      {"A&B", "\"A&B\""},
      {"a|b", "\"a|b\""},
      {"a<b>c", "\"a<b>c\""},
      {"a^b", "\"a^b\""},
      {"a;b", "\"a;b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, olchain::CommandLineFolder(c.folder)) << c.folder;
}

}  // namespace
