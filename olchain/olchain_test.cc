#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "testsupport/e2e.h"
#include "testsupport/fault.h"
#include "testsupport/sample_route.h"

namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

using e2e::SampleRoute;

/// One added object block as the world file tools write it.
std::string Block(int uid, const std::string& shape, const std::string& position,
                  const std::string& direction) {
  return e2e::Crlf("\tStatic (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tFileName ( " + shape +
                   " )\n\t\tPosition ( " + position + " )\n\t\tQDirection ( " + direction +
                   " )\n\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n");
}

/// `text` as it stands in "files//ol.txt" when it came from a wire list:
/// every line end CR CR LF.
std::string InOverheadLineData(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\r\n") : std::string(1, c);
  return out;
}

std::string Usage() {
  return "usage: olchain [--mastshift | --no-pause] [--processes] [FOLDER]\n"
         "       olchain init FOLDER --world ROUTE_WORLD_FOLDER --tsection TSECTION_FILE... [--base BASE_DATA_FILE] [--force]\n"
         "Runs Tilescan, Trackprobe, Mastplacer, Curvewire and Wiremerge in FOLDER,\n"
         "a route's working folder (default: the current folder).\n"
         "  --mastshift  use Mastshift in place of Mastplacer\n"
         "  --no-pause   never wait for a key; the summary lists the ERROR lines\n"
         "  --processes  run each program as a program of its own, Widener through\n"
         "               widener.bat (for another converter in Widener's place)\n"
         "  --version    print the version\n"
         "\"olchain init\" makes the working folder FOLDER from a route.\n";
}

TEST(Olchain, RefusesAFolderThatIsNotAWorkingFolder) {
  e2e::WorkDir dir;
  dir.MakeDir("files");
  dir.MakeDir("world_neu");
  dir.Write("gleisliste.txt", "gerade.s\r\n");
  e2e::RunResult r = e2e::Run(dir, "olchain");
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("olchain: . is not a working folder of the chain; it lacks:\n"
            "  folder world_original (the route's world files)\n"
            "  folder world_norm_gle (where Mastplacer writes the world files)\n"
            "  file basisdaten_ol.txt (the base data file)\n"
            "  file files/mytsection.dat (a copy of the host simulator's track-section file)\n"
            "olchain: make a working folder from the route with\n"
            "  olchain init FOLDER --world ROUTE_WORLD_FOLDER --tsection TSECTION_FILE\n"
            "or add what is missing (see \"The working folder\" in README.md)\n",
            r.err);
  // Nothing was run and nothing written.
  EXPECT_EQ((std::vector<std::string>{"files", "gleisliste.txt", "world_neu"}), dir.List("."));
  EXPECT_TRUE(dir.List("files").empty());
}

TEST(Olchain, ArgumentsItCantUse) {
  e2e::WorkDir dir;
  dir.Write("route.txt", "a file");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out, err;
  } cases[] = {
      {{"no-such-route"}, 1, "", "olchain: the folder no-such-route does not exist\n"},
      {{"route.txt"}, 1, "", "olchain: route.txt is not a folder: give the route's working folder\n"},
      {{"--mastshfit"}, 2, "", Usage()},
      {{"a", "b"}, 2, "", Usage()},
      {{"--help"}, 0, Usage(), ""},
      {{"--version"}, 0, std::string("olchain ") + OLCHAIN_VERSION + "\n", ""},
      {{"--mastshift", "--no-pause"}, 2, "",
       "olchain: --mastshift and --no-pause don't go together: Mastshift reads its name offset from the "
       "keyboard\n"},
  };
  for (const Case& c : cases) {
    e2e::RunResult r = e2e::Run(dir, "olchain", c.args);
    EXPECT_EQ(c.exit_code, r.exit_code) << c.args[0];
    EXPECT_EQ(c.out, r.out) << c.args[0];
    EXPECT_EQ(c.err, r.err) << c.args[0];
  }
  EXPECT_EQ(std::vector<std::string>{"route.txt"}, dir.List("."));
}

TEST(Olchain, NotesAMissingListingBatch) {
  SampleRoute route;
  fs::remove(route.Path("dateiliste.bat"));
  e2e::RunResult r = e2e::Run(route, "olchain", {route.root()});
  EXPECT_EQ("olchain: note: " + route.root() +
                " has no dateiliste.bat; Tilescan then reads the listing "
                "world_original/dateiliste.txt of an earlier run, if there is one\n",
            r.err.substr(0, r.err.find('\n') + 1));
}

TEST(SampleRoute, WorldFilesAreTheWideFormOfTheirSources) {
  // The route is ready to run as checked in; world_8bit keeps its world
  // files readable.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(OLCHAIN_SAMPLE_DIR) / "world_8bit"))
    names.push_back(entry.path().filename().string());
  ASSERT_EQ(5u, names.size());
  for (const std::string& name : names) {
    EXPECT_EQ(e2e::Utf16(SampleRoute::Source("world_8bit/" + name)),
              SampleRoute::Source("world_original/" + name))
        << name;
  }
}

/// Success when every ")" of `text` outside quoted names closes an open
/// "(" and none is left open at the end.
::testing::AssertionResult Balances(const std::string& text) {
  int depth = 0, line = 1;
  bool quoted = false;
  for (char c : text) {
    if (c == '\n') ++line;
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return ::testing::AssertionFailure() << "a \")\" too many on line " << line;
  }
  if (depth != 0) return ::testing::AssertionFailure() << depth << " \"(\" left open at the end";
  return ::testing::AssertionSuccess();
}

TEST(SampleRoute, ParenthesesOfEveryWorldFileBalance) {
  // A dynamic track's section lines close no parenthesis of their own; the
  // TrackSection line's ")" stands on the next line.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(OLCHAIN_SAMPLE_DIR) / "world_8bit")) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(Balances(SampleRoute::Source("world_8bit/" + name))) << name;
    ++files;
  }
  EXPECT_EQ(5, files);
  EXPECT_TRUE(Balances("a ( \"x ) y\" ( b ) )"));
  EXPECT_FALSE(Balances("a ( b ) )\r\n("));
  EXPECT_FALSE(Balances("a ( ( b )"));
}

// The world files of the sample route and the blocks that the chain adds
// to each: Mastplacer's at the file's insertion line, Curvewire's right
// after them.
struct WorldCase {
  const char* name;
  const char* insert_before;  ///< null: before the closing ")" line
  std::string placed;         ///< Mastplacer's blocks
  std::string wired;          ///< Curvewire's wire objects
};

std::vector<WorldCase> SampleWorlds() {
  const char* q0 = "0 0 0 1";
  return {
      {"w-000099+000200.w", nullptr,
       Block(104, "qx_ol07_uebergang.s", "-402.5 98.75 -512.25", q0) +
           Block(105, "qx_ol07_gerade_60m.s", "-402.5 98.75 -442.25", q0) +
           Block(106, "qx_ol07_bogen_r500_links.s", "-402.5 98.75 -382.25", q0),
       ""},
      // Quoted and upper-case names; the insertion line follows the static
      // object of the highest UiD, the objects after it come after the
      // blocks.
      {"w-000100+000200.w", "\tTrackObj (\r\n\t\tUiD ( 6 )",
       Block(8, "qx_ol07_gerade_10m.s", "-310.5 100.2 120.75", q0) +
           Block(9, "qx_ol07_gerade_50m.s", "-310.5 100.2 130.75", q0) +
           Block(10, "qx_ol07_bogen_r500_rechts.s", "-310.5 100.2 180.75", q0) +
           Block(11, "qx_ol07_gerade_10m.s", "-310.5 100.2 110.75", q0),
       Block(12, "qx_w_000100_000200_000.s", "-300.5 100.2 230.75", "0 0.0499792 0 0.9987503")},
      // Ends with ")" and a line end.
      {"w-000100+000201.w", nullptr,
       Block(15, "qx_ol07_weiche_r300.s", "-250 101.5 -840.5", q0) +
           Block(16, "qx_ol07_gleisfeld_12.s", "-180 101.5 -900", q0),
       Block(17, "qx_w_000100_000201_000.s", "-250 101.5 -700", "0 -0.0249979 0 0.9996875")},
      // Dynamic track alone: the insertion line is after the last object.
      {"w-000101+000200.w", nullptr, "",
       Block(3, "qx_w_000101_000200_000.s", "410.25 96.5 320", q0) +
           Block(4, "qx_w_000101_000200_001.s", "430.25 96.5 320", q0)},
      // Nothing to add (the road is not listed): written as it was, its
      // detail level line too.
      {"w-000101+000201.w", nullptr, "", ""},
  };
}

/// Checks the world files that a run of the chain left in both folders.
void ExpectWorldFiles(const SampleRoute& route) {
  for (const WorldCase& c : SampleWorlds()) {
    std::string source = SampleRoute::Source(std::string("world_8bit/") + c.name);
    size_t at = c.insert_before ? source.find(c.insert_before) : source.rfind("\n)") + 1;
    ASSERT_NE(std::string::npos, at);
    std::string head = source.substr(0, at), tail = source.substr(at);
    EXPECT_EQ(e2e::Utf16(head + c.placed + tail), route.Read(std::string("world_norm_gle/") + c.name))
        << c.name;
    EXPECT_EQ(e2e::Utf16(head + c.placed + c.wired + tail), route.Read(std::string("world_neu/") + c.name))
        << c.name;
  }
}

// The placement check of the sample route: the straights' wires lie on
// their track (0), and so does the dynamic track of radius 600 turning by
// 0.02501 in one chord (600 (1 - cos 0.012505) = 0.047); the chords of
// the curves of radius 500 and 10 degrees stand off by 500 (1 - cos 1.25
// degrees) = 0.119 (bogen_r500_rechts, bogen_r500_links, uebergang), of
// the switch by 300 (1 - cos 1.5 degrees) = 0.103, of the dynamic tracks
// by 300 (1 - cos 0.05) = 0.375 (twice) and 1000 (1 - cos 0.025) = 0.312.
const char kSamplePlacement[] =
    "13 wire objects: 6 within 0.1 of their track, 7 more within 0.5, 0 beyond 0.5, 0 not measured; "
    "0 gaps and faults";

