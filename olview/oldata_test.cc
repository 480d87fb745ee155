/*
 * Feeds hand-built texts to ParseOverheadLineData() and checks what comes back: the head, the wire
 * records with their segments, and the bad lines. The input is built from kHead, which fills the
 * nine head lines, followed by kRecords or by lines a test adds, so a line's number follows from
 * its place in the text. Lines count from 0, so the first line after the head is number 9. The
 * tests for bad input also check that reading goes on after the fault and that the next good line
 * still lands in its record.
 */
#include "olview/oldata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace olview {
namespace {

using namespace std::string_literals;

// Nine base data lines; the last two look like a record and a segment line
// but are free text.
const char kHead[] =
    "Basisdaten Oberleitung\n1\n2\n3\n4\n5\n6\n"
    "Filename     qx_not_a_record\n"
    "draht   1.000000  2.000000   3.000000   4.000000\n";

// The wire records as the chain writes them into ol.txt: a wire list of
// track shapes, then a dynamic-track wire list.
const char kRecords[] =
    "\n?\n\nFilename     qx_ol05_track1\n\n"
    "draht   0.000000  0.000000   8.333333   0.000000\n\n"
    "Draht    19.509032   1.921472    38.268343     7.612047\n\n"
    "\n?\n\nFilename     qx_ol05_empty\n\n"
    "?\n\nFilename        qx_w_012345_067890_000\n\n"
    "Draht    0.000000   0.000000    10.000000     -2.500000\n\n";

// Every LF of `text` as `end`.
std::string WithLineEnd(const std::string& text, const std::string& end) {
  // Both branches of the conditional must be strings, hence the one-character string around c. A
  // CR already in the text is kept, so the input should have bare LF ends.
  std::string out;
  for (char c : text) out += c == '\n' ? end : std::string(1, c);
  return out;
}

// The line end of the wire lists copied into ol.txt.
std::string CrCrLf(const std::string& text) { return WithLineEnd(text, "\r\r\n"); }

// The four numbers come in the order of the file's line: start pair, then end pair. They are
// compared within a few units in the last place, which can't tell -0 from 0; the strtod test below
// compares bits instead.
void ExpectSegment(const Segment& s, SegmentForm form, double a1, double b1, double a2, double b2, int line) {
  EXPECT_EQ(form, s.form);
  EXPECT_DOUBLE_EQ(a1, s.start.first);
  EXPECT_DOUBLE_EQ(b1, s.start.second);
  EXPECT_DOUBLE_EQ(a2, s.end.first);
  EXPECT_DOUBLE_EQ(b2, s.end.second);
  EXPECT_EQ(line, s.line);
}

TEST(ParseOverheadLineData, ReadsHeadAndBothRecordForms) {
  // The head lines end in CR LF, the copied lists in CR CR LF.
  OverheadLineData data = ParseOverheadLineData(WithLineEnd(kHead, "\r\n") + CrCrLf(kRecords));

  ASSERT_EQ(9u, data.head.size());
  EXPECT_EQ("Basisdaten Oberleitung", data.head[0]);
  EXPECT_EQ("Filename     qx_not_a_record", data.head[7]);
  EXPECT_TRUE(data.bad_lines.empty());
  ASSERT_EQ(3u, data.records.size());

  const WireRecord& track = data.records[0];
  EXPECT_EQ("qx_ol05_track1", track.name);
  // The number of blanks after "Filename" decides the kind: five give a track shape, as here, and
  // eight give a dynamic track, as in the third record.
  EXPECT_EQ(RecordKind::kTrackShape, track.kind);
  EXPECT_EQ(12, track.line);
  ASSERT_EQ(2u, track.segments.size());
  // The word's first letter picks the form: "draht" is a straight, "Draht" a chord.
  ExpectSegment(track.segments[0], SegmentForm::kStraight, 0, 0, 8.333333, 0, 14);
  ExpectSegment(track.segments[1], SegmentForm::kChord, 19.509032, 1.921472, 38.268343, 7.612047, 16);

  EXPECT_EQ("qx_ol05_empty", data.records[1].name);
  EXPECT_EQ(RecordKind::kTrackShape, data.records[1].kind);
  // A record head with no segment line before the next head still gives a record, so later records
  // keep their index.
  EXPECT_TRUE(data.records[1].segments.empty());

  const WireRecord& dyn = data.records[2];
  EXPECT_EQ("qx_w_012345_067890_000", dyn.name);
  EXPECT_EQ(RecordKind::kDynamicTrack, dyn.kind);
  EXPECT_EQ(25, dyn.line);
  ASSERT_EQ(1u, dyn.segments.size());
  ExpectSegment(dyn.segments[0], SegmentForm::kChord, 0, 0, 10, -2.5, 27);
}

TEST(ParseOverheadLineData, LineEndsAndNulBytesDoNotMatter) {
  const std::string text = std::string(kHead) + kRecords;
  const OverheadLineData lf = ParseOverheadLineData(text);
  // The text ends in a blank line, so this takes away that line's end; the last segment line keeps
  // its own. The strtod test covers a segment line that ends with the file.
  std::string no_last_end = text;
  no_last_end.pop_back();
  std::string with_nul;
  // The s suffix keeps the NUL, which a plain literal would lose as its terminator. Each character
  // is then followed by a zero byte, as in little-endian UTF-16 text without a byte order mark.
  for (char c : text) with_nul += c + "\0"s;
  for (const std::string& file : {CrCrLf(text), no_last_end, with_nul}) {
    OverheadLineData data = ParseOverheadLineData(file);
    EXPECT_EQ(lf.head, data.head);
    ASSERT_EQ(lf.records.size(), data.records.size());
    for (size_t i = 0; i < lf.records.size(); ++i) {
      EXPECT_EQ(lf.records[i].name, data.records[i].name);
      // Equal line numbers show that CR CR LF counts as one line end; counted as two, it would
      // push the records down.
      EXPECT_EQ(lf.records[i].line, data.records[i].line);
      EXPECT_EQ(lf.records[i].segments.size(), data.records[i].segments.size());
    }
    EXPECT_TRUE(data.bad_lines.empty());
  }
}

TEST(ParseOverheadLineData, FewerThanNineLinesAreAllHead) {
  OverheadLineData data = ParseOverheadLineData("a\r\nFilename     qx_b\r\ndraht 1 2 3 4");
  // With only three lines the head is not yet full, so a record head and a segment line stay plain
  // text and are not reported as bad either.
  EXPECT_EQ((std::vector<std::string>{"a", "Filename     qx_b", "draht 1 2 3 4"}), data.head);
  EXPECT_TRUE(data.records.empty());
  EXPECT_TRUE(data.bad_lines.empty());
  EXPECT_TRUE(ParseOverheadLineData("").head.empty());
}

TEST(ParseOverheadLineData, NamesBadLinesAndReadsTheRest) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"draht 1 2 3 4", "segment line before the first record head"},
      {"Filename    qx_four_blanks", "\"Filename\" not followed by 5 or 8 blanks and a name"},
      {"Filename      qx_six_blanks", "\"Filename\" not followed by 5 or 8 blanks and a name"},
      {"Filename\tqx_tab", "\"Filename\" not followed by 5 or 8 blanks and a name"},
      {"Filename        ", "\"Filename\" not followed by 5 or 8 blanks and a name"},
      {"draht 1 2 3", "segment line without exactly four numbers"},
      {"Draht 1 2 3 4 5", "segment line without exactly four numbers"},
      {"Draht 1 2 x 4", "segment line without exactly four numbers"},
      {"Draht 1e5 2 3 4", "segment line without exactly four numbers"},
      {"draht", "segment line without exactly four numbers"},
      {"drahtx 1 2 3 4", "neither a record head nor a segment line"},
      {"DRAHT 1 2 3 4", "neither a record head nor a segment line"},
      {"filename     qx_lower", "neither a record head nor a segment line"},
      {"??", "neither a record head nor a segment line"},
      {"Oberleitung", "neither a record head nor a segment line"},
  };
  // None of these lines has a record before it, yet the malformed segment lines get the reason
  // about numbers. That reason therefore wins over the missing record head, which is given only
  // for a segment line that is otherwise well formed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The bad line at index 10, then a record that is still read.
    std::string file = std::string(kHead) + "\n" + c.line + "\r\r\nFilename     qx_good\nDraht 1 2 3 4\n";
    OverheadLineData data = ParseOverheadLineData(file);
    ASSERT_EQ(1u, data.bad_lines.size());
    EXPECT_EQ(10, data.bad_lines[0].line);
    // The text is kept without its CR CR LF but with trailing blanks, as the "Filename" case
    // without a name shows.
    EXPECT_EQ(c.line, data.bad_lines[0].text);
    EXPECT_STREQ(c.reason, data.bad_lines[0].reason);
    ASSERT_EQ(1u, data.records.size());
    EXPECT_EQ("qx_good", data.records[0].name);
    EXPECT_EQ(1u, data.records[0].segments.size());
  }
}

