/*
 * Checks how track-section files are read into a TrackDatabase and written out again as one merged
 * file. Most reading tests write small files into a work folder, call ReadTrackFile() on one of
 * them and compare the records, the per-file counts and the lists of files that were missing,
 * refused or met again. The merging tests take a database, read from files or filled by hand, and
 * compare the whole text of MergedTrackFile() or its start. The layout they pin down matters
 * because the reader of the merged file goes by line positions and columns.
 */
#include "tsection/records.h"

#include <gtest/gtest.h>

#include "testsupport/e2e.h"

namespace {

using tsection::TrackDatabase;

// The standard file of a route's host: sections 1 and 2, a straight, a road
// and a tunnel shape.
const char kGlobal[] =
    "SIMISA@@@@@@@@@@JINX0T0t______\n"
    "\n"
    "TrackSections ( 2\n"
    "TrackSection ( 1\n\tSectionSize ( 1.5 10 )\n)\n"
    "TrackSection ( 2\n\tSectionSize ( 1.5 0 )\n\tSectionCurve ( 500 10 )\n)\n"
    ")\n"
    "TrackShapes ( 3\n"
    "TrackShape ( 0\n\tFileName ( A1t10mStrt.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
    "TrackShape ( 1\n\tFileName ( Road10m.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n\tRoadShape ( )\n)\n"
    "TrackShape ( 2\n\tFileName ( \"Tunnel 10m.s\" )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n"
    "\tTunnelShape ( )\n)\n"
    ")\n";

// A route's own file: it includes the standard one (another letter case,
// backslashes), replaces section 2, adds a section and a shape of its own.
const char kOwn[] =
    "include ( \"..\\..\\GLOBAL\\TSection.dat\" )\n"
    "TrackSections ( 2\n"
    "  TrackSection ( 2\n    SectionSize ( 1.5 20 )\n  )\n"
    "  TrackSection ( 40001 SectionSize ( 1.5 5 ) )\n"
    ")\n"
    "TrackShapes ( 1\n"
    "  TrackShape ( 30000\n    NumPaths ( 1 )\n    FileName ( own_5m.s )\n    SectionIdx ( 1 0 0 0 0 40001 )\n  )\n"
    ")\n";

// A folder tree with both files in place. The include in kOwn climbs two folders from Routes/Mine
// and comes down into Global, so the two paths here must keep that distance. The global file is
// 8-bit and the route's own is UTF-16, so a test can tell from the encoding which file was read
// first.
struct TrackFiles : e2e::WorkDir {
  TrackFiles() {
    Write("Global/tsection.dat", e2e::Crlf(kGlobal));
    Write("Routes/Mine/tsection.dat", e2e::Utf16(e2e::Crlf(kOwn)));
  }
};

// Starts from the route's own file, so the standard one is reached only through the include.
TEST(ReadTrackFile, FollowsIncludesAndLaterRecordsReplaceEarlierOnes) {
  TrackFiles dir;
  TrackDatabase db;
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("Routes/Mine/tsection.dat"), &db));
  EXPECT_TRUE(db.missing.empty());
  // The encoding comes from the first file even though that file has no head line; the head line
  // below comes from the included one. The two need not have the same source.
  EXPECT_TRUE(db.utf16);
  // The head line of the first file that has one.
  EXPECT_EQ("SIMISA@@@@@@@@@@JINX0T0t______", db.header);
  // The including file is listed before the one it includes, although the include is its very
  // first line.
  ASSERT_EQ(2u, db.files.size());
  EXPECT_EQ(dir.Path("Routes/Mine/tsection.dat"), db.files[0].path);
  EXPECT_EQ("", db.files[0].included_by);
  // Counts are per file and take in records that replace others: section 2 counts here and again
  // in the global file.
  EXPECT_EQ(1, db.files[0].shapes);
  EXPECT_EQ(2, db.files[0].sections);
  EXPECT_EQ(dir.Path("Routes/Mine/tsection.dat"), db.files[1].included_by);
  EXPECT_EQ(3, db.files[1].shapes);
  EXPECT_EQ(2, db.files[1].sections);
  // Two sections from each file, with number 2 in both: 2 + 2 - 1 = 3.
  ASSERT_EQ(3u, db.sections.size());
  // A later record replaces the earlier one whole. The SectionCurve line of the global section 2
  // must be gone, or the new straight would still look like a curve.
  EXPECT_EQ(std::vector<std::string>{"SectionSize ( 1.5 20 )"}, db.sections[2].lines);
  // This record stands on one line in the file, yet gives the same kind of line list as one spread
  // over several.
  EXPECT_EQ(std::vector<std::string>{"SectionSize ( 1.5 5 )"}, db.sections[40001].lines);
  ASSERT_EQ(4u, db.shapes.size());
  EXPECT_EQ("Tunnel 10m.s", tsection::RecordShapeName(db.shapes[2]));
  EXPECT_EQ("own_5m.s", tsection::RecordShapeName(db.shapes[30000]));
  EXPECT_TRUE(tsection::IsRoadShape(db.shapes[1]));
  EXPECT_FALSE(tsection::IsRoadShape(db.shapes[2]));
  EXPECT_TRUE(tsection::HasPaths(db.shapes[0]));
}

