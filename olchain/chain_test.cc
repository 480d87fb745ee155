/*
 * Tests the library behind a chain of route tools through its public functions, mostly with tables
 * of cases. One group feeds text straight to the parsers that count output lines, world list
 * names, object lines and wire lines. Another builds a working folder on disk, sets file times
 * around a chosen run start and checks what ReadSummary makes of them, with FormatSummary turning
 * the figures into the printed report. The last tests cover the path of a step run inside the
 * process: MainFlowOf finds its function, RunMainFlow calls it and TakeOutcome turns its outcome
 * into the StepRun that the summary reads.
 */
#include "olchain/chain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "testsupport/e2e.h"

namespace {

namespace fs = std::filesystem;

// A complete working folder.
struct Route : e2e::WorkDir {
  // The folders come first because mytsection.dat is written inside files. The three files are
  // empty, which is enough for CheckWorkingFolder: it reports what is absent and does not ask for
  // content.
  Route() {
    for (const char* folder : {"files", "world_original", "world_norm_gle", "world_neu"}) MakeDir(folder);
    for (const char* file : {"gleisliste.txt", "basisdaten_ol.txt", "files/mytsection.dat"}) Write(file, "");
  }
};

// The result is compared as an ordered list, so both the wording and the order count: folders are
// reported before files.
TEST(CheckWorkingFolder, NamesEveryMissingFolderAndFile) {
  struct Case {
    const char* remove;
    // Removing files gives two entries, since mytsection.dat goes with its folder. The check does
    // not stop at the first thing it misses.
    std::vector<std::string> missing;
  } cases[] = {
      {nullptr, {}},
      {"world_neu", {"folder world_neu (where Curvewire writes the world files)"}},
      {"gleisliste.txt", {"file gleisliste.txt (the track shape list)"}},
      {"files",
       {"folder files (the chain's data files)",
        "file files/mytsection.dat (a copy of the host simulator's track-section file)"}},
  };
  // Each case gets a fresh Route, because the removal would otherwise carry over into the next
  // case. A null remove leaves the folder complete and expects an empty list.
  for (const Case& c : cases) {
    Route route;
    if (c.remove) fs::remove_all(route.Path(c.remove));
    EXPECT_EQ(c.missing, olchain::CheckWorkingFolder(route.root())) << (c.remove ? c.remove : "");
  }

  // A file where a folder belongs, and a folder where a file belongs.
  Route swapped;
  // A name that exists is not enough, its kind must match too. The empty file called
  // world_original is reported as a missing folder, and the folder called basisdaten_ol.txt as a
  // missing file.
  fs::remove_all(swapped.Path("world_original"));
  swapped.Write("world_original", "");
  fs::remove(swapped.Path("basisdaten_ol.txt"));
  swapped.MakeDir("basisdaten_ol.txt");
  EXPECT_EQ((std::vector<std::string>{"folder world_original (the route's world files)",
                                      "file basisdaten_ol.txt (the base data file)"}),
            olchain::CheckWorkingFolder(swapped.root()));

  // When the root itself is absent there is a single entry for it, not one for each folder and
  // file that would be missing below it.
  Route gone;
  EXPECT_EQ(std::vector<std::string>{"the folder itself"},
            olchain::CheckWorkingFolder(gone.Path("no such folder")));
}

// The kinds are told apart by how a line begins once any "Press any key" prompts are skipped, even
// two in a row. ERROR has to stand at the very start in capitals, so " ERROR indented" and "error
// in lower case" count as nothing. A line that starts with ERROR and also says "Cant't open" is an
// error line and not a failure line as well.
TEST(CountOutputLine, CountsErrorAndFailureLinesAndWorldFileLoads) {
  struct Case {
    std::string line;
    int errors, failures, loaded;
    // The name returned for a load line, without its folder, whether the separator is a doubled
    // backslash or a doubled slash. It is empty for the other lines, including "Worlddatei without
    // the rest".
    std::string world_file;
  } cases[] = {
      {"ERROR Trackprobe: section 99 nicht gefunden", 1, 0, 0, ""},
      {"ERROR Mast Placer: Cant't open world_original\\\\w-000001+000002.w", 1, 0, 0, ""},
      {"Cant't open gleisliste.txt", 0, 1, 0, ""},
      {"x.w is already a Unicode text file!widener FAILED", 0, 1, 0, ""},
      {"Worlddatei world_original\\\\w-000100+000200.w erfolgreich eingelesen, 58 lines", 0, 0, 1,
       "w-000100+000200.w"},
      {"Worlddatei world_norm_gle//w-000100+000201.w erfolgreich eingelesen, 7 lines", 0, 0, 1,
       "w-000100+000201.w"},
      {"Press any key to continue... ERROR Curvewire: output too big, File x", 1, 0, 0, ""},
      {"Press any key to continue . . . Press any key to continue... ERROR x", 1, 0, 0, ""},
      {"Press any key to continue... ", 0, 0, 0, ""},
      {" ERROR indented", 0, 0, 0, ""},
      {"error in lower case", 0, 0, 0, ""},
      {"Worlddatei without the rest", 0, 0, 0, ""},
      {"", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    // New counts for each case, since CountOutputLine adds to what it is given.
    olchain::OutputCounts counts;
    EXPECT_EQ(c.world_file, olchain::CountOutputLine(c.line, &counts)) << c.line;
    EXPECT_EQ(c.errors, counts.error_lines) << c.line;
    EXPECT_EQ(c.failures, counts.failure_lines) << c.line;
    EXPECT_EQ(c.loaded, counts.world_files_loaded) << c.line;
  }
}

// The heading line gives no name, blanks before a name are dropped, and a w inside a name does not
// start a new one: "route.w" stays whole and "wxw" passes without an extension. The last entry has
// no CR after it and is left out, so a list cut off in the middle of a name does not yield half a
// name.
TEST(WorldListNames, TakesEachNameWholeToTheCr) {
  EXPECT_EQ((std::vector<std::string>{"w-000001+000002.w", "w-000003+000004.w", "wxw", "a.w", "route.w"}),
            olchain::WorldListNames("WorldDateien Liste\r\nw-000001+000002.w\r\n"
                                    "  w-000003+000004.w\r\nwxw\r\na.w\r\nroute.w\r\nw-not-ended.w"));
  EXPECT_TRUE(olchain::WorldListNames("WorldDateien Liste\r\n").empty());
}

TEST(CountUidLines, CountsTheUidLinesOfAWorldFileInEitherForm) {
  // Two is neither what an exact match on "UiD" would give (one, the first) nor what a match blind
  // to case would give (three, with "uid" and "UId"). "UiD ( 5 )" stands behind a single tab, so
  // its columns 2 to 4 hold "iD " and it does not match.
  const std::string text =
      "World (\r\n\tStatic (\r\n\t\tUiD ( 1 )\r\n\t)\r\n\tDyntrack (\r\n\t\tuid ( 2 )\r\n"
      "\t\tUId ( 3 )\r\n\t\tUiX ( 4 )\r\n\tUiD ( 5 )\r\n)";
  EXPECT_EQ(2, olchain::CountUidLines(e2e::Utf16(text)));
  // Both mark bytes are dropped, as the tools drop them.
  EXPECT_EQ(2, olchain::CountUidLines("\xFF\xFE" + text));
  EXPECT_EQ(0, olchain::CountUidLines(""));
}

// Columns are counted from 0 after the two mark bytes, NULs and CRs are gone, so an object line is
// two characters followed by the letters in columns 2 to 4. In the case without a mark the two
// leading tabs are dropped as if they were one; the first line is then "UiD" at column 0 and
// fails, and only the second line counts.
TEST(CountUidLines, CountsOnlyWholeLinesWithTheirColumnsAsTheToolsReadThem) {
  struct Case {
    // A std::string rather than a char pointer, because one case holds NUL bytes. That case passes
    // its length of 14, as a string built from the bare literal would end at the first NUL.
    std::string bytes;
    int uid_lines;
  } cases[] = {
      {"\xFF\xFE\t\tUiD ( 1 )", 0},           // no LF: no line
      {"\xFF\xFE\t\tUiD\n", 1},                // columns 2 to 4 and no more
      {"\xFF\xFE\t\tUi\n\t\tUiD\r\n", 1},      // a line too short to hold it
      {std::string("\xFF\xFE\t\0\t\r\0U\0i\0D\0\n", 14), 1},  // NUL and CR are dropped first
      {"\t\tUiD\n\t\tUiD\n", 1},                // the first two bytes are dropped, whatever they are
      {"\xFF\xFE\n\t\tUiD\n\nUiD ( 2 )\n", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.uid_lines, olchain::CountUidLines(c.bytes)) << c.bytes;
}

// Record lines begin with "Filename" and segment lines with "Draht" or "draht", at column 0. The
// last two lines of the text show the limits: a leading blank spoils a segment line and a small f
// spoils a record line.
TEST(CountWireLines, CountsRecordsAndBothSegmentFormsAfterTheHead) {
  // As in "files//ol.txt": two head lines, then the wire lists' lines with
  // CR CR LF line ends.
  std::string ol = "Drahtsatz 7\r\nFilename in the head\r\n\r\r\n?\r\r\n\r\r\nFilename     qx_ol07_a\r\r\n\r\r\n"
                   "draht   0.000000  0.000000   10.000000   0.000000\r\r\n\r\r\n"
                   "Draht    0.000000   0.000000    1.000000     0.100000\r\r\n\r\r\n"
                   "?\r\r\n\r\r\nFilename        qx_w_000001_000002_000\r\r\n\r\r\n"
                   "Draht    0.000000   0.000000    10.000000     0.000000\r\r\n\r\r\n"
                   " draht not a segment line\r\r\nfilename not a record\r\r\n";
  // The second argument is the number of head lines to skip. Past the first two lines there are
  // two Filename lines, and three segment lines of which one has a small d.
  olchain::WireCounts counts = olchain::CountWireLines(ol, 2);
  EXPECT_EQ(2, counts.records);
  EXPECT_EQ(3, counts.segment_lines);
  // With no head skipped, both head lines are counted as well: "Filename in the head" makes the
  // third record and "Drahtsatz 7" the fourth segment line. The match is on the beginning of the
  // line and not on a whole word, so a wrong head length gives wrong figures without any error.
  counts = olchain::CountWireLines(ol, 0);
  EXPECT_EQ(3, counts.records);
  EXPECT_EQ(4, counts.segment_lines);
}

// Age decides what belongs to the run: a file counts as written when its time is not before
// run_start. Objects added are the object lines of a file less those of the same file one folder
// earlier, from world_original through world_norm_gle to world_neu.
TEST(ReadSummary, CountsOnlyWhatThisRunWrote) {
  Route route;
  const std::string two_objects = e2e::Utf16("World (\r\n\t\tUiD ( 1 )\r\n\t\tUiD ( 2 )\r\n)");
  const std::string five_objects = e2e::Utf16(
      "World (\r\n\t\tUiD ( 1 )\r\n\t\tUiD ( 2 )\r\n\t\tUiD ( 3 )\r\n\t\tUiD ( 4 )\r\n\t\tUiD ( 5 )\r\n)");
  route.Write("files/w_liste.txt",
              "WorldDateien Liste\r\nw-000001+000001.w\r\nw-000001+000002.w\r\nw-000001+000003.w\r\n");
  route.Write("world_original/w-000001+000001.w", two_objects);
  route.Write("world_original/w-000001+000002.w", two_objects);
  route.Write("world_original/w-000001+000003.w", two_objects);
  // Left by an earlier run: not counted.
  route.Write("world_norm_gle/w-000001+000003.w", five_objects);
  route.Write("world_neu/w-000001+000003.w", five_objects);
  // The times are taken from a file just written and not from the system clock, so they are on the
  // file system's own scale. The two leftovers go back an hour and run_start only a minute, which
  // puts them before the start and the files written by this test after it.
  fs::file_time_type earlier = fs::last_write_time(route.Path("world_neu/w-000001+000003.w"));
  fs::last_write_time(route.Path("world_norm_gle/w-000001+000003.w"), earlier - std::chrono::hours(1));
  fs::last_write_time(route.Path("world_neu/w-000001+000003.w"), earlier - std::chrono::hours(1));
  fs::file_time_type run_start = earlier - std::chrono::minutes(1);

  route.Write("world_norm_gle/w-000001+000001.w", five_objects);  // three added
  route.Write("world_norm_gle/w-000001+000002.w", two_objects);   // none added
  route.Write("world_neu/w-000001+000001.w", five_objects);       // none added
  // Written at the very start, not converted: one more object in 8-bit text.
  route.Write("world_neu/w-000001+000002.w", "World (\r\n\t\tUiD ( 1 )\r\n\t\tUiD ( 2 )\r\n\t\tUiD ( 3 )\r\n)");
  // Exactly at run_start, to pin the boundary: this file must still count as written, which makes
  // neu.written 2.
  fs::last_write_time(route.Path("world_neu/w-000001+000002.w"), run_start);
  // The ninth line, "Draht 9", belongs to the head. It would pass for a segment line, so the
  // single segment line expected below shows that ReadSummary skips it.
  route.Write("files/ol.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\nDraht 9\r\n\r\r\n?\r\r\n\r\r\nFilename     qx_ol07_a\r\r\n\r\r\n"
                              "draht   0.000000  0.000000   10.000000   0.000000\r\r\n\r\r\n");

  olchain::Summary summary;
  olchain::ReadSummary(route.root(), run_start, &summary);
  EXPECT_EQ(3, summary.world_files_listed);
  // Files 1 and 2 are new in world_norm_gle and file 3 is a leftover. File 1 has 5 objects against
  // 2 in world_original, file 2 has 2 against 2, so 3 were added.
  EXPECT_EQ(2, summary.norm_gle.written);
  EXPECT_EQ(2, summary.norm_gle.converted);
  EXPECT_EQ(3, summary.norm_gle.objects_added);
  EXPECT_EQ(2, summary.neu.written);
  EXPECT_EQ(1, summary.neu.converted);
  // The file that was not converted is not finished: its object is not
  // counted.
  EXPECT_EQ(0, summary.neu.objects_added);
  EXPECT_TRUE(summary.world_list_written);
  // An old file of that name does lie in world_neu, but it is older than the run, so the name is
  // listed as not written.
  EXPECT_EQ(std::vector<std::string>{"w-000001+000003.w"}, summary.not_written);
  EXPECT_TRUE(summary.ol_written);
  EXPECT_EQ(1, summary.ol.records);
  EXPECT_EQ(1, summary.ol.segment_lines);

  // Nothing written since a later start.
  olchain::Summary later;
  // A start one hour after the last file makes everything on disk old. The world list is then
  // ignored too, which is why not_written is empty instead of holding its three names.
  olchain::ReadSummary(route.root(), fs::last_write_time(route.Path("files/ol.txt")) + std::chrono::hours(1),
                       &later);
  // A world list of an earlier run names nothing of this one.
  EXPECT_FALSE(later.world_list_written);
  EXPECT_EQ(0, later.world_files_listed);
  EXPECT_TRUE(later.not_written.empty());
  EXPECT_EQ(0, later.norm_gle.written);
  EXPECT_EQ(0, later.neu.written);
  EXPECT_FALSE(later.ol_written);
}

// Steps without errors, here Tilescan, are left out of the brackets behind the totals. The line
// about files not written to world_neu depends on the not_written names and not on the figures: 4
// of 5 were written here, but no name is given, so the line is absent.
TEST(FormatSummary, ShowsEveryFigure) {
  olchain::Summary summary;
  summary.world_list_written = true;
  summary.world_files_listed = 5;
  // Written, converted and objects added, in that order. The bracket shows written less converted:
  // none left here, and 4 - 3 = 1 for world_neu below.
  summary.norm_gle = {5, 5, 9};
  summary.neu = {4, 3, 2};
  summary.ol_written = true;
  summary.ol = {1, 54};
  olchain::OutputCounts trackprobe, curvewire;
  trackprobe.error_lines = 1;
  curvewire.error_lines = 2;
  curvewire.failure_lines = 1;
  summary.printed = {{"Tilescan", {}}, {"Trackprobe", trackprobe}, {"Curvewire", curvewire}};
  EXPECT_EQ("olchain: summary\n"
            "  world files in the world list:     5\n"
            "  written to world_norm_gle:         5 (all converted to UTF-16LE)\n"
            "  written to world_neu:              4 (1 not converted to UTF-16LE)\n"
            "  wire objects added by Mastplacer:  9\n"
            "  wire objects added by Curvewire:   2\n"
            "  files/ol.txt:                      1 wire record, 54 segment lines\n"
            "  ERROR lines printed:               3 (Trackprobe 1, Curvewire 2)\n"
            "  other failure lines:               1 (Curvewire 1)\n",
            olchain::FormatSummary(summary));

  // A summary that was never filled still prints its fixed lines. The brackets vanish when nothing
  // was written, and the line for other failures when there were none. The shorter placer name
  // gets one more blank, so the figures stay in one column.
  olchain::Summary nothing;
  nothing.placer = "Mastshift";
  EXPECT_EQ("olchain: summary\n"
            "  world files in the world list:     not written by this run\n"
            "  written to world_norm_gle:         0\n"
            "  written to world_neu:              0\n"
            "  wire objects added by Mastshift:   0\n"
            "  wire objects added by Curvewire:   0\n"
            "  files/ol.txt:                      not written by this run\n"
            "  ERROR lines printed:               0\n",
            olchain::FormatSummary(nothing));
}

}  // namespace

namespace {

// The lines go into one OutputCounts in the order a program would print them. The two load lines
// raise none of the three counts, so the other seven lines make up nine: a line can raise more
// than one count, as an ERROR line about a failed write does.
TEST(CountOutputLine, TellsWriteFailuresConversionFailuresAndKeepsTheFirstErrorLines) {
  olchain::OutputCounts counts;
  const char* lines[] = {
      "Worlddatei world_original\\\\w-000001+000001.w erfolgreich eingelesen, 7 lines",
      "world_norm_gle\\\\w-000001+000001.w is already a Unicode text file!widener FAILED",
      "widener FAILED",  // the same file once more: named once
      "Worlddatei world_original\\\\w-000001+000002.w erfolgreich eingelesen, 7 lines",
      "Press any key to continue . . . ERROR Mast Placer: can't write world_norm_gle\\\\w-000001+000002.w",
      "ERROR Curvewire: can't create files//ol_dyntrack.txt",
      "There is not enough space on the disk.",
      "ERROR Trackprobe: cant write nothing",  // no write failure: the words differ
      "can't write without ERROR",
  };
  for (const char* line : lines) olchain::CountOutputLine(line, &counts);
  EXPECT_EQ(3, counts.error_lines);
  EXPECT_EQ(3, counts.write_failures);
  EXPECT_EQ(3, counts.failure_lines);
  // Both FAILED lines come while w-000001+000001.w is the last file loaded, and the second names
  // no file at all. Each counts as a failure line, but the file is listed once.
  EXPECT_EQ(std::vector<std::string>{"w-000001+000001.w"}, counts.not_converted);
  // The lines are kept without the prompt in front of them, and an ERROR line that is no write
  // failure is kept as well.
  EXPECT_EQ((std::vector<std::string>{"ERROR Mast Placer: can't write world_norm_gle\\\\w-000001+000002.w",
                                      "ERROR Curvewire: can't create files//ol_dyntrack.txt",
                                      "ERROR Trackprobe: cant write nothing"}),
            counts.first_errors);

  // Only the first ERROR lines are kept; all are counted.
  olchain::OutputCounts many;
  for (int i = 0; i < 25; ++i) olchain::CountOutputLine("ERROR x " + std::to_string(i), &many);
  EXPECT_EQ(25, many.error_lines);
  // An assertion that ends the test, because back() on an empty vector is undefined. The last line
  // kept is number 19 counting from 0, so the limit is 20.
  ASSERT_EQ(olchain::kErrorLinesListed, many.first_errors.size());
  EXPECT_EQ("ERROR x 19", many.first_errors.back());
}

// Both lists are cut at 20 lines. Of the 22 names not written 20 are shown, then "and 2 more".
TEST(FormatSummary, NamesTheWorldFilesNotWrittenAndListsTheErrorLines) {
  olchain::Summary summary;
  summary.world_list_written = true;
  summary.world_files_listed = 23;
  summary.neu = {1, 1, 0};
  for (int i = 0; i < 22; ++i) summary.not_written.push_back("w-" + std::to_string(100 + i) + ".w");
  olchain::OutputCounts trackprobe, curvewire;
  for (int i = 0; i < 15; ++i) olchain::CountOutputLine("ERROR Trackprobe: t" + std::to_string(i), &trackprobe);
  for (int i = 0; i < 8; ++i) olchain::CountOutputLine("ERROR Curvewire: c" + std::to_string(i), &curvewire);
  summary.printed = {{"Trackprobe", trackprobe}, {"Curvewire", curvewire}};
  std::string not_written;
  for (int i = 0; i < 20; ++i) not_written += "    w-" + std::to_string(100 + i) + ".w\n";
  std::string errors;
  for (int i = 0; i < 15; ++i) errors += "    Trackprobe: ERROR Trackprobe: t" + std::to_string(i) + "\n";
  // The limit for error lines is shared by the steps and not given to each: Trackprobe uses 15 of
  // the 20, Curvewire gets the remaining 5, and 23 - 20 leaves "3 more".
  for (int i = 0; i < 5; ++i) errors += "    Curvewire: ERROR Curvewire: c" + std::to_string(i) + "\n";
  const std::string head =
      "olchain: summary\n"
      "  world files in the world list:     23\n"
      "  written to world_norm_gle:         0\n"
      "  written to world_neu:              1 (all converted to UTF-16LE)\n"
      "  not written to world_neu:          22 world files of the list\n" +
      not_written +
      "    and 2 more\n"
      "  wire objects added by Mastplacer:  0\n"
      "  wire objects added by Curvewire:   0\n"
      "  files/ol.txt:                      not written by this run\n"
      "  ERROR lines printed:               23 (Trackprobe 15, Curvewire 8)\n";
  // Without list_errors only the totals are printed. Setting it adds the lines at the end and
  // changes nothing above them.
  EXPECT_EQ(head, olchain::FormatSummary(summary));
  summary.list_errors = true;
  EXPECT_EQ(head + errors + "    and 3 more (see files/olchain.log)\n", olchain::FormatSummary(summary));
}

// Names are joined to a folder and deleted, so a name that leads out of that folder must be passed
// over. Such names, a name with no file and a folder of that name are all skipped quietly: the
// returned list stays empty.
TEST(RemoveWorldFiles, RemovesTheNamedFilesAndNothingElse) {
  Route route;
  route.Write("world_neu/w-1.w", "old");
  route.Write("world_neu/w-2.w", "old");
  route.Write("world_neu/other.w", "kept");
  route.MakeDir("world_neu/w-3.w");  // a folder of that name stays
  route.Write("world_original/w-4.w", "original");
  route.Write("w-5.w", "outside");
  std::vector<std::string> names = {"w-1.w", "w-2.w", "w-3.w", "w-missing.w", "../world_original/w-4.w",
                                    "..\\w-5.w", "..", ".", ""};
  EXPECT_TRUE(olchain::RemoveWorldFiles(route.Path("world_neu"), names).empty());
  EXPECT_EQ((std::vector<std::string>{"other.w", "w-3.w"}), route.List("world_neu"));
  EXPECT_EQ("original", route.Read("world_original/w-4.w"));
  EXPECT_EQ("outside", route.Read("w-5.w"));
}

// The colon matters apart from the separators: on Windows "c:w.w" has no slash but still points to
// another drive's current folder. Both kinds of slash are refused, and a blank within a name is
// allowed.
TEST(IsBareFileName, RefusesFoldersAndDrives) {
  for (const char* name : {"w-000001+000001.w", "w.w", "a b.w"}) EXPECT_TRUE(olchain::IsBareFileName(name)) << name;
  for (const char* name : {"", ".", "..", "a/b.w", "a\\b.w", "c:w.w", "\\\\w.w"})
    EXPECT_FALSE(olchain::IsBareFileName(name)) << name;
}

// A new file on disk does not prove that its step completed it, so ReadSummary also goes by what
// the steps reported.
TEST(ReadSummary, CountsNoFileThatItsStepDidNotFinish) {
  Route route;
  const std::string three = "World (\r\n\t\tUiD ( 1 )\r\n\t\tUiD ( 2 )\r\n\t\tUiD ( 3 )\r\n)";
  route.Write("files/w_liste.txt", "WorldDateien Liste\r\nw-a.w\r\nw-b.w\r\nw-c.w\r\n");
  for (const char* name : {"w-a.w", "w-b.w", "w-c.w"}) route.Write(std::string("world_original/") + name, e2e::Utf16(three));
  fs::file_time_type run_start = fs::last_write_time(route.Path("files/w_liste.txt")) - std::chrono::minutes(1);
  // Cut short while it was written: 8-bit, fewer objects than its input.
  route.Write("world_norm_gle/w-a.w", "World (\r\n\t\tUiD ( 1 )\r\n");
  // Converted, but its converter failed for it (a second mark).
  route.Write("world_norm_gle/w-b.w", "\xFF\xFE" + three);
  // The one file of the three that was finished: 4 objects against 3, so one was added. The first
  // would give 1 - 3 = -2 if it were counted, and the second begins with a mark and can be told as
  // failed only from the placer's output.
  route.Write("world_norm_gle/w-c.w", e2e::Utf16("World (\r\n\t\tUiD ( 1 )\r\n\t\tUiD ( 2 )\r\n\t\tUiD ( 3 )\r\n\t\tUiD ( 4 )\r\n)"));
  route.Write("files/ol.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nFilename     qx_ol07_a\r\r\n");

  olchain::Summary summary;
  olchain::OutputCounts placer;
  olchain::CountOutputLine("Worlddatei world_original\\\\w-b.w erfolgreich eingelesen, 5 lines", &placer);
  olchain::CountOutputLine("world_norm_gle\\\\w-b.w is already a Unicode text file!widener FAILED", &placer);
  olchain::StepRun merge{"Wiremerge", {}};
  // A StepRun counts as finished unless it is told otherwise, so an interrupted step has to be
  // marked.
  merge.finished = false;
  // Must be filled before ReadSummary is called, which looks up here which steps finished and
  // which files were not converted.
  summary.printed = {{"Tilescan", {}}, {"Trackprobe", {}}, {"Mastplacer", placer}, {"Curvewire", {}}, merge};
  olchain::ReadSummary(route.root(), run_start, &summary);
  EXPECT_TRUE(summary.world_list_written);
  EXPECT_EQ(3, summary.norm_gle.written);
  EXPECT_EQ(1, summary.norm_gle.converted);
  EXPECT_EQ(1, summary.norm_gle.objects_added);
  // files/ol.txt is new and holds a Filename line, but Wiremerge did not finish. It is reported as
  // unfinished, which differs from not written, and its records stay at 0.
  EXPECT_FALSE(summary.ol_written);
  EXPECT_TRUE(summary.ol_unfinished);
  EXPECT_EQ(0, summary.ol.records);
  std::string text = olchain::FormatSummary(summary);
  EXPECT_NE(std::string::npos, text.find("  written to world_norm_gle:         3 (2 not converted to UTF-16LE)\n")) << text;
  EXPECT_NE(std::string::npos, text.find("  files/ol.txt:                      not finished by this run\n")) << text;

  // A world list written by a step that did not finish names nothing.
  summary = olchain::Summary();
  // Tilescan stands for the world list as Wiremerge does for files/ol.txt. Its list is on disk and
  // new but is not used, so there are no names to look up and norm_gle.written is 0 although the
  // three files are still there.
  olchain::StepRun list{"Tilescan", {}};
  list.finished = false;
  // Output that was not counted cannot be given as zero errors without a remark, so the report
  // names the step behind the total.
  list.counted = false;
  summary.printed = {list};
  olchain::ReadSummary(route.root(), run_start, &summary);
  EXPECT_FALSE(summary.world_list_written);
  EXPECT_TRUE(summary.world_list_unfinished);
  EXPECT_EQ(0, summary.norm_gle.written);
  text = olchain::FormatSummary(summary);
  EXPECT_NE(std::string::npos, text.find("  world files in the world list:     not finished by this run\n")) << text;
  EXPECT_NE(std::string::npos, text.find("  ERROR lines printed:               0; not counted: Tilescan (shown directly)\n"))
      << text;
}

// The figures have two sources: the lists a step hands over when it runs in the process, or the
// files on disk. The same run must give the same report from either.
TEST(ReadSummary, CountsTheWorldFilesAsTheirStepsToldThemAsFromTheDisk) {
  using Told = std::vector<mainflow::WorldFileWritten>;
  const std::string one = e2e::Utf16("W (\r\n\t\tUiD ( 1 )\r\n)");
  const std::string three = e2e::Utf16("W (\r\n\t\tUiD ( 1 )\r\n\t\tUiD ( 2 )\r\n\t\tUiD ( 3 )\r\n)");
  const std::string four = e2e::Utf16("W (\r\n\t\tUiD ( 1 )\r\n\t\tUiD ( 2 )\r\n\t\tUiD ( 3 )\r\n\t\tUiD ( 4 )\r\n)");
  // Per world file, its files in world_original, world_norm_gle and
  // world_neu ("" for none).
  struct Files {
    std::string name, original, norm_gle, neu;
  };
  struct Case {
    const char* what;
    std::vector<std::string> listed;
    std::vector<Files> files;
    // Each entry is a file name and the objects added to it. In the first case w-a.w goes from 1
    // to 3 to 4 objects and w-b.w from 1 to 1 to 3, so the placer added 2 + 0 and Curvewire 1 + 2.
    // A name listed twice counts twice, in files and in objects: 2 + 2 = 4 in the second case.
    Told placer, curvewire;
    /// written, converted and objects added in world_norm_gle and
    /// world_neu, and the names not written to world_neu.
    std::vector<int> norm_gle, neu;
    std::vector<std::string> not_written;
  } cases[] = {
      {"every file written",
       {"w-a.w", "w-b.w"},
       {{"w-a.w", one, three, four}, {"w-b.w", one, one, three}},
       {{"w-a.w", 2}, {"w-b.w", 0}},
       {{"w-a.w", 1}, {"w-b.w", 2}},
       {2, 2, 2},
       {2, 2, 3},
       {}},
      {"a name listed twice, one absent, one with a folder",
       {"w-a.w", "w-z.w", "w-a.w", "sub/w-a.w"},
       {{"w-a.w", one, three, four}},
       {{"w-a.w", 2}, {"w-a.w", 2}},
       {{"w-a.w", 1}, {"w-a.w", 1}},
       {2, 2, 4},
       {2, 2, 2},
       {"w-z.w", "sub/w-a.w"}},
      {"Curvewire stopped after the first",
       {"w-a.w", "w-b.w"},
       {{"w-a.w", one, three, four}, {"w-b.w", one, one, ""}},
       {{"w-a.w", 2}, {"w-b.w", 0}},
       {{"w-a.w", 1}},
       {2, 2, 2},
       {1, 1, 1},
       {"w-b.w"}},
      {"nothing written", {"w-a.w"}, {{"w-a.w", one, "", ""}}, {}, {}, {0, 0, 0}, {0, 0, 0}, {"w-a.w"}},
  };
  for (const Case& c : cases) {
    Route route;
    std::string list = "WorldDateien Liste\r\n";
    for (const std::string& name : c.listed) list += name + "\r\n";
    route.Write("files/w_liste.txt", list);
    for (const Files& f : c.files) {
      route.Write("world_original/" + f.name, f.original);
      if (!f.norm_gle.empty()) route.Write("world_norm_gle/" + f.name, f.norm_gle);
      if (!f.neu.empty()) route.Write("world_neu/" + f.name, f.neu);
    }
    const fs::file_time_type run_start = fs::last_write_time(route.Path("files/w_liste.txt")) - std::chrono::minutes(1);
    // The same run as its steps told it, and read from the disk as when
    // each ran as a program of its own.
    olchain::Summary told, read;
    for (olchain::Summary* summary : {&told, &read}) {
      for (const char* program : {"Tilescan", "Trackprobe", "Mastplacer", "Curvewire", "Wiremerge"})
        summary->printed.push_back({program, {}});
      summary->printed[2].world_files = c.placer;
      summary->printed[3].world_files = c.curvewire;
      // The one difference between the two summaries. The indexes 2 and 3 are the places of
      // Mastplacer and Curvewire in the list above and have to follow it if it changes.
      summary->printed[2].world_files_told = summary->printed[3].world_files_told = summary == &told;
      olchain::ReadSummary(route.root(), run_start, summary);
    }
    EXPECT_EQ(c.norm_gle, (std::vector<int>{told.norm_gle.written, told.norm_gle.converted, told.norm_gle.objects_added}))
        << c.what;
    EXPECT_EQ(c.neu, (std::vector<int>{told.neu.written, told.neu.converted, told.neu.objects_added})) << c.what;
    EXPECT_EQ(c.not_written, told.not_written) << c.what;
    // Comparing the printed text covers the figures and the names not written at once, so the disk
    // figures need no expectations of their own.
    EXPECT_EQ(olchain::FormatSummary(read), olchain::FormatSummary(told)) << c.what;
  }
}

}  // namespace

namespace {

// A step is finished when each of its outputs is among the names written and no write failed.
// Error and failure lines do not matter here: the first case has 3 and 2 of them and still
// finishes.
TEST(TakeOutcome, AStepFinishesWhenItWroteEveryOutputWholeAndNoneFailed) {
  const olchain::Step probe = olchain::ChainSteps(false)[1];  // files/auto_ol.txt, files/ergaentzen.txt
  struct Case {
    std::vector<std::string> written;
    int write_failures;
    bool finished;
    // The first output in the step's order that was not written, hence auto_ol.txt when nothing
    // was. It is empty when a write failed but both outputs are named, so an empty string does not
    // mean that the step finished.
    std::string not_written;
  } cases[] = {
      // As the program names them: doubled and backward separators.
      {{"files//gleisliste.txt", "files//auto_ol.txt", "files\\ergaentzen.txt"}, 0, true, ""},
      {{"files//auto_ol.txt"}, 0, false, "files/ergaentzen.txt"},
      {{}, 0, false, "files/auto_ol.txt"},
      {{"files//auto_ol.txt", "files\\ergaentzen.txt"}, 1, false, ""},
      // A name that only begins like an output is not it.
      {{"files//auto_ol.txt.old", "files\\ergaentzen.txt"}, 0, false, "files/auto_ol.txt"},
  };
  for (const Case& c : cases) {
    mainflow::Outcome outcome;
    outcome.written = c.written;
    outcome.write_failures = c.write_failures;
    // The counts differ from one another, so a figure copied into the wrong field shows up.
    outcome.error_lines = 3;
    outcome.first_errors = {"ERROR Trackprobe: section 99 nicht gefunden"};
    outcome.failure_lines = 2;
    outcome.world_files_loaded = 4;
    outcome.not_converted = {"w-000001+000001.w"};
    olchain::StepRun run;
    run.counted = false;
    // Filled beforehand to show that TakeOutcome clears it when no output is missing. run.counted
    // starts as false for the same reason.
    std::string not_written = "left from before";
    olchain::TakeOutcome(probe, outcome, &run, &not_written);
    EXPECT_EQ(c.finished, run.finished) << c.not_written;
    EXPECT_EQ(c.not_written, not_written);
    EXPECT_TRUE(run.counted);
    EXPECT_EQ(3, run.counts.error_lines);
    EXPECT_EQ(outcome.first_errors, run.counts.first_errors);
    EXPECT_EQ(2, run.counts.failure_lines);
    EXPECT_EQ(c.write_failures, run.counts.write_failures);
    EXPECT_EQ(4, run.counts.world_files_loaded);
    EXPECT_EQ(outcome.not_converted, run.counts.not_converted);
  }
}

// RunMainFlow catches bad_alloc and returns false, so the caller survives a step that runs out of
// memory. What the step recorded before the throw stays in the Run. The names are kept just as the
// step gave them, doubled slash included; matching them to the outputs is left to TakeOutcome.
TEST(RunMainFlow, AStepThatRunsOutOfMemoryEndsThere) {
  mainflow::Run run;
  EXPECT_TRUE(olchain::RunMainFlow([](mainflow::Run* r) { r->Wrote("files//ol.txt"); }, &run));
  EXPECT_EQ(std::vector<std::string>{"files//ol.txt"}, run.outcome.written);
  mainflow::Run starved;
  EXPECT_FALSE(olchain::RunMainFlow(
      [](mainflow::Run* r) {
        r->Wrote("files//w_liste.txt");
        throw std::bad_alloc();
      },
      &starved));
  EXPECT_EQ(std::vector<std::string>{"files//w_liste.txt"}, starved.outcome.written);
}

// Guards two tables that must agree: a step added to ChainSteps, with either placer, needs an
// entry in MainFlowOf under the same program name. A name that is no step gives null, so a caller
// has to check the result before using it.
TEST(MainFlowOf, EveryStepOfTheChainHasItsFlow) {
  for (bool mastshift : {false, true}) {
    for (const olchain::Step& step : olchain::ChainSteps(mastshift))
      EXPECT_NE(nullptr, olchain::MainFlowOf(step.program)) << step.program;
  }
  EXPECT_EQ(nullptr, olchain::MainFlowOf("Widener"));
  EXPECT_EQ(nullptr, olchain::MainFlowOf("olview"));
}

}  // namespace