std::string SampleSummary(const char* placer) {
  std::string label = std::string("wire objects added by ") + placer + ":";
  label.resize(35, ' ');
  return "olchain: summary\n"
         "  world files in the world list:     5\n"
         "  written to world_norm_gle:         5 (all converted to UTF-16LE)\n"
         "  written to world_neu:              5 (all converted to UTF-16LE)\n"
         "  " + label + "9\n"
         "  wire objects added by Curvewire:   4\n"
         "  track objects with wire:           9 of 10\n"
         "    a road: 1\n"
         "  dynamic tracks with wire:          4 of 4\n"
         "  files/ol.txt:                      12 wire records, 54 segment lines\n"
         "  ERROR lines printed:               1 (Trackprobe 1)\n"
         "olchain: the preview of the wires is in files/ol_preview.html\n"
         "olchain: the route plan is in files/ol_plan.html; placement check: " + std::string(kSamplePlacement) + "\n"
         "olchain: the whole console output is in files/olchain.log\n";
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

/// True when `text` holds `parts` in this order.
::testing::AssertionResult HoldsInOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    size_t found = text.find(part, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << "missing, or out of order: " << part;
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

// The wire list record of the shape with twelve paths, each one straight
// of 20 from its own start.
const char kYardRecord[] =
    "\n?\n\nFilename     qx_ol07_gleisfeld_12\n\n"
    "draht   0.000000  -24.750000   20.000000   -24.750000\n\n"
    "draht   0.000000  -20.250000   20.000000   -20.250000\n\n"
    "draht   0.000000  -15.750000   20.000000   -15.750000\n\n"
    "draht   0.000000  -11.250000   20.000000   -11.250000\n\n"
    "draht   0.000000  -6.750000   20.000000   -6.750000\n\n"
    "draht   0.000000  -2.250000   20.000000   -2.250000\n\n"
    "draht   0.000000  2.250000   20.000000   2.250000\n\n"
    "draht   0.000000  6.750000   20.000000   6.750000\n\n"
    "draht   0.000000  11.250000   20.000000   11.250000\n\n"
    "draht   0.000000  15.750000   20.000000   15.750000\n\n"
    "draht   0.000000  20.250000   20.000000   20.250000\n\n"
    "draht   0.000000  24.750000   20.000000   24.750000\n\n";

// A straight of 10, the missing section 99 (the walk stays where it was),
// a curve of radius 500 and 10 degrees in four chords; then the switch:
// a straight of 30 in two pieces and a curve of radius 300 and 6 degrees
// in two chords, each path from its own start.
const char kTransitionRecord[] =
    "\n?\n\nFilename     qx_ol07_uebergang\n\n"
    "draht   0.000000  0.000000   10.000000   0.000000\n\n"
    "Draht    10.000000   0.000000    31.809694     0.475889\n\n"
    "Draht    31.809694   0.475889    53.577871     1.902651\n\n"
    "Draht    53.577871   1.902651    75.263096     4.277569\n\n"
    "Draht    75.263096   4.277569    96.824089     7.596123\n\n";
const char kSwitchRecord[] =
    "\n?\n\nFilename     qx_ol07_weiche_r300\n\n"
    "draht   0.000000  0.000000   15.000000   0.000000\n\n"
    "draht   15.000000  0.000000   30.000000   0.000000\n\n"
    "Draht    0.000000   0.000000    15.700787     0.411140\n\n"
    "Draht    15.700787   0.411140    31.358539     1.643431\n\n";

// Dynamic track: two curves of angle -0.02501 and radius 600 around a
// straight of 15 turn toward +y; the second object of its file is the
// five-section example: L1 = 10, A1 = 0.5, R1 = 100, L2 = 5, A2 = 0.2,
// R2 = 300, L3 = 10.
const char kNegativeCurvesRecord[] =
    "?\n\nFilename        qx_w_000100_000201_000\n\n"
    "Draht    0.000000   -0.000000    15.004436     0.187640\n\n"
    "Draht    15.004436   0.187640    29.999745     0.562751\n\n"
    "Draht    29.999745   0.562751    44.994796     1.125555\n\n";
const char kFiveSectionRecord[] =
    "?\n\nFilename        qx_w_000101_000200_001\n\n"
    "Draht    0.000000   0.000000    10.000000     0.000000\n\n"
    "Draht    10.000000   0.000000    26.589613     -1.385677\n\n"
    "Draht    26.589613   -1.385677    42.719470     -5.504305\n\n"
    "Draht    42.719470   -5.504305    57.942554     -12.241744\n\n"
    "Draht    57.942554   -12.241744    62.330467     -14.638872\n\n"
    "Draht    62.330467   -14.638872    87.895547     -30.312956\n\n"
    "Draht    87.895547   -30.312956    111.768111     -48.460984\n\n"
    "Draht    111.768111   -48.460984    119.416533     -54.903161\n\n";

TEST(Olchain, RunsTheWholeChainOnTheSampleRoute) {
  SampleRoute route;
  e2e::RunResult r = e2e::Run(route, "olchain");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.err);

  std::vector<std::string> progress = {
      "olchain: working folder " + fs::path(route.root()).lexically_normal().string() + "\n",
      "olchain: step 1 of 5: Tilescan lists the world files into files/w_liste.txt\n",
      "olchain: the world list names 5 world files\n",
      "olchain: step 2 of 5: Trackprobe turns the listed track shapes into wire geometry\n",
      "ERROR Trackprobe: section 99 nicht gefunden\n" + e2e::PausePrompt(),
      "olchain: step 3 of 5: Mastplacer adds a wire object beside every object of a listed track shape\n"};
  const char* names[] = {"w-000099+000200.w", "w-000100+000200.w", "w-000100+000201.w",
                         "w-000101+000200.w", "w-000101+000201.w"};
  for (int i = 0; i < 5; ++i) {
    progress.push_back("Worlddatei world_original\\\\" + std::string(names[i]) + " erfolgreich eingelesen");
    progress.push_back("olchain: step 3 of 5, world file " + std::to_string(i + 1) + " of 5: " + names[i] + "\n");
  }
  progress.push_back("olchain: step 4 of 5: Curvewire adds a wire object for every dynamic track object\n");
  for (int i = 0; i < 5; ++i)
    progress.push_back("olchain: step 4 of 5, world file " + std::to_string(i + 1) + " of 5: " + names[i] + "\n");
  progress.push_back("olchain: step 5 of 5: Wiremerge writes the overhead line data file files/ol.txt\n");
  EXPECT_TRUE(HoldsInOrder(r.out, progress));
  std::string summary = SampleSummary("Mastplacer");
  ASSERT_GE(r.out.size(), summary.size());
  EXPECT_EQ(summary, r.out.substr(r.out.size() - summary.size()));
  // The log holds what was shown, every line ended by CR LF.
  std::string log = route.Read("files/olchain.log");
  EXPECT_EQ(r.out, e2e::NeutralConsoleText(log));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), CountOf(log, "\r\n"));
  EXPECT_EQ(std::string::npos, log.find("\r\r"));

  EXPECT_EQ("WorldDateien Liste\r\nw-000099+000200.w\r\nw-000100+000200.w\r\nw-000100+000201.w\r\n"
            "w-000101+000200.w\r\nw-000101+000201.w\r\n",
            route.Read("files/w_liste.txt"));
  EXPECT_EQ("Dateien zum ergaentzen\r\n\r\n"
            "?\tgerade_10m.s\tqx_ol07_gerade_10m.s\r\n"
            "?\tgerade_50m.s\tqx_ol07_gerade_50m.s\r\n"
            "?\tgerade_60m.s\tqx_ol07_gerade_60m.s\r\n"
            "?\tbogen_r500_rechts.s\tqx_ol07_bogen_r500_rechts.s\r\n"
            "?\tbogen_r500_links.s\tqx_ol07_bogen_r500_links.s\r\n"
            "?\tweiche_r300.s\tqx_ol07_weiche_r300.s\r\n"
            "?\tgleisfeld_12.s\tqx_ol07_gleisfeld_12.s\r\n"
            "?\tuebergang.s\tqx_ol07_uebergang.s\r\n",
            route.Read("files/ergaentzen.txt"));
  ExpectWorldFiles(route);

  // The overhead line data: the nine head lines of the base data file,
  // then the records of both wire lists with their CR CR LF line ends.
  std::string ol = route.Read("files/ol.txt");
  const std::string head =
      "Oberleitung Basisdaten Beispielstrecke\r\n"
      "Fahrdraht Hoehe 5.50 Zickzack 0.30\r\n"
      "Tragseil Hoehe 6.90 Systemhoehe 1.40\r\n"
      "Drahtstaerke 0.012 0.014\r\n"
      "Farbe grau 90 95\r\n"
      "Hoechste Feldlaenge 25\r\n"
      "Sehnenabweichung 0.4\r\n"
      "Mastabstand Gleismitte 2.80\r\n"
      "Drahtsatz 7\r\n";
  const std::string first_record = InOverheadLineData(
      "\n?\n\nFilename     qx_ol07_gerade_10m\n\n"
      "draht   0.000000  0.000000   10.000000   0.000000\n\n");
  EXPECT_EQ(head + first_record, ol.substr(0, head.size() + first_record.size()));
  // The last record from the track shapes, then the first from dynamic track.
  EXPECT_TRUE(HoldsInOrder(
      ol, {InOverheadLineData(kSwitchRecord), InOverheadLineData(kYardRecord),
           InOverheadLineData(std::string(kTransitionRecord) +
                              "?\n\nFilename        qx_w_000100_000200_000\n\n")}));
  EXPECT_TRUE(HoldsInOrder(ol, {InOverheadLineData(kNegativeCurvesRecord), InOverheadLineData(kFiveSectionRecord)}));
  EXPECT_EQ(InOverheadLineData(kFiveSectionRecord),
            ol.substr(ol.size() - InOverheadLineData(kFiveSectionRecord).size()));

  // No capture file is left behind.
  EXPECT_EQ((std::vector<std::string>{"auto_ol.txt", "ergaentzen.txt", "gleisliste-counts.txt", "gleisliste.txt", "mytsection.dat",
                                      "ol.txt", "ol_dyntrack.txt", "ol_plan.html", "ol_preview.html", "olchain.log",
                                      "w_liste.txt"}),
            route.List("files"));
  // The preview draws every record of files/ol.txt.
  std::string page = route.Read("files/ol_preview.html");
  for (const char* record : {"qx_ol07_gerade_10m", "qx_ol07_gleisfeld_12", "qx_w_000101_000200_001"})
    EXPECT_NE(std::string::npos, page.find(record)) << record;
  // The route plan: every wire object within the chord tolerance of its
  // track, no gap and no fault.
  std::string plan = route.Read("files/ol_plan.html");
  for (const std::string& row : {
           "<tr><th>track objects</th><td>10 (9 listed, 1 unlisted); 10 drawn as their true line"s,
           "<tr><th>dynamic tracks</th><td>4 (4 with a wire object)</td></tr>"s,
           "<tr><th>wire objects placed</th><td>13 (9 for track shapes, 4 for dynamic track)</td></tr>"s,
           "<td id=\"placement-check\">"s + kSamplePlacement + "</td>",
           "<tr><th>gaps and faults</th><td>none</td></tr>"s,
           "<td class=\"n\">0.375</td>"s,
       }) {
    EXPECT_NE(std::string::npos, plan.find(row)) << row;
  }
}

TEST(Olchain, StopsBeforeStepTwoWhenTheWorldListNamesNoWorldFile) {
  struct Case {
    const char* what;
    void (*prepare)(const SampleRoute&);
    const char* why;
  } cases[] = {
      {"an empty world_original",
       [](const SampleRoute& route) {
         for (const std::string& name : route.List("world_original")) fs::remove(route.Path("world_original/" + name));
       },
       "world_original/dateiliste.txt names none (a world file is named w-XXXXXX+ZZZZZZ.w, a listing line of one "
       "ends in a lowercase w)"},
      {"no listing", [](const SampleRoute& route) { fs::remove(route.Path("dateiliste.bat")); },
       "dateiliste.bat left no listing world_original/dateiliste.txt"},
      {"a listing that names no world file",
       [](const SampleRoute& route) {
         fs::remove(route.Path("dateiliste.bat"));
         route.Write("world_original/dateiliste.txt", "readme.txt\r\nW-000001+000001.W\r\n");
       },
       "world_original/dateiliste.txt names none (a world file is named w-XXXXXX+ZZZZZZ.w, a listing line of one "
       "ends in a lowercase w)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleRoute route;
    c.prepare(route);
    e2e::RunResult r = e2e::Run(route, "olchain", {"--no-pause"});
    EXPECT_EQ(1, r.exit_code);
    EXPECT_TRUE(HoldsInOrder(r.out, {"olchain: the world list names 0 world files\n"
                                     "olchain: nothing to do: " + std::string(c.why) + "\n"
                                     "olchain: the chain stops here\n"
                                     "olchain: summary\n"
                                     "  world files in the world list:     0\n"}))
        << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("step 2 of 5"));
  }
}

