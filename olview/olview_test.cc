/*
 * Runs the olview program in temporary working folders and checks its exit status, both output
 * streams, the files it leaves and the text of its two pages. A test writes files/ol.txt and,
 * where needed, the section file, the shape list or world files, starts olview through e2e::Run()
 * and then searches the HTML for exact fragments. Faults in the data leave the exit status at 0,
 * while a missing ol.txt or a page that can't be written gives 1 and wrong arguments give 2.
 * Listing the folder afterwards shows that no ".part" file stays behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "testsupport/e2e.h"
#include "testsupport/fault.h"

namespace {

using namespace std::string_literals;

// Nine base data lines as Wiremerge writes them (CR LF), then the wire
// lists it copies (CR CR LF): two track shape records, one of them
// without segments, a bad line, and a dynamic track record.
const char kOl[] =
    "Basisdaten\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"
    "\r\r\n?\r\r\n\r\r\nFilename     qx_ol05_a\r\r\n\r\r\n"
    "draht   0.000000  0.000000   10.000000   0.000000\r\r\n\r\r\n"
    "Draht    10.000000   0.000000    19.509032     1.921472\r\r\n\r\r\n"
    "\r\r\n?\r\r\n\r\r\nFilename     qx_ol05_b\r\r\n\r\r\n"
    "oops\r\r\n"
    "?\r\r\n\r\r\nFilename        qx_w_012345_067890_000\r\r\n\r\r\n"
    "Draht    0.000000   0.000000    10.000000     0.000000\r\r\n\r\r\n";

// The panels' record names in page order.
std::string PanelNames(const std::string& page) {
  // Goes from one panel's opening tag to the next and takes the text of the first h2 after each.
  // Every name is followed by a blank, so expected strings end in one too.
  std::string names;
  for (size_t at = page.find("<figure class=\"panel\""); at != std::string::npos;
       at = page.find("<figure class=\"panel\"", at + 1)) {
    // The 4 is the length of "<h2>".
    size_t from = page.find("<h2>", at) + 4;
    names += page.substr(from, page.find("</h2>", from) - from) + " ";
  }
  return names;
}

bool AllLinesEndInCrLf(const std::string& text) {
  // Checks both directions: an LF needs a CR before it and a CR needs an LF after it. So a bare
  // LF, a lone CR and the CR CR LF of the wire lists all fail, as does an empty text or one whose
  // last line has no end.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return !text.empty() && text.back() == '\n';
}

TEST(Olview, DrawsTheCurrentFolder) {
  e2e::WorkDir route;
  route.Write("files/ol.txt", kOl);
  route.Write("files/ol_preview.html", "an older page");
  e2e::RunResult r = e2e::Run(route, "olview");
  // A bad line is reported but does not count as a failure; the status tells only whether both
  // pages were written.
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  // Lines count from 0. The head takes 0 to 8, the first list ends at 17, the second has its
  // record head on 21 and a blank on 22, so "oops" is 23.
  EXPECT_EQ("ERROR olview: ol.txt line 23: neither a record head nor a segment line: oops\n", r.err);
  std::string page = route.Read("files/ol_preview.html");
  EXPECT_EQ(0u, page.find("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n"));
  EXPECT_TRUE(AllLinesEndInCrLf(page));
  EXPECT_EQ("qx_ol05_a qx_ol05_b qx_w_012345_067890_000 ", PanelNames(page));
  EXPECT_NE(std::string::npos, page.find("<code>files//ol.txt</code> of the working folder <code>.</code>"));
  EXPECT_NE(std::string::npos, page.find("<li><code>line 23: neither a record head nor a segment line: oops</code></li>"));
  // Record anchors count from 0, so the second record is record-1.
  EXPECT_NE(std::string::npos, page.find("<a href=\"#record-1\">qx_ol05_b</a>"));
  EXPECT_NE(std::string::npos, page.find("the route plan: <a href=\"ol_plan.html\">ol_plan.html</a>"));
  // The older page has been replaced and no ".part" file is left beside the new ones.
  EXPECT_EQ((std::vector<std::string>{"ol.txt", "ol_plan.html", "ol_preview.html"}), route.List("files"));
}

TEST(Olview, DrawsTheFolderItsArgumentNames) {
  e2e::WorkDir dir;
  dir.Write("route/files/ol.txt", kOl);
  // The folder is tried as a relative name and as a path that ends in a slash. The page must show
  // it just as it was given.
  for (const std::string& folder : {std::string("route"), dir.Path("route") + "/"}) {
    SCOPED_TRACE(folder);
    e2e::RunResult r = e2e::Run(dir, "olview", {folder});
    EXPECT_EQ(0, r.exit_code);
    std::string page = dir.Read("route/files/ol_preview.html");
    EXPECT_EQ("qx_ol05_a qx_ol05_b qx_w_012345_067890_000 ", PanelNames(page));
    EXPECT_NE(std::string::npos, page.find("of the working folder <code>" + folder + "</code>"));
  }
  // Nothing may be created in the folder olview was started from when the argument names another
  // one.
  EXPECT_FALSE(dir.Exists("files"));
}

TEST(Olview, ReportsTheFirstFiftyBadLines) {
  e2e::WorkDir route;
  std::string ol = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
  std::string expected;
  for (int i = 0; i < 52; ++i) {
    ol += "bad" + std::to_string(i) + "\r\r\n";
    if (i < 50) {
      // Nine head lines come first, so bad line i has number 9 + i. Only the first 50 of the 52
      // are told one by one.
      expected += "ERROR olview: ol.txt line " + std::to_string(9 + i) +
                  ": neither a record head nor a segment line: bad" + std::to_string(i) + "\n";
    }
  }
  route.Write("files/ol.txt", ol);
  e2e::RunResult r = e2e::Run(route, "olview");
  // 52 bad lines less the 50 shown leaves 2, a count that both standard error and the page give.
  EXPECT_EQ(expected + "ERROR olview: ol.txt: 2 more bad lines\n", r.err);
  EXPECT_NE(std::string::npos, route.Read("files/ol_preview.html").find("<li>and 2 more</li>"));
}

// What Trackprobe walked for gerade.s (one straight of 25, span limit 10)
// and bogen.s (radius 100, 90 degrees, chord deviation limit 4), then a
// record whose shape the track-section file lacks, one that no list line
// gives and a dynamic track record.
std::string TrueLineOl() {
  std::string ol = "Basisdaten\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n";
  // Starts a track shape record: five blanks before the name make it one. It appends to ol by
  // reference, so calls and segment lines must come in file order.
  auto head = [&ol](const char* name) { ol += "\r\r\n?\r\r\n\r\r\nFilename     "s + name + "\r\r\n\r\r\n"; };
  head("qx_ol05_gerade");
  // A straight of 25 with spans of at most 10 needs three of them, each 25 / 3 = 8.333333 long.
  ol += "draht   0.000000  0.000000   8.333333   0.000000\r\r\n\r\r\n"
        "draht   8.333333  0.000000   16.666667   0.000000\r\r\n\r\r\n"
        "draht   16.666667  0.000000   25.000000   0.000000\r\r\n\r\r\n";
  head("qx_ol05_bogen");
  // Points of the arc at steps of 22.5 degrees: 100 * sin and 100 * (1 - cos) of the angle. At
  // 22.5 degrees that is 38.268343 and 7.612047. Five points give the four chords written below.
  const char* points[] = {"0.000000   0.000000", "38.268343   7.612047", "70.710678   29.289322",
                          "92.387953   61.731657", "100.000000   100.000000"};
  for (int i = 0; i < 4; ++i) ol += "Draht    "s + points[i] + "    " + points[i + 1] + "\r\r\n\r\r\n";
  head("qx_ol05_fehlt");
  ol += "draht   0.000000  0.000000   10.000000   0.000000\r\r\n\r\r\n";
  head("qx_ol05_anders");
  ol += "draht   0.000000  0.000000   10.000000   0.000000\r\r\n\r\r\n";
  ol += "?\r\r\n\r\r\nFilename        qx_w_012345_067890_000\r\r\n\r\r\n"
        "Draht    0.000000   0.000000    10.000000     0.000000\r\r\n\r\r\n";
  return ol;
}

// Section 1 is a straight of 25 and section 4 a curve of radius 100 over 90 degrees. The path of
// bogen.s also names section 99, which is not defined here, to get the note on sections passed
// over. Counted from 0, the FileName lines are 8 and 12, the numbers the page's notes give.
const char kTrueLineSections[] =
    "Gleisabschnitte\r\n"
    "TrackSection ( 1\r\n\tSectionSize ( 1.5 25 )\r\n)\r\n"
    "TrackSection ( 4\r\n\tSectionSize ( 1.5 0 )\r\n\tSectionCurve ( 100 90 )\r\n)\r\n"
    "\tFileName ( gerade.s )\r\n\tNumPaths ( 1 )\r\n\tSectionIdx ( 1 0 0 0 0 1 )\r\n)\r\n"
    "\tFileName ( bogen.s )\r\n\tNumPaths ( 1 )\r\n\tSectionIdx ( 2 0 0 0 0 4 99 )\r\n)\r\n";

// The panel of the record named `name`.
std::string PanelOf(const std::string& page, const std::string& name) {
  // Takes the panel from its heading up to the end of the figure, without the opening tag. A
  // record not on the page gives an empty string, in which a search for an expected note then
  // fails.
  size_t at = page.find("<h2>" + name + "</h2>");
  if (at == std::string::npos) return "";
  return page.substr(at, page.find("</figure>", at) - at);
}

TEST(Olview, DrawsTheTrueLineOfTrackShapes) {
  e2e::WorkDir route;
  route.Write("files/ol.txt", TrueLineOl());
  // The section file is UTF-16 here and plain bytes in the next test; olview must read both.
  route.Write("files/mytsection.dat", e2e::Utf16(kTrueLineSections));
  // The list has to name a shape for its record to be matched: fehlt.s is listed but lacks a
  // section file entry, while no line leads to qx_ol05_anders. The two failures get different
  // notes.
  route.Write("files/gleisliste.txt", "gerade.s\r\r\nbogen.s\r\r\nfehlt.s\r\r\n");
  e2e::RunResult r = e2e::Run(route, "olview");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);  // nothing of the walk is printed, not even the missing section
  EXPECT_EQ("", r.err);
  std::string page = route.Read("files/ol_preview.html");

  // The chords of bogen.s stand off the arc by 100 * (1 - cos 11.25
  // degrees) = 1.92147 at their middles; the points of the true line that
  // are nearest to those middles stand off the chords by at most 0.0005
  // less: 1.921 either way.
  EXPECT_NE(std::string::npos, page.find("<tr><th>largest chord deviation</th><td>1.921 in qx_ol05_bogen; true "
                                         "line drawn for 2 of 4 records from track shapes</td></tr>"));
  // The pixel figure follows from the panel's scale. The arc spans 100 units over 320 px, which is
  // 3.2 px per unit, so a deviation of 1.92147 shows as 6.15 px.
  struct Expected {
    const char* record;
    const char* note;
    int polylines;
  } expected[] = {
      {"qx_ol05_gerade", "true line: track shape gerade.s, line 8 of mytsection.dat, 1 path; chord deviation 0.000 (0.00 px here)", 1},
      {"qx_ol05_bogen",
       "true line: track shape bogen.s, line 12 of mytsection.dat, 1 path; chord deviation 1.921 (6.15 px here); sections not "
       "found, passed over: 99",
       1},
      {"qx_ol05_fehlt", "true line: not drawn, track shape fehlt.s is not in mytsection.dat", 0},
      {"qx_ol05_anders", "true line: not drawn, no line of the track shape list gives this record name", 0},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.record);
    std::string panel = PanelOf(page, e.record);
    EXPECT_NE(std::string::npos, panel.find(e.note));
    size_t true_line = panel.find("<g class=\"true-line\"");
    // The group is looked for, not counted: a record whose true line can't be drawn must have no
    // such group at all.
    EXPECT_EQ(e.polylines, true_line == std::string::npos ? 0 : 1);
    if (e.polylines) {
      // SVG paints later elements over earlier ones, so the true line must come first to lie under
      // the wire.
      EXPECT_LT(true_line, panel.find("<g class=\"straight\""));
    }
  }
  // gerade.s: 25 along z, x = 0, at 320 / 25 = 12.8 px per unit in the
  // middle of the box.
  EXPECT_NE(std::string::npos, PanelOf(page, "qx_ol05_gerade").find("<polyline points=\"270.00,340.00 270.00,20.00\"/>"));
  // Dynamic track records get no note either, and they are left out of the "2 of 4 records" in the
  // summary.
  EXPECT_EQ(std::string::npos, PanelOf(page, "qx_w_012345_067890_000").find("true line"));
}

// The true line needs both inputs, and the first two cases leave out one each. The third has the
// list in the working folder itself instead of in files, with no line end after its only line, and
// still gets the line drawn.
TEST(Olview, TrueLineWantsTheSectionFileAndAList) {
  struct Case {
    bool sections;
    const char* list_path;
    const char* says;
  } cases[] = {
      {false, "files/gleisliste.txt", "<p>Only the wire is drawn: the true track line is not.</p>"},
      {true, nullptr, "<p>Only the wire is drawn: the true track line is not, since the working folder holds"},
      {true, "gleisliste.txt", "true line: track shape gerade.s, line 8 of mytsection.dat, 1 path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    e2e::WorkDir route;
    route.Write("files/ol.txt", TrueLineOl());
    if (c.sections) route.Write("files/mytsection.dat", kTrueLineSections);
    if (c.list_path) route.Write(c.list_path, "gerade.s");
    e2e::RunResult r = e2e::Run(route, "olview");
    // Missing optional inputs are explained on the page only; nothing is printed.
    EXPECT_EQ("", r.out + r.err);
    EXPECT_NE(std::string::npos, route.Read("files/ol_preview.html").find(c.says));
  }
}

// A straight of 10 in a tile of negative x, its wire object, and a world
// file that can't be read (a folder of its name).
TEST(Olview, DrawsTheRoutePlan) {
  e2e::WorkDir route;
  const std::string original =
      "SIMISA@@@@@@@@@@JINX0w0t______\r\n\r\nTr_Worldfile (\r\n"
      "\tTrackObj (\r\n\t\tUiD ( 1 )\r\n\t\tFileName ( gerade.s )\r\n"
      "\t\tPosition ( 10 0 20 )\r\n\t\tQDirection ( 0 0 0 1 )\r\n\t)\r\n)";
  const std::string wire =
      "\tStatic (\r\n\t\tUiD ( 2 )\r\n\t\tFileName ( qx_ol05_gerade.s )\r\n"
      "\t\tPosition ( 10 0 20 )\r\n\t\tQDirection ( 0 0 0 1 )\r\n\t)\r\n";
  route.Write("world_original/w-000001+000002.w", e2e::Utf16(original));
  // Cuts the closing bracket off the original, adds the wire object and closes the file again. The
  // wire object has the position and direction of its track object and the record's name plus
  // ".s", so it counts as within 0.1 of its track.
  route.Write("world_neu/w-000001+000002.w", e2e::Utf16(original.substr(0, original.size() - 1) + wire + ")"));
  // The folder exists only under world_original, yet the page lists the name for world_neu too:
  // the names of both world folders are merged, and each name is then read from both.
  route.MakeDir("world_original/w-000001+000003.w");
  route.Write("files/mytsection.dat", kTrueLineSections);
  route.Write("files/gleisliste.txt", "gerade.s\r\r\n");
  std::string ol = "Basisdaten\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n"
                   "\r\r\n?\r\r\n\r\r\nFilename     qx_ol05_gerade\r\r\n\r\r\n"
                   "draht   0.000000  0.000000   25.000000   0.000000\r\r\n\r\r\n";
  route.Write("files/ol.txt", ol);
  e2e::RunResult r = e2e::Run(route, "olview");
  EXPECT_EQ(0, r.exit_code);
  // An unreadable world file is noted on the plan page alone and changes neither the output nor
  // the exit status.
  EXPECT_EQ("", r.out + r.err);
  std::string plan = route.Read("files/ol_plan.html");
  EXPECT_EQ(0u, plan.find("<!DOCTYPE html>\r\n"));
  EXPECT_TRUE(AllLinesEndInCrLf(plan));
  for (const char* part : {
           "<td id=\"placement-check\">1 wire objects: 1 within 0.1 of their track, 0 more within 0.5, 0 beyond 0.5, "
           "0 not measured; 0 gaps and faults</td>",
           "<li>world_original/w-000001+000003.w: can't be read; its track is not drawn</li>",
           "<li>world_neu/w-000001+000003.w: can't be read; its wire objects are not drawn</li>",
           "<a href=\"ol_preview.html\">ol_preview.html</a>",
       }) {
    EXPECT_NE(std::string::npos, plan.find(part)) << part;
  }
}

TEST(Olview, WithoutDataWritesNoPage) {
  e2e::WorkDir route;
  route.MakeDir("files");
  e2e::RunResult r = e2e::Run(route, "olview");
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("", r.out);
  // The message gives the file's name without its folder. Reading the data comes first, so a
  // failure there ends the run before either page is started.
  EXPECT_EQ("Cant't open ol.txt\n", r.err);
  EXPECT_TRUE(route.List("files").empty());

  // Two words without "--" in front are a usage error, found before any folder is looked at.
  r = e2e::Run(route, "olview", {"a", "b"});
  EXPECT_EQ(2, r.exit_code);
  EXPECT_EQ("Usage: olview [folder]\n", r.err);
  EXPECT_TRUE(route.List("files").empty());
}

// --help is no folder; an option olview does not know is a usage error,
// and neither touches the folder.
TEST(Olview, HelpAndUnknownOptions) {
  // The last case shows that --help counts only as the sole argument; with a second word it is a
  // usage error like any other.
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    bool usage_on_stdout;
  } cases[] = {
      {{"--help"}, 0, true},
      {{"-h"}, 0, true},
      {{"--helps"}, 2, false},
      {{"-x"}, 2, false},
      {{"--force"}, 2, false},
      {{"--help", "."}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    e2e::WorkDir route;
    route.Write("files/ol.txt", kOl);
    e2e::RunResult r = e2e::Run(route, "olview", c.args);
    EXPECT_EQ(c.exit_code, r.exit_code);
    // Help goes to standard output and a usage error to standard error. Both begin with the same
    // usage line, and the other stream must stay empty.
    const std::string& usage = c.usage_on_stdout ? r.out : r.err;
    EXPECT_EQ(0u, usage.find("Usage: olview [folder]\n")) << usage;
    EXPECT_EQ("", c.usage_on_stdout ? r.err : r.out);
    if (c.usage_on_stdout) EXPECT_NE(std::string::npos, r.out.find("files/ol_plan.html"));
    else EXPECT_EQ("Usage: olview [folder]\n", r.err);
    EXPECT_EQ((std::vector<std::string>{"ol.txt"}), route.List("files"));
  }
  // After "--" a folder may begin with "-".
  e2e::WorkDir route;
  // The folder has the same name as one of the rejected options above, so only the "--" makes the
  // difference.
  route.Write("-x/files/ol.txt", kOl);
  e2e::RunResult r = e2e::Run(route, "olview", {"--", "-x"});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ((std::vector<std::string>{"ol.txt", "ol_plan.html", "ol_preview.html"}), route.List("-x/files"));
}

TEST(Olview, PrintsItsVersion) {
  e2e::WorkDir route;
  e2e::RunResult r = e2e::Run(route, "olview", {"--version"});
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ(std::string("olview ") + OLCHAIN_VERSION + "\n", r.out);
  EXPECT_EQ("", r.err);
  // The folder had no ol.txt, and still there is no error: the version is printed before any input
  // is read.
  EXPECT_TRUE(route.List(".").empty());
}

TEST(Olview, AnUnwritablePageLeavesNoPart) {
  e2e::WorkDir route;
  route.Write("files/ol.txt", kOl);
  // The page is first written in full under its ".part" name; putting it in place then fails on
  // the folder, and the part is removed again.
  route.MakeDir("files/ol_preview.html");  // a folder where the page should go
  e2e::RunResult r = e2e::Run(route, "olview");
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("ERROR olview: can't write files//ol_preview.html\n"));
  // The plan is still written.
  EXPECT_EQ((std::vector<std::string>{"ol.txt", "ol_plan.html", "ol_preview.html"}), route.List("files"));

  // And the other way round.
  e2e::WorkDir other;
  // Here the preview page, written first, succeeds and stays, while the failing plan alone sets
  // the exit status to 1.
  other.Write("files/ol.txt", kOl);
  other.MakeDir("files/ol_plan.html");
  r = e2e::Run(other, "olview");
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("ERROR olview: can't write files//ol_plan.html\n"));
  EXPECT_EQ((std::vector<std::string>{"ol.txt", "ol_plan.html", "ol_preview.html"}), other.List("files"));
}

// Under a file size limit the pages can't be written in full: olview says
// so and leaves no part of a page, rather than being ended by the limit.
TEST(Olview, APageCutShortByAFileSizeLimitIsToldAndNotLeft) {
  if (!e2e::FileSizeLimitsWork()) GTEST_SKIP() << "no file size limits here";
  e2e::WorkDir route;
  route.Write("files/ol.txt", kOl);
  // ol.txt is written before the limit applies. Both pages exceed it, and olview goes on to try
  // the plan after the preview has failed, so both messages appear.
  e2e::RunResult r = e2e::RunWithFileSizeLimit(route, "olview", 100);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("ERROR olview: can't write files//ol_preview.html\n")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("ERROR olview: can't write files//ol_plan.html\n")) << r.err;
  EXPECT_EQ((std::vector<std::string>{"ol.txt"}), route.List("files"));
}

}  // namespace