TEST(ParseOverheadLineData, KeepsTheStartOfALongBadLine) {
  // A damaged file may be one line of any length: 200 characters are kept.
  std::string line(100000, 'x');
  OverheadLineData data = ParseOverheadLineData("1\n2\n3\n4\n5\n6\n7\n8\n9\n" + line);
  ASSERT_EQ(1u, data.bad_lines.size());
  EXPECT_EQ(std::string(200, 'x') + "...", data.bad_lines[0].text);
  // Exactly 200 characters fit whole, so no "..." is added; the mark appears only when something
  // was cut.
  line.resize(200);
  data = ParseOverheadLineData("1\n2\n3\n4\n5\n6\n7\n8\n9\n" + line);
  EXPECT_EQ(line, data.bad_lines[0].text);
}

TEST(ParseOverheadLineData, ANumberBeyondTheRangeOfADoubleIsABadLine) {
  // 1 and 400 zeros reads as infinity; 1 and 300 zeros is still a number.
  const std::string huge = "1" + std::string(400, '0');
  const std::string large = "1" + std::string(300, '0');
  // The first line has the overlong number at the front, the second has it at the end and
  // negative, so each place and both signs of infinity are tried.
  const std::string lines[] = {"draht " + huge + " 2 3 4", "Draht 1 2 3 -" + huge};
  for (const std::string& bad : lines) {
    SCOPED_TRACE(bad);
    std::string file = std::string(kHead) + "\nFilename     qx_a\n" + bad + "\nDraht " + large + " 0 0 -" +
                       large + "\n";
    OverheadLineData data = ParseOverheadLineData(file);
    ASSERT_EQ(1u, data.bad_lines.size());
    EXPECT_EQ(11, data.bad_lines[0].line);
    // Only the start of so long a line is kept.
    EXPECT_EQ(bad.substr(0, 200) + "...", data.bad_lines[0].text);
    EXPECT_STREQ("segment number too large to draw", data.bad_lines[0].reason);
    ASSERT_EQ(1u, data.records.size());
    // The bad line on 11 adds no segment but leaves the record open, so the good line on 12
    // becomes its first segment.
    ASSERT_EQ(1u, data.records[0].segments.size());
    EXPECT_EQ(12, data.records[0].segments[0].line);
    // Exact comparison works here because the digits and the literal round to the same double.
    EXPECT_EQ(1e300, data.records[0].segments[0].start.first);
    EXPECT_EQ(-1e300, data.records[0].segments[0].end.second);
  }
}

