// Working folders and hand-written world files for the end-to-end tests of
// Mastplacer and Mastshift, which share the shape supplementer.
#ifndef OLCHAIN_TESTSUPPORT_SUPPLEMENTER_E2E_H_
#define OLCHAIN_TESTSUPPORT_SUPPLEMENTER_E2E_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/e2e.h"
#include "testsupport/fault.h"

namespace supplementer_e2e {

const char kSupplementHead[] = "Dateien zum ergaentzen\r\n\r\n";

using e2e::WorldFile;

/// The path of a world file as the programs print it.
inline std::string InPath(const std::string& name) { return "world_original\\\\" + name; }
inline std::string OutPath(const std::string& name) { return "world_norm_gle\\\\" + name; }

/// What the store prints for a loaded file and its scan.
inline std::string Loaded(const std::string& name, int lines, int highest, int insertion) {
  return e2e::WorldLoaded(InPath(name), lines, highest, insertion);
}

inline std::string Match(const std::string& find, int line) {
  return "file zu ergaentzen " + find + " auf Zeile " + std::to_string(line) + "\n";
}

/// The eight lines of an added object block, each ended by "\n".
inline std::string Block(int uid, const std::string& shape, const std::string& position,
                         const std::string& direction) {
  return "\tStatic (\n\t\tUiD ( " + std::to_string(uid) + " )\n\t\tFileName ( " + shape + " )\n" +
         position + "\n" + direction + "\n\t\tVDbId ( 4294967294 )\n\t\tStaticDetailLevel ( 0 )\n\t)\n";
}

/// `count` lines "\t\tVDbId ( 1 )", of no kind that the programs look for.
inline std::string Filler(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "\t\tVDbId ( 1 )\n";
  return lines;
}

/// `count` objects "t", each a FileName line with its position and direction.
inline std::string Objects(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "\t\tFileName ( t )\n\t\tPosition ( 1 )\n\t\tQDirection ( 1 )\n";
  return lines;
}

/// 1,000 pairs that add a "q" beside every object "t", so that each object
/// receives 1,000 blocks.
inline std::string ThousandPairs() {
  std::string records;
  for (int i = 0; i < 1000; ++i) records += "?\tt\tq\r\n";
  return records;
}

/// A working folder with the folders the programs need.
struct Route : e2e::WorkDir {
  Route() {
    MakeDir("files");
    MakeDir("world_original");
    MakeDir("world_norm_gle");
  }
  /// The world list: its heading and one name a line.
  void WorldList(const std::vector<std::string>& names) const {
    std::string list = "WorldDateien Liste\r\n";
    for (const std::string& name : names) list += name + "\r\n";
    Write("files/w_liste.txt", list);
  }
  /// The supplement list: its head and then `records` as they stand.
  void Supplements(const std::string& records) const {
    Write("files/ergaentzen.txt", kSupplementHead + records);
  }
  void World(const std::string& name, const std::string& lines) const {
    Write("world_original/" + name, WorldFile(lines));
  }
  std::string Written(const std::string& name) const { return Read("world_norm_gle/" + name); }
};

// --- A route of two world files, handled alike by both programs (Mastshift
// with name offset 1). ---

const char kFileA[] = "w-000001+000001.w";
const char kFileB[] = "w-000002+000001.w";

const char kFileALines[] =
    "head line\n"
    "\n"
    "Objects (\n"
    "\tStatic (\n"                       // 3
    "\t\tUiD ( 41 )\n"                   // 4
    "\t\tFileName ( \"Track1.S\" )\n"    // 5
    "\t\tPosition ( 1 2 3 )\n"
    "\t\tQDirection ( 0 0 0 1 )\n"
    "\t\tVDbId ( 4294967294 )\n"
    "\t\tStaticDetailLevel ( 0 )\n"
    "\t)\n"                              // 10
    "\tTrack (\n"                        // 11
    "\t\tUiD ( 7 )\n"
    "\t\tFileName ( track2.s )\n"        // 13
    "\t\tFlags ( 1 )\n"
    "\t\tPosition ( 4 5 6 )\n"
    "\t\tQDirection ( 0 1 0 0 )\n"
    "\t)\n";                             // 17
// Ends with a line end after its closing ")".
const char kFileBText[] = "head line\nObjects (\n)\n";

inline void WriteTwoFileRoute(const Route& route) {
  route.WorldList({kFileA, kFileB});
  route.Supplements("?\ttrack1.s\tqx_ol05_track1.s\r\n?\ttrack2.s\tqx_ol05_track2.s\r\n");
  route.World(kFileA, kFileALines);
  route.Write(std::string("world_original/") + kFileB, e2e::Utf16(e2e::Crlf(kFileBText)));
}

/// What the run prints (after Mastshift's prompt).
inline std::string TwoFileRouteOutput() {
  return InPath(kFileA) + "\n" + InPath(kFileB) + "\n" +
         "Shape track1.s mit Shape qx_ol05_track1.s ergaentzen\n"
         "Shape track2.s mit Shape qx_ol05_track2.s ergaentzen\n" +
         Loaded(kFileA, 18, 41, 11) + Match("track1.s", 5) + Match("track2.s", 13) +
         Loaded(kFileB, 3, 0, 2);
}

inline void ExpectTwoFileRouteWritten(const Route& route) {
  // Both blocks stand at the insertion line, after the static object with
  // the highest UiD; the block names the shape to add without quotes.
  std::string a = std::string(kFileALines);
  size_t insertion = a.find("\tTrack (");
  a.insert(insertion,
           Block(42, "qx_ol05_track1.s", "\t\tPosition ( 1 2 3 )", "\t\tQDirection ( 0 0 0 1 )") +
               Block(43, "qx_ol05_track2.s", "\t\tPosition ( 4 5 6 )", "\t\tQDirection ( 0 1 0 0 )"));
  EXPECT_EQ(WorldFile(a), route.Written(kFileA));
  // No second ")" after the file's own closing line.
  EXPECT_EQ(e2e::Utf16(e2e::Crlf(kFileBText)), route.Written(kFileB));
  EXPECT_EQ((std::vector<std::string>{kFileA, kFileB}), route.List("world_norm_gle"));
  EXPECT_EQ("Widener.exe world_norm_gle\\\\w-000002+000001.w\r\n", route.Read("widener.bat"));
}

/// Every output of the two-file route failing once, by a file size limit
/// or a folder in its place, for `program`, which first prints `prompt` and
/// reads `input`: the messages, no part of an output left, the inputs as
/// they were. World file A is 617 bytes as 8-bit text and 1236 bytes
/// converted, B 25 and 52 bytes, "widener.bat" 47 bytes.
inline void ExpectOutputsThatFailAreReportedAndNotLeft(const std::string& program,
                                                       const std::string& prompt,
                                                       const std::string& input) {
  const std::string pause = e2e::PausePrompt();
  // B has no UiD line; its last line, ")", is where its insertion line goes.
  const std::string b_loaded = Loaded(kFileB, 3, 0, 2);
  const std::string full = prompt + TwoFileRouteOutput();
  const std::string a_part = full.substr(0, full.size() - b_loaded.size());
  auto cant = [](const std::string& what, const std::string& path) {
    return "ERROR Mast Placer: can't " + what + " " + path + "\n";
  };
  struct Case {
    long long limit;     // -1: none
    std::string folder;  // an output that is a folder
    std::string out, err;
  } cases[] = {
      {10, "", a_part + pause + b_loaded + pause,
       cant("write", OutPath(kFileA)) + cant("write", OutPath(kFileB))},
      {30, "", a_part + pause + b_loaded + pause,
       cant("write", OutPath(kFileA)) + cant("write", "widener.bat")},
      {60, "", a_part + pause + b_loaded, cant("write", OutPath(kFileA))},
      {617, "",
       a_part + "*** Error while writing to " + OutPath(kFileA) +
           " - File left unchanged! ***widener FAILED\n"
           "ERROR Mast Placer: " + OutPath(kFileA) + " could not be converted to UTF-16LE: file not "
           "written\n" + pause + b_loaded,
       ""},
      {1236, "", full, ""},
      {-1, std::string("world_norm_gle/") + kFileA, a_part + pause + b_loaded,
       cant("create", OutPath(kFileA))},
      {-1, "widener.bat", a_part + pause + b_loaded + pause,
       cant("create", "widener.bat") + cant("create", "widener.bat")},
  };
  Route clean;
  WriteTwoFileRoute(clean);
  e2e::Run(clean, program, {}, input);
  const e2e::Files after_clean = e2e::Snapshot(clean);
  for (const Case& c : cases) {
    if (c.limit >= 0 && !e2e::FileSizeLimitsWork()) continue;
    Route route;
    WriteTwoFileRoute(route);
    if (!c.folder.empty()) route.MakeDir(c.folder);
    const e2e::Files before = e2e::Snapshot(route);
    e2e::RunResult r = c.limit >= 0 ? e2e::RunWithFileSizeLimit(route, program, c.limit, {}, input)
                                    : e2e::Run(route, program, {}, input);
    const std::string what = c.folder + " " + std::to_string(c.limit);
    EXPECT_EQ(0, r.exit_code) << what;
    EXPECT_EQ(c.out, r.out) << what;
    EXPECT_EQ(c.err, r.err) << what;
    EXPECT_EQ("", e2e::DamagedFiles(before, after_clean, e2e::Snapshot(route),
                                    {"files/w_liste.txt", "files/ergaentzen.txt",
                                     std::string("world_original/") + kFileA,
                                     std::string("world_original/") + kFileB}))
        << what;
  }
}

// --- UiD lines read by the two rules. ---

struct UidCase {
  const char* line;
  int mastplacer, mastshift;
};
const UidCase kUidCases[] = {
    {"\t\tUiD ( 4711 )", 4711, 4711},
    {"\t\tUiD ( 12 3 )", 12, 123},
    {"\t\tUiD (  42 )", 0, 42},
    {"\t\tUiD ( 1234567 )", 123456, 123456},
    {"\t\tUiD ( 1a2b3c4 )", 1, 123},
    {"\t\tuid ( 5 )", 5, 5},
    {"\t\tUID ( 5 )", 0, 0},  // column 3 must be a lowercase i
    {"\t\tUiD ( 9", 9, 9},
};

/// One world file per case, each a static object whose UiD line is the
/// case's; returns what the run prints for them.
inline std::string WriteUidRoute(const Route& route, bool mastshift) {
  std::vector<std::string> names;
  std::string out;
  for (const UidCase& c : kUidCases) {
    std::string name = "w-uid" + std::to_string(names.size()) + ".w";
    route.World(name, std::string("\tStatic (\n") + c.line + "\n\t)\n");
    names.push_back(name);
  }
  route.WorldList(names);
  route.Supplements("");
  for (const std::string& name : names) out += InPath(name) + "\n";
  for (size_t i = 0; i < names.size(); ++i) {
    int highest = mastshift ? kUidCases[i].mastshift : kUidCases[i].mastplacer;
    out += Loaded(names[i], 3, highest, 3);
  }
  return out;
}

// --- A short world file after a longer one. ---

const char kLongFile[] = "w-long.w";
const char kShortFile[] = "w-short.w";
const char kLongLines[] =
    "\tStatic (\n"
    "\t\tUiD ( 999998 )\n"
    "\t\tFileName ( track1.s )\n"
    "\t\tPosition ( 1 2 3 )\n"
    "\t\tQDirection ( 0 0 0 1 )\n"
    "\t\tVDbId ( 1 )\n"
    "\t\tStaticDetailLevel ( 0 )\n"
    "\t)\n";
// Every line is shorter than the line of the long file in the same slot,
// whose bytes would make a longer UiD, a FileName line and a closing line.
const char kShortLines[] =
    "\tStatic (\n"
    "\t\tUiD ( 5\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n";

inline void WriteLongThenShortRoute(const Route& route) {
  route.WorldList({kLongFile, kShortFile});
  route.Supplements("?\ttrack1.s\tqx.s\r\n");
  route.World(kLongFile, kLongLines);
  route.World(kShortFile, kShortLines);
}

inline std::string LongThenShortOutput() {
  return InPath(kLongFile) + "\n" + InPath(kShortFile) + "\n" +
         "Shape track1.s mit Shape qx.s ergaentzen\n" + Loaded(kLongFile, 8, 999998, 8) +
         Match("track1.s", 2) + Loaded(kShortFile, 8, 5, 8);
}

inline void ExpectLongThenShortWritten(const Route& route) {
  // The block gets 999999, the highest UiD a new object may get.
  EXPECT_EQ(WorldFile(std::string(kLongLines) +
                      Block(999999, "qx.s", "\t\tPosition ( 1 2 3 )", "\t\tQDirection ( 0 0 0 1 )")),
            route.Written(kLongFile));
  EXPECT_EQ(WorldFile(kShortLines), route.Written(kShortFile));
}

// --- The object with the highest UiD is a dynamic track object whose
// closing line stands 24 lines after its UiD line, where neither pass of the
// scan looks: the blocks go to the end of the world block, inside it. ---

const char kWorldBlockFile[] = "w-000003+000001.w";   // ends ")"
const char kWorldBlockFileLf[] = "w-000003+000002.w";  // ends ")" and a line end

const char kWorldBlockLines[] =
    "SIMISA@@@@@@@@@@JINX0w0t______\n"
    "\n"
    "Tr_Worldfile (\n"
    "\tDyntrack (\n"                                   // 3
    "\t\tUiD ( 2 )\n"                                  // 4
    "\t\tTrackSections (\n"
    "\t\t\tTrackSection (\n"
    "\t\t\t\tSectionCurve ( 0 ) 56000 10 0\n"
    "\t\t\t)\n"
    "\t\t\tTrackSection (\n"
    "\t\t\t\tSectionCurve ( 1 ) 4294967295 0 0\n"
    "\t\t\t)\n"
    "\t\t\tTrackSection (\n"
    "\t\t\t\tSectionCurve ( 0 ) 4294967295 0 0\n"
    "\t\t\t)\n"
    "\t\t\tTrackSection (\n"
    "\t\t\t\tSectionCurve ( 1 ) 4294967295 0 0\n"
    "\t\t\t)\n"
    "\t\t\tTrackSection (\n"
    "\t\t\t\tSectionCurve ( 0 ) 4294967295 0 0\n"
    "\t\t\t)\n"
    "\t\t)\n"
    "\t\tSectionIdx ( 9 )\n"
    "\t\tElevation ( 0 )\n"
    "\t\tCollideFlags ( 39 )\n"
    "\t\tStaticFlags ( 00100000 )\n"
    "\t\tPosition ( 1 2 3 )\n"
    "\t\tQDirection ( 0 0 0 1 )\n"
    "\t)\n"                                            // 28
    "\tTrackObj (\n"
    "\t\tUiD ( 1 )\n"                                  // 30
    "\t\tSectionIdx ( 1 )\n"
    "\t\tElevation ( 0 )\n"
    "\t\tCollideFlags ( 39 )\n"
    "\t\tFileName ( track1.s )\n"                      // 34
    "\t\tStaticFlags ( 00100000 )\n"
    "\t\tPosition ( 4 5 6 )\n"
    "\t\tQDirection ( 0 1 0 0 )\n"
    "\t\tVDbId ( 4294967294 )\n"
    "\t)\n";                                           // 39

inline void WriteWorldBlockRoute(const Route& route) {
  route.WorldList({kWorldBlockFile, kWorldBlockFileLf});
  route.Supplements("?\ttrack1.s\tqx_ol05_track1.s\r\n");
  route.World(kWorldBlockFile, kWorldBlockLines);
  route.Write(std::string("world_original/") + kWorldBlockFileLf,
              WorldFile(kWorldBlockLines + std::string(")\n"), ""));
}

/// What the run prints (after Mastshift's prompt): the insertion line is
/// the line count when the closing ")" follows the last line end, and the
/// index of the ")" line when it is a line of its own.
inline std::string WorldBlockRouteOutput() {
  return InPath(kWorldBlockFile) + "\n" + InPath(kWorldBlockFileLf) + "\n" +
         "Shape track1.s mit Shape qx_ol05_track1.s ergaentzen\n" + Loaded(kWorldBlockFile, 40, 2, 40) +
         Match("track1.s", 34) + Loaded(kWorldBlockFileLf, 41, 2, 40) + Match("track1.s", 34);
}

inline void ExpectWorldBlockRouteWritten(const Route& route) {
  const std::string block =
      Block(3, "qx_ol05_track1.s", "\t\tPosition ( 4 5 6 )", "\t\tQDirection ( 0 1 0 0 )");
  EXPECT_EQ(WorldFile(kWorldBlockLines + block), route.Written(kWorldBlockFile));
  EXPECT_EQ(WorldFile(kWorldBlockLines + block + ")\n", ""), route.Written(kWorldBlockFileLf));
}

}  // namespace supplementer_e2e

#endif  // OLCHAIN_TESTSUPPORT_SUPPLEMENTER_E2E_H_