TEST(Olchain, StopsWhenAStepLeavesItsOutputUnwritten) {
  SampleRoute route;
  // Too few numbers: Trackprobe writes neither list. A wire list of an
  // earlier run does not count for this one.
  route.Write("basisdaten_ol.txt", "Spannweite 25 Sehne 0.4\r\n");
  route.Write("files/auto_ol.txt", "old\r\n");
  fs::last_write_time(route.Path("files/auto_ol.txt"),
                      fs::last_write_time(route.Path("files/auto_ol.txt")) - std::chrono::hours(1));
  e2e::RunResult r = e2e::Run(route, "olchain");
  EXPECT_EQ(1, r.exit_code);
  EXPECT_TRUE(HoldsInOrder(r.out + r.err, {"olchain: step 2 of 5: Trackprobe", "ERROR Trackprobe: "}));
  const std::string end =
      "olchain: Trackprobe did not write files/auto_ol.txt\n"
      "olchain: the chain stops here; see the messages above\n"
      "olchain: summary\n"
      "  world files in the world list:     5\n"
      "  written to world_norm_gle:         0\n"
      "  written to world_neu:              0\n"
      "  not written to world_neu:          5 world files of the list\n"
      "    w-000099+000200.w\n"
      "    w-000100+000200.w\n"
      "    w-000100+000201.w\n"
      "    w-000101+000200.w\n"
      "    w-000101+000201.w\n"
      "  wire objects added by Mastplacer:  0\n"
      "  wire objects added by Curvewire:   0\n"
      "  track objects with wire:           0 of 10\n"
      "    a road: 1\n"
      "    world file not written to world_neu: 9\n"
      "  dynamic tracks with wire:          0 of 4\n"
      "    world file not written to world_neu: 4\n"
      "  files/ol.txt:                      not written by this run\n"
      "  ERROR lines printed:               1 (Trackprobe 1)\n"
      "olchain: the whole console output is in files/olchain.log\n";
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(end, r.out.substr(r.out.size() - end.size()));
  EXPECT_EQ(std::vector<std::string>{"readme.txt"}, route.List("world_norm_gle"));
}

TEST(Olchain, MastshiftTakesItsOffsetFromTheStandardInput) {
  SampleRoute route;
  // One key for Trackprobe's pause, then the offset 1: the same blocks as
  // Mastplacer's.
  e2e::RunResult r = e2e::Run(route, "olchain", {"--mastshift"}, "x1\n");
  EXPECT_TRUE(HoldsInOrder(
      r.out, {"olchain: Mastshift asks for the name offset: type it and press Enter "
              "(1 compares the shape names from their first character)\n",
              "olchain: step 3 of 5: Mastshift adds a wire object beside every object of a listed track shape\n",
              "please enter the offset for the filenames to search:\n"}));
  std::string summary = SampleSummary("Mastshift");
  ASSERT_GE(r.out.size(), summary.size());
  EXPECT_EQ(summary, r.out.substr(r.out.size() - summary.size()));
  ExpectWorldFiles(route);
}

TEST(Olchain, AnOffsetThatMastshiftRefusesStopsTheChain) {
  struct Case {
    std::vector<std::string> args;
    std::string input, message;
  } cases[] = {
      {{"--mastshift"}, "xabc\n",
       "ERROR Mast Placer: name offset \"abc\" is not a whole number from 1 to 106: no world file written\n"},
      {{"--mastshift", "--processes"}, "xabc\n",
       "ERROR Mast Placer: name offset \"abc\" is not a whole number from 1 to 106: no world file written\n"},
      {{"--mastshift"}, "x", "ERROR Mast Placer: no name offset given (the input ended): no world file written\n"},
      {{"--mastshift", "--processes"}, "x",
       "ERROR Mast Placer: no name offset given (the input ended): no world file written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.input);
    SampleRoute route;
    e2e::RunResult r = e2e::Run(route, "olchain", c.args, c.input);
    EXPECT_EQ(1, r.exit_code);
    EXPECT_TRUE(HoldsInOrder(r.out, {"please enter the offset for the filenames to search:\n" + c.message,
                                     "olchain: Mastshift could not use its input and wrote nothing\n"
                                     "olchain: the chain stops here; see the messages above\n",
                                     "  files/ol.txt:                      not written by this run\n"}))
        << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("step 4 of 5"));
    EXPECT_EQ(std::vector<std::string>{"readme.txt"}, route.List("world_norm_gle"));
    EXPECT_FALSE(route.Exists("files/ol.txt"));
  }
}

TEST(Olchain, NoPauseLeavesNothingToReadForTheListingBatch) {
  // A program that the builder's listing batch file starts reads what
  // olchain's input holds: with --no-pause, nothing. (Mastshift, run in the
  // working folder before anything is in it, asks for a name offset.)
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-pause"}, std::vector<std::string>{"--processes", "--no-pause"}}) {
    SampleRoute route;
    route.Write("dateiliste.bat",
                "@echo off\r\nMastshift\r\ndir /b world_original > world_original\\dateiliste.txt\r\n");
    e2e::RunResult r = e2e::Run(route, "olchain", args, "1\n");
    EXPECT_NE(std::string::npos,
              (r.out + r.err).find("ERROR Mast Placer: no name offset given (the input ended): no world file written\n"))
        << args.size() << r.out << r.err;
  }
}

/// `text` with the working folder that its first line names as "ROUTE".
std::string WithoutWorkingFolder(std::string text) {
  const std::string said = "olchain: working folder ";
  if (text.rfind(said, 0) == 0) text.replace(said.size(), text.find('\n') - said.size(), "ROUTE");
  return text;
}

TEST(Olchain, KeepsTheOrderOfItsMessagesWithBothStreamsInOneFile) {
  // As "> FILE 2>&1" gives: an error message of standard error stands
  // before the prompt of the "pause" that follows it on standard output,
  // on the console and in the log, whether the steps run in olchain's
  // process or as programs of their own. A world file that the listing
  // names is missing: Mastplacer can't open it, and so Curvewire can't open
  // the copy that Mastplacer did not write.
  std::string shown[2], logged[2];
  const std::vector<std::string> modes[2] = {{"--no-pause"}, {"--processes", "--no-pause"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(modes[i].front());
    SampleRoute route;
    route.Write("dateiliste.bat", "@echo off\r\n");
    route.Write("world_original/dateiliste.txt", "w-000100+000200.w\r\nw-000199+000299.w\r\n");
    e2e::RunResult r = e2e::RunTogether(route, "olchain", modes[i]);
    EXPECT_EQ(0, r.exit_code);
    shown[i] = WithoutWorkingFolder(r.out);
    logged[i] = WithoutWorkingFolder(e2e::NeutralConsoleText(route.Read("files/olchain.log")));
    for (const std::string& error : {"ERROR Mast Placer: Cant't open world_original\\\\w-000199+000299.w\n"s,
                                     "ERROR Curvewire: Cant't open world_norm_gle\\\\w-000199+000299.w\n"s}) {
      EXPECT_NE(std::string::npos, shown[i].find(error + e2e::PausePrompt())) << shown[i];
      EXPECT_NE(std::string::npos, logged[i].find(error + e2e::PausePrompt())) << logged[i];
    }
  }
  // The same bytes either way, the summary's list of ERROR lines included.
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(logged[0], logged[1]);
  EXPECT_TRUE(HoldsInOrder(shown[1], {"  ERROR lines printed:               3 (Trackprobe 1, Mastplacer 1, Curvewire 1)\n"}))
      << shown[1];
}

TEST(Olchain, SaysWhichPageOlviewCouldNotWriteAndLogsWhy) {
  // A folder where the route plan goes: the preview is written, the plan
  // is not, and olview's message is in the log as on the console.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--no-pause"}, std::vector<std::string>{"--processes", "--no-pause"}}) {
    SampleRoute route;
    route.MakeDir("files/ol_plan.html");
    e2e::RunResult r = e2e::Run(route, "olchain", args);
    EXPECT_EQ(0, r.exit_code);
    // The message names the page in the working folder, by its whole path.
    const std::string message = r.err;
    EXPECT_EQ(0u, message.rfind("ERROR olview: can't write ", 0)) << message;
    EXPECT_EQ(message.size() - 13, message.find("ol_plan.html\n")) << message;
    EXPECT_TRUE(HoldsInOrder(r.out, {"olchain: the preview of the wires is in files/ol_preview.html\n"
                                     "olchain: olview wrote no route plan; see its messages above\n"
                                     "olchain: the whole console output is in files/olchain.log\n"}))
        << r.out;
    EXPECT_NE(std::string::npos, e2e::NeutralConsoleText(route.Read("files/olchain.log")).find(message));
    EXPECT_FALSE(route.Exists("files/olchain_stderr.tmp"));
  }
}

TEST(Olchain, NamesTheWorldFilesThatTheWorldListLeavesOut) {
  SampleRoute route;
  route.Write("world_original/W-000102+000200.W", route.Read("world_original/w-000100+000200.w"));
  // A world file that the listing batch file does not list (a hidden file
  // on Windows, say) is named too.
  std::string listing = "@echo off\r\n";
  for (const char* name :
       {"w-000099+000200.w", "w-000100+000200.w", "w-000100+000201.w", "w-000101+000200.w", "w-000101+000201.w"})
    listing += "echo " + std::string(name) + ">> world_original\\dateiliste.txt\r\n";
  route.Write("dateiliste.bat", listing);
  route.Write("world_original/w-000102+000201.w", route.Read("world_original/w-000100+000200.w"));
  e2e::RunResult r = e2e::Run(route, "olchain", {"--no-pause"});
  EXPECT_EQ(0, r.exit_code);
  EXPECT_TRUE(HoldsInOrder(r.out, {"olchain: the world list names 5 world files\n"
                                   "olchain: world_original holds 1 world file ending in .W, which the world list "
                                   "leaves out (it takes names ending in a lowercase w): rename it to end in .w\n"
                                   "  W-000102+000200.W\n"
                                   "olchain: the world list leaves out 1 world file of world_original: it gets no "
                                   "wire (dateiliste.bat did not list it, as for a hidden file, or the list took "
                                   "the last 17 characters of a longer name)\n"
                                   "  w-000102+000201.w\n"}))
      << r.out;
  // Their track counts as not wired, in the summary and the plan alike:
  // four track objects of listed shapes and one dynamic track each.
  EXPECT_TRUE(HoldsInOrder(r.out, {"  track objects with wire:           9 of 18\n"
                                   "    a road: 1\n"
                                   "    world file not written to world_neu: 8\n"
                                   "  dynamic tracks with wire:          4 of 6\n"
                                   "    world file not written to world_neu: 2\n"}))
      << r.out;
  const std::string plan = route.Read("files/ol_plan.html");
  EXPECT_NE(std::string::npos, plan.find("<tr><th>track objects with wire:</th><td class=\"bad\">9 of 18<ul "
                                         "class=\"causes\"><li>a road: 1</li><li>world file not written to "
                                         "world_neu: 8</li></ul></td></tr>"));
  EXPECT_NE(std::string::npos, plan.find("<tr><th>dynamic tracks with wire:</th><td class=\"bad\">4 of 6<ul "
                                         "class=\"causes\"><li>world file not written to world_neu: 2</li></ul>"
                                         "</td></tr>"));
}