// An include that can't be followed is noted and reading goes on; only a failure to open the file
// asked for makes the result false.
TEST(ReadTrackFile, NamesIncludesItCantFind) {
  e2e::WorkDir dir;
  dir.Write("a.dat", "include ( \"b.dat\" )\ninclude ( \"nowhere/c.dat\" )\nTrackShape ( 1\n\tFileName ( x.s )\n)\n");
  dir.Write("b.dat", "include ( a.dat )\n");
  TrackDatabase db;
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("a.dat"), &db));
  // a includes b, which includes a again.
  ASSERT_EQ(2u, db.missing.size());
  // Includes are followed where they stand, so the loop found inside b.dat is noted before the
  // second include of a.dat. The name is given as the include wrote it, the including file by its
  // path.
  EXPECT_EQ("a.dat (named in " + dir.Path("b.dat") + ": it includes itself)", db.missing[0]);
  EXPECT_EQ("nowhere/c.dat (named in " + dir.Path("a.dat") + ")", db.missing[1]);
  // The shape comes after both failed includes, so this shows that the rest of a.dat was still
  // read.
  EXPECT_EQ(1u, db.shapes.size());
  EXPECT_FALSE(tsection::ReadTrackFile(dir.Path("none.dat"), &db));
}

TEST(ReadTrackFile, FollowsIncludesSixteenFilesDeep) {
  e2e::WorkDir dir;
  // f1.dat includes f2.dat, and so on to f17.dat; no file includes itself.
  for (int n = 1; n <= 17; ++n) {
    // Each file holds one shape with its own number, so the count of shapes tells how many files
    // were really read. The last one names f18.dat, which is never written.
    dir.Write("f" + std::to_string(n) + ".dat",
              "include ( f" + std::to_string(n + 1) + ".dat )\nTrackShape ( " + std::to_string(n) +
                  "\n\tFileName ( s" + std::to_string(n) + ".s )\n)\n");
  }
  TrackDatabase db;
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("f1.dat"), &db));
  EXPECT_EQ(16u, db.files.size());
  EXPECT_EQ(16u, db.shapes.size());
  // f17.dat exists but would be the seventeenth file in the chain, so it is listed with the
  // reason. Had it been opened, the entry would name f18.dat instead.
  EXPECT_EQ(std::vector<std::string>{"f17.dat (named in " + dir.Path("f16.dat") +
                                     ": includes nested more than 16 deep are not followed)"},
            db.missing);
}

