// Reading the overhead line data file "files//ol.txt": the base data lines
// at its head, then the wire records of track shapes and of dynamic track.
#ifndef OLCHAIN_OLVIEW_OLDATA_H_
#define OLCHAIN_OLVIEW_OLDATA_H_

#include <string>
#include <vector>

namespace olview {

/// Lines of base data that head the file: free text, not records.
const int kHeadLines = 9;

/// Where a wire record comes from, told by the blanks between "Filename"
/// and its name: five for track shapes, eight for dynamic track.
enum class RecordKind { kTrackShape, kDynamicTrack };

/// The two segment line forms: "draht" a piece of a straight, "Draht" a
/// chord of a curve (dynamic track records use "Draht" for every segment).
enum class SegmentForm { kStraight, kChord };

/// A point of a segment line, its two numbers in the order written: z then x
/// in a track shape record, x then y in a dynamic track record.
struct Point {
  double first = 0;
  double second = 0;
};

/// One segment line.
struct Segment {
  SegmentForm form = SegmentForm::kStraight;
  Point start;
  Point end;
  int line = 0;  ///< line index in the file, counted from 0
};

/// One wire record: its head "Filename" line and the segment lines after it.
struct WireRecord {
  std::string name;
  RecordKind kind = RecordKind::kTrackShape;
  int line = 0;  ///< line index of the "Filename" line
  std::vector<Segment> segments;
};

/// Characters of a bad line that are kept; a longer one ends in "...".
const size_t kBadLineTextShown = 200;

/// A line that is neither base data, a record head nor a segment line.
struct BadLine {
  int line = 0;        ///< line index, counted from 0
  std::string text;    ///< the line as read, CR and NUL bytes dropped (its start when long)
  const char* reason;  ///< what is wrong with it, a fixed text
};

/// The overhead line data file as read.
struct OverheadLineData {
  std::vector<std::string> head;  ///< the base data lines (up to nine)
  std::vector<WireRecord> records;
  std::vector<BadLine> bad_lines;
};

/// Reads the bytes of an overhead line data file. NUL and CR bytes are
/// dropped (the copied wire lists end their lines with CR CR LF), LF ends a
/// line, and text after the last LF is a line too. After the base data,
/// blank lines and the "?" lines of record heads are passed over; every
/// other line must be a "Filename" line or a segment line of four numbers
/// following one, and is otherwise listed as a bad line.
OverheadLineData ParseOverheadLineData(const std::string& bytes);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_OLDATA_H_