TEST(Olchain, NoPauseListsTheErrorLinesInTheSummary) {
  SampleRoute route;
  e2e::RunResult r = e2e::Run(route, "olchain", {"--no-pause", route.root()});
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.err);
  // The pause still prints its prompt and goes on at once.
  EXPECT_TRUE(HoldsInOrder(r.out, {"ERROR Trackprobe: section 99 nicht gefunden\n" + e2e::PausePrompt(),
                                   "olchain: step 5 of 5: Wiremerge"}));
  const std::string end =
      "  ERROR lines printed:               1 (Trackprobe 1)\n"
      "    Trackprobe: ERROR Trackprobe: section 99 nicht gefunden\n"
      "olchain: the preview of the wires is in files/ol_preview.html\n"
      "olchain: the route plan is in files/ol_plan.html; placement check: 13 wire objects: 6 within 0.1 "
      "of their track, 7 more within 0.5, 0 beyond 0.5, 0 not measured; 0 gaps and faults\n"
      "olchain: the whole console output is in files/olchain.log\n";
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(end, r.out.substr(r.out.size() - end.size()));
  ExpectWorldFiles(route);
}

TEST(Olchain, ALaterRunLeavesNoWorldFileOfAnEarlierOne) {
  SampleRoute route;
  ASSERT_EQ(0, e2e::Run(route, "olchain").exit_code);
  ASSERT_TRUE(route.Exists("world_neu/w-000101+000200.w"));
  // Still listed, but Mastplacer can't read it now: neither Curvewire nor
  // the route builder may take the first run's copies for this run's.
  const std::string refused = "w-000101+000200.w";
  fs::remove(route.Path("world_original/" + refused));
  route.MakeDir("world_original/" + refused);
  route.Write("world_norm_gle/w-other.w", "not of the list");
  route.Write("world_neu/w-other.w", "not of the list");
  e2e::RunResult r = e2e::Run(route, "olchain");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_FALSE(route.Exists("world_norm_gle/" + refused));
  EXPECT_FALSE(route.Exists("world_neu/" + refused));
  EXPECT_EQ((std::vector<std::string>{"readme.txt", "w-000099+000200.w", "w-000100+000200.w",
                                      "w-000100+000201.w", "w-000101+000201.w", "w-other.w"}),
            route.List("world_neu"));
  EXPECT_EQ("not of the list", route.Read("world_norm_gle/w-other.w"));
  EXPECT_EQ("not of the list", route.Read("world_neu/w-other.w"));
  EXPECT_NE(std::string::npos, r.err.find("ERROR Mast Placer: Cant't open world_original\\\\" + refused)) << r.err;
  EXPECT_TRUE(HoldsInOrder(r.out, {"olchain: summary\n"
                                   "  world files in the world list:     5\n"
                                   "  written to world_norm_gle:         4 (all converted to UTF-16LE)\n"
                                   "  written to world_neu:              4 (all converted to UTF-16LE)\n"
                                   "  not written to world_neu:          1 world file of the list\n"
                                   "    w-000101+000200.w\n"
                                   "  wire objects added by Mastplacer:  9\n"
                                   "  wire objects added by Curvewire:   2\n"}));
}

TEST(Olchain, ACaptureItCantWriteNeverHidesTheOutput) {
  SampleRoute route;
  // No listing: Tilescan says it can't open it. The capture of standard
  // output can't be written (a folder stands in its place).
  fs::remove(route.Path("dateiliste.bat"));
  route.MakeDir("files/olchain_stdout.tmp");
  e2e::RunResult r = e2e::Run(route, "olchain", {"--processes"});
  EXPECT_EQ(1, r.exit_code);
  // What the program printed reaches the console directly.
  EXPECT_NE(std::string::npos, r.err.find("Cant't open dateiliste.txt\n")) << r.err;
  EXPECT_TRUE(HoldsInOrder(
      r.out, {"olchain: step 1 of 5: Tilescan",
              "olchain: can't keep the output of Tilescan in files/olchain_stdout.tmp "
              "(is the disk full?): it goes to the console directly, is not counted and is not in the log\n",
              "olchain: what Tilescan printed could not be checked\n"
              "olchain: the chain stops here; see the messages above\n",
              "  world files in the world list:     not finished by this run\n",
              "  ERROR lines printed:               0; not counted: Tilescan (shown directly)\n"}));
  EXPECT_EQ(std::string::npos, r.out.find("step 2 of 5"));
  EXPECT_EQ(std::string::npos, route.Read("files/olchain.log").find("Cant't open dateiliste.txt"));
  EXPECT_FALSE(route.Exists("files/olchain_stderr.tmp"));
}