TEST(ReadTrackFile, RefusesFilesTooLargeOrNotRegular) {
  e2e::WorkDir dir;
  dir.Write("big.dat", "");
  // Sets the size without writing the content: 64 << 20 is 67108864, the largest size accepted,
  // and one byte more must be refused.
  std::filesystem::resize_file(dir.Path("big.dat"), (64 << 20) + 1);
  dir.Write("a.dat", "include ( big.dat )\nTrackShape ( 1\n\tFileName ( x.s )\n)\n");
  TrackDatabase db;
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("a.dat"), &db));
  // A refused include goes to its own list and not to the missing ones, and the file that names it
  // is still read with success.
  EXPECT_EQ(std::vector<std::string>{dir.Path("big.dat") + " holds 67108865 bytes, more than the 67108864 that can be held"},
            db.refused);
  EXPECT_TRUE(db.missing.empty());
#ifndef _WIN32
  TrackDatabase device;
  // A file given directly can be refused too. The result is still true, as false is kept for a
  // path that can't be opened; a caller has to look at the refused list as well.
  ASSERT_TRUE(tsection::ReadTrackFile("/dev/zero", &device));
  EXPECT_EQ(std::vector<std::string>{"/dev/zero is not a regular file"}, device.refused);
#endif
}

// Blocks of "_Skip", "comment" or any word that begins with "_" hold no
// live data: neither their records, nor their lines inside a record, nor
// their includes count.
TEST(ReadTrackFile, SkipsCommentBlocksWhole) {
  e2e::WorkDir dir;
  dir.Write("old.dat", e2e::Crlf("TrackShape ( 20\n\tFileName ( old.s )\n\tNumPaths ( 1 )\n)\n"));
  dir.Write("a.dat", e2e::Crlf(
      "SIMISA@@@@@@@@@@JINX0T0t______\n"
      "\n"
      "comment (\n\tinclude ( \"old.dat\" )\n)\n"
      "TrackSections ( 2\n"
      "\tTrackSection ( 1\n\t\tSectionSize ( 1.5 25 )\n\t)\n"
      "\t_Skip (\n\t\tTrackSection ( 1\n\t\t\tSectionSize ( 1.5 99 )\n\t\t)\n\t)\n"
      "\tTrackSection ( 2\n\t\t_INFO ( Bogen R 200 links )\n\t\tSectionSize ( 1.5 0 )\n\t\tSectionCurve ( 200 -45 )\n\t)\n"
      ")\n"
      "TrackShapes ( 1\n"
      "\tTrackShape ( 7\n\t\tFileName ( junc.s )\n\t\tNumPaths ( 2 )\n\t\tSectionIdx ( 1 0 0 0 0 1 )\n"
      "\t\t_skip (\n\t\t\tSectionIdx ( 1 0 0 0 0 2 )\n\t\t)\n"
      "\t\tSectionIdx ( 1 5 0 0 0 2 )\n\t)\n"
      "\tCOMMENT ( TrackShape ( 8 FileName ( gone.s ) ) )\n"
      "\t_Skip ( TrackShape ( 9\n\t\tFileName ( gone.s )\n\t) )\n"
      "\t_Note ( ( ) \"a ) in quotes\" ) TrackShape ( 10\n\t\tFileName ( after.s )\n\t)\n"
      ")\n"));
  TrackDatabase db;
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("a.dat"), &db));
  ASSERT_EQ(1u, db.files.size()) << "the include inside comment ( ) is not followed";
  EXPECT_TRUE(db.missing.empty());
  // The skipped copy of section 1 comes after the live one. If it were read, it would raise this
  // count to 3 and replace the length 25 with 99.
  EXPECT_EQ(2, db.files[0].sections);
  // Shapes 7 and 10 count. Shapes 8 and 9 lie inside comment blocks, and 20 is in the file that
  // must not be included.
  EXPECT_EQ(2, db.files[0].shapes);
  ASSERT_EQ(2u, db.sections.size());
  EXPECT_EQ(std::vector<std::string>{"SectionSize ( 1.5 25 )"}, db.sections[1].lines);
  EXPECT_EQ((std::vector<std::string>{"SectionSize ( 1.5 0 )", "SectionCurve ( 200 -45 )"}), db.sections[2].lines);
  ASSERT_EQ(2u, db.shapes.size());
  // Only the skipped path line drops out; the live ones on either side of it stay, in their order.
  EXPECT_EQ((std::vector<std::string>{"FileName ( junc.s )", "NumPaths ( 2 )", "SectionIdx ( 1 0 0 0 0 1 )",
                                      "SectionIdx ( 1 5 0 0 0 2 )"}),
            db.shapes[7].lines);
  // The block before this record holds a nested pair of brackets and a quoted ")". Neither may end
  // it early, and the record that follows its real end on the same line must be found.
  EXPECT_EQ(std::vector<std::string>{"FileName ( after.s )"}, db.shapes[10].lines);
}

