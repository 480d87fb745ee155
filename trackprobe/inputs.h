// Trackprobe's inputs: the number scanning rule, the base values, the track
// shape list with its copy and shape table, and the track-section file held
// whole, with the look-ups that are built over it once after loading.
#ifndef OLCHAIN_TRACKPROBE_INPUTS_H_
#define OLCHAIN_TRACKPROBE_INPUTS_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "text/lines.h"
#include "text/writer.h"

namespace trackprobe {

/// Base values used, counted from 1.
const size_t kSpanLimitNumber = 9;
const size_t kChordDeviationLimitNumber = 10;
const size_t kWireSetNumber = 12;
/// Shape table: entries, and characters of a track shape name (a 50-byte
/// field holds the 8-character prefix, the name and its NUL).
const size_t kMaxShapes = 300;
const size_t kMaxNameLength = 41;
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

/// "qx_ol", the two digits of the wire set number (0 to 99) and "_".
std::string WireNamePrefix(int wire_set_number);

/// Copies every byte of `in` to `out` and ends the copy with one more line
/// end when its last byte is neither CR nor LF. Text mode turns each LF
/// into CR LF, so a CR LF of the source becomes CR CR LF.
void CopyShapeList(FILE* in, text::TextWriter* out);

/// One line of the track shape list with the two names formed from it.
struct ShapeEntry {
  std::string track_shape_name;  ///< the list line as read
  std::string wire_shape_name;   ///< prefix + track shape name
  std::string wire_record_name;  ///< prefix + track shape name up to its first "."
};

/// The entry for the list line `name`.
ShapeEntry MakeShapeEntry(std::string_view name, const std::string& prefix);

/// A text file held whole as lines: NUL and CR bytes dropped, LF ends a
/// line. Blocks of text with a line index each, so lines of any length and
/// any count; of a block of more than 4 GiB the first 4 GiB.
class LineTable {
 public:
  /// Reads `file` to its end.
  void Read(FILE* file);
  /// Reads the `size` bytes at `bytes` as Read() reads a file.
  void Take(const char* bytes, size_t size);
  /// Moves the lines of `next` behind these, as if its text followed.
  /// This table's text must end with a line end (or be empty).
  void Append(LineTable&& next);
  /// Lines ended by an LF; only these are searched.
  int count() const { return count_; }
  /// Line `i` without its line end. For i == count() the text after the
  /// last LF; empty beyond that.
  std::string_view Line(int i) const;

 private:
  /// Text read in one piece: every counted line followed by a NUL, then
  /// the rest.
  struct Block {
    std::vector<char> text;
    /// Where every counted line ends, in four bytes: the text of a block
    /// is held up to 4 GiB.
    std::vector<uint32_t> ends;
  };
  static constexpr size_t kMaxText = 0xFFFFFFFFu;
  /// The block that reading goes on in.
  Block& Last();
  /// Notes the line ends of text just added to the last block.
  void Note(const text::LineEnds& ends, size_t at);
  std::vector<Block> blocks_;
  std::vector<int> firsts_;  // the first line of every block
  int count_ = 0;
};

/// The byte at `column` of `line`, NUL beyond its end.
inline char At(std::string_view line, size_t column) {
  return column < line.size() ? line[column] : '\0';
}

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

struct SectionData {
  int count = 0;  ///< numbers found on both lines
  SectionKind kind = SectionKind::kNone;
  double length = 0;
  double radius = 0;
  double angle = 0;  ///< degrees, signed
};

/// Reads the two lines after a section head line, each scanned on its own.
SectionData ReadSectionData(std::string_view first, std::string_view second);

/// The look-ups in the track-section file, built once in one pass over the
/// lines. Every result is the line that a scan from line 0 over the counted
/// lines finds first, or -1.
class SectionLookups {
 public:
  void Build(const LineTable& lines);
  /// Build() in steps: Start(), Add() for the lines in order, Finish().
  /// `lines_expected` only sizes the tables.
  void Start(size_t lines_expected);
  void Add(const LineTable& lines, int first, int last);
  void Finish();
  /// Between Start() and Finish(): takes what `part` found, Start() and
  /// Add() on lines of their own, as if they were this table's lines from
  /// `first_line` on, after all lines added so far.
  void Append(SectionLookups&& part, int first_line);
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
  std::vector<ShapeKey> shapes_;  // sorted by name, then line
  std::vector<int> first_line_;   // range-minimum tree over shapes_' lines
  std::vector<int> path_lines_;  // ascending
  struct SectionKey {
    int number;
    int line;
    bool operator<(const SectionKey& other) const {
      return number != other.number ? number < other.number : line < other.line;
    }
  };
  std::vector<SectionKey> sections_;  // sorted by number, then line
  std::vector<SectionKey> unordered_;  // while adding
  void AddSection(SectionKey key);
};

/// Bytes of the track-section file read in one piece by ReadSections().
const size_t kSectionBlock = 1 << 16;

/// Reads the `size` bytes at `bytes` into the empty `lines`, as
/// LineTable::Read() reads a file, and builds `lookups` over them, as
/// SectionLookups::Build() does: in blocks of about `block` bytes, each
/// ending after an LF, read on several threads at once.
void ReadSections(const char* bytes, size_t size, LineTable* lines, SectionLookups* lookups,
                  size_t block = kSectionBlock);

}  // namespace trackprobe

#endif  // OLCHAIN_TRACKPROBE_INPUTS_H_