TEST(Olchain, StopsWhenAStepCantCreateOrWriteAnOutput) {
  // Each time a folder stands where a step writes a file.
  struct Case {
    const char* folder;
    const char* program;
    const char* message;
    int step;
    const char* coverage;  // when the summary's rows of it are checked
  } cases[] = {
      {"world_norm_gle/w-000100+000201.w", "Mastplacer",
       "ERROR Mast Placer: can't create world_norm_gle\\\\w-000100+000201.w\n", 3, ""},
      {"world_neu/w-000100+000201.w", "Curvewire", "ERROR Curvewire: can't create world_neu\\\\w-000100+000201.w\n", 4,
       ""},
      // Every world file is in world_neu with its wire objects; what they
      // lack is files/ol.txt.
      {"files/ol.txt", "Wiremerge", "ERROR Wiremerge: can't create files//ol.txt\n", 5,
       "  track objects with wire:           0 of 10\n"
       "    a road: 1\n"
       "    files/ol.txt not written by this run: 9\n"
       "  dynamic tracks with wire:          0 of 4\n"
       "    files/ol.txt not written by this run: 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    SampleRoute route;
    route.MakeDir(c.folder);
    e2e::RunResult r = e2e::Run(route, "olchain");
    EXPECT_EQ(1, r.exit_code);
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    EXPECT_TRUE(HoldsInOrder(r.out, {"olchain: step " + std::to_string(c.step) + " of 5: " + c.program,
                                     "olchain: " + std::string(c.program) + " could not create or write an output\n"
                                     "olchain: the chain stops here; see the messages above\n"
                                     "olchain: summary\n"}));
    EXPECT_EQ(std::string::npos, r.out.find("olchain: step " + std::to_string(c.step + 1) + " of 5"));
    EXPECT_EQ(std::string::npos, r.out.find("the preview of the wires"));
    EXPECT_NE(std::string::npos, r.out.find("  files/ol.txt:                      not written by this run\n"));
    EXPECT_NE(std::string::npos, r.out.find(c.coverage)) << r.out;
    // The inputs stay as they were.
    EXPECT_EQ(SampleRoute::Source("world_original/w-000100+000201.w"), route.Read("world_original/w-000100+000201.w"));
    EXPECT_TRUE(fs::is_directory(route.Path(c.folder)));
  }
}

TEST(Olchain, CountsAFileAsConvertedOnlyWhenItsConverterDidNotFail) {
  SampleRoute route;
  // A second byte order mark stays in the text that Mastplacer writes, so
  // Widener refuses that file as already converted.
  const std::string name = "w-000100+000201.w";
  route.Write("world_original/" + name, "\xFF\xFE" + SampleRoute::Source("world_original/" + name));
  e2e::RunResult r = e2e::Run(route, "olchain");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_NE(std::string::npos, r.out.find("is already a Unicode text file!widener FAILED")) << r.out;
  // Mastplacer sees that the file was not converted and removes it, so it
  // is neither counted as converted nor rebuilt by Curvewire; the summary
  // names it as not written.
  EXPECT_TRUE(HoldsInOrder(r.out, {"  written to world_norm_gle:         4 (all converted to UTF-16LE)\n"
                                   "  written to world_neu:              4 (all converted to UTF-16LE)\n"
                                   "  not written to world_neu:          1 world file of the list\n"
                                   "    w-000100+000201.w\n"
                                   "  wire objects added by Mastplacer:  7\n"
                                   "  wire objects added by Curvewire:   3\n",
                                   "  other failure lines:               1 (Mastplacer 1)\n"}));
}

// --- olchain init ---

/// A track object as the host simulator writes it.
std::string TrackObject(int uid, const std::string& shape, int section_idx) {
  return "\tTrackObj (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tSectionIdx ( " + std::to_string(section_idx) +
         " )\n\t\tElevation ( 0 )\n\t\tJNodePosn ( 1 1 1 2 3 )\n\t\tCollideFlags ( 39 )\n\t\tFileName ( " + shape +
         " )\n\t\tStaticFlags ( 00100000 )\n\t\tPosition ( 1 2 3 )\n\t\tQDirection ( 0 0 0 1 )\n"
         "\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";
}

std::string StaticObject(int uid, const std::string& shape) {
  return "\tStatic (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tFileName ( " + shape +
         " )\n\t\tPosition ( 1 2 3 )\n\t\tQDirection ( 0 0 0 1 )\n\t\tVDbId ( 4294967294 )\n"
         "\t\tStaticDetailLevel ( 0 )\n\t)\n";
}

const char kWorldHead[] = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n";

/// The standard track-section file of the route's host: a straight of 10
/// and a curve; a straight, a curve, a road and a shape no object places.
const char kGlobalTrackFile[] =
    "SIMISA@@@@@@@@@@JINX0T0t______\n"
    "\n"
    "TrackSections ( 2\n"
    "TrackSection ( 1\n\tSectionSize ( 1.5 10 )\n)\n"
    "TrackSection ( 2\n\tSectionSize ( 1.5 0 )\n\tSectionCurve ( 500 10 )\n)\n"
    ")\n"
    "TrackShapes ( 4\n"
    "TrackShape ( 0\n\tFileName ( A1t10mStrt.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
    "TrackShape ( 1\n\tFileName ( Curve_R500.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
    "TrackShape ( 2\n\tFileName ( Road.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n\tRoadShape ( )\n)\n"
    "TrackShape ( 3\n\tFileName ( unused.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
    ")\n";

/// A route's own folders, apart from any working folder: "world" with two
/// world files (UTF-16LE and 8-bit) and a file of another kind; the
/// route's own track-section file (UTF-16LE), which includes the standard
/// one and adds a shape and a section.
struct RouteFolder : e2e::WorkDir {
  RouteFolder() {
    Write("route/world/w-000001+000001.w",
          e2e::WorldFile(kWorldHead + TrackObject(1, "A1t10mStrt.s", 0) + TrackObject(2, "\"a1t10mstrt.s\"", 0) +
                         TrackObject(3, "Road.s", 2) + StaticObject(4, "A1t10mStrt.s") +
                         TrackObject(5, "missing.s", 99) + TrackObject(6, "missing.s", 99) +
                         // A renamed copy of shape 0, and a name with a folder.
                         TrackObject(7, "DB_A1t10mStrt.s", 0) + TrackObject(8, "Routes\\x\\a.s", 0)));
    Write("route/world/w-000001+000002.w",
          e2e::Crlf(kWorldHead + TrackObject(1, "Curve_R500.s", 1) + TrackObject(2, "A1T10MSTRT.S", 0) +
                    TrackObject(3, "Curve_R500.s", 1) + TrackObject(4, "Road.s", 2) + TrackObject(5, "own.s", 40000) +
                    ")"));
    Write("route/world/readme.txt", "not a world file");
    Write("global/tsection.dat", e2e::Crlf(kGlobalTrackFile));
    Write("route/own/tsection.dat",
          e2e::Utf16(e2e::Crlf("include ( \"..\\..\\GLOBAL\\TSection.dat\" )\n"
                               "TrackSections ( 1\n"
                               "\tTrackSection ( 40001\n\t\tSectionSize ( 1.5 5 )\n\t)\n"
                               ")\n"
                               "TrackShapes ( 1\n"
                               "\tTrackShape ( 40000\n\t\tFileName ( own.s )\n\t\tNumPaths ( 1 )\n"
                               "\t\tSectionIdx ( 1 0 0 0 0 40001 )\n\t)\n"
                               ")\n")));
  }
  std::vector<std::string> InitArgs() const {
    return {"init", "work", "--world", Path("route/world"), "--tsection", Path("route/own/tsection.dat")};
  }
};

const char kInitShapeList[] = "A1t10mStrt.s\r\nCurve_R500.s\r\nDB_A1t10mStrt.s\r\nown.s\r\n";

TEST(OlchainInit, MakesAWorkingFolderFromARoute) {
  RouteFolder dir;
  e2e::RunResult r = e2e::Run(dir, "olchain", dir.InitArgs());
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.err);
  EXPECT_EQ((std::vector<std::string>{"basisdaten_ol.txt", "dateiliste.bat", "files", "gleisliste.txt",
                                      "world_neu", "world_norm_gle", "world_original"}),
            dir.List("work"));
  EXPECT_EQ((std::vector<std::string>{"w-000001+000001.w", "w-000001+000002.w"}), dir.List("work/world_original"));
  for (const char* name : {"w-000001+000001.w", "w-000001+000002.w"})
    EXPECT_EQ(dir.Read(std::string("route/world/") + name), dir.Read(std::string("work/world_original/") + name));
  EXPECT_TRUE(dir.List("work/world_norm_gle").empty());
  EXPECT_TRUE(dir.List("work/world_neu").empty());
  // One file, sections first, in the encoding of the route's own file; the
  // renamed copy gets a record of its own with the paths of shape 0.
  EXPECT_EQ(e2e::Utf16(e2e::Crlf(
                "SIMISA@@@@@@@@@@JINX0T0t______\n"
                "\n"
                "TrackSections ( 3\n"
                "TrackSection ( 1\n\tSectionSize ( 1.5 10 )\n)\n"
                "TrackSection ( 2\n\tSectionSize ( 1.5 0 )\n\tSectionCurve ( 500 10 )\n)\n"
                "TrackSection ( 40001\n\tSectionSize ( 1.5 5 )\n)\n"
                ")\n"
                "TrackShapes ( 6\n"
                "TrackShape ( 0\n\tFileName ( A1t10mStrt.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
                "TrackShape ( 1\n\tFileName ( Curve_R500.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
                "TrackShape ( 2\n\tFileName ( Road.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n"
                "\tRoadShape ( )\n)\n"
                "TrackShape ( 3\n\tFileName ( unused.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
                "TrackShape ( 40000\n\tFileName ( own.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 1 0 0 0 0 40001 )\n)\n"
                "TrackShape ( 40001\n\tFileName ( DB_A1t10mStrt.s )\n\tNumPaths ( 1 )\n"
                "\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
                ")\n")),
            dir.Read("work/files/mytsection.dat"));
  EXPECT_EQ(SampleRoute::Source("dateiliste.bat"), dir.Read("work/dateiliste.bat"));
  EXPECT_EQ(SampleRoute::Source("basisdaten_ol.txt"), dir.Read("work/basisdaten_ol.txt"));
  // Track objects only (not the static one); names in either case and in
  // quotes count alike and are named as the track-section file names
  // them; most used first, those of one count by name. No road, no name
  // with a folder.
  EXPECT_EQ(kInitShapeList, dir.Read("work/gleisliste.txt"));
  EXPECT_EQ("3\tA1t10mStrt.s\r\n2\tCurve_R500.s\r\n1\tDB_A1t10mStrt.s\tstands for A1t10mStrt.s (TrackShape 0)\r\n"
            "1\town.s\r\n"
            "2\tmissing.s\tleft out: not in the track-section files\r\n"
            "2\tRoad.s\tleft out: a road\r\n"
            "1\tRoutes\\x\\a.s\tleft out: named with a folder\r\n",
            dir.Read("work/files/gleisliste-counts.txt"));
  EXPECT_TRUE(HoldsInOrder(
      r.out, {"olchain init: made the working folder work\n",
              "  world_original/        2 world files, copied from " + dir.Path("route/world") + "\n",
              "  files/mytsection.dat   6 track shapes and 3 sections, merged from:\n"
              "    " + dir.Path("route/own/tsection.dat") + ": 1 shape, 1 section\n"
              "    " + dir.Path("global/tsection.dat") + " (included by " + dir.Path("route/own/tsection.dat") +
                  "): 4 shapes, 2 sections\n"
              "    and 1 shape that track objects name by their SectionIdx\n",
              "  basisdaten_ol.txt      the sample route's: check its 9th, 10th and 12th numbers "
              "(span limit, chord deviation limit, wire set number)\n",
              "  gleisliste.txt         4 track shapes that the route's track objects place, most used first "
              "(7 objects)\n",
              "olchain init: the world files hold 12 track objects and 0 dynamic tracks\n"
              "olchain init: left out of gleisliste.txt:\n"
              "  a road: 1 name, 2 objects\n    Road.s (2 objects)\n"
              "  not in the track-section files: 1 name, 2 objects\n    missing.s (2 objects)\n"
              "  named with a folder: 1 name, 1 object\n    Routes\\x\\a.s (1 object)\n"}));
  const std::string end =
      "olchain init: check gleisliste.txt (delete a track shape that must not carry wire), then run:\n"
      "  olchain work\n";
  ASSERT_GE(r.out.size(), end.size());
  EXPECT_EQ(end, r.out.substr(r.out.size() - end.size()));

  // The chain runs in the new folder as it stands; Mastplacer adds a wire
  // object beside every object of a listed shape, the static one too, and
  // the renamed copy gets its wire.
  e2e::RunResult chain = e2e::Run(dir, "olchain", {"--no-pause", "work"});
  EXPECT_EQ(0, chain.exit_code) << chain.out << chain.err;
  EXPECT_TRUE(HoldsInOrder(chain.out, {"  wire objects added by Mastplacer:  8\n",
                                       "  files/ol.txt:                      4 wire records, 4 segment lines\n"
                                       "  ERROR lines printed:               0\n"}));
}

TEST(OlchainInit, NeverOverwritesAFileUnlessForcedAndKeepsEveryEdit) {
  RouteFolder dir;
  dir.Write("work/gleisliste.txt", "mine\r\n");
  dir.Write("work/world_original/w-000001+000002.w", "mine");
  dir.Write("work/files/other.txt", "mine");
  e2e::RunResult r = e2e::Run(dir, "olchain", dir.InitArgs());
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("olchain init: work holds these files already:\n"
            "  gleisliste.txt\n"
            "  world_original/w-000001+000002.w\n"
            "olchain init: nothing was changed; --force overwrites them\n",
            r.err);
  EXPECT_EQ((std::vector<std::string>{"files", "gleisliste.txt", "world_original"}), dir.List("work"));
  EXPECT_EQ("mine\r\n", dir.Read("work/gleisliste.txt"));
  EXPECT_EQ(std::vector<std::string>{"w-000001+000002.w"}, dir.List("work/world_original"));

  // With --force: the edited lists are kept; a given base data file is
  // copied as it stands.
  dir.Write("work/basisdaten_ol.txt", "my edited base data\r\n");
  dir.Write("route/base.txt", "my base data\n");
  std::vector<std::string> args = dir.InitArgs();
  args.insert(args.end(), {"--force", "--base", dir.Path("route/base.txt")});
  r = e2e::Run(dir, "olchain", args);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(kInitShapeList, dir.Read("work/gleisliste.txt"));
  EXPECT_EQ("mine\r\n", dir.Read("work/gleisliste.txt.bak"));
  EXPECT_EQ("my edited base data\r\n", dir.Read("work/basisdaten_ol.txt.bak"));
  EXPECT_EQ(dir.Read("route/world/w-000001+000002.w"), dir.Read("work/world_original/w-000001+000002.w"));
  EXPECT_EQ("my base data\n", dir.Read("work/basisdaten_ol.txt"));
  EXPECT_EQ("mine", dir.Read("work/files/other.txt"));
  EXPECT_TRUE(HoldsInOrder(r.out, {"  basisdaten_ol.txt      copied from " + dir.Path("route/base.txt") + "\n",
                                   "olchain init: kept your edited basisdaten_ol.txt as basisdaten_ol.txt.bak\n"
                                   "olchain init: kept your edited gleisliste.txt as gleisliste.txt.bak\n"}));

  // Again: what is there is what it writes, so nothing more is kept; a
  // second edit goes to a backup of its own.
  r = e2e::Run(dir, "olchain", args);
  EXPECT_EQ(std::string::npos, r.out.find("kept your edited")) << r.out;
  dir.Write("work/gleisliste.txt", "second edit\r\n");
  r = e2e::Run(dir, "olchain", args);
  EXPECT_NE(std::string::npos, r.out.find("olchain init: kept your edited gleisliste.txt as gleisliste.txt.bak2\n"));
  EXPECT_EQ("mine\r\n", dir.Read("work/gleisliste.txt.bak"));
  EXPECT_EQ("second edit\r\n", dir.Read("work/gleisliste.txt.bak2"));
}