TEST(ParseOverheadLineData, BlanksAroundNumbersAreFree) {
  OverheadLineData data =
      ParseOverheadLineData(std::string(kHead) + "Filename        qx_d  \nDraht\t-1.5 2   3. .5  \n");
  ASSERT_EQ(1u, data.records.size());
  EXPECT_EQ("qx_d", data.records[0].name);
  ASSERT_EQ(1u, data.records[0].segments.size());
  ExpectSegment(data.records[0].segments[0], SegmentForm::kChord, -1.5, 2, 3, 0.5, 10);
  EXPECT_TRUE(data.bad_lines.empty());
}

// Every number as strtod() reads it, to the bit: long digit runs, many
// decimals, a negative zero, a point at either end, the last line
// without a line end.
TEST(ParseOverheadLineData, NumbersReadAsStrtodReadsThem) {
  const char* numbers[][4] = {
      {"0.1", "-0", "1.", ".5"},
      {"123456789012345", "1234567890123456", "0.30000000000000004", "-9007199254740993"},
      {"2.675", "-1234.5678", "0.000001", "99999999999999999999.5"},
  };
  std::string text = kHead;
  text += "Filename        qx_n\n";
  for (const auto& line : numbers)
    text += "Draht "s + line[0] + " " + line[1] + " " + line[2] + " " + line[3] + "\n";
  // Drops the last LF, so the final number is ended only by the end of the text.
  text.pop_back();
  OverheadLineData data = ParseOverheadLineData(text);
  ASSERT_EQ(1u, data.records.size());
  ASSERT_EQ(3u, data.records[0].segments.size());
  for (int i = 0; i < 3; ++i) {
    const Segment& s = data.records[0].segments[i];
    const double read[4] = {s.start.first, s.start.second, s.end.first, s.end.second};
    for (int k = 0; k < 4; ++k) {
      const double expected = strtod(numbers[i][k], nullptr);
      // Compares bytes because == holds for -0 and 0 alike and would let a lost sign pass.
      EXPECT_EQ(0, std::memcmp(&expected, &read[k], sizeof expected)) << numbers[i][k];
    }
  }
}

}  // namespace
}  // namespace olview
