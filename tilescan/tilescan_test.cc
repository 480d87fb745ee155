#include <gtest/gtest.h>

#include "testsupport/e2e.h"
#include "testsupport/fault.h"

namespace {

using namespace std::string_literals;

const char kHeading[] = "WorldDateien Liste\r\n";

// A working folder whose "dateiliste.bat" does nothing, so that the listing
// is the one the test writes.
struct Route : e2e::WorkDir {
  Route() {
    MakeDir("files");
    MakeDir("world_original");
    Write("dateiliste.bat", "@echo off\r\n");
  }
};

TEST(Tilescan, ListsTheLinesThatEndInLowercaseW) {
  Route route;
  std::string listing =
      " Volume in drive C has no label.\r\n"s +
      "30.12.2026  10:00    4.242 w-000123+000456.w\r\n"  // a dir line
      "w-000001+000002.w\n"                                  // bare LF
      "w-000003+000004.W\r\n"                                // upper-case W
      "w-000005+000006.w \r\n"                               // w then a blank
      "short.w\r\n"                                          // fewer than 17
      "\r\n"
      "\r\0\0\n"s
      "w-000007+000\0" "008.w\r\n"s                          // NUL bytes dropped
      + std::string(120, 'x') + "w-000009+000010.w\r\n"      // beyond 99 characters
      "w-000011+000012.w";                                   // no line end
  route.Write("world_original/dateiliste.txt", listing);
  e2e::RunResult r = e2e::Run(route, "Tilescan");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(std::string(kHeading) +
                "w-000123+000456.w\r\n"
                "w-000001+000002.w\r\n"
                "short.w\r\n"
                "w-000007+000008.w\r\n"
                "w-000009+000010.w\r\n",
            route.Read("files/w_liste.txt"));
}

TEST(Tilescan, ReadsAUtf16ListingAsItsText) {
  // The byte order mark counts as two characters of the first line, which
  // still ends in the same 17.
  const std::string text = "w-000001+000002.w\r\nab\r\nw-000003+000004.w\r\n";
  const std::string expected = std::string(kHeading) + "w-000001+000002.w\r\nw-000003+000004.w\r\n";
  for (const std::string& listing : {text, e2e::Utf16(text)}) {
    Route route;
    route.Write("world_original/dateiliste.txt", listing);
    e2e::Run(route, "Tilescan");
    EXPECT_EQ(expected, route.Read("files/w_liste.txt"));
  }
}

TEST(Tilescan, RunsTheListingBatchFirstAndRewritesTheList) {
  Route route;
  route.Write("world_original/w-000002+000001.w", "");
  route.Write("world_original/w-000001+000001.w", "");
  route.Write("world_original/notes.txt", "");
  route.Write("dateiliste.bat", "@echo off\r\ndir /b world_original > world_original\\dateiliste.txt\r\n");
  const std::string expected = std::string(kHeading) + "w-000001+000001.w\r\nw-000002+000001.w\r\n";
  for (int run = 0; run < 2; ++run) {
    e2e::RunResult r = e2e::Run(route, "Tilescan");
    EXPECT_EQ("", r.err);
    EXPECT_EQ(expected, route.Read("files/w_liste.txt"));
  }
}

TEST(Tilescan, EmptyListingGivesTheHeadingAlone) {
  Route route;
  route.Write("world_original/dateiliste.txt", "");
  e2e::Run(route, "Tilescan");
  EXPECT_EQ(kHeading, route.Read("files/w_liste.txt"));
}

TEST(Tilescan, MissingListingKeepsTheHeading) {
  Route route;
  e2e::RunResult r = e2e::Run(route, "Tilescan");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("Cant't open dateiliste.txt\n", r.err);
  EXPECT_EQ(kHeading, route.Read("files/w_liste.txt"));
}

TEST(Tilescan, MissingFilesFolderIsReported) {
  e2e::WorkDir dir;
  dir.Write("dateiliste.bat", "@echo off\r\n");
  dir.Write("world_original/dateiliste.txt", "w-000001+000002.w\r\n");
  e2e::RunResult r = e2e::Run(dir, "Tilescan");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("ERROR Tilescan: can't create files//w_liste.txt\n", r.err);
  EXPECT_FALSE(dir.Exists("files"));
}

// The world list failing to be written, by a file size limit or a folder in
// its place: the message, no part of the list left, the inputs as they were.
// The listing is the outside batch file's output; the command processor
// reports when it is cut short.
TEST(Tilescan, OutputThatFailsIsReportedAndNotLeft) {
  const std::string kFull = "There is not enough space on the disk.\n";
  struct Case {
    long long limit;  // -1: none
    bool folder;      // the world list is a folder
    std::string err;
  } cases[] = {
      // The listing holds 73 bytes, the world list 77.
      {10, false, kFull + "ERROR Tilescan: can't write files//w_liste.txt\n"},
      {50, false, kFull},
      {75, false, "ERROR Tilescan: can't write files//w_liste.txt\n"},
      {77, false, ""},
      {-1, true, "ERROR Tilescan: can't create files//w_liste.txt\n"},
  };
  auto fill = [](Route& route) {
    for (int i = 1; i <= 3; ++i) route.Write("world_original/w-00000" + std::to_string(i) + "+000001.w", "");
    route.Write("dateiliste.bat", "@echo off\r\ndir /b world_original > world_original\\dateiliste.txt\r\n");
  };
  Route clean;
  fill(clean);
  e2e::Run(clean, "Tilescan");
  const e2e::Files after_clean = e2e::Snapshot(clean);
  ASSERT_EQ(77u, after_clean.at("files/w_liste.txt").size());
  for (const Case& c : cases) {
    if (c.limit >= 0 && !e2e::FileSizeLimitsWork()) continue;
    Route route;
    fill(route);
    if (c.folder) route.MakeDir("files/w_liste.txt");
    const e2e::Files before = e2e::Snapshot(route);
    e2e::RunResult r = c.limit >= 0 ? e2e::RunWithFileSizeLimit(route, "Tilescan", c.limit)
                                    : e2e::Run(route, "Tilescan");
    EXPECT_EQ(0, r.exit_code) << c.limit;
    EXPECT_EQ("", r.out) << c.limit;
    EXPECT_EQ(c.err, r.err) << c.limit;
    e2e::Files after = e2e::Snapshot(route);
    if (c.limit >= 0 && c.limit < 73) {
      // What fitted of the listing stays, as the command processor leaves
      // it, and the world list names what it names.
      EXPECT_EQ(after_clean.at("world_original/dateiliste.txt").substr(0, c.limit),
                after.at("world_original/dateiliste.txt"));
      after.erase("world_original/dateiliste.txt");
      if (c.limit == 50) {
        EXPECT_EQ(std::string(kHeading) + "w-000001+000001.w\r\n", after["files/w_liste.txt"]);
        after.erase("files/w_liste.txt");
      }
    }
    EXPECT_EQ("", e2e::DamagedFiles(before, after_clean, after,
                                    {"dateiliste.bat", "world_original/w-000001+000001.w"}))
        << c.limit;
  }
}

TEST(Tilescan, RefusesAListingOrWorldListThatIsNoRegularFile) {
  using e2e::Node;
  struct Case {
    const char* file;
    Node node;
    std::string err;
    bool heading;  // the world list holds the heading alone
  } cases[] = {
      {"world_original/dateiliste.txt", Node::kFifo,
       "ERROR Tilescan: world_original//dateiliste.txt is not a regular file\n", true},
      {"world_original/dateiliste.txt", Node::kNullLink,
       "ERROR Tilescan: world_original//dateiliste.txt is not a regular file\n", true},
      {"files/w_liste.txt", Node::kFifo, "ERROR Tilescan: files//w_liste.txt is not a regular file\n", false},
  };
  for (const Case& c : cases) {
    Route route;
    if (std::string(c.file) != "world_original/dateiliste.txt")
      route.Write("world_original/dateiliste.txt", "w-000001+000002.w\r\n");
    if (!e2e::MakeNode(route, c.file, c.node)) {
      GTEST_SKIP() << "no such node here";
    }
    e2e::RunResult r = e2e::Run(route, "Tilescan");
    EXPECT_EQ(0, r.exit_code) << c.file;
    EXPECT_EQ(c.err, r.err) << c.file;
    if (c.heading) {
      EXPECT_EQ(kHeading, route.Read("files/w_liste.txt")) << c.file;
    }
  }
}

}  // namespace