TEST(OlchainInit, LeavesOutTheWireObjectsOfAnEarlierRun) {
  RouteFolder dir;
  // The route holds world_neu of an earlier run: a wire object beside its
  // track, and one of dynamic track.
  const std::string track = kWorldHead + TrackObject(1, "A1t10mStrt.s", 0);
  const std::string wires = StaticObject(2, "qx_ol07_A1t10mStrt.s") + StaticObject(3, "qx_w_000001_000001_000.s");
  dir.Write("route/world/w-000001+000001.w", e2e::WorldFile(track + wires));
  e2e::RunResult r = e2e::Run(dir, "olchain", dir.InitArgs());
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(e2e::WorldFile(track), dir.Read("work/world_original/w-000001+000001.w"));
  EXPECT_EQ(e2e::WorldFile(track + wires), dir.Read("route/world/w-000001+000001.w"));
  EXPECT_NE(std::string::npos, r.out.find("  world_original/        2 world files, copied from " +
                                          dir.Path("route/world") +
                                          "\n                         without the 2 wire objects that the chain "
                                          "added in an earlier run (the route's own files are unchanged)\n"))
      << r.out;

  // A working folder set up by hand with such objects: the chain stops
  // before it runs anything.
  dir.Write("work/world_original/w-000001+000001.w", e2e::WorldFile(track + wires));
  e2e::RunResult chain = e2e::Run(dir, "olchain", {"--no-pause", "work"});
  EXPECT_EQ(1, chain.exit_code);
  EXPECT_EQ("", chain.out);
  EXPECT_EQ("olchain: world_original of work holds wire objects that the chain added in an earlier run "
            "(Static objects of a shape qx_...), in 1 world file:\n"
            "  w-000001+000001.w (2 wire objects)\n"
            "olchain: a run would add a second wire beside each; make the working folder anew from the route with\n"
            "  olchain init FOLDER --world ROUTE_WORLD_FOLDER --tsection TSECTION_FILE --force\n"
            "which leaves them out of its copies\n",
            chain.err);
  EXPECT_FALSE(dir.Exists("work/files/w_liste.txt"));
}

// Rerunning init on the copies of a working folder, as the builder may
// after copying world_neu there, would write the only copy of the route's
// files without its wire objects.
TEST(OlchainInit, NeverWritesOverTheWorldFilesItCopies) {
  RouteFolder dir;
  ASSERT_EQ(0, e2e::Run(dir, "olchain", dir.InitArgs()).exit_code);
  const std::string with_wires =
      e2e::WorldFile(kWorldHead + TrackObject(1, "A1t10mStrt.s", 0) + StaticObject(2, "qx_ol07_A1t10mStrt.s"));
  dir.Write("work/world_original/w-000001+000001.w", with_wires);
  const std::string second = dir.Read("work/world_original/w-000001+000002.w");
  const std::string refused =
      "olchain init: nothing was changed; --world takes the route's own world folder, not world_original of the "
      "working folder\n";
  for (bool force : {true, false}) {
    std::vector<std::string> args = {"init", "work", "--world", dir.Path("work/world_original"), "--tsection",
                                     dir.Path("route/own/tsection.dat")};
    if (force) args.push_back("--force");
    e2e::RunResult r = e2e::Run(dir, "olchain", args);
    EXPECT_EQ(1, r.exit_code) << force;
    EXPECT_EQ("", r.out) << force;
    EXPECT_EQ("olchain init: the route's world folder " + dir.Path("work/world_original") +
                  " is work/world_original, where init writes its copies\n" + refused,
              r.err)
        << force;
    EXPECT_EQ(with_wires, dir.Read("work/world_original/w-000001+000001.w")) << force;
    EXPECT_EQ(second, dir.Read("work/world_original/w-000001+000002.w")) << force;
  }
  // A world file of the route that is a file of world_original under
  // another name.
  dir.Write("route/world/w-000001+000001.w", with_wires);
  fs::remove(dir.Path("work/world_original/w-000001+000001.w"));
  std::error_code ec;
  fs::create_hard_link(dir.Path("route/world/w-000001+000001.w"), dir.Path("work/world_original/w-000001+000001.w"),
                       ec);
  if (ec) return;
  std::vector<std::string> args = dir.InitArgs();
  args.push_back("--force");
  e2e::RunResult r = e2e::Run(dir, "olchain", args);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("olchain init: these world files of " + dir.Path("route/world") +
                " are the files of work/world_original that init writes:\n  w-000001+000001.w\n" + refused,
            r.err);
  EXPECT_EQ(with_wires, dir.Read("route/world/w-000001+000001.w"));
  EXPECT_EQ(second, dir.Read("work/world_original/w-000001+000002.w"));
}

TEST(OlchainInit, EndsWithOneWhenThereIsNothingToWire) {
  RouteFolder dir;
  dir.Write("static/w-000001+000001.w", e2e::WorldFile(kWorldHead + StaticObject(1, "A1t10mStrt.s")));
  dir.Write("roads/w-000001+000001.w", e2e::WorldFile(kWorldHead + TrackObject(1, "Road.s", 2)));
  dir.Write("lost.dat", e2e::Crlf("include ( \"nowhere/tsection.dat\" )\n"));
  const std::string world = dir.Path("route/world"), global = dir.Path("global/tsection.dat");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      // Track placed as static objects.
      {{"--world", dir.Path("static"), "--tsection", global},
       "olchain init: nothing to wire: the world files of " + dir.Path("static") +
           " hold no track object (TrackObj) and no dynamic track (Dyntrack)\n"},
      // A world file given as the track-section file.
      {{"--world", world, "--tsection", dir.Path("route/world/w-000001+000002.w")},
       "olchain init: nothing to wire: the track-section files hold no track shape (no TrackShapes records):\n"
       "  " + dir.Path("route/world/w-000001+000002.w") + "\n"},
      // An include that can't be found.
      {{"--world", world, "--tsection", dir.Path("lost.dat")},
       "olchain init: nothing to wire: the track-section files hold no track shape (no TrackShapes records):\n"
       "  " + dir.Path("lost.dat") + "\n"
       "olchain init: can't find the include nowhere/tsection.dat (named in " + dir.Path("lost.dat") + ")\n"},
      // Roads only.
      {{"--world", dir.Path("roads"), "--tsection", global},
       "olchain init: nothing to wire: none of the 1 shape name that the 1 track object place is track of the "
       "track-section files:\n"
       "  a road: 1 name, 1 object\n    Road.s (1 object)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"init", "work"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    e2e::RunResult r = e2e::Run(dir, "olchain", args);
    EXPECT_EQ(1, r.exit_code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ(c.err + "olchain init: nothing was made\n", r.err);
    EXPECT_FALSE(dir.Exists("work"));
  }
}

// The route, the working folder and the programs may lie in folders of any
// name a user can make: a name in the ANSI code page of Western Europe and
// one beyond it. The programs of the chain name their files relative to the
// working folder; olchain, olchain init and olview take and build the paths.
TEST(OlchainInit, TheChainWorksInFoldersOfAnyName) {
  for (const std::string name : {u8"Strecke M\u00FCnchen \u00DF", u8"\u0141\u00F3d\u017A"}) {
    SCOPED_TRACE(name);
    RouteFolder dir;
    dir.MakeDir(name);
    for (const char* folder : {"route", "global"})
      fs::rename(fs::u8path(dir.Path(folder)), fs::u8path(dir.Path(name + "/" + folder)));
    const std::string bin = name + "/Programme " + name;
    dir.MakeDir(bin);
    // The program file `program` in the folder `bin`.
    auto copy = [&](const char* program) {
      return (fs::u8path(dir.Path(bin)) / fs::u8path(e2e::ProgramPath(program)).filename()).u8string();
    };
    for (const char* program : {"olchain", "olview", "Tilescan", "Trackprobe", "Mastplacer", "Curvewire",
                                "Wiremerge", "Widener"})
      fs::copy_file(fs::u8path(e2e::ProgramPath(program)), fs::u8path(copy(program)));
    const std::string olchain = copy("olchain");

    // The route's folders given by their whole paths, the working folder
    // in the current one.
    e2e::RunResult init = e2e::RunIn(dir, name, olchain,
                                     {"init", "Arbeit " + name, "--world", dir.Path(name + "/route/world"),
                                      "--tsection", dir.Path(name + "/route/own/tsection.dat")});
    EXPECT_EQ(0, init.exit_code) << init.err;
    EXPECT_EQ("", init.err);
    const std::string work = name + "/Arbeit " + name;
    EXPECT_EQ(dir.Read(name + "/route/world/w-000001+000001.w"),
              dir.Read(work + "/world_original/w-000001+000001.w"));
    EXPECT_EQ(kInitShapeList, dir.Read(work + "/gleisliste.txt"));
    const std::string own = dir.Path(name + "/route/own/tsection.dat");
    EXPECT_TRUE(HoldsInOrder(init.out, {"  world_original/        2 world files, copied from " +
                                            dir.Path(name + "/route/world") + "\n",
                                        "    " + own + ": 1 shape, 1 section\n"
                                        "    " + dir.Path(name + "/global/tsection.dat") + " (included by " + own +
                                            "): 4 shapes, 2 sections\n",
                                        "  olchain \"Arbeit " + name + "\"\n"}))
        << init.out;

    // The chain run in the working folder itself, then given it.
    const std::string shown = fs::u8path(dir.Path(work)).lexically_normal().u8string();
    for (const auto& [folder, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {work, {"--no-pause"}}, {"", {"--no-pause", work}}}) {
      e2e::RunResult chain = e2e::RunIn(dir, folder, olchain, args);
      EXPECT_EQ(0, chain.exit_code) << chain.out << chain.err;
      EXPECT_EQ("", chain.err);
      EXPECT_TRUE(HoldsInOrder(chain.out, {"olchain: working folder " + shown + "\n",
                                           "  wire objects added by Mastplacer:  8\n",
                                           "  files/ol.txt:                      4 wire records, 4 segment lines\n"
                                           "  ERROR lines printed:               0\n",
                                           "olchain: the preview of the wires is in files/ol_preview.html\n",
                                           "olchain: the route plan is in files/ol_plan.html; placement check: "}))
          << chain.out;
      EXPECT_EQ(2u, dir.List(work + "/world_neu").size());
    }
    EXPECT_TRUE(dir.Exists(work + "/files/olchain.log"));
    // The programs run apart: their output is read from files that go
    // when they end.
    e2e::RunResult apart = e2e::RunIn(dir, work, olchain, {"--processes", "--no-pause"});
    EXPECT_EQ(0, apart.exit_code) << apart.out << apart.err;
    EXPECT_FALSE(dir.Exists(work + "/files/olchain_stdout.tmp"));
    EXPECT_FALSE(dir.Exists(work + "/files/olchain_stderr.tmp"));

    // olview given the folder by its path.
    e2e::RunResult view = e2e::RunIn(dir, "", copy("olview"), {work});
    EXPECT_EQ(0, view.exit_code) << view.err;
    EXPECT_EQ("", view.err);
  }
}

TEST(OlchainInit, ArgumentsAndRoutesItCantUse) {
  RouteFolder dir;
  dir.MakeDir("empty");
  const std::string world = dir.Path("route/world"), tsection = dir.Path("route/own/tsection.dat");
  const std::string usage =
      "usage: olchain init FOLDER --world ROUTE_WORLD_FOLDER --tsection TSECTION_FILE... [--base BASE_DATA_FILE] "
      "[--force]\n"
      "Makes FOLDER a working folder of the chain for the route whose world files are in\n"
      "ROUTE_WORLD_FOLDER; its track-section files (a route's own one and the files it\n"
      "includes, --tsection once for each further file) become files/mytsection.dat.\n"
      "  --base   the base data file to copy (default: the sample route's)\n"
      "  --force  overwrite files that exist already (an edited gleisliste.txt or\n"
      "           basisdaten_ol.txt is kept as NAME.bak)\n";
  const std::string no_folder = "olchain init: FOLDER is missing: the working folder to make\n";
  const std::string no_world = "olchain init: --world ROUTE_WORLD_FOLDER is missing: the route's world folder\n";
  const std::string no_tsection =
      "olchain init: --tsection TSECTION_FILE is missing: the route's track-section file\n";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  } cases[] = {
      {{"init"}, 2, no_folder + no_world + no_tsection + usage},
      {{"init", "work", "--world", world}, 2, no_tsection + usage},
      {{"init", "work", "--tsection", tsection}, 2, no_world + usage},
      {{"init", "--world", world, "--tsection", tsection}, 2, no_folder + usage},
      {{"init", "work", "--world", world, "--tsection"}, 2, usage},
      {{"init", "work", "other", "--world", world, "--tsection", tsection}, 2, usage},
      {{"init", "work", "--world", world, "--tsection", tsection, "--frce"}, 2, usage},
      {{"init", "work", "--world", dir.Path("nowhere"), "--tsection", tsection}, 1,
       "olchain init: the route's world folder " + dir.Path("nowhere") + " does not exist\n"},
      {{"init", "work", "--world", dir.Path("empty"), "--tsection", tsection}, 1,
       "olchain init: " + dir.Path("empty") + " holds no world files (*.w)\n"},
      {{"init", "work", "--world", world, "--tsection", tsection, "--tsection", dir.Path("none.dat")}, 1,
       "olchain init: can't read the track-section file " + dir.Path("none.dat") + "\n"},
      {{"init", "work", "--world", world, "--tsection", tsection, "--base", dir.Path("none.txt")}, 1,
       "olchain init: can't read the base data file " + dir.Path("none.txt") + "\n"},
  };
  for (const Case& c : cases) {
    e2e::RunResult r = e2e::Run(dir, "olchain", c.args);
    EXPECT_EQ(c.exit_code, r.exit_code) << c.args.size();
    EXPECT_EQ("", r.out);
    EXPECT_EQ(c.err, r.err);
    EXPECT_FALSE(dir.Exists("work"));
  }
}

