#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/e2e.h"
#include "testsupport/fault.h"

namespace {

using namespace std::string_literals;

/// A base data file whose 9th, 10th and 12th numbers are the span limit,
/// the chord deviation limit and the wire set number.
std::string Base(const std::string& span, const std::string& chord, const std::string& set) {
  return e2e::Crlf("Oberleitung Basisdaten\n1 2 3 4\n5 6 7 8\nSpannweite " + span +
                   "\nSehne " + chord + "\n11\nDrahtsatz " + set + "\nEnde\n");
}

/// The track-section file most tests use (line indexes on the right).
const char kSections[] =
    "SIMISA@@@@@@@@@@JINX0T0t______\n"   // 0
    "\n"                                 // 1
    "TrackSection ( 1 )\n"               // 2: straight 25
    " SectionSize ( 1.5 25 )\n"          // 3
    " SectionCurve ( )\n"                // 4
    "TrackSection ( 2 )\n"               // 5: curve of radius 100, 90 degrees
    " SectionSize ( 1.5 0 )\n"           // 6
    " SectionCurve ( 100 90 )\n"         // 7
    "Shapes\n"                           // 8
    "Shape ( 1 )\n"                      // 9
    "\tFileName ( track1.s )\n"          // 10
    "\tNumPaths ( 1 )\n"                 // 11
    "\tSectionIdx ( 1 0 0 0 0 1 )\n"     // 12
    "Shape ( 2 )\n"                      // 13
    "\tFileName ( curve.s )\n"           // 14
    "\tNumPaths ( 2 )\n"                 // 15
    "\tSectionIdx ( 1 0 0 0 0 2 )\n"     // 16
    "\tSectionIdx ( 1 -5 0 10 -90 1 )\n"  // 17
    "Shape ( 3 )\n"                      // 18
    "\tFileName ( Two.Points.s )\n"      // 19
    "\tNumPaths ( 1 )\n"                 // 20
    "\tSectionIdx ( 1 0 0 0 0 1 )\n";    // 21

/// Segment lines as the wire list holds them.
std::string Straight(const std::string& z1, const std::string& x1, const std::string& z2,
                     const std::string& x2) {
  return "draht   " + z1 + "  " + x1 + "   " + z2 + "   " + x2 + "\r\n\r\n";
}
std::string Curve(const std::string& z1, const std::string& x1, const std::string& z2,
                  const std::string& x2) {
  return "Draht    " + z1 + "   " + x1 + "    " + z2 + "     " + x2 + "\r\n\r\n";
}
std::string RecordHead(const std::string& name) {
  return "\r\n?\r\n\r\nFilename     " + name + "\r\n\r\n";
}
const char kSupplementHead[] = "Dateien zum ergaentzen\r\n\r\n";

/// The straight section 1 from the origin at heading 0 with span limit 10.
const std::string kStraight25 = Straight("0.000000", "0.000000", "8.333333", "0.000000") +
                                Straight("8.333333", "0.000000", "16.666667", "0.000000") +
                                Straight("16.666667", "0.000000", "25.000000", "0.000000");

/// Section 2 from the origin at heading 0: eight chords.
const std::string kCurve90 = Curve("0.000000", "0.000000", "19.509032", "1.921472") +
                             Curve("19.509032", "1.921472", "38.268343", "7.612047") +
                             Curve("38.268343", "7.612047", "55.557023", "16.853039") +
                             Curve("55.557023", "16.853039", "70.710678", "29.289322") +
                             Curve("70.710678", "29.289322", "83.146961", "44.442977") +
                             Curve("83.146961", "44.442977", "92.387953", "61.731657") +
                             Curve("92.387953", "61.731657", "98.078528", "80.490968") +
                             Curve("98.078528", "80.490968", "100.000000", "100.000000");
/// The second path of curve.s: section 1 from x = -5, z = 10 at heading -90.
const std::string kWestward = Straight("10.000000", "-5.000000", "10.000000", "-13.333333") +
                              Straight("10.000000", "-13.333333", "10.000000", "-21.666667") +
                              Straight("10.000000", "-21.666667", "10.000000", "-30.000000");

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

/// A working folder with the inputs of a run.
struct Route : e2e::WorkDir {
  Route(const std::string& list, const std::string& sections = e2e::Crlf(kSections),
        const std::string& base = Base("10", "1.0", "5")) {
    MakeDir("files");
    Write("gleisliste.txt", list);
    Write("basisdaten_ol.txt", base);
    Write("files/mytsection.dat", sections);
  }
  e2e::RunResult Run() const { return e2e::Run(*this, "Trackprobe"); }
  std::string WireList() const { return Read("files/auto_ol.txt"); }
  std::string SupplementList() const { return Read("files/ergaentzen.txt"); }
};

std::string Pause() { return e2e::PausePrompt(); }

TEST(Trackprobe, WholeRunWritesBothListsByteForByte) {
  const std::string out =
      "track1.s wurde auf Zeile 10 meiner tsection gefunden\n"
      "Anzahl Pfade: 1\n"
      "Anzahl gefundener Daten fuer die section:  2\n"
      "curve.s wurde auf Zeile 14 meiner tsection gefunden\n"
      "Anzahl Pfade: 2\n"
      "Anzahl gefundener Daten fuer die section:  4\n"
      "Anzahl gefundener Daten fuer die section:  2\n";
  const std::string wire_list =
      RecordHead("qx_ol05_track1") + kStraight25 + RecordHead("qx_ol05_curve") + kCurve90 +
      kWestward;  // the second path starts from its own start
  const std::string supplement = std::string(kSupplementHead) +
                                 "?\ttrack1.s\tqx_ol05_track1.s\r\n"
                                 "?\tcurve.s\tqx_ol05_curve.s\r\n";
  // The same as UTF-16LE text; and a second run gives the same bytes.
  for (const std::string& sections : {e2e::Crlf(kSections), e2e::Utf16(e2e::Crlf(kSections))}) {
    Route route("track1.s\r\ncurve.s\r\n", sections);
    for (int run = 0; run < 2; ++run) {
      e2e::RunResult r = route.Run();
      EXPECT_EQ(0, r.exit_code);
      EXPECT_EQ(out, r.out);
      EXPECT_EQ("", r.err);
      EXPECT_EQ(wire_list, route.WireList());
      EXPECT_EQ(supplement, route.SupplementList());
      EXPECT_EQ("track1.s\r\r\ncurve.s\r\r\n", route.Read("files/gleisliste.txt"));
    }
  }
  // Records of many shapes, made several at once, still come in the list's order.
  std::string list, many_out, many_wire_list;
  for (int i = 0; i < 40; ++i) {
    list += "track1.s\r\ncurve.s\r\n";
    many_out += out;
    many_wire_list += wire_list;
  }
  Route route(list, e2e::Crlf(kSections));
  e2e::RunResult r = route.Run();
  EXPECT_EQ(many_out, r.out);
  EXPECT_EQ(many_wire_list, route.WireList());
}

TEST(Trackprobe, ListCopyAndShapeTable) {
  struct Case {
    std::string list, copy, pairs;
  } cases[] = {
      // CR LF becomes CR CR LF; the names are read all the same.
      {"track1.s\r\ncurve.s\r\n", "track1.s\r\r\ncurve.s\r\r\n",
       "?\ttrack1.s\tqx_ol05_track1.s\r\n?\tcurve.s\tqx_ol05_curve.s\r\n"},
      // A last line without a line end gets one.
      {"track1.s\ncurve.s", "track1.s\r\ncurve.s\r\n",
       "?\ttrack1.s\tqx_ol05_track1.s\r\n?\tcurve.s\tqx_ol05_curve.s\r\n"},
      // A lone CR at the end: nothing added, the last line not counted.
      {"track1.s\ncurve.s\r", "track1.s\r\ncurve.s\r", "?\ttrack1.s\tqx_ol05_track1.s\r\n"},
      // NUL bytes are copied and then ignored.
      {"tra\0ck1.s\n"s, "tra\0ck1.s\r\n"s, "?\ttrack1.s\tqx_ol05_track1.s\r\n"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Route route(c.list);
    route.Run();
    EXPECT_EQ(c.copy, route.Read("files/gleisliste.txt")) << c.list;
    EXPECT_EQ(kSupplementHead + c.pairs, route.SupplementList()) << c.list;
  }
}

TEST(Trackprobe, NamesAndShapeLookups) {
  // The wire record name ends at the first "."; letters match in either
  // case; a name finds the first shape line that begins with it; an empty
  // name finds the first shape line of all.
  Route route("two.points.s\r\ncurve\r\n\r\n");
  e2e::RunResult r = route.Run();
  EXPECT_EQ(
      "two.points.s wurde auf Zeile 19 meiner tsection gefunden\n"
      "Anzahl Pfade: 1\n"
      "Anzahl gefundener Daten fuer die section:  2\n"
      "curve wurde auf Zeile 14 meiner tsection gefunden\n"
      "Anzahl Pfade: 2\n"
      "Anzahl gefundener Daten fuer die section:  4\n"
      "Anzahl gefundener Daten fuer die section:  2\n"
      " wurde auf Zeile 10 meiner tsection gefunden\n"
      "Anzahl Pfade: 1\n"
      "Anzahl gefundener Daten fuer die section:  2\n",
      r.out);
  EXPECT_EQ(RecordHead("qx_ol05_two") + kStraight25 + RecordHead("qx_ol05_curve") + kCurve90 +
                kWestward + RecordHead("qx_ol05_") + kStraight25,
            route.WireList());
  EXPECT_EQ(std::string(kSupplementHead) +
                "?\ttwo.points.s\tqx_ol05_two.points.s\r\n"
                "?\tcurve\tqx_ol05_curve\r\n"
                "?\t\tqx_ol05_\r\n",
            route.SupplementList());
}

TEST(Trackprobe, FirstMatchesAndTheirMessages) {
  const std::string sections = e2e::Crlf(
      "TrackSection ( 12 )\n"                      // 0
      " SectionSize ( 1.5 10 )\n"                  // 1
      "\n"                                         // 2
      "TrackSection ( 12 )\n"                      // 3: a second 12, never used
      " SectionSize ( 1.5 99 )\n"                  // 4
      "\n"                                         // 5
      "TrackSection ( 123456 )\n"                  // 6: read as 12345
      " SectionSize ( 1.5 5 )\n"                   // 7
      "\n"                                         // 8
      "\tFileName ( dup.s )\n"                     // 9
      "\tNumPaths ( 1 )\n"                         // 10
      "\tSectionIdx ( 3 0 0 0 0 12 12345 4 )\n"    // 11
      "\tFileName ( DUP.S )\n"                     // 12: a second dup.s, never used
      "\tNumPaths ( 1 )\n"                         // 13
      "\tSectionIdx ( 1 0 0 0 0 12 )\n"            // 14
      "\tFileName ( count.s )\n"                   // 15
      "\tNumPaths ( 1 )\n"                         // 16
      "\tSectionIdx ( 2 0 0 0 0 12 12 99 )\n"      // 17: 8 numbers, not 2 + 5
      "\tFileName ( last.s )\n"                    // 18
      "\tNumPaths ( 1 )\n"                         // 19
      "\tSectionIdx ( 1 0 20 0 0 12 )\n") +        // 20: the last counted line
      "\tFileName ( tail.s )";                     // after the last LF: not searched
  Route route("dup.s\ncount.s\nlast.s\ntail.s\n", sections);
  e2e::RunResult r = route.Run();
  EXPECT_EQ(
      "dup.s wurde auf Zeile 9 meiner tsection gefunden\n"
      "Anzahl Pfade: 1\n"
      "Anzahl gefundener Daten fuer die section:  2\n"
      "Anzahl gefundener Daten fuer die section:  2\n"
      "ERROR Trackprobe: section 4 nicht gefunden\n" +
          Pause() +
          "count.s wurde auf Zeile 15 meiner tsection gefunden\n"
          "Anzahl Pfade: 1\n"
          "ERROR Trackprobe: Anzahl sections stimmt nicht mit rest der Zeile \xFC" "berrein File count.s\n" +
          Pause() +
          "Anzahl gefundener Daten fuer die section:  2\n"
          "Anzahl gefundener Daten fuer die section:  2\n"
          "last.s wurde auf Zeile 18 meiner tsection gefunden\n"
          "Anzahl Pfade: 1\n"
          "Anzahl gefundener Daten fuer die section:  2\n"
          "ERROR Trackprobe: tail.s wurde in der Tsection nicht gefunden\n" +
          Pause(),
      r.out);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(RecordHead("qx_ol05_dup") + Straight("0.000000", "0.000000", "10.000000", "0.000000") +
                Straight("10.000000", "0.000000", "15.000000", "0.000000") +
                RecordHead("qx_ol05_count") +
                Straight("0.000000", "0.000000", "10.000000", "0.000000") +
                Straight("10.000000", "0.000000", "20.000000", "0.000000") +
                RecordHead("qx_ol05_last") +
                Straight("0.000000", "0.000000", "10.000000", "0.000000"),
            route.WireList());
  EXPECT_EQ(std::string(kSupplementHead) +
                "?\tdup.s\tqx_ol05_dup.s\r\n?\tcount.s\tqx_ol05_count.s\r\n"
                "?\tlast.s\tqx_ol05_last.s\r\n?\ttail.s\tqx_ol05_tail.s\r\n",
            route.SupplementList());
}

TEST(Trackprobe, ShapeNotFoundStillGetsItsPair) {
  Route route("missing.s\r\ntrack1.s\r\n");
  e2e::RunResult r = route.Run();
  EXPECT_EQ("ERROR Trackprobe: missing.s wurde in der Tsection nicht gefunden\n" + Pause() +
                "track1.s wurde auf Zeile 10 meiner tsection gefunden\n"
                "Anzahl Pfade: 1\n"
                "Anzahl gefundener Daten fuer die section:  2\n",
            r.out);
  EXPECT_EQ(RecordHead("qx_ol05_track1") + kStraight25, route.WireList());
  EXPECT_EQ(std::string(kSupplementHead) +
                "?\tmissing.s\tqx_ol05_missing.s\r\n?\ttrack1.s\tqx_ol05_track1.s\r\n",
            route.SupplementList());
}

TEST(Trackprobe, EmptyListAndSectionFileWithoutLineEnds) {
  Route empty("");
  e2e::RunResult r = empty.Run();
  EXPECT_EQ("", r.out);
  EXPECT_EQ("", r.err);
  EXPECT_TRUE(empty.Exists("files/auto_ol.txt"));
  EXPECT_EQ("", empty.WireList());
  EXPECT_EQ(kSupplementHead, empty.SupplementList());

  // No LF at all: no line is counted, so nothing is found.
  Route no_lines("track1.s\n", "\tFileName ( track1.s )");
  r = no_lines.Run();
  EXPECT_EQ("ERROR Trackprobe: track1.s wurde in der Tsection nicht gefunden\n" + Pause(), r.out);
  EXPECT_EQ("", no_lines.WireList());
}

TEST(Trackprobe, InputThatCantBeOpenedEndsTheRunEarly) {
  struct Case {
    std::string missing, message;
    bool copy_written;
  } cases[] = {
      {"gleisliste.txt", "Cant't open gleisliste.txt\n", false},
      {"basisdaten_ol.txt", "Cant't open basisdaten_ol.txt\n", false},
      {"files/mytsection.dat", "Cant't open mytsection.dat\n", true},
  };
  for (const Case& c : cases) {
    Route route("track1.s\n");
    route.Write("files/auto_ol.txt", "old wire list");
    route.Write("files/ergaentzen.txt", "old supplement list");
    route.Write("files/gleisliste.txt", "old copy");
    std::filesystem::remove(route.Path(c.missing));
    e2e::RunResult r = route.Run();
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.out) << c.missing;
    EXPECT_EQ(c.message, r.err);
    EXPECT_EQ("old wire list", route.WireList()) << c.missing;
    EXPECT_EQ("old supplement list", route.SupplementList()) << c.missing;
    EXPECT_EQ(c.copy_written ? "track1.s\r\n" : "old copy", route.Read("files/gleisliste.txt"));
  }
}

// An input or output that is no regular file (a FIFO, a link to a device)
// is never opened: a read of it may never end, a file written there would
// replace the node. An input so refused ends the run as a missing one; an
// output as one that can't be created.
TEST(Trackprobe, RefusesInputsAndOutputsThatAreNoRegularFiles) {
  using e2e::Node;
  struct Case {
    std::string file;
    Node node;
    std::string err;
    bool copy_written, lists_written;
  } cases[] = {
      {"gleisliste.txt", Node::kFifo, "ERROR Trackprobe: gleisliste.txt is not a regular file\n", false, false},
      {"basisdaten_ol.txt", Node::kNullLink, "ERROR Trackprobe: basisdaten_ol.txt is not a regular file\n",
       false, false},
      {"files/mytsection.dat", Node::kFifo, "ERROR Trackprobe: mytsection.dat is not a regular file\n", true,
       false},
      {"files/mytsection.dat", Node::kNullLink, "ERROR Trackprobe: mytsection.dat is not a regular file\n",
       true, false},
      {"files/gleisliste.txt", Node::kNullLink,
       "ERROR Trackprobe: files//gleisliste.txt is not a regular file\n", false, false},
      {"files/auto_ol.txt", Node::kFifo, "ERROR Trackprobe: files//auto_ol.txt is not a regular file\n", true,
       false},
      {"files/ergaentzen.txt", Node::kFifo, "ERROR Trackprobe: files\\ergaentzen.txt is not a regular file\n",
       true, true},
  };
  for (const Case& c : cases) {
    Route route("track1.s\n");
    for (const char* file : {"files/gleisliste.txt", "files/auto_ol.txt", "files/ergaentzen.txt"}) {
      if (file != c.file) route.Write(file, "old");
    }
    std::filesystem::remove(route.Path(c.file));
    if (!e2e::MakeNode(route, c.file, c.node)) {
      GTEST_SKIP() << "no such node here";
    }
    e2e::RunResult r = route.Run();
    EXPECT_EQ(0, r.exit_code) << c.file;
    EXPECT_EQ(c.err, r.err) << c.file;
    EXPECT_FALSE(std::filesystem::is_regular_file(route.Path(c.file))) << c.file << " is left as it was";
    if (c.file != "files/gleisliste.txt") {
      EXPECT_EQ(c.copy_written ? "track1.s\r\n" : "old", route.Read("files/gleisliste.txt")) << c.file;
    }
    if (c.file != "files/auto_ol.txt") {
      EXPECT_EQ(c.lists_written ? RecordHead("qx_ol05_track1") + kStraight25 : "old", route.WireList())
          << c.file;
    }
    if (c.file != "files/ergaentzen.txt") {
      EXPECT_EQ("old", route.SupplementList()) << c.file;
    }
  }
}

TEST(Trackprobe, UnusableBaseDataEndsTheRunBeforeAnyOutput) {
  struct Case {
    std::string base, message;
  } cases[] = {
      {"1 2 3 4 5 6 7 8 9 10 11\n", "basisdaten_ol.txt holds 11 numbers, at least 12 are needed"},
      // The last run, with no byte after it, is dropped.
      {"1 2 3 4 5 6 7 8 9 10 11 12", "basisdaten_ol.txt holds 11 numbers, at least 12 are needed"},
      {Base("0", "1", "5"), "span limit 0 (9th number of basisdaten_ol.txt) must be greater than 0"},
      {Base("-2.5", "1", "5"),
       "span limit -2.5 (9th number of basisdaten_ol.txt) must be greater than 0"},
      {Base("10", "0", "5"),
       "chord deviation limit 0 (10th number of basisdaten_ol.txt) must be greater than 0"},
      {Base("10", "1", "100"),
       "wire set number 100 (12th number of basisdaten_ol.txt) must lie between 0 and 99"},
      {Base("10", "1", "-1"),
       "wire set number -1 (12th number of basisdaten_ol.txt) must lie between 0 and 99"},
  };
  for (const Case& c : cases) {
    Route route("track1.s\n", e2e::Crlf(kSections), c.base);
    e2e::RunResult r = route.Run();
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("ERROR Trackprobe: " + c.message + "\n", r.out) << c.base;
    EXPECT_EQ("", r.err);
    EXPECT_EQ(std::vector<std::string>{"mytsection.dat"}, route.List("files")) << c.base;
  }
}

TEST(Trackprobe, WireSetNumberGivesThePrefix) {
  struct Case {
    std::string base, prefix;
  } cases[] = {
      {Base("10", "1", "5"), "qx_ol05_"},
      {Base("10", "1", "7.9"), "qx_ol07_"},
      {Base("10", "1", "99"), "qx_ol99_"},
      // A lone minus sign is a number of its own: every later one moves up.
      {"Ober-leitung 1 2 3 4 5 6 7 8 10 1 42 7\n", "qx_ol42_"},
      {"1 2 3 4 5 6 7 8 10 1 11 12.5abc-3x\n", "qx_ol12_"},
  };
  for (const Case& c : cases) {
    Route route("track1.s\n", e2e::Crlf(kSections), c.base);
    route.Run();
    EXPECT_EQ(std::string(kSupplementHead) + "?\ttrack1.s\t" + c.prefix + "track1.s\r\n",
              route.SupplementList())
        << c.base;
  }
}

TEST(Trackprobe, PathCounts) {
  // Ten paths, each one piece of length 0 at x = its number.
  std::string ten = "TrackSection ( 1 )\n ( 0 0 )\n\n\tFileName ( ten.s )\n\tNumPaths ( 10 )\n";
  std::string ten_lines;
  for (int i = 0; i < 10; ++i) {
    std::string x = std::to_string(i);
    ten += "\tSectionIdx ( 1 " + x + " 0 0 0 1 )\n";
    ten_lines += Straight("0.000000", x + ".000000", "0.000000", x + ".000000");
  }
  std::string found = " wurde auf Zeile 3 meiner tsection gefunden\n";
  std::string data = "Anzahl gefundener Daten fuer die section:  2\n";
  std::string one_path = "\tSectionIdx ( 1 0 0 0 0 1 )\n";
  std::string piece = Straight("0.000000", "0.000000", "0.000000", "0.000000");
  struct Case {
    std::string sections, out, wire_list;
  } cases[] = {
      {ten, "ten.s" + found + "Anzahl Pfade: 10\n" + Repeat(data, 10), ten_lines},
      // Indented: the first whole number of the line.
      {"TrackSection ( 1 )\n ( 0 0 )\n\n\tFileName ( ten.s )\n\t\tNumPaths ( 2 )\n" + one_path +
           one_path,
       "ten.s" + found + "Anzahl Pfade: 2\n" + data + data, piece + piece},
      // No number at all: the record head alone.
      {"TrackSection ( 1 )\n ( 0 0 )\n\n\tFileName ( ten.s )\n\tNumPaths ( )\n" + one_path,
       "ten.s" + found +
           "ERROR Trackprobe: no path count on line 4 of mytsection.dat, no path of ten.s walked\n" +
           Pause(),
       ""},
      {"TrackSection ( 1 )\n ( 0 0 )\n\n\tFileName ( ten.s )\n\tNumPaths ( 0 )\n" + one_path,
       "ten.s" + found + "Anzahl Pfade: 0\n", ""},
      // Fewer path lines than the count: those there are, then a message.
      {"TrackSection ( 1 )\n ( 0 0 )\n\n\tFileName ( ten.s )\n\tNumPaths ( 3 )\n" + one_path +
           "\tFileName ( other.s )\n" + one_path,
       "ten.s" + found + "Anzahl Pfade: 3\n" + data + data +
           "ERROR Trackprobe: ten.s has 3 paths, but only 2 path lines follow its shape line\n" +
           Pause(),
       piece + piece},
  };
  for (const Case& c : cases) {
    Route route("ten.s\n", e2e::Crlf(c.sections));
    e2e::RunResult r = route.Run();
    EXPECT_EQ(c.out, r.out) << c.sections;
    EXPECT_EQ(RecordHead("qx_ol05_ten") + c.wire_list, route.WireList()) << c.sections;
    EXPECT_EQ(std::string(kSupplementHead) + "?\tten.s\tqx_ol05_ten.s\r\n", route.SupplementList());
  }
}

TEST(Trackprobe, SectionDataOfOtherCounts) {
  // The path runs section 1 (straight 25), the section under test, then
  // section 1 again from wherever the walk stands.
  const std::string fault = "ERROR Trackprobe: section 3 has %d data numbers, neither 2 (straight) nor 4 (curve)\n";
  auto fault_of = [&](int count) {
    std::string text = fault;
    text.replace(text.find("%d"), 2, std::to_string(count));
    return text + Pause();
  };
  // Left where it was: the second straight goes on from z = 25.
  const std::string onward = Straight("25.000000", "0.000000", "33.333333", "0.000000") +
                             Straight("33.333333", "0.000000", "41.666667", "0.000000") +
                             Straight("41.666667", "0.000000", "50.000000", "0.000000");
  // A length or radius of 31 digits would be divided into more pieces than
  // any wire list can hold: the section is skipped, not counted for ever.
  const std::string too_many =
      "ERROR Trackprobe: section 3 (line 3 of mytsection.dat) gives more than 100000 wire "
      "pieces: skipped\n" +
      Pause();
  struct Case {
    std::string data, count_out, segments;
  } cases[] = {
      {"\n\n", "0\n" + fault_of(0), onward},
      {" ( 1.5 1000000000000000000000000000000 )\n\n", "2\n" + too_many, onward},
      {" ( 1.5 0 1000000000000000000000000000000 90 )\n\n", "4\n" + too_many, onward},
      {" ( 7 )\n\n", "1\n" + fault_of(1), onward},
      {" ( 1 2 )\n ( 3 )\n", "3\n" + fault_of(3), onward},
      // Five numbers: a curve of the 3rd and 4th, radius 100 and 90 degrees.
      {" ( 1.5 0 100 90 )\n ( 7 )\n", "5\n",
       Curve("25.000000", "0.000000", "44.509032", "1.921472") +
           Curve("44.509032", "1.921472", "63.268343", "7.612047") +
           Curve("63.268343", "7.612047", "80.557023", "16.853039") +
           Curve("80.557023", "16.853039", "95.710678", "29.289322") +
           Curve("95.710678", "29.289322", "108.146961", "44.442977") +
           Curve("108.146961", "44.442977", "117.387953", "61.731657") +
           Curve("117.387953", "61.731657", "123.078528", "80.490968") +
           Curve("123.078528", "80.490968", "125.000000", "100.000000") +
           Straight("125.000000", "100.000000", "125.000000", "108.333333") +
           Straight("125.000000", "108.333333", "125.000000", "116.666667") +
           Straight("125.000000", "116.666667", "125.000000", "125.000000")},
      // Radius 0: no chord; the heading turns to +x where the walk stands.
      {" ( 1.5 0 0 90 )\n\n", "4\n",
       Straight("25.000000", "0.000000", "25.000000", "8.333333") +
           Straight("25.000000", "8.333333", "25.000000", "16.666667") +
           Straight("25.000000", "16.666667", "25.000000", "25.000000")},
  };
  const std::string data = "Anzahl gefundener Daten fuer die section:  ";
  for (const Case& c : cases) {
    std::string sections = "TrackSection ( 1 )\n ( 1.5 25 )\n\nTrackSection ( 3 )\n" + c.data +
                           "\tFileName ( t.s )\n\tNumPaths ( 1 )\n"
                           "\tSectionIdx ( 3 0 0 0 0 1 3 1 )\n";
    Route route("t.s\n", e2e::Crlf(sections));
    e2e::RunResult r = route.Run();
    EXPECT_EQ("t.s wurde auf Zeile 6 meiner tsection gefunden\nAnzahl Pfade: 1\n" + data + "2\n" +
                  data + c.count_out + data + "2\n",
              r.out)
        << c.data;
    EXPECT_EQ(RecordHead("qx_ol05_t") + kStraight25 + c.segments, route.WireList()) << c.data;
  }
}

// What Trackprobe prints and writes around a skipped section 3 of the
// shape t.s of the tests below (a 25 m straight, section 3, the straight
// again).
struct SkippedSection {
  const std::string skipped = "ERROR Trackprobe: section 3 (line 3 of mytsection.dat) gives a number "
                              "too large to use: skipped\n" + Pause();
  const std::string onward = Straight("25.000000", "0.000000", "33.333333", "0.000000") +
                             Straight("33.333333", "0.000000", "41.666667", "0.000000") +
                             Straight("41.666667", "0.000000", "50.000000", "0.000000");
  const std::string data = "Anzahl gefundener Daten fuer die section:  ";
  const std::string head = "t.s wurde auf Zeile 6 meiner tsection gefunden\nAnzahl Pfade: 1\n";
};

// A number run of 400 digits converts to infinity. Section data that holds
// one, or a section whose pieces would reach beyond any number, is skipped
// and the walk stays where it was; a path start that holds one is not
// walked. No number that is not finite is ever written.
TEST(Trackprobe, NumbersTooLargeToUse) {
  const std::string huge(400, '9');
  const std::string e308 = "1" + std::string(308, '0');  // 1e308, still finite
  const SkippedSection expect;
  const std::string &skipped = expect.skipped, &onward = expect.onward, &data = expect.data, &head = expect.head;
  struct Case {
    std::string what, section_data, path, base, out, segments;
  } cases[] = {
      {"a length", " ( 1.5 " + huge + " )\n\n", "3 0 0 0 0 1 3 1", Base("10", "1.0", "5"),
       head + data + "2\n" + data + "2\n" + skipped + data + "2\n", kStraight25 + onward},
      {"a radius", " ( 1.5 0 " + huge + " 90 )\n\n", "3 0 0 0 0 1 3 1", Base("10", "1.0", "5"),
       head + data + "2\n" + data + "4\n" + skipped + data + "2\n", kStraight25 + onward},
      {"an angle", " ( 1.5 0 100 " + huge + " )\n\n", "3 0 0 0 0 1 3 1", Base("10", "1.0", "5"),
       head + data + "2\n" + data + "4\n" + skipped + data + "2\n", kStraight25 + onward},
      // A half circle of radius 1e308 in two chords: the second ends at
      // x = 2e308, beyond any number; the straight after it starts again
      // from the origin.
      {"a curve that reaches beyond any number", " ( 1.5 0 " + e308 + " 180 )\n\n", "2 0 0 0 0 3 1",
       Base("10", e308, "5"), head + data + "4\n" + skipped + data + "2\n", kStraight25},
      {"a path start", "\n\n", "1 0 0 " + huge + " 0 1", Base("10", "1.0", "5"),
       head + "ERROR Trackprobe: number too large to use on line 8 of mytsection.dat, path of t.s "
              "not walked\n" + Pause(),
       ""},
  };
  for (const Case& c : cases) {
    std::string sections = "TrackSection ( 1 )\n ( 1.5 25 )\n\nTrackSection ( 3 )\n" + c.section_data +
                           "\tFileName ( t.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( " + c.path + " )\n";
    Route route("t.s\n", e2e::Crlf(sections), c.base);
    e2e::RunResult r = route.Run();
    EXPECT_EQ(c.out, r.out) << c.what;
    EXPECT_EQ("", r.err) << c.what;
    EXPECT_EQ(RecordHead("qx_ol05_t") + c.segments, route.WireList()) << c.what;
  }
}

// The words inf and nan in section data are numbers beyond any other:
// the section is skipped as for a number too large, and the walk goes on
// from where it was.
TEST(Trackprobe, InfAndNanInSectionDataAreTooLargeToUse) {
  const SkippedSection expect;
  const std::string &skipped = expect.skipped, &onward = expect.onward, &data = expect.data, &head = expect.head;
  struct Case {
    std::string section_data;
    int count;
  } cases[] = {
      {" SectionSize ( 1.5 inf )\n\n", 2},
      {" SectionSize ( 1.5 -inf )\n\n", 2},
      {" SectionSize ( 1.5 nan )\n\n", 2},
      {" SectionSize ( 1.5 0 )\n SectionCurve ( INF 90 )\n", 4},
      {" SectionSize ( 1.5 0 )\n SectionCurve ( NaN 90 )\n", 4},
      {" SectionSize ( 1.5 0 )\n SectionCurve ( 100 -inf )\n", 4},
      {" SectionSize ( 1.5 0 )\n SectionCurve ( 100 nan )\n", 4},
  };
  for (const Case& c : cases) {
    std::string sections = "TrackSection ( 1 )\n ( 1.5 25 )\n\nTrackSection ( 3 )\n" + c.section_data +
                           "\tFileName ( t.s )\n\tNumPaths ( 1 )\n\tSectionIdx ( 3 0 0 0 0 1 3 1 )\n";
    Route route("t.s\n", e2e::Crlf(sections));
    e2e::RunResult r = route.Run();
    EXPECT_EQ(head + data + "2\n" + data + std::to_string(c.count) + "\n" + skipped + data + "2\n",
              r.out)
        << c.section_data;
    EXPECT_EQ(RecordHead("qx_ol05_t") + kStraight25 + onward, route.WireList()) << c.section_data;
  }
}

// An input is held whole; one too large to hold is reported with its size
// and the run ends as for a missing input. The files are sparse: they take
// no room on the disk.
TEST(Trackprobe, InputTooLargeToHoldEndsTheRunEarly) {
  const long long limit = 64LL << 20;
  struct Case {
    std::string path, name;
    long long size;
    bool copy_written;
  } cases[] = {
      {"files/mytsection.dat", "mytsection.dat", 781000000, true},
      {"files/mytsection.dat", "mytsection.dat", limit + 1, true},
      {"gleisliste.txt", "gleisliste.txt", limit + 1, false},
      {"basisdaten_ol.txt", "basisdaten_ol.txt", limit + 1, false},
  };
  for (const Case& c : cases) {
    Route route("track1.s\n");
    route.Write("files/auto_ol.txt", "old wire list");
    route.Write("files/ergaentzen.txt", "old supplement list");
    route.Write("files/gleisliste.txt", "old copy");
    std::filesystem::resize_file(route.Path(c.path), static_cast<std::uintmax_t>(c.size));
    e2e::RunResult r = route.Run();
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("ERROR Trackprobe: " + c.name + " holds " + std::to_string(c.size) +
                  " bytes, more than the 67108864 that can be held\n",
              r.out);
    EXPECT_EQ("", r.err);
    EXPECT_EQ("old wire list", route.WireList()) << c.path;
    EXPECT_EQ("old supplement list", route.SupplementList()) << c.path;
    EXPECT_EQ(c.copy_written ? "track1.s\r\n" : "old copy", route.Read("files/gleisliste.txt"));
  }
  // At the limit it is held: the sections, then NUL bytes up to the limit.
  Route route("track1.s\n");
  std::filesystem::resize_file(route.Path("files/mytsection.dat"), static_cast<std::uintmax_t>(limit));
  e2e::RunResult r = route.Run();
  EXPECT_EQ(
      "track1.s wurde auf Zeile 10 meiner tsection gefunden\n"
      "Anzahl Pfade: 1\n"
      "Anzahl gefundener Daten fuer die section:  2\n",
      r.out);
  EXPECT_EQ(RecordHead("qx_ol05_track1") + kStraight25, route.WireList());
}

// The shape table grows with the list: 301 entries and more are all looked
// for; only a name too long for its field is skipped.
TEST(Trackprobe, ListOfMoreThan300ShapesIsTakenWhole) {
  std::string list;
  std::string pairs;
  for (int i = 0; i < 301; ++i) {
    std::string name = "s" + std::to_string(i) + ".s";
    list += name + "\n";
    pairs += "?\t" + name + "\tqx_ol05_" + name + "\r\n";
  }
  const std::string name41(41, 'n');
  const std::string name42(42, 'n');
  list = name41 + "\n" + name42 + "\n" + list;
  pairs = "?\t" + name41 + "\tqx_ol05_" + name41 + "\r\n" + pairs;

  Route route(list, e2e::Crlf("x\n"));
  e2e::RunResult r = route.Run();
  // Every entry kept is looked for, in the list's order, each miss with its pause.
  std::string out = "ERROR Trackprobe: gleisliste.txt line 1 skipped: " + name42 +
                    " is longer than 41 characters\n" + Pause();
  for (int i = -1; i < 301; ++i) {
    const std::string name = i < 0 ? name41 : "s" + std::to_string(i) + ".s";
    out += "ERROR Trackprobe: " + name + " wurde in der Tsection nicht gefunden\n" + Pause();
  }
  EXPECT_EQ(out, r.out);
  EXPECT_EQ("", route.WireList());
  EXPECT_EQ(std::string(kSupplementHead) + pairs, route.SupplementList());
}

// Beyond the most a 32-bit process is given to hold, the lines left out
// are told once, with their count, and the run pauses once.
TEST(Trackprobe, ListBeyondTheShapeTableIsToldOnce) {
  const int kMost = 100000;
  const std::string sections = e2e::Crlf("x\n\tFileName ( t.s )\n\tNumPaths ( 0 )\n");
  std::string list, out, wire_list, pairs;
  for (int i = 0; i < kMost + 3; ++i) list += "t.s\r\n";
  out = "ERROR Trackprobe: gleisliste.txt holds 100003 track shapes, more than the 100000 that "
        "can be held: the last 3 are left out\n" + Pause();
  for (int i = 0; i < kMost; ++i) {
    out += "t.s wurde auf Zeile 1 meiner tsection gefunden\nAnzahl Pfade: 0\n";
    wire_list += RecordHead("qx_ol05_t");
    pairs += "?\tt.s\tqx_ol05_t.s\r\n";
  }
  Route route(list, sections);
  e2e::RunResult r = route.Run();
  EXPECT_EQ(out, r.out);
  EXPECT_EQ(wire_list, route.WireList());
  EXPECT_EQ(std::string(kSupplementHead) + pairs, route.SupplementList());
}

TEST(Trackprobe, OutputThatCantBeCreated) {
  {
    Route route("track1.s\n");
    route.MakeDir("files/auto_ol.txt");  // a folder where the file would go
    e2e::RunResult r = route.Run();
    EXPECT_EQ("", r.out);
    EXPECT_EQ("ERROR Trackprobe: can't create files//auto_ol.txt\n", r.err);
    EXPECT_FALSE(route.Exists("files/ergaentzen.txt"));
  }
  {
    Route route("track1.s\n");
    route.MakeDir("files/ergaentzen.txt");
    e2e::RunResult r = route.Run();
    EXPECT_EQ("ERROR Trackprobe: can't create files\\ergaentzen.txt\n", r.err);
    EXPECT_EQ(RecordHead("qx_ol05_track1") + kStraight25, route.WireList());
  }
  {
    e2e::WorkDir dir;  // no folder "files"
    dir.Write("gleisliste.txt", "track1.s\n");
    dir.Write("basisdaten_ol.txt", Base("10", "1", "5"));
    e2e::RunResult r = e2e::Run(dir, "Trackprobe");
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("ERROR Trackprobe: can't create files//gleisliste.txt\n", r.err);
    EXPECT_FALSE(dir.Exists("files"));
  }
}

TEST(Trackprobe, LargeFileWithLongLines) {
  // More than 150,000 lines, comment lines of 600 characters; the shape
  // and its section stand at the end, on long lines of their own.
  const std::string comment = "comment " + std::string(600, 'c') + "\r\n";
  std::string sections;
  for (int i = 0; i < 150005; ++i) sections += i % 1000 == 0 ? comment : "x\r\n";
  sections += "TrackSection ( 40001 ) " + std::string(300, 'd') + "\r\n ( 1.5 25 )\r\n\r\n";
  sections += "\tFileName ( big.s ) " + std::string(300, 'e') + "\r\n\tNumPaths ( 1 )\r\n";
  sections += "\tSectionIdx ( 1 0 0 0 0 40001 ) " + std::string(300, 'f') + "\r\n";
  Route route("big.s\n", sections);
  e2e::RunResult r = route.Run();
  EXPECT_EQ(
      "big.s wurde auf Zeile 150008 meiner tsection gefunden\n"
      "Anzahl Pfade: 1\n"
      "Anzahl gefundener Daten fuer die section:  2\n",
      r.out);
  EXPECT_EQ(RecordHead("qx_ol05_big") + kStraight25, route.WireList());
}

// Every output failing once, by a file size limit or a folder in its place:
// the message, no part of an output left, the inputs as they were.
TEST(Trackprobe, OutputThatFailsIsReportedAndNotLeft) {
  // Two shapes: the copy of the list holds 19 bytes, the wire list more
  // than 100, the supplement list 82. One shape and ten missing ones: the
  // copy holds 70 bytes, the wire list 197, the supplement list 265.
  const std::string two = "track1.s\r\ncurve.s\r\n";
  std::string eleven = "track1.s\n";
  for (int i = 0; i < 10; ++i) eleven += "m" + std::to_string(i) + ".s\n";
  struct Case {
    std::string list;
    long long limit;     // -1: none
    std::string folder;  // an output that is a folder
    std::string err;
    bool whole_run;  // prints what a clean run prints
  } cases[] = {
      {two, 10, "", "ERROR Trackprobe: can't write files//gleisliste.txt\n", false},
      {two, 100, "", "ERROR Trackprobe: can't write files//auto_ol.txt\n", true},
      {eleven, 220, "", "ERROR Trackprobe: can't write files\\ergaentzen.txt\n", true},
      {eleven, 265, "", "", true},
      {two, -1, "files/gleisliste.txt", "ERROR Trackprobe: can't create files//gleisliste.txt\n", false},
      {two, -1, "files/auto_ol.txt", "ERROR Trackprobe: can't create files//auto_ol.txt\n", false},
      {two, -1, "files/ergaentzen.txt", "ERROR Trackprobe: can't create files\\ergaentzen.txt\n", true},
  };
  for (const Case& c : cases) {
    if (c.limit >= 0 && !e2e::FileSizeLimitsWork()) continue;
    Route clean(c.list);
    e2e::RunResult clean_run = clean.Run();
    Route route(c.list);
    if (!c.folder.empty()) route.MakeDir(c.folder);
    const e2e::Files before = e2e::Snapshot(route);
    e2e::RunResult r = c.limit >= 0 ? e2e::RunWithFileSizeLimit(route, "Trackprobe", c.limit)
                                    : route.Run();
    const std::string what = c.folder + " " + std::to_string(c.limit);
    EXPECT_EQ(0, r.exit_code) << what;
    EXPECT_EQ(c.whole_run ? clean_run.out : "", r.out) << what;
    EXPECT_EQ(c.err, r.err) << what;
    EXPECT_EQ("", e2e::DamagedFiles(before, e2e::Snapshot(clean), e2e::Snapshot(route),
                                    {"gleisliste.txt", "basisdaten_ol.txt", "files/mytsection.dat"}))
        << what;
  }
}

}  // namespace