// A record or a line of it written on one line: each "WORD ( ... )" is a
// line of its own, and the name ends at its own closing bracket.
TEST(ReadTrackFile, TakesEachItemOfALineAsALine) {
  e2e::WorkDir dir;
  dir.Write("a.dat", e2e::Crlf(
      "TrackShapes ( 3\n"
      "\tTrackShape ( 2 FileName ( one.s ) NumPaths ( 1 ) SectionIdx ( 1 0 0 0 0 1 ) )\n"
      "\tTrackShape ( 3\n\t\tFileName ( two.s ) NumPaths ( 1 )\n\t\tSectionIdx ( 1 0 0 0 0 1 )\n\t)\n"
      "\tTrackShape ( 4 FileName ( \"Tunnel (alt).s\" ) NumPaths ( 1 ) RoadShape ( ) ) TrackShape ( 5\n"
      "\t\tFileName ( five.s )\n\t)\n"
      ")\n"));
  TrackDatabase db;
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("a.dat"), &db));
  // The block head says 3 but four records follow, so the number written there must not limit the
  // reading.
  ASSERT_EQ(4u, db.shapes.size());
  const std::vector<std::string> one_path = {"NumPaths ( 1 )", "SectionIdx ( 1 0 0 0 0 1 )"};
  std::vector<std::string> lines = {"FileName ( one.s )"};
  lines.insert(lines.end(), one_path.begin(), one_path.end());
  EXPECT_EQ(lines, db.shapes[2].lines);
  lines[0] = "FileName ( two.s )";
  EXPECT_EQ(lines, db.shapes[3].lines);
  EXPECT_EQ("one.s", tsection::RecordShapeName(db.shapes[2]));
  EXPECT_EQ("two.s", tsection::RecordShapeName(db.shapes[3]));
  // The brackets inside the quotes belong to the name and don't end the item.
  EXPECT_EQ("Tunnel (alt).s", tsection::RecordShapeName(db.shapes[4]));
  EXPECT_TRUE(tsection::IsRoadShape(db.shapes[4]));
  // This record begins on the line where shape 4 ends, and goes on over the next lines.
  EXPECT_EQ("five.s", tsection::RecordShapeName(db.shapes[5]));
  // A record put together elsewhere: its name line is read the same way.
  EXPECT_EQ("one.s", tsection::RecordShapeName({1, {"FileName ( one.s ) NumPaths ( 1 )"}}));
}