TEST(OlchainInit, TakesEveryTrackSectionFileGiven) {
  RouteFolder dir;
  // The standard file first, then a file of the route's own that replaces
  // the road by track of the same number.
  dir.Write("more.dat", e2e::Crlf("TrackShape ( 2\n\tFileName ( Road.s )\n\tNumPaths ( 1 )\n"
                                  "\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"));
  e2e::RunResult r = e2e::Run(dir, "olchain", {"init", "work", "--world", dir.Path("route/world"), "--tsection",
                                               dir.Path("global/tsection.dat"), "--tsection", dir.Path("more.dat")});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("A1t10mStrt.s\r\nCurve_R500.s\r\nRoad.s\r\nDB_A1t10mStrt.s\r\n", dir.Read("work/gleisliste.txt"));
  // 8-bit, as the first file given.
  EXPECT_EQ(0u, dir.Read("work/files/mytsection.dat").find("SIMISA@@@@@@@@@@JINX0T0t______\r\n\r\nTrackSections ( 2\r\n"));
  EXPECT_TRUE(HoldsInOrder(r.out, {"    " + dir.Path("global/tsection.dat") + ": 4 shapes, 2 sections\n"
                                   "    " + dir.Path("more.dat") + ": 1 shape, 0 sections\n"}));
}

// The standard file given again after the route's own file, which includes
// it, would undo the route's own records: it is read once only.
TEST(OlchainInit, ReadsAFileGivenAgainOnceOnly) {
  RouteFolder dir;
  dir.Write("route/over/tsection.dat",
            e2e::Crlf("include ( \"../../global/tsection.dat\" )\n"
                      "TrackSections ( 1\n\tTrackSection ( 1\n\t\tSectionSize ( 1.5 20 )\n\t)\n)\n"));
  const std::string global = dir.Path("global/tsection.dat"), over = dir.Path("route/over/tsection.dat");
  e2e::RunResult r = e2e::Run(dir, "olchain", {"init", "work", "--world", dir.Path("route/world"), "--tsection", over,
                                               "--tsection", global});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_NE(std::string::npos,
            dir.Read("work/files/mytsection.dat").find("TrackSection ( 1\r\n\tSectionSize ( 1.5 20 )\r\n)\r\n"));
  EXPECT_TRUE(HoldsInOrder(r.out, {"    " + over + ": 0 shapes, 1 section\n"
                                   "    " + global + " (included by " + over + "): 4 shapes, 2 sections\n",
                                   "  dateiliste.bat",
                                   "olchain init: read once only, as it was read already: " + global + "\n"}));
  EXPECT_EQ(std::string::npos, r.out.find("    " + global + ": ")) << "listed once";
}

// A shape named with a blank can't get its wire: the chain's lists end a
// name at its first blank, so its wire shape would not be found, and the
// shapes whose names begin alike would get it too.
TEST(OlchainInit, LeavesOutAShapeNamedWithABlank) {
  RouteFolder dir;
  std::string apart = TrackObject(2, "Gleis_20m.s", 5);
  apart.replace(apart.find("Position ( 1 2 3 )"), 18, "Position ( 40 2 3 )");
  dir.Write("blank/w-000001+000001.w", e2e::WorldFile(kWorldHead + TrackObject(1, "\"Gleis 10m.s\"", 4) + apart));
  dir.Write("blank.dat", e2e::Crlf("SIMISA@@@@@@@@@@JINX0T0t______\n\n"
                                   "TrackSections ( 1\nTrackSection ( 1\n\tSectionSize ( 1.5 10 )\n)\n)\n"
                                   "TrackShapes ( 2\n"
                                   "TrackShape ( 4\n\tFileName ( \"Gleis 10m.s\" )\n\tNumPaths ( 1 )\n"
                                   "\tSectionIdx ( 1 0 0 0 0 1 )\n)\n"
                                   "TrackShape ( 5\n\tFileName ( Gleis_20m.s )\n\tNumPaths ( 1 )\n"
                                   "\tSectionIdx ( 1 0 0 0 0 1 )\n)\n)\n"));
  e2e::RunResult r =
      e2e::Run(dir, "olchain", {"init", "work", "--world", dir.Path("blank"), "--tsection", dir.Path("blank.dat")});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("Gleis_20m.s\r\n", dir.Read("work/gleisliste.txt"));
  EXPECT_EQ("1\tGleis_20m.s\r\n1\tGleis 10m.s\tleft out: named with a blank\r\n",
            dir.Read("work/files/gleisliste-counts.txt"));
  EXPECT_TRUE(HoldsInOrder(r.out, {"olchain init: left out of gleisliste.txt:\n"
                                   "  named with a blank: 1 name, 1 object\n    Gleis 10m.s (1 object)\n"}))
      << r.out;
  // The other shape gets its one wire; the summary and the plan give the
  // cause of the object without.
  e2e::RunResult chain = e2e::Run(dir, "olchain", {"--no-pause", "work"});
  EXPECT_EQ(0, chain.exit_code) << chain.out << chain.err;
  EXPECT_TRUE(HoldsInOrder(chain.out, {"  wire objects added by Mastplacer:  1\n",
                                       "  track objects with wire:           1 of 2\n"
                                       "    named with a blank: 1\n"}))
      << chain.out;
  EXPECT_NE(std::string::npos, dir.Read("work/files/ol_plan.html").find("<li>named with a blank: 1</li>"));
}

#ifndef _WIN32
TEST(OlchainInit, RefusesWorldFilesWhoseNamesDifferOnlyInCase) {
  // A Windows folder holds one of them only: its copy would replace the
  // other's, and the tile would lose its track or its wire.
  RouteFolder dir;
  dir.Write("route/world/w-000001+000001.W", dir.Read("route/world/w-000001+000002.w"));
  e2e::RunResult r = e2e::Run(dir, "olchain", dir.InitArgs());
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("olchain init: " + dir.Path("route/world") +
                " holds world files whose names differ only in the case of their letters, which a Windows folder "
                "can't hold side by side: rename one of each\n"
                "  w-000001+000001.W\n"
                "  w-000001+000001.w\n",
            r.err);
  EXPECT_FALSE(dir.Exists("work"));
}
#endif

TEST(OlchainInit, NamesTheWorldFilesThatAreNoText) {
  // A compressed and a binary world file, and text that begins with the
  // UTF-8 byte order mark: init copies them as they are, neither counts nor
  // lists their track and names them; the chain leaves them out with a
  // message each.
  RouteFolder dir;
  const std::string compressed("SIMISA@F\x2A\0\0\0@@@@\x78\x9C\x0B\0\r\nqx_", 23);
  const std::string binary = "SIMISA@@@@@@@@@@JINX0w0b______" + std::string("\x1B\0\0\0\r\n", 6);
  dir.Write("route/world/w-000002+000001.w", compressed);
  dir.Write("route/world/w-000002+000002.w", binary);
  const std::string utf8 = "\xEF\xBB\xBF" + e2e::Crlf(kWorldHead + TrackObject(1, "own.s", 40000) + ")");
  dir.Write("route/world/w-000002+000003.w", utf8);
  e2e::RunResult r = e2e::Run(dir, "olchain", dir.InitArgs());
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(compressed, dir.Read("work/world_original/w-000002+000001.w"));
  EXPECT_EQ(binary, dir.Read("work/world_original/w-000002+000002.w"));
  EXPECT_EQ(utf8, dir.Read("work/world_original/w-000002+000003.w"));
  EXPECT_TRUE(HoldsInOrder(r.out, {"olchain init: the world files hold 12 track objects and 0 dynamic tracks\n"
                                   "olchain init: not text, so neither counted nor wired (save them as text to "
                                   "wire them): 3 world files\n"
                                   "    w-000002+000001.w (compressed)\n"
                                   "    w-000002+000002.w (binary)\n"
                                   "    w-000002+000003.w (UTF-8)\n"}))
      << r.out;
  EXPECT_EQ(kInitShapeList, dir.Read("work/gleisliste.txt"));
  e2e::RunResult chain = e2e::Run(dir, "olchain", {"--no-pause", "work"});
  EXPECT_EQ(0, chain.exit_code) << chain.out << chain.err;
  EXPECT_TRUE(HoldsInOrder(chain.out, {"ERROR Mast Placer: world_original\\\\w-000002+000001.w is a compressed world "
                                       "file, not text: file not written\n",
                                       "ERROR Mast Placer: world_original\\\\w-000002+000002.w is a binary world "
                                       "file, not text: file not written\n",
                                       "ERROR Mast Placer: world_original\\\\w-000002+000003.w is UTF-8 text, "
                                       "which the programs don't read: file not written\n"}))
      << chain.out;
  EXPECT_EQ((std::vector<std::string>{"w-000001+000001.w", "w-000001+000002.w"}), dir.List("work/world_neu"));

  // With no text world file there is nothing to wire, and init says why.
  e2e::WorkDir packed;
  packed.Write("world/w-000002+000001.w", compressed);
  packed.Write("t.dat", e2e::Crlf(kGlobalTrackFile));
  e2e::RunResult none =
      e2e::Run(packed, "olchain", {"init", "work", "--world", packed.Path("world"), "--tsection", packed.Path("t.dat")});
  EXPECT_EQ(1, none.exit_code);
  EXPECT_EQ("olchain init: nothing to wire: the world files of " + packed.Path("world") +
                " hold no track object (TrackObj) and no dynamic track (Dyntrack)\n"
                "olchain init: not text, so neither counted nor wired (save them as text to wire them): 1 world file\n"
                "    w-000002+000001.w (compressed)\n"
                "olchain init: nothing was made\n",
            none.err);
}

