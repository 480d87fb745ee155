/*
 * Checks how UiD numbers and world list names are read from text, and then runs whole world files
 * through WorldStore in a folder of their own. StoreFolder writes the list and the input and makes
 * that folder the current one, because the store finds its files by relative paths. A full run
 * reads the list, loads one record, scans its UiDs, copies the head, appends any object blocks,
 * copies the tail and hands the result off. The hand-off converts the text either in memory
 * through the run's widen or on disk through settings.convert. The current folder belongs to the
 * whole process, so two of these tests can't run side by side in one process.
 */
#include "worldstore/worldstore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/e2e.h"

namespace {

using worldstore::UidRule;

// A line slot holding `text`, its NUL and then `fill` bytes.
std::string SlotOf(const std::string& text, char fill) {
  // The slot starts as nothing but fill, then the text goes over its front and a NUL behind it.
  // The text must be shorter than kLineSlot: a longer one would make the string grow, and it would
  // no longer have the size of a slot.
  std::string slot(worldstore::kLineSlot, fill);
  slot.replace(0, text.size(), text);
  slot[text.size()] = '\0';
  return slot;
}

// The number is looked for at fixed columns, counted from 0: two tabs, "UiD", a blank, "(" and a
// blank take 0 to 7, so its digits stand in 8 to 13. The leading rule stops at the first byte that
// is no digit. The other rule skips such bytes and joins the digits that are left, so "1a2b3c"
// gives 1 by the first and 123 by the second.
TEST(UidValue, BothRules) {
  struct Case {
    const char* line;
    int leading, in_columns;
  } cases[] = {
      {"\t\tUiD ( 4711 )", 4711, 4711},
      {"\t\tUiD ( 0 )", 0, 0},
      {"\t\tUiD ( 1234567 )", 123456, 123456},  // six digits at most
      {"\t\tUiD ( 12 3 )", 12, 123},            // a blank ends only the first rule
      {"\t\tUiD (  42 )", 0, 42},               // no digit in column 8
      {"\t\tUiD ( -3 )", 0, 3},
      {"\t\tUiD ( 1a2b3c4 )", 1, 123},           // columns 8 to 13 only
      {"\t\tUiD ( 9", 9, 9},                     // the line ends after the digit
      {"\t\tUiD (", 0, 0},
  };
  for (const Case& c : cases) {
    // In the shortest case the text ends at column 6 and its NUL is at 7, so columns 8 to 13 hold
    // nothing but fill. Trying both fills shows that neither of them changes the value.
    for (char fill : {'\0', '\n'}) {
      std::string slot = SlotOf(c.line, fill);
      EXPECT_EQ(c.leading, worldstore::UidValue(slot.data(), UidRule::kLeadingDigits)) << c.line;
      EXPECT_EQ(c.in_columns, worldstore::UidValue(slot.data(), UidRule::kDigitsInColumns)) << c.line;
    }
  }
}

// What counts is a digit in column 14, right behind the six that are read. In "12 34567" columns 8
// to 13 hold "12 345" and column 14 the 6, so the column rule reports it, while the leading rule
// has already ended at the blank. In "123456 7" column 14 is a blank and both rules accept the
// number.
TEST(UidTooLong, ANumberThatGoesOnPastItsSixColumns) {
  struct Case {
    const char* line;
    bool leading, in_columns;
  } cases[] = {
      {"\t\tUiD ( 999999 )", false, false},
      {"\t\tUiD ( 1000000 )", true, true},
      {"\t\tUiD ( 0000001 )", true, true},  // read as 0
      {"\t\tUiD ( 999999", false, false},   // the line ends after six digits
      {"\t\tUiD ( 123456 7 )", false, false},
      {"\t\tUiD ( 12 34567 )", false, true},  // the first rule ends at the blank
      {"\t\tUiD ( 42 )", false, false},
  };
  for (const Case& c : cases) {
    for (char fill : {'\0', '\n'}) {
      std::string slot = SlotOf(c.line, fill);
      EXPECT_EQ(c.leading, worldstore::UidTooLong(slot.data(), UidRule::kLeadingDigits)) << c.line;
      EXPECT_EQ(c.in_columns, worldstore::UidTooLong(slot.data(), UidRule::kDigitsInColumns)) << c.line;
    }
  }
}

// The search finds the first lowercase w, goes back to the start of its word and takes everything
// up to the CR. In "route.w" the only w is the last letter, yet the whole word is the name. A name
// without a CR behind it is not listed, and the capital W of a heading doesn't start one. Lines
// count from 0, where the name begins.
TEST(WorldListNames, TakesEveryNameWholeFromTheWordOfItsFirstLowercaseW) {
  struct Case {
    std::string list;
    std::vector<std::string> names;
    std::vector<int> lines;
  } cases[] = {
      {"WorldDateien Liste\r\nw-000001+000002.w\r\n", {"w-000001+000002.w"}, {1}},
      {"WorldDateien Liste\r\na.w\r\nroute.w\r\nshort.w\r\n", {"a.w", "route.w", "short.w"}, {1, 2, 3}},
      {"12.05.2026 10:00 w-2.w\r\n\t w-3.w\r\n", {"w-2.w", "w-3.w"}, {0, 1}},
      {"xyzw-1.w\r\n", {"xyzw-1.w"}, {0}},
      {"w1\nw2\r\n", {"w1\nw2"}, {0}},  // a name runs to its CR
      {"a w-1.w x\r\n", {"w-1.w x"}, {0}},
      {"WorldDateien Liste\r\nno name here\r\n", {}, {}},
      {"w-not-ended.w", {}, {}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    std::vector<int> lines;
    for (const worldstore::ListedName& listed : worldstore::WorldListNames(c.list)) {
      names.push_back(listed.name);
      lines.push_back(listed.line);
    }
    EXPECT_EQ(c.names, names) << c.list;
    EXPECT_EQ(c.lines, lines) << c.list;
  }
}

// The name becomes part of a command line in "widener.bat" and of the input and output paths, so a
// character with a meaning in either would change more than the name.
TEST(IsSafeWorldFileName, OnlyBareNamesWithoutCommandCharacters) {
  const char* safe[] = {"w-000001+000002.w", "w", "w.a.b", "w_(1)=x,y;z.w", "w\xE4.w"};
  // Single dots, brackets, "=", ",", ";" and a byte above 127 are all accepted; real lists may
  // hold such names, so a stricter rule would turn them away.
  for (const char* name : safe) EXPECT_TRUE(worldstore::IsSafeWorldFileName(name, strlen(name))) << name;
  // Two dots in a row are refused even at the end of the name, and so are blanks and control
  // characters up to 0x1F.
  const char* unsafe[] = {
      "w/x.w", "w\\x.w", "w:x", "w..w", "w..", "w x.w", "w\tx.w", "w&x", "w|x", "w<x",
      "w>x",   "w^x",    "w%x", "w!x",  "w\"x", "w\nx",  "w\x1Fx",
  };
  for (const char* name : unsafe) EXPECT_FALSE(worldstore::IsSafeWorldFileName(name, strlen(name))) << name;
  // A NUL byte would cut the name short.
  EXPECT_FALSE(worldstore::IsSafeWorldFileName("w\0x.w", 5));
}

// A folder holding the world list and one world file for a store that
// reads in/ and writes out/, entered while it stands (Leave() returns to
// where the test was), with the store settings of these tests.
struct StoreFolder {
  // The files are written before the current folder changes. The member "back" is set by its own
  // initializer, before this body runs, so it still holds the folder the test started in.
  explicit StoreFolder(const std::string& world_file,
                       const std::string& list = "Weltdateien\r\nw-000001+000001.w\r\n") {
    dir.Write("files/w_liste.txt", list);
    dir.Write("in/w-000001+000001.w", world_file);
    dir.MakeDir("out");
    std::filesystem::current_path(dir.root());
    settings.tool_word = "Test";
    // Each prefix ends in two backslash characters, and they stay doubled in the path that is
    // handed on, in the batch line and in the messages. The tests below therefore expect them
    // twice.
    settings.input_prefix = "in\\\\";
    settings.output_prefix = "out\\\\";
    settings.output_lines = 10;
  }
  // The destructor body runs before the members are destroyed, so the process has left the folder
  // by the time "dir" goes. A second call after an earlier Leave() just sets the same path again.
  ~StoreFolder() { Leave(); }
  void Leave() const { std::filesystem::current_path(back); }

  e2e::WorkDir dir;
  const std::filesystem::path back = std::filesystem::current_path();
  worldstore::Settings settings;
};

TEST(WorldStore, SlotsHoldTheFillAfterTheLinesOfAnEarlierFile) {
  // A file of long lines, then one of more and shorter lines: every slot
  // of the second holds its text, NUL and then nothing but the fill.
  for (char fill : {'\0', '\n'}) {
    StoreFolder folder(e2e::Utf16(std::string(100, 'L') + "\r\n" + std::string(60, 'M') + "\r\n"),
                       "Weltdateien\r\nw-000001+000001.w\r\nw-000002+000002.w\r\n");
    // The last ")" has no line end, so it is no line of the store and the count below is four. The
    // first slot held 100 letters before and now holds only "ab", which leaves 97 old letters to
    // be overwritten by fill.
    folder.dir.Write("in/w-000002+000002.w", e2e::Utf16("ab\r\n\r\n" + std::string(80, 'c') + "\r\nd\r\n)"));
    folder.settings.fill = fill;
    worldstore::WorldStore store(folder.settings);
    ASSERT_TRUE(store.ReadWorldList());
    ASSERT_TRUE(store.LoadWorldFile(0));
    ASSERT_TRUE(store.LoadWorldFile(1));
    folder.Leave();
    const char* texts[] = {"ab", "", "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc", "d"};
    ASSERT_EQ(4, store.line_count());
    for (int i = 0; i < 4; ++i) {
      // Giving the length compares the whole slot. A plain C string would end at the NUL and miss
      // leftovers behind it.
      EXPECT_EQ(SlotOf(texts[i], fill), std::string(store.Slot(i), worldstore::kLineSlot)) << i;
    }
  }
}

// A world file without objects: the hand-off gets it back as it was read,
// with CR LF line ends and the closing ")".
const char kBareWorldFile[] =
    "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n\tTr_Watermark ( 1 )\n";
// There is no CR LF after the ")", because it is the text behind the last LF and goes back as it
// was.
const char kBareWorldFileWritten[] =
    "SIMISA@@@@@@@@@@JINX0w0t______\r\n\r\nTr_Worldfile (\r\n\tTr_Watermark ( 1 )\r\n)";

// Success needs both a true result and a file that really was widened. A converter that widens but
// returns false loses its file, and one that returns true but leaves 8-bit text behind a mark is
// refused as well.
TEST(WorldStore, HandsTheWrittenFileToItsConverter) {
  // What the converter does to the file, and what the store then leaves.
  enum class Does { kWidens, kFails, kWidensButFails, kLeavesItShort };
  struct Case {
    Does does;
    bool converted;
    std::string printed;
  } cases[] = {
      {Does::kWidens, true, ""},
      {Does::kFails, false,
       "ERROR Test: out\\\\w-000001+000001.w could not be converted to UTF-16LE: file not written\n"},
      {Does::kWidensButFails, false,
       "ERROR Test: out\\\\w-000001+000001.w could not be converted to UTF-16LE: file not written\n"},
      {Does::kLeavesItShort, false,
       "ERROR Test: out\\\\w-000001+000001.w could not be converted to UTF-16LE: file not written\n"},
  };
  for (const Case& c : cases) {
    StoreFolder folder(e2e::WorldFile(kBareWorldFile));
    const e2e::WorkDir& dir = folder.dir;
    worldstore::Settings& settings = folder.settings;
    std::vector<std::string> handed;
    std::string batch_when_handed;
    settings.convert = [&](const char* path) {
      handed.push_back(path);
      // Reading the batch file here proves that it is complete before the converter starts; the
      // later comparison with the file on disk proves that it is not changed afterwards.
      batch_when_handed = dir.Read("widener.bat");
      std::string text = dir.Read("out/w-000001+000001.w");
      if (c.does == Does::kWidens || c.does == Does::kWidensButFails) dir.Write("out/w-000001+000001.w", e2e::Utf16(text));
      if (c.does == Does::kLeavesItShort) dir.Write("out/w-000001+000001.w", "\xFF\xFE" + text);
      return c.does == Does::kWidens || c.does == Does::kLeavesItShort;
    };
    worldstore::WorldStore store(settings);
    // This first capture takes whatever loading and copying print, so that the second one holds
    // the output of the hand-off alone.
    testing::internal::CaptureStdout();
    bool converted = store.ReadWorldList() && store.LoadWorldFile(0);
    store.ScanUids();
    store.CopyHead();
    store.CopyTail();
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // The hand-off stands on the left of && so that it runs even if loading failed.
    converted = store.WriteAndHandOff(0) && converted;
    std::string printed = testing::internal::GetCapturedStdout();
    folder.Leave();

    EXPECT_EQ(c.converted, converted);
    EXPECT_EQ(std::vector<std::string>{"out\\\\w-000001+000001.w"}, handed);
    EXPECT_EQ("Widener.exe out\\\\w-000001+000001.w\r\n", batch_when_handed);
    EXPECT_EQ(batch_when_handed, dir.Read("widener.bat"));
    if (c.converted) {
      EXPECT_EQ(e2e::Utf16(kBareWorldFileWritten), dir.Read("out/w-000001+000001.w"));
      EXPECT_EQ("", printed);
    } else {
      EXPECT_FALSE(dir.Exists("out/w-000001+000001.w"));
      // The message is followed by "pause"; its prompt depends on the
      // command processor.
      EXPECT_EQ(c.printed, printed.substr(0, c.printed.size()));
    }
  }
}

// Loads `bytes` as the one world file of a small store and gives its lines
// and the text after its last LF (written back last) as one text.
std::string LoadedText(const std::string& bytes) {
  // The part before "#" shows what was loaded, the part behind it what was written. For "World (",
  // CR LF and ")" the result is "World (|#" followed by the widened file. A text without any LF
  // has no lines and so starts with "#".
  StoreFolder folder(bytes, "WorldDateien Liste\r\nw-000001+000001.w\r\n");
  const e2e::WorkDir& dir = folder.dir;
  worldstore::Settings& settings = folder.settings;
  settings.convert = [&](const char* path) {
    dir.Write("out/w-000001+000001.w", e2e::Utf16(dir.Read("out/w-000001+000001.w")));
    return path != nullptr;
  };
  worldstore::WorldStore store(settings);
  std::string text;
  if (store.ReadWorldList() && store.LoadWorldFile(0)) {
    for (int i = 0; i < store.line_count(); ++i) text += std::string(store.Slot(i)) + "|";
    store.ScanUids();
    store.CopyHead();
    store.CopyTail();
    store.WriteAndHandOff(0);
  }
  folder.Leave();
  return text + "#" + dir.Read("out/w-000001+000001.w");
}

// Only FF FE at the very start may be dropped. Cutting two bytes without looking would turn
// "SIMISA" into "MISA", and a file of one byte has no second one to compare. The cases that end a
// line with a bare LF also show that it is written as CR LF.
TEST(WorldStore, DropsOnlyAByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string lines;  // every loaded line ended by "|", then "#" and the written file
  } cases[] = {
      {"UTF-16LE behind its mark", e2e::Utf16("SIMISA@@@@@@@@@@JINX0w0t______\r\n)"),
       "SIMISA@@@@@@@@@@JINX0w0t______|#" + e2e::Utf16("SIMISA@@@@@@@@@@JINX0w0t______\r\n)")},
      {"8-bit text keeps its first two bytes", "SIMISA@@@@@@@@@@JINX0w0t______\r\nTr_Worldfile (\r\n)",
       "SIMISA@@@@@@@@@@JINX0w0t______|Tr_Worldfile (|#" +
           e2e::Utf16("SIMISA@@@@@@@@@@JINX0w0t______\r\nTr_Worldfile (\r\n)")},
      {"8-bit text of the sample's kind", "World (\r\n)", "World (|#" + e2e::Utf16("World (\r\n)")},
      {"a big-endian mark is no mark of ours", "\xFE\xFFW\n)", "\xFE\xFFW|#" + e2e::Utf16("\xFE\xFFW\r\n)")},
      {"the mark alone", "\xFF\xFE", "#" + e2e::Utf16("")},
      {"one byte", "W", "#" + e2e::Utf16("W")},
      {"FF without FE", "\xFFW\n", "\xFFW|#" + e2e::Utf16("\xFFW\r\n")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, LoadedText(c.bytes)) << c.what;
}

TEST(WorldStore, WritesTheFileConvertedAtOnceForARunThatWidens) {
  // The same hand-off, "widener.bat" and bytes as through the converter;
  // a text that the converter would refuse leaves no file.
  for (bool refused : {false, true}) {
    StoreFolder folder(e2e::WorldFile(kBareWorldFile));
    const e2e::WorkDir& dir = folder.dir;
    worldstore::Settings& settings = folder.settings;
    bool converter_ran = false;
    // The assignment is also the returned value, so a wrong call would be noted and still look
    // like a success.
    settings.convert = [&](const char*) { return converter_ran = true; };
    mainflow::Run run;
    std::string handed, text_handed, batch_when_handed;
    // The text arrives in 8-bit form with its CR LF ends and is replaced in place. When refused it
    // is left alone and only the result tells the store.
    run.widen = [&](const char* path, std::string* text) {
      handed = path;
      text_handed = *text;
      batch_when_handed = dir.Read("widener.bat");
      if (refused) return false;
      *text = e2e::Utf16(*text);
      return true;
    };
    run.pause = [] {};
    std::string printed;
    run.show = [&printed](FILE*, const char* data, size_t size) { printed.append(data, size); };
    worldstore::WorldStore store(settings, &run);
    ASSERT_TRUE(store.ReadWorldList() && store.LoadWorldFile(0));
    store.ScanUids();
    store.CopyHead();
    store.CopyTail();
    // The run's show may already have received output from loading, so it is emptied to leave only
    // what the hand-off says.
    printed.clear();
    bool converted = store.WriteAndHandOff(0);
    folder.Leave();

    EXPECT_EQ(!refused, converted);
    EXPECT_FALSE(converter_ran);
    EXPECT_EQ("out\\\\w-000001+000001.w", handed);
    EXPECT_EQ(kBareWorldFileWritten, text_handed);
    EXPECT_EQ("Widener.exe out\\\\w-000001+000001.w\r\n", batch_when_handed);
    EXPECT_EQ(batch_when_handed, dir.Read("widener.bat"));
    if (refused) {
      EXPECT_FALSE(dir.Exists("out/w-000001+000001.w"));
      EXPECT_EQ("ERROR Test: out\\\\w-000001+000001.w could not be converted to UTF-16LE: file not written\n", printed);
      // The outcome names the file as the world list does, without the output prefix that the
      // message shows.
      EXPECT_EQ(std::vector<std::string>{"w-000001+000001.w"}, run.outcome.not_converted);
    } else {
      EXPECT_EQ(e2e::Utf16(kBareWorldFileWritten), dir.Read("out/w-000001+000001.w"));
      EXPECT_EQ("", printed);
    }
  }
}

// The new file is far shorter than the 5000 old bytes. If the old file were overwritten without
// being cut, its rest would stay at the end, and the converter would widen it too.
TEST(WorldStore, WritesAWorldFileAnEarlierRunLeftWholeAnew) {
  // Through the converter and widened at once: a longer file of an earlier
  // run in the output folder ends up as the new file, no byte of it left.
  for (bool widen : {false, true}) {
    StoreFolder folder(e2e::WorldFile(kBareWorldFile));
    const e2e::WorkDir& dir = folder.dir;
    dir.Write("out/w-000001+000001.w", std::string(5000, 'x'));
    folder.settings.convert = [&](const char*) {
      dir.Write("out/w-000001+000001.w", e2e::Utf16(dir.Read("out/w-000001+000001.w")));
      return true;
    };
    // With widen left unset the store falls back to settings.convert, so the same run type serves
    // both ways.
    mainflow::Run run;
    if (widen) {
      run.widen = [](const char*, std::string* text) {
        *text = e2e::Utf16(*text);
        return true;
      };
    }
    worldstore::WorldStore store(folder.settings, &run);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(store.ReadWorldList() && store.LoadWorldFile(0));
    store.ScanUids();
    store.CopyHead();
    store.CopyTail();
    EXPECT_TRUE(store.WriteAndHandOff(0));
    testing::internal::GetCapturedStdout();
    folder.Leave();
    EXPECT_EQ(e2e::Utf16(kBareWorldFileWritten), dir.Read("out/w-000001+000001.w")) << widen;
  }
}

// A world file of one track object, whose position and direction lines an
// object block copies.
const char kTrackWorldFile[] =
    "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n\tTrackObj (\n\t\tUiD ( 7 )\n"
    "\t\tPosition ( 1 0 1 )\n\t\tQDirection ( 0 0 0 1 )\n\t)\n";

// An entry is made only for a file that was written and converted, and it counts the blocks of
// that one load. The file listed twice gives 1 and then 3, not a sum of 4. A failure of the first
// file doesn't keep the second from being told.
TEST(WorldStore, TellsItsRunEveryWorldFileWrittenWithTheObjectsAdded) {
  const std::string a = "w-000001+000001.w", b = "w-000002+000002.w";
  using Told = std::vector<std::pair<std::string, int>>;
  struct Case {
    const char* what;
    /// Changes the folder (of the two world files a and b) or the run.
    std::function<void(StoreFolder*, mainflow::Run*)> make;
    /// Object blocks for each record, and the shape they place.
    std::vector<int> blocks;
    std::string shape;
    Told told;
  } cases[] = {
      {"each file with its own blocks", nullptr, {2, 0}, "qx_a.s", {{a, 2}, {b, 0}}},
      {"a file listed twice, each time",
       [&](StoreFolder* f, mainflow::Run*) { f->dir.Write("files/w_liste.txt", "L\r\n" + a + "\r\n" + a + "\r\n"); },
       {1, 3}, "qx_a.s", {{a, 1}, {a, 3}}},
      {"a file that its converter refuses",
       [](StoreFolder*, mainflow::Run* run) { run->widen = [](const char*, std::string*) { return false; }; },
       {1, 1}, "qx_a.s", {}},
      {"a file that can't be created", [&](StoreFolder* f, mainflow::Run*) { f->dir.MakeDir("out/" + a); },
       {1, 1}, "qx_a.s", {{b, 1}}},
      {"a file too long to load",
       [&](StoreFolder* f, mainflow::Run*) { f->dir.Write("in/" + a, e2e::WorldFile(std::string(130, 'x') + "\n")); },
       {1, 1}, "qx_a.s", {{b, 1}}},
      {"a block too long to write", nullptr, {1, 1}, std::string(120, 's'), {}},
      {"converted by the converter, not at once",
       [&](StoreFolder* f, mainflow::Run* run) {
         run->widen = nullptr;
         f->settings.convert = [f](const char* path) {
           // The prefix is "out" and two backslashes, five characters, so the rest is the bare
           // file name.
           const std::string name = std::string(path).substr(5);
           f->dir.Write("out/" + name, e2e::Utf16(f->dir.Read("out/" + name)));
           return true;
         };
       },
       {1, 2}, "qx_a.s", {{a, 1}, {b, 2}}},
      {"not converted by the converter",
       [](StoreFolder* f, mainflow::Run* run) {
         run->widen = nullptr;
         f->settings.convert = [](const char*) { return false; };
       },
       {1, 2}, "qx_a.s", {}},
  };
  for (const Case& c : cases) {
    StoreFolder folder(e2e::WorldFile(kTrackWorldFile), "L\r\n" + a + "\r\n" + b + "\r\n");
    folder.dir.Write("in/" + b, e2e::WorldFile(kTrackWorldFile));
    mainflow::Run run;
    run.widen = [](const char*, std::string* text) {
      *text = e2e::Utf16(*text);
      return true;
    };
    run.pause = [] {};
    run.show = [](FILE*, const char*, size_t) {};
    // This runs before the store is built and reads the list, so that changed files, settings and
    // callbacks are in place by then. It may also replace the widen set above.
    if (c.make) c.make(&folder, &run);
    worldstore::WorldStore store(folder.settings, &run);
    ASSERT_TRUE(store.ReadWorldList()) << c.what;
    for (int record = 0; record < store.record_count(); ++record) {
      // A record that didn't load has no lines to copy, so it goes on to the next one without
      // writing anything.
      if (!store.LoadWorldFile(record)) continue;
      store.ScanUids();
      store.CopyHead();
      for (int i = 0; i < c.blocks[static_cast<size_t>(record)]; ++i) store.AppendObjectBlock(c.shape.c_str(), 3);
      store.CopyTail();
      store.WriteAndHandOff(record);
    }
    folder.Leave();
    Told told;
    for (const mainflow::WorldFileWritten& file : run.outcome.world_files_written)
      told.emplace_back(file.name, file.objects_added);
    EXPECT_EQ(c.told, told) << c.what;
  }
}

#ifdef __linux__
/// The files this process holds open.
int OpenFileCount() {
  // The iterator holds the listed folder open itself and so counts one more each time. Only the
  // difference between two calls means anything.
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) (void)entry, ++count;
  return count;
}
#endif

TEST(WorldStore, RunningOutOfMemoryInTheConversionLeavesNoFileOpenOrBehind) {
  StoreFolder folder(e2e::WorldFile(kBareWorldFile));
  const e2e::WorkDir& dir = folder.dir;
  const worldstore::Settings& settings = folder.settings;
  mainflow::Run run;
  // The return type must be written out: a body that only throws would be deduced as void, which
  // doesn't fit a callback that gives a bool.
  run.widen = [](const char*, std::string*) -> bool { throw std::bad_alloc(); };
  run.pause = [] {};
  run.show = [](FILE*, const char*, size_t) {};
#ifdef __linux__
  // Counted after the folder is set up and before the store exists. The second count comes after
  // the store's scope has ended, so any file still open then was left by the hand-off or the
  // store.
  const int fds_before = OpenFileCount();
#endif
  bool thrown = false;
  {
    worldstore::WorldStore store(settings, &run);
    ASSERT_TRUE(store.ReadWorldList() && store.LoadWorldFile(0));
    store.ScanUids();
    store.CopyHead();
    store.CopyTail();
    try {
      // The exception passes through the hand-off to this test, so whatever the store had opened
      // or created by then has to be undone on the way out.
      store.WriteAndHandOff(0);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
  }
  folder.Leave();
  EXPECT_TRUE(thrown);
  // An empty file would be taken for a world file written; where open
  // files can't be removed, an open one would stay.
  EXPECT_FALSE(dir.Exists("out/w-000001+000001.w"));
#ifdef __linux__
  EXPECT_EQ(fds_before, OpenFileCount());
#endif
}

}  // namespace