TEST(MergedTrackFile, OneLayoutSectionsFirstInTheEncodingOfTheFirstFile) {
  TrackFiles dir;
  TrackDatabase db;
  // The order of the two calls matters: the global file gives the head line and the 8-bit
  // encoding, and the route's file, read later, replaces section 2.
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("Global/tsection.dat"), &db));
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("Routes/Mine/tsection.dat"), &db));
  // Goes in as an extra shape, not through the database: it is written after the database's four
  // shapes and counted in the block head, 4 + 1 = 5.
  tsection::TrackRecord renamed{30001, {"FileName ( DB_A1t10mStrt.s )", "NumPaths ( 1 )", "SectionIdx ( 1 0 0 0 0 1 )"}};
  const std::string expected = e2e::Crlf(
      "SIMISA@@@@@@@@@@JINX0T0t______\n"
      "\n"
      "TrackSections ( 3\n"
      "TrackSection ( 1\n\tSectionSize ( 1.5 10 )\n)\n"
      "TrackSection ( 2\n\tSectionSize ( 1.5 20 )\n)\n"
      "TrackSection ( 40001\n\tSectionSize ( 1.5 5 )\n)\n"
      ")\n"
      "TrackShapes ( 5\n"
      "TrackShape ( 0\n\tFileName ( A1t10mStrt.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
      "TrackShape ( 1\n\tFileName ( Road10m.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n\tRoadShape ( )\n)\n"
      "TrackShape ( 2\n\tFileName ( \"Tunnel 10m.s\" )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n"
      "\tTunnelShape ( )\n)\n"
      "TrackShape ( 30000\n\tFileName ( own_5m.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 40001 )\n)\n"
      "TrackShape ( 30001\n\tFileName ( DB_A1t10mStrt.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
      ")\n");
  // Shape 30000 has NumPaths before FileName in its source file; the expected text has the name
  // first.
  EXPECT_EQ(expected, tsection::MergedTrackFile(db, {renamed}));
  // The global file is read once only, not again through the include.
  EXPECT_EQ(2u, db.files.size());
  EXPECT_EQ(std::vector<std::string>{dir.Path("Global/tsection.dat") + " (named in " +
                                     dir.Path("Routes/Mine/tsection.dat") + ")"},
            db.again);

  TrackDatabase wide;
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("Routes/Mine/tsection.dat"), &wide));
  // Now the route's file comes first, so the output is UTF-16. Only its start is compared, and the
  // length to cut is taken from the encoded text because characters and bytes differ in number
  // there.
  std::string merged = tsection::MergedTrackFile(wide, {});
  EXPECT_EQ(e2e::Utf16(e2e::Crlf("SIMISA@@@@@@@@@@JINX0T0t______\n\nTrackSections ( 3\n")),
            merged.substr(0, e2e::Utf16(e2e::Crlf("SIMISA@@@@@@@@@@JINX0T0t______\n\nTrackSections ( 3\n")).size()))
      << "the encoding of the first file given";
}

// Trackprobe takes a section's data from the two lines after its head.
TEST(MergedTrackFile, SectionSizeAndCurveRightAfterTheHead) {
  e2e::WorkDir dir;
  dir.Write("a.dat", e2e::Crlf("TrackSections ( 2\n"
                               "\tTrackSection ( 1\n\t\tSectionCurve ( 200 -45 )\n\t\tSkew ( 0 )\n"
                               "\t\tSectionSize ( 1.5 0 )\n\t)\n"
                               "\tTrackSection ( 2\n\t\tSkew ( 0 )\n\t\tSectionSize ( 1.5 10 )\n\t)\n"
                               ")\n"));
  TrackDatabase db;
  ASSERT_TRUE(tsection::ReadTrackFile(dir.Path("a.dat"), &db));
  // Size and curve move up in that order and the other lines follow. ReadSectionData() then finds
  // 1.5, 0, 200 and -45 in the two lines after the first head: four numbers, so a curve of radius
  // 200 and angle -45. With no shapes, the block is still written with the count 0.
  EXPECT_EQ(e2e::Crlf("TrackSections ( 2\n"
                      "TrackSection ( 1\n\tSectionSize ( 1.5 0 )\n\tSectionCurve ( 200 -45 )\n\tSkew ( 0 )\n)\n"
                      "TrackSection ( 2\n\tSectionSize ( 1.5 10 )\n\tSkew ( 0 )\n)\n"
                      ")\n"
                      "TrackShapes ( 0\n"
                      ")\n"),
            tsection::MergedTrackFile(db, {}));
}

// Trackprobe reads the path count from column 12 of the line after the
// name: the NumPaths line is written in one layout however it was spaced.
TEST(MergedTrackFile, NumPathsInOneLayout) {
  for (const char* line : {"NumPaths ( 2 )", "NumPaths  ( 2 )", "NumPaths (2)", "numpaths\t(\t2\t)"}) {
    TrackDatabase db;
    // The map key and the record's own number are both filled in by hand and must agree. In the
    // written line the tab is column 0, "NumPaths" takes 1 to 8, and the count lands in column 12.
    db.shapes[5] = {5, {"FileName ( np.s )", line, "SectionIdx ( 1 0 0 0 0 1 )", "SectionIdx ( 1 5 0 0 0 1 )"}};
    EXPECT_EQ(e2e::Crlf("TrackSections ( 0\n)\nTrackShapes ( 1\nTrackShape ( 5\n\tFileName ( np.s )\n\tNumPaths ( 2 )\n"
                        "\tSectionIdx ( 1 0 0 0 0 1 )\n\tSectionIdx ( 1 5 0 0 0 1 )\n)\n)\n"),
              tsection::MergedTrackFile(db, {}))
        << line;
  }
}

