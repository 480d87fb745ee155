// The track-section file: the number scanning rule, the kinds of its lines
// told by letters at fixed columns, the path and section records read from
// them, and the look-ups of shapes, path lines and sections, built once
// over the file held whole.
#ifndef OLCHAIN_TSECTION_TSECTION_H_
#define OLCHAIN_TSECTION_TSECTION_H_

#include <string>
#include <string_view>
#include <vector>

#include "tsection/lines.h"

namespace tsection {

/// Column of a shape line where the track shape file name begins, and of
/// the path count line where the count stands.
const size_t kShapeNameColumn = 12;
const size_t kPathCountColumn = 12;
/// A section head line's number: its first digit and the most it has.
const size_t kSectionNumberColumn = 15;
const size_t kSectionNumberDigits = 5;

/// Appends to `numbers` the number runs of `text` (digits, "." and "-")
/// that some other byte follows, each converted as strtod() does: the
/// longest leading decimal number, 0 when there is none. A run still open
/// at the end of the text is dropped.
void ScanNumbers(std::string_view text, std::vector<double>* numbers);

/// The value truncated toward zero, held to the range of an int.
int TruncateToInt(double value);

/// Line kinds of the track-section file, each told by letters at fixed
/// columns in either case.
bool IsShapeLine(std::string_view line);        ///< F I . . N A
bool IsPathLine(std::string_view line);         ///< . S E . . . . . I
bool IsSectionHeadLine(std::string_view line);  ///< T R . . . S

/// True when the text of a shape line from its name column begins with
/// `name`, ASCII letters matching in either case, every other byte itself.
bool ShapeNameMatches(std::string_view line, std::string_view name);

/// The section number of a section head line: column 15 minus "0", then
/// the digits of columns 16 to 19 as long as they are digits.
int SectionNumberOf(std::string_view line);

/// The path count from the line after a shape line: every digit that
/// follows from column 12 on; when column 12 holds no digit, the first
/// whole number of the line. False when the line holds no digit.
bool ReadPathCount(std::string_view line, int* count);

/// The numbers of one path line.
struct PathRecord {
  std::vector<double> numbers;  ///< every number of the line, in order
  /// N: the 1st number truncated toward zero (0 when the line has none).
  int SectionCount() const;
  /// Whether the line holds N + 5 numbers.
  bool CountMatches() const;
  /// Number `i` counted from 0; 0 when the line lacks it.
  double Number(size_t i) const;
  /// The section numbers that the line holds, at most N, in order.
  std::vector<int> SectionNumbers() const;
};

PathRecord ReadPathRecord(std::string_view line);

/// What the two data lines of a section make of it.
enum class SectionKind {
  kNone,      ///< not found, or data that is neither straight nor curved
  kStraight,  ///< exactly two numbers: the 2nd is the length
  kCurve,     ///< four or more: the 3rd is the radius, the 4th the angle
};

/// The data of one section.
struct SectionData {
  int count = 0;  ///< numbers found on both lines
  SectionKind kind = SectionKind::kNone;
  double length = 0;
  double radius = 0;
  double angle = 0;  ///< degrees, signed
};

/// Reads the two lines after a section head line, each scanned on its own
/// by the number scanning rule. Besides the number runs, the words "inf",
/// "infinity" and "nan" in either case, alone or after a "-", are numbers
/// too: each reads as infinity or as not a number, so that it can be told.
SectionData ReadSectionData(std::string_view first, std::string_view second);

/// The data of the section whose head line is `head` in `lines`.
SectionData SectionDataAt(const LineTable& lines, int head);

/// The look-ups in the track-section file, built once in one pass over the
/// lines. Every result is the line that a scan from line 0 over the counted
/// lines finds first, or -1.
class SectionLookups {
 public:
  void Build(const LineTable& lines);
  /// The first shape line whose name matches `name` (see ShapeNameMatches).
  int FindShape(std::string_view name) const;
  /// The first path line after line `after`.
  int NextPathLine(int after) const;
  /// The first section head line with the section number `number`.
  int FindSection(int number) const;

 private:
  struct ShapeKey {
    std::string name;  // text from the name column, letters folded
    int line;
  };
  struct SectionKey {
    int number;
    int line;
    bool operator<(const SectionKey& other) const {
      return number != other.number ? number < other.number : line < other.line;
    }
  };
  std::vector<ShapeKey> shapes_;      // sorted by name, then line
  std::vector<int> first_line_;       // range-minimum tree over shapes_' lines
  std::vector<int> path_lines_;       // ascending
  std::vector<SectionKey> sections_;  // sorted by number, then line
};

}  // namespace tsection

#endif  // OLCHAIN_TSECTION_TSECTION_H_