// A write that fails (a full disk, a run stopped on its way) never leaves a
// file cut short under its own name, where the chain would take it.
TEST(OlchainInit, AFullDiskLeavesNoFileCutShort) {
  if (!e2e::FileSizeLimitsWork()) GTEST_SKIP() << "no file size limit here";
  RouteFolder dir;
  const e2e::Files before = e2e::Snapshot(dir);
  ASSERT_EQ(0, e2e::Run(dir, "olchain", dir.InitArgs()).exit_code);
  const e2e::Files clean = e2e::Snapshot(dir);
  // Each file init writes, one byte too large to be written whole; and no
  // byte at all.
  std::vector<long long> limits = {0};
  for (const auto& [path, bytes] : clean)
    if (!before.count(path) && bytes != e2e::kFolderMark && !bytes.empty())
      limits.push_back(static_cast<long long>(bytes.size()) - 1);
  for (long long limit : limits) {
    fs::remove_all(dir.Path("work"));
    e2e::RunResult r = e2e::RunWithFileSizeLimit(dir, "olchain", limit, dir.InitArgs());
    EXPECT_EQ(1, r.exit_code) << limit;
    EXPECT_EQ("", r.out) << limit;
    EXPECT_EQ(0u, r.err.find("olchain init: can't ")) << limit << ": " << r.err;
    EXPECT_EQ("", e2e::DamagedFiles(before, clean, e2e::Snapshot(dir), {})) << limit;
  }
}

// A world folder that can't be listed is told as such, with the system's
// reason, and not taken for one without world files.
TEST(OlchainInit, AWorldFolderThatCantBeListedIsToldWithTheReason) {
  RouteFolder dir;
#ifdef _WIN32
  // A path longer than a listing of Windows takes.
  std::string deep = "route";
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  dir.MakeDir(deep);
  fs::rename(dir.Path("route/world"), dir.Path(deep + "/world"));
  const std::string world = dir.Path(deep + "/world"),
                    reason = "the system lists files that are not in it, as for a path too long\n";
#else
  const std::string world = dir.Path("route/world"), reason = "Permission denied\n";
  // A link that leads nowhere is no world file, and the rest are listed.
  fs::create_symlink(dir.Path("nowhere.w"), dir.Path("route/world/w-000000+000000.w"));
  e2e::RunResult made = e2e::Run(dir, "olchain", dir.InitArgs());
  EXPECT_EQ(0, made.exit_code) << made.err;
  EXPECT_EQ((std::vector<std::string>{"w-000001+000001.w", "w-000001+000002.w"}), dir.List("work/world_original"));
  fs::remove_all(dir.Path("work"));
  fs::permissions(world, fs::perms::all, fs::perm_options::remove);
  std::error_code ec;
  fs::directory_iterator probe(world, ec);
  if (!ec) {
    fs::permissions(world, fs::perms::owner_all, fs::perm_options::add);
    GTEST_SKIP() << "whoever may read anyway (root) can't see this case";
  }
#endif
  std::vector<std::string> args = dir.InitArgs();
  args[3] = world;
  e2e::RunResult r = e2e::Run(dir, "olchain", args);
#ifndef _WIN32
  fs::permissions(world, fs::perms::owner_all, fs::perm_options::add);
#endif
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("", r.out);
  const std::string head = "olchain init: can't read the route's world folder " + world + ": ";
  EXPECT_EQ(head + reason, r.err);
  EXPECT_FALSE(dir.Exists("work"));
}

// --force keeps an edit as NAME.bak only once the new file is written
// whole; a run that fails after that still names every backup it made.
TEST(OlchainInit, AFailedWriteKeepsTheEditsAndNamesTheirBackups) {
  RouteFolder dir;
  ASSERT_EQ(0, e2e::Run(dir, "olchain", dir.InitArgs()).exit_code);
  dir.Write("work/basisdaten_ol.txt", "my edited base data\r\n");
  dir.Write("work/gleisliste.txt", "my edited list\r\n");
  // A folder where the new gleisliste.txt would be written first.
  dir.MakeDir("work/gleisliste.txt.part");
  std::vector<std::string> args = dir.InitArgs();
  args.push_back("--force");
  e2e::RunResult r = e2e::Run(dir, "olchain", args);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ(0u, r.err.find("olchain init: can't write work")) << r.err;
  const std::string kept = "gleisliste.txt\nolchain init: kept your edited basisdaten_ol.txt as basisdaten_ol.txt.bak\n";
  ASSERT_GE(r.err.size(), kept.size());
  EXPECT_EQ(kept, r.err.substr(r.err.size() - kept.size()));
  EXPECT_EQ("my edited base data\r\n", dir.Read("work/basisdaten_ol.txt.bak"));
  EXPECT_EQ(SampleRoute::Source("basisdaten_ol.txt"), dir.Read("work/basisdaten_ol.txt"));
  EXPECT_EQ("my edited list\r\n", dir.Read("work/gleisliste.txt"));
  EXPECT_EQ((std::vector<std::string>{"basisdaten_ol.txt", "basisdaten_ol.txt.bak", "dateiliste.bat", "files",
                                      "gleisliste.txt", "gleisliste.txt.part", "world_neu", "world_norm_gle",
                                      "world_original"}),
            dir.List("work"));
  EXPECT_TRUE(dir.List("work/gleisliste.txt.part").empty());

  // A world file whose copy can't be written stays as it was; a part that
  // an earlier run left is written anew.
  fs::remove(dir.Path("work/gleisliste.txt.part"));
  dir.MakeDir("work/world_original/w-000001+000002.w.part");
  dir.Write("work/world_original/w-000001+000001.w.part", "left by a run stopped on its way");
  dir.Write("work/world_original/w-000001+000002.w", "mine");
  r = e2e::Run(dir, "olchain", args);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ(0u, r.err.find("olchain init: can't copy " + dir.Path("route/world"))) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("w-000001+000002.w into work")) << r.err;
  EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
  EXPECT_EQ("mine", dir.Read("work/world_original/w-000001+000002.w"));
  EXPECT_EQ(dir.Read("route/world/w-000001+000001.w"), dir.Read("work/world_original/w-000001+000001.w"));
  EXPECT_EQ((std::vector<std::string>{"w-000001+000001.w", "w-000001+000002.w", "w-000001+000002.w.part"}),
            dir.List("work/world_original"));
}

}  // namespace

namespace {

TEST(OlchainInit, OnTheSampleListsItsTrackAndNotTheRoad) {
  SampleRoute dir;
  e2e::RunResult r = e2e::Run(dir, "olchain", {"init", "work", "--world", dir.Path("world_original"), "--tsection",
                                               dir.Path("files/mytsection.dat")});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("gerade_10m.s\r\nbogen_r500_links.s\r\nbogen_r500_rechts.s\r\ngerade_50m.s\r\ngerade_60m.s\r\n"
            "gleisfeld_12.s\r\nuebergang.s\r\nweiche_r300.s\r\n",
            dir.Read("work/gleisliste.txt"));
  // The sample's files are those that init makes: the track-section file
  // in the one layout, the counts with the road.
  EXPECT_EQ(SampleRoute::Source("files/gleisliste-counts.txt"), dir.Read("work/files/gleisliste-counts.txt"));
  EXPECT_EQ(SampleRoute::Source("files/mytsection.dat"), dir.Read("work/files/mytsection.dat"));
  EXPECT_TRUE(HoldsInOrder(r.out, {"  files/mytsection.dat   9 track shapes and 8 sections, merged from:\n",
                                   "olchain init: the world files hold 10 track objects and 4 dynamic tracks\n"
                                   "olchain init: left out of gleisliste.txt:\n"
                                   "  a road: 1 name, 1 object\n    strasse_10m.s (1 object)\n"}));
  // The chain on it gives the sample's figures.
  e2e::RunResult chain = e2e::Run(dir, "olchain", {"--no-pause", "work"});
  EXPECT_EQ(0, chain.exit_code);
  EXPECT_TRUE(HoldsInOrder(chain.out, {"  wire objects added by Mastplacer:  9\n"
                                       "  wire objects added by Curvewire:   4\n"
                                       "  track objects with wire:           9 of 10\n"
                                       "    a road: 1\n"
                                       "  dynamic tracks with wire:          4 of 4\n"
                                       "  files/ol.txt:                      12 wire records, 54 segment lines\n"}))
      << chain.out;
}

}  // namespace

namespace {

TEST(OlchainInit, ARunOnTheWorldFilesOfAnEarlierRunGivesWhatTheFirstGave) {
  SampleRoute first;
  // Detail levels in the file, so that the chain writes level lines too.
  const std::string name = "w-000100+000200.w";
  std::string source = SampleRoute::Source("world_8bit/" + name);
  source.insert(source.find("\tStatic (\r\n\t\tUiD ( 3 )"), "\tTr_Watermark ( 1 )\r\n");
  first.Write("world_original/" + name, e2e::Utf16(source));
  ASSERT_EQ(0, e2e::Run(first, "olchain", {"--no-pause"}).exit_code);
  ASSERT_NE(std::string::npos, first.Read("world_neu/" + name).find(e2e::Utf16("\tTr_Watermark ( 0 )\r\n").substr(2)));
  // The builder copies world_neu into the route, and sets up a working
  // folder from it again.
  for (const std::string& file : first.List("world_neu"))
    if (file != "readme.txt") first.Write("route/" + file, first.Read("world_neu/" + file));
  e2e::RunResult init = e2e::Run(first, "olchain", {"init", "second", "--world", first.Path("route"), "--tsection",
                                                    first.Path("files/mytsection.dat")});
  ASSERT_EQ(0, init.exit_code) << init.err;
  EXPECT_NE(std::string::npos, init.out.find("without the 13 wire objects that the chain added in an earlier run"))
      << init.out;
  for (const std::string& file : first.List("route"))
    EXPECT_EQ(first.Read("world_original/" + file), first.Read("second/world_original/" + file)) << file;
  // The same list as the first run: the same world files come out.
  first.Write("second/gleisliste.txt", first.Read("gleisliste.txt"));
  ASSERT_EQ(0, e2e::Run(first, "olchain", {"--no-pause", "second"}).exit_code);
  for (const std::string& file : first.List("route"))
    EXPECT_EQ(first.Read("world_neu/" + file), first.Read("second/world_neu/" + file)) << file;
}

}  // namespace

namespace {

#ifndef _WIN32
TEST(OlchainInit, NeverReadsOrWritesWhatIsNoRegularFile) {
  RouteFolder dir;
  e2e::RunResult r = e2e::Run(dir, "olchain", {"init", "work", "--world", dir.Path("route/world"), "--tsection",
                                               "/dev/zero"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("olchain init: /dev/zero is not a regular file\n", r.err);
  EXPECT_FALSE(dir.Exists("work"));
  // Not even --force writes through a link to a device.
  dir.MakeDir("work");
  std::filesystem::create_symlink("/dev/null", dir.Path("work/gleisliste.txt"));
  std::vector<std::string> args = dir.InitArgs();
  args.push_back("--force");
  r = e2e::Run(dir, "olchain", args);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("olchain init: work/gleisliste.txt is not a regular file\n", r.err);
  EXPECT_EQ(std::vector<std::string>{"gleisliste.txt"}, dir.List("work"));
}
#endif

}  // namespace