// Trackprobe reads only digits, "." and "-" as a number: "1e-05" would be
// two numbers to it.
TEST(MergedTrackFile, NumbersOfSizesCurvesAndPathsInPlainDecimalForm) {
  // Each line as given and as it must be written. An exponent is worked out, so 2E2 becomes 200
  // and -4.5e1 becomes -45, and a leading "+" is dropped. The keyword keeps its letter case.
  struct Case {
    const char* line;
    const char* written;
  } cases[] = {
      {"SectionSize ( 1.5 1e+01 )", "SectionSize ( 1.5 10 )"},
      {"SectionSize ( +1.5 1e-05 )", "SectionSize ( 1.5 0.00001 )"},
      {"sectioncurve ( 2E2 -4.5e1 )", "sectioncurve ( 200 -45 )"},
      {"SectionCurve ( .5E1 -1.25E+0 )", "SectionCurve ( 5 -1.25 )"},
      {"SectionIdx ( 1 0 +0 0 1.5e-1 1 )", "SectionIdx ( 1 0 0 0 0.15 1 )"},
      // Plain numbers stay as written; what is no number stays too.
      {"SectionSize ( 1.50 010 )", "SectionSize ( 1.50 010 )"},
      {"SectionSize ( 1.5 -.5 )", "SectionSize ( 1.5 -.5 )"},
      {"SectionIdx ( 1 0 0 0 0 1e )", "SectionIdx ( 1 0 0 0 0 1e )"},
      {"SectionIdx ( 1 0 0 0 0 1.2.3e1 )", "SectionIdx ( 1 0 0 0 0 1.2.3e1 )"},
      // Only these three lines hold numbers that Trackprobe reads.
      {"Skew ( 1e+01 )", "Skew ( 1e+01 )"},
  };
  for (const Case& c : cases) {
    TrackDatabase db;
    // The same line goes into a section and a shape, so the rewriting is checked for both kinds of
    // record whatever the keyword.
    db.sections[1] = {1, {c.line}};
    db.shapes[2] = {2, {"FileName ( a.s )", "NumPaths ( 1 )", c.line}};
    EXPECT_EQ(e2e::Crlf(std::string("TrackSections ( 1\nTrackSection ( 1\n\t") + c.written + "\n)\n)\n" +
                        "TrackShapes ( 1\nTrackShape ( 2\n\tFileName ( a.s )\n\tNumPaths ( 1 )\n\t" + c.written +
                        "\n)\n)\n"),
              tsection::MergedTrackFile(db, {}))
        << c.line;
  }
}

TEST(FindAnyCase, EitherSlashAnyLetterCase) {
  TrackFiles dir;
  const std::string found = dir.Path("Global/tsection.dat");
  // The paths start from Routes/Mine. A "." part and a doubled slash change nothing, and a folder
  // is no match even when its name is right.
  struct Case {
    const char* relative;
    bool found;
  } cases[] = {
      {"../../Global/tsection.dat", true}, {"..\\..\\GLOBAL\\TSECTION.DAT", true},
      {"./../..//global/tsection.dat", true}, {"../../Global/other.dat", false},
      {"../../Global", false},
  };
  for (const Case& c : cases) {
    std::filesystem::path path = tsection::FindAnyCase(dir.Path("Routes/Mine"), c.relative);
    EXPECT_EQ(c.found, !path.empty()) << c.relative;
    if (c.found) {
      // Compares the files themselves, not the path texts, since the path found may still hold
      // ".." parts.
      EXPECT_TRUE(std::filesystem::equivalent(path, found)) << c.relative;
    }
  }
}

}  // namespace
