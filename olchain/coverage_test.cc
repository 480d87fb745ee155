/*
 * Checks the coverage count and its printed rows on small world files and lists written as text
 * into a work folder. For a written world file, a test hands over the wire objects of world_neu
 * first and the objects of world_original second, because that second call does the matching, adds
 * to the totals and drops the wire objects. Result() then gives totals over the files taken so
 * far. The expected causes depend on the shape lists, the overhead line data and the two written
 * flags together.
 */
#include "olchain/coverage.h"

#include <gtest/gtest.h>

#include "testsupport/e2e.h"

namespace {

// Builds one object as the parser expects it: the header after one tab, the fields after two.
// `shape` goes in as it stands, so a caller can pass its own quotes. The direction is fixed, so
// two objects given the same position also agree in their direction lines. With kind "Static" and
// a "qx_" name it serves as a wire object.
std::string Track(const std::string& kind, const std::string& shape, const std::string& position) {
  return "\t" + kind + " (\n\t\tUiD ( 1 )\n\t\tFileName ( " + shape + " )\n\t\tStaticFlags ( 0 )\n\t\tPosition ( " +
         position + " )\n\t\tQDirection ( 0 0 0 1 )\n\t)\n";
}

// Has no FileName and no QDirection, which a dynamic track doesn't need: its wire object finds it
// by number, not by lines or shape. The section lines sit three tabs deep or more, so the parser
// passes over them.
std::string Dynamic(const std::string& position) {
  return "\tDyntrack (\n\t\tUiD ( 2 )\n\t\tTrackSections (\n\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 0 ) 1 5 0 )\n"
         "\t\t\t)\n\t\t)\n\t\tPosition ( " + position + " )\n\t)\n";
}

/// The coverage of the one world file w.w of `dir`, written in this run,
/// with the overhead line data `ol`.
olchain::Coverage CountOne(const e2e::WorkDir& dir, const olchain::ToolText& ol) {
  olchain::CoverageCount count(dir.root(), ol, true);
  // One buffer serves both files. The count copies the lines it needs from the wire objects, so
  // the second read can't disturb them; the track objects only point into the buffer and are used
  // up before TakeTrackObjects() returns.
  olchain::ToolText text;
  text.ReadWorldFile(dir.Path("world_neu/w.w"));
  count.TakeWireObjects(text);
  text.ReadWorldFile(dir.Path("world_original/w.w"));
  count.TakeTrackObjects(text, true);
  return count.Result();
}

TEST(CoverageCount, TellsWhichTrackGotWireAndWhyTheRestDidNot) {
  e2e::WorkDir dir;
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";
  const std::string original = head + Track("TrackObj", "a.s", "1 0 1") + Track("TrackObj", "Road.s", "2 0 2") +
                               Track("TrackObj", "gone.s", "3 0 3") + Track("TrackObj", "\"B.s\"", "4 0 4") +
                               Track("Static", "a.s", "5 0 5") + Dynamic("6 0 6") + Dynamic("7 0 7");
  dir.Write("world_original/w-000001+000001.w", e2e::WorldFile(original));
  // The wire objects: a's, b's (its record has no segment), one of dynamic
  // track, and one at a position that no track object has.
  dir.Write("world_neu/w-000001+000001.w",
            e2e::WorldFile(original + Track("Static", "qx_ol07_a.s", "1 0 1") + Track("Static", "qx_ol07_b.s", "4 0 4") +
                           Track("Static", "qx_w_000001_000001_000.s", "6 0 6") +
                           Track("Static", "qx_ol07_a.s", "9 0 9")));
  // Not written to world_neu: the listed shape lacks its wire for that, the
  // road for being a road.
  dir.Write("world_original/w-000001+000002.w",
            e2e::WorldFile(head + Track("TrackObj", "a.s", "1 0 1") + Track("TrackObj", "road.s", "2 0 2")));
  // The last name has no line end and must still count as listed.
  dir.Write("gleisliste.txt", "a.s\r\nb.s");
  // Lines without "left out: " give no cause. Of the text after it only the part before the comma
  // is compared, here "a road", and the name is kept in lower case, so this one entry covers both
  // Road.s and road.s.
  dir.Write("files/gleisliste-counts.txt",
            "2\ta.s\r\n1\tb.s\r\n1\tRoad.s\tleft out: a road, stands for x.s (TrackShape 3)\r\n");
  // The first nine lines are skipped as the head. A record counts once a draht or Draht line
  // follows its Filename line, blank lines between them or not; qx_ol07_b meets the next Filename
  // first and so has no geometry.
  const std::string ol = e2e::Crlf(
      "1\n2\n3\n4\n5\n6\n7\n8\n9\n"
      "\r\n?\r\n\r\nFilename     qx_ol07_a\r\n\r\ndraht   0.000000  0.000000   10.000000   0.000000\r\n\r\n"
      "\r\n?\r\n\r\nFilename     qx_ol07_b\r\n\r\n"
      "?\r\n\r\nFilename        qx_w_000001_000001_000\r\n\r\nDraht    0.0   0.0    5.0     0.0\r\n\r\n");
  // The world files one after another, as the summary takes them.
  olchain::ToolText ol_text, text;
  ol_text.Take(ol, 0);
  olchain::CoverageCount count(dir.root(), ol_text, true);
  text.ReadWorldFile(dir.Path("world_neu/w-000001+000001.w"));
  count.TakeWireObjects(text);
  text.ReadWorldFile(dir.Path("world_original/w-000001+000001.w"));
  count.TakeTrackObjects(text, true);
  text.ReadWorldFile(dir.Path("world_original/w-000001+000002.w"));
  // No TakeWireObjects() comes before this call, and the wire objects of the first file are
  // already gone, so a.s at 1 0 1 can't take the wire of its namesake there.
  count.TakeTrackObjects(text, false);
  olchain::Coverage coverage = count.Result();
  EXPECT_EQ(6, coverage.track_objects);
  EXPECT_EQ(1, coverage.track_wired);
  // gone.s is in neither list, Road.s and road.s are the roads, B.s has its wire object but no
  // segment line, and the second file's a.s is the one not written. These five and the one wired
  // object make up the six; the Static a.s isn't counted.
  EXPECT_EQ((olchain::CauseCounts{{"not in gleisliste.txt", 1},
                                  {"a road", 2},
                                  {"a shape without wire geometry", 1},
                                  {"world file not written to world_neu", 1}}),
            coverage.track_causes);
  EXPECT_EQ(2, coverage.dynamic_tracks);
  EXPECT_EQ(1, coverage.dynamic_wired);
  // The wire object numbered 000 goes to the first dynamic track, which leaves the second without
  // one.
  EXPECT_EQ((olchain::CauseCounts{{"no wire object placed", 1}}), coverage.dynamic_causes);

  // Without the overhead line data of this run no wire object carries
  // wire, and those of listed shapes and dynamic track lack it for that.
  olchain::CoverageCount without(dir.root(), olchain::ToolText(), false);
  text.ReadWorldFile(dir.Path("world_neu/w-000001+000001.w"));
  without.TakeWireObjects(text);
  text.ReadWorldFile(dir.Path("world_original/w-000001+000001.w"));
  without.TakeTrackObjects(text, true);
  coverage = without.Result();
  EXPECT_EQ(4, coverage.track_objects);
  EXPECT_EQ(0, coverage.track_wired);
  // a.s and B.s are listed, so both now lack wire for the missing data, even though their wire
  // objects are placed. Causes that come from the name or the lists stay as they were.
  EXPECT_EQ((olchain::CauseCounts{{"not in gleisliste.txt", 1}, {"a road", 1}, {"files/ol.txt not written by this run", 2}}),
            coverage.track_causes);
  EXPECT_EQ(0, coverage.dynamic_wired);
  EXPECT_EQ((olchain::CauseCounts{{"files/ol.txt not written by this run", 2}}), coverage.dynamic_causes);
}

TEST(CoverageCount, GivesAWireObjectToTheTrackObjectItWasMadeFor) {
  // A wire object belongs to one track object at its position and
  // direction lines, one of the shape its name gives first; a dynamic
  // track's to the dynamic track of its number.
  e2e::WorkDir dir;
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";
  // 22 is the length of the direction text being replaced, which Track() puts into each object.
  auto turned = [](std::string object) {
    return object.replace(object.find("QDirection ( 0 0 0 1 )"), 22, "QDirection ( 0 1 0 0 )");
  };
  const std::string original = head + Track("TrackObj", "a.s", "1 0 1") +
                               turned(Track("TrackObj", "road.s", "1 0 1")) +  // the same node, the other way
                               Track("TrackObj", "road.s", "2 0 2") + Track("TrackObj", "a.s", "2 0 2") +
                               Dynamic("7 0 7") + Dynamic("6 0 6");
  dir.Write("world_original/w.w", e2e::WorldFile(original));
  // At 1 0 1 the direction line alone rules out the turned road. At 2 0 2 both lines agree for
  // road.s and a.s, and the shape decides for a.s although the road comes first. Number 001 means
  // the second dynamic track, at 6 0 6, whatever position the wire object has.
  dir.Write("world_neu/w.w", e2e::WorldFile(original + Track("Static", "qx_ol07_a.s", "1 0 1") +
                                            Track("Static", "qx_ol07_a.s", "2 0 2") +
                                            Track("Static", "qx_w_000001_000001_001.s", "1 1 1")));
  dir.Write("gleisliste.txt", "a.s\r\n");
  dir.Write("files/gleisliste-counts.txt", "2\ta.s\r\n2\troad.s\tleft out: a road\r\n");
  olchain::ToolText ol;
  ol.Take(e2e::Crlf("1\n2\n3\n4\n5\n6\n7\n8\n9\nFilename  qx_ol07_a\ndraht 0 0 1 0\n"
                    "Filename  qx_w_000001_000001_001\ndraht 0 0 1 0\n"),
          0);
  const olchain::Coverage coverage = CountOne(dir, ol);
  EXPECT_EQ(4, coverage.track_objects);
  EXPECT_EQ(2, coverage.track_wired);
  EXPECT_EQ((olchain::CauseCounts{{"a road", 2}}), coverage.track_causes);
  EXPECT_EQ(2, coverage.dynamic_tracks);
  EXPECT_EQ(1, coverage.dynamic_wired);
  EXPECT_EQ((olchain::CauseCounts{{"no wire object placed", 1}}), coverage.dynamic_causes);
}

TEST(CoverageCount, ReadsTheNameAndPositionOfEachObjectAsTheToolsWriteThem) {
  e2e::WorkDir dir;
  dir.Write("gleisliste.txt", "a.s\r\n");
  olchain::ToolText ol;
  ol.Take(e2e::Crlf("1\n2\n3\n4\n5\n6\n7\n8\n9\nFilename  qx_ol07_a\ndraht 0 0 1 0\n"), 0);
  const std::string head = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";
  // One wire object, at 1 0 1.
  const std::string wire = "\tStatic (\n\t\tFileName ( qx_ol07_a.s )\n\t\tPosition ( 1 0 1 )\n\t)\n";
  // An empty `causes` means that no track object is left without wire: either the object got the
  // wire, or it isn't a track object at all.
  struct Case {
    const char* what;
    std::string object;
    int track_objects;
    olchain::CauseCounts causes;  // of the object when it has no wire (its shape's wire has geometry)
  } cases[] = {
      {"at the wire's position", "\tTrackObj (\n\t\tFileName ( a.s )\n\t\tPosition ( 1 0 1 )\n\t)\n", 1, {}},
      {"elsewhere", "\tTrackObj (\n\t\tFileName ( a.s )\n\t\tPosition ( 1 0 2 )\n\t)\n", 1,
       {{"no wire object placed", 1}}},
      {"the kind and the name in any case, the name in quotes",
       "\tTRACKOBJ(\n\t\tfilename ( \"A.S\" )\n\t\tPosition ( 1 0 2 )\n\t)\n", 1,
       {{"no wire object placed", 1}}},
      {"another kind", "\tTrackObjX (\n\t\tFileName ( a.s )\n\t\tPosition ( 1 0 2 )\n\t)\n", 0, {}},
      {"an empty name, then the name",
       "\tTrackObj (\n\t\tFileName ( )\n\t\tFileName ( a.s )\n\t\tPosition ( 1 0 2 )\n\t)\n", 1,
       {{"no wire object placed", 1}}},
      {"no parenthesis", "\tTrackObj (\n\t\tFileName a.s\n\t\tPosition ( 1 0 2 )\n\t)\n", 1,
       {{"not in gleisliste.txt", 1}}},
      {"the first position counts",
       "\tTrackObj (\n\t\tPosition ( 1 0 2 )\n\t\tFileName ( a.s )\n\t\tPosition ( 1 0 1 )\n\t)\n", 1,
       {{"no wire object placed", 1}}},
      {"a position deeper inside is none",
       "\tTrackObj (\n\t\tFileName ( a.s )\n\t\t\tPosition ( 1 0 1 )\n\t)\n", 1,
       {{"no wire object placed", 1}}},
      {"a line of one tab begins the next object",
       "\tTrackObj (\n\tTr_Watermark ( 1 )\n\t\tFileName ( a.s )\n\t\tPosition ( 1 0 1 )\n\t)\n", 1,
       {{"not in gleisliste.txt", 1}}},
      {"named with a folder", "\tTrackObj (\n\t\tFileName ( sub\\a.s )\n\t\tPosition ( 1 0 2 )\n\t)\n", 1,
       {{"named with a folder", 1}}},
      {"named with a blank, in quotes", "\tTrackObj (\n\t\tFileName ( \"a b.s\" )\n\t\tPosition ( 1 0 2 )\n\t)\n", 1,
       {{"named with a blank", 1}}},
  };
  for (const Case& c : cases) {
    dir.Write("world_original/w.w", e2e::WorldFile(head + c.object));
    // Neither the wire nor the case objects have a direction line; two empty directions compare
    // equal, so the position line decides.
    dir.Write("world_neu/w.w", e2e::WorldFile(head + c.object + wire));
    const olchain::Coverage coverage = CountOne(dir, ol);
    EXPECT_EQ(c.track_objects, coverage.track_objects) << c.what;
    // Gives 1 for the object at the wire's position, 0 for the other kind, which isn't counted,
    // and 0 wherever a cause is expected.
    EXPECT_EQ(c.causes.empty() ? c.track_objects : 0, coverage.track_wired) << c.what;
    EXPECT_EQ(c.causes, coverage.track_causes) << c.what;
  }
}

// The brackets show which text passes through `row`: label and value do, while the cause lines are
// appended directly and stay bare.
void PaddedRow(const std::string& label, const std::string& value, std::string* out) {
  *out += "[" + label + "]" + value + "\n";
}

TEST(AddCoverageRows, CausesUnderTheirRow) {
  olchain::Coverage coverage;
  coverage.track_objects = 12;
  coverage.track_wired = 7;
  coverage.track_causes = {{"a road", 3}, {"named with a folder", 2}};
  coverage.dynamic_tracks = 4;
  coverage.dynamic_wired = 4;
  std::string out;
  olchain::AddCoverageRows(coverage, PaddedRow, &out);
  // The causes 3 and 2 account for the 5 objects between 7 and 12. With 4 of 4 the cause list is
  // empty and nothing follows the row.
  EXPECT_EQ("[track objects with wire:]7 of 12\n"
            "    a road: 3\n"
            "    named with a folder: 2\n"
            "[dynamic tracks with wire:]4 of 4\n",
            out);
}

}  // namespace
