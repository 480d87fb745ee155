/*
 * Runs the Mastshift program from end to end: each test fills a route folder, gives the name
 * offset as the answer on standard input, and compares the printed text and, in most tests, the
 * files written. Routes and expected texts shared with the supplementer's other tests come from
 * supplementer_e2e. The tests here add what sets Mastshift apart: the prompt, the range of the
 * offset, its UiD rule and its lower warning threshold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/supplementer_e2e.h"
#include "testsupport/e2e.h"

namespace {

using namespace supplementer_e2e;

// Must equal the prompt in mastshift.cc to the letter; it is printed before the answer is read, so
// refused runs show it too.
const std::string kPrompt = "please enter the offset for the filenames to search:\n";
const std::string kPause = e2e::PausePrompt();

e2e::RunResult RunMastshift(const Route& route, const std::string& answer) {
  return e2e::Run(route, "Mastshift", {}, answer);
}

// Offset 1 is the constant that RunMastplacer() passes, so Mastshift's other settings must make no
// difference on this route.
TEST(Mastshift, WithNameOffsetOneWritesWhatMastplacerWrites) {
  Route route;
  WriteTwoFileRoute(route);
  e2e::RunResult r = RunMastshift(route, "1\n");
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(kPrompt + TwoFileRouteOutput(), r.out);
  ExpectTwoFileRouteWritten(route);
}

TEST(Mastshift, OutputThatFailsIsReportedAndNotLeft) {
  ExpectOutputsThatFailAreReportedAndNotLeft("Mastshift", kPrompt, "1\n");
}

// Offset 4 compares from column 16 in the plain line and from 17 in the quoted one, which is the
// "d" of both names. The pair "(" never matches, because that character stands at column 11 and
// the smallest offset starts at 13. In the answers, leading zeros and white space are accepted,
// and only the first word counts.
TEST(Mastshift, ComparesFromTheNameOffset) {
  const char kLines[] =
      "\t\tFileName ( abcdef.s )\n\t\tPosition ( 0 )\n\t\tQDirection ( 0 )\n"
      "\t\tFileName ( \"ABCdef.s\" )\n\t\tPosition ( 3 )\n\t\tQDirection ( 3 )\n";
  // The last pair has an empty shape to find, which matches every line.
  const char kPairs[] = "?\tdef\tqx_d.s\r\n?\tabc\tqx_a.s\r\n?\t(\tqx_p.s\r\n?\tx?\tqx_e.s\r\n";
  const std::string kPairLines =
      "Shape def mit Shape qx_d.s ergaentzen\nShape abc mit Shape qx_a.s ergaentzen\n"
      "Shape ( mit Shape qx_p.s ergaentzen\nShape  mit Shape qx_e.s ergaentzen\n";
  const std::string none = Match("", 0) + Match("", 3);  // the empty shape alone
  struct Case {
    const char* answer;
    std::string matches;
  } cases[] = {
      {"4\n", Match("def", 0) + Match("", 0) + Match("def", 3) + Match("", 3)},
      {"1\n", Match("abc", 0) + Match("", 0) + Match("abc", 3) + Match("", 3)},
      {" \n\t4", Match("def", 0) + Match("", 0) + Match("def", 3) + Match("", 3)},
      {"004 5\n", Match("def", 0) + Match("", 0) + Match("def", 3) + Match("", 3)},
      {"106\n", none},  // column 118: past the end of these lines
  };
  for (const Case& c : cases) {
    Route route;
    route.WorldList({"w-1.w"});
    route.Supplements(kPairs);
    route.World("w-1.w", kLines);
    e2e::RunResult r = RunMastshift(route, c.answer);
    EXPECT_EQ(kPrompt + InPath("w-1.w") + "\n" + kPairLines + Loaded("w-1.w", 6, 0, 6) + c.matches, r.out)
        << c.answer;
    // Blocks follow the file's own lines, by matched line first and by pair second. Each repeats
    // the Position and QDirection lines of the object it matched, and the block numbers run on
    // from 1 to 4.
    if (std::string(c.answer) == "4\n") {
      // The block names the shape to add alone.
      EXPECT_EQ(WorldFile(kLines + Block(1, "qx_d.s", "\t\tPosition ( 0 )", "\t\tQDirection ( 0 )") +
                          Block(2, "qx_e.s", "\t\tPosition ( 0 )", "\t\tQDirection ( 0 )") +
                          Block(3, "qx_d.s", "\t\tPosition ( 3 )", "\t\tQDirection ( 3 )") +
                          Block(4, "qx_e.s", "\t\tPosition ( 3 )", "\t\tQDirection ( 3 )")),
                route.Written("w-1.w"));
    }
  }
}

// The answer 107 is one above the limit. The 20-digit number cannot overflow, as the conversion
// stops once the value exceeds 106. The 50-digit one is cut to its first 40 characters and "...".
TEST(Mastshift, RefusesAnOffsetThatIsNotAWholeNumberFromOne) {
  auto refused = [](const std::string& value) {
    return "ERROR Mast Placer: name offset \"" + value +
           "\" is not a whole number from 1 to 106: no world file written\n";
  };
  struct Case {
    const char* answer;
    std::string message;
  } cases[] = {
      {"0\n", refused("0")},
      {"-1\n", refused("-1")},
      {"+4\n", refused("+4")},
      {"4x\n", refused("4x")},
      {"abc\n", refused("abc")},
      {"1.5\n", refused("1.5")},
      {"107\n", refused("107")},
      {"99999999999999999999\n", refused("99999999999999999999")},
      {"-99999999999\n", refused("-99999999999")},
      {"12345678901234567890123456789012345678901234567890\n",
       refused("1234567890123456789012345678901234567890...")},
      {"", "ERROR Mast Placer: no name offset given (the input ended): no world file written\n"},
      {" \n\t\n", "ERROR Mast Placer: no name offset given (the input ended): no world file written\n"},
  };
  for (const Case& c : cases) {
    Route route;
    WriteTwoFileRoute(route);
    e2e::RunResult r = RunMastshift(route, c.answer);
    // A refusal does not change the exit code, so only the message and the absent files tell it
    // from a full run. The route is complete, so a run that went on would leave files.
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ(kPrompt + c.message, r.out) << c.answer;
    EXPECT_EQ(std::vector<std::string>{}, route.List("world_norm_gle")) << c.answer;
    EXPECT_FALSE(route.Exists("widener.bat")) << c.answer;
  }
}

TEST(Mastshift, NoClosingLineFoundPutsTheBlocksAtTheEndOfTheWorldBlock) {
  Route route;
  WriteWorldBlockRoute(route);
  e2e::RunResult r = RunMastshift(route, "1\n");
  EXPECT_EQ("", r.err);
  EXPECT_EQ(kPrompt + WorldBlockRouteOutput(), r.out);
  ExpectWorldBlockRouteWritten(route);
}

TEST(Mastshift, ReadsUidLinesFromEveryDigitOfTheirColumns) {
  Route route;
  // Filling the route in a statement of its own puts it before the run; as two operands of one
  // comparison, the order would not be fixed.
  std::string expected = WriteUidRoute(route, true);
  EXPECT_EQ(kPrompt + expected, RunMastshift(route, "1\n").out);
}

// One store serves all the world files of a run, so lines of a long file could show up in a
// shorter one loaded after it.
TEST(Mastshift, SeesNothingOfAnEarlierWorldFile) {
  Route route;
  WriteLongThenShortRoute(route);
  e2e::RunResult r = RunMastshift(route, "1\n");
  EXPECT_EQ(kPrompt + LongThenShortOutput(), r.out);
  ExpectLongThenShortWritten(route);
}

TEST(Mastshift, WarnsWithinItsSmallerOutputStoreAndGrowsBeyondIt) {
  Route route;
  route.WorldList({"w-warn.w", "w-over.w", "w-fits.w", "w-wide.w"});
  route.Supplements(ThousandPairs());
  // A line ")" on line 0 puts the blocks ahead of every line: 6,000 blocks
  // (48,000 lines) ahead of a tail of 1,003 lines; the output holds 49,001
  // lines before tail line 1,001, and 49,002 before line 1,002.
  route.World("w-warn.w", ")\n" + Objects(6) + Filler(984));
  // 7,000 blocks after the 21 lines of the file: 56,021 lines, beyond the
  // 50,000 output lines Mastshift once held, written without a warning.
  route.World("w-over.w", Objects(7));
  // These two files hold no object that matches, so they are expected to pass through whole at
  // 30,000 and 30,001 lines, with no match line and no warning.
  route.World("w-fits.w", Filler(30000));
  route.World("w-wide.w", Filler(30001));
  e2e::RunResult r = RunMastshift(route, "1\n");
  std::string warning = "ERROR Mast Placer: output too big!!! File " + InPath("w-warn.w") + "\n" + kPause;
  std::string list;
  for (const char* name : {"w-warn.w", "w-over.w", "w-fits.w", "w-wide.w"}) list += InPath(name) + "\n";
  std::string pair_lines;
  for (int i = 0; i < 1000; ++i) pair_lines += "Shape t mit Shape q ergaentzen\n";
  std::string warn_matches;
  for (int block = 0; block < 6000; ++block) warn_matches += Match("t", 1 + 3 * (block / 1000));
  std::string over;
  for (int block = 0; block < 7000; ++block) over += Match("t", 3 * (block / 1000));
  EXPECT_EQ(kPrompt + list + pair_lines + Loaded("w-warn.w", 1003, 0, 0) + warn_matches + warning +
                warning + Loaded("w-over.w", 21, 0, 21) + over + Loaded("w-fits.w", 30000, 0, 30000) +
                Loaded("w-wide.w", 30001, 0, 30001),
            r.out);
  // The names are expected in alphabetical order, not in that of the world list.
  EXPECT_EQ((std::vector<std::string>{"w-fits.w", "w-over.w", "w-warn.w", "w-wide.w"}),
            route.List("world_norm_gle"));
  std::string blocks;
  for (int object = 0; object < 7; ++object) {
    const std::string position = "\t\tPosition ( 1 )", direction = "\t\tQDirection ( 1 )";
    // Numbers run through the whole file, from 1 for the first pair of object 0 to 1 + 6,000 + 999
    // = 7,000 for the last pair of object 6.
    for (int pair = 0; pair < 1000; ++pair) blocks += Block(1 + 1000 * object + pair, "q", position, direction);
  }
  EXPECT_EQ(WorldFile(Objects(7) + blocks), route.Written("w-over.w"));
}

}  // namespace
