// Fuzz target of the track-section file as its readers read it: the line
// table, the look-ups built over it (each compared with the plain scan from
// line 0 that it stands for), the path and section records and the walk of
// the paths of its shapes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/fuzzing.h"
#include "tsection/lines.h"
#include "tsection/tsection.h"
#include "tsection/walk.h"

namespace {

using namespace tsection;
using fuzzing::Check;

/// Queries of each kind per input, so that the plain scans stay quick.
const size_t kQueries = 24;

// Tests the counted lines from 0 upward, so the lowest line wins when several match; an empty name
// gives the first shape line.
int ScanShape(const LineTable& lines, std::string_view name) {
  for (int i = 0; i < lines.count(); ++i) {
    if (IsShapeLine(lines.Line(i)) && ShapeNameMatches(lines.Line(i), name)) return i;
  }
  return -1;
}

int ScanPathLine(const LineTable& lines, int after) {
  for (int i = after < 0 ? 0 : after + 1; i < lines.count(); ++i) {
    if (IsPathLine(lines.Line(i))) return i;
  }
  return -1;
}

// Different head lines can share a number, since SectionNumberOf() reads five digits at most:
// "1234567" and "12345" both give 12345, and the first line wins.
int ScanSection(const LineTable& lines, int number) {
  for (int i = 0; i < lines.count(); ++i) {
    if (IsSectionHeadLine(lines.Line(i)) && SectionNumberOf(lines.Line(i)) == number) return i;
  }
  return -1;
}

// Swaps the case of ASCII letters and keeps every other byte, so "Ab[1]" becomes "aB[1]" and must
// still match the same shape line.
std::string OtherCase(std::string_view text) {
  std::string flipped(text);
  for (char& c : flipped) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return flipped;
}

void CheckLineTable(const std::string& bytes, const LineTable& lines) {
  std::string kept;  // the input less its NUL and CR bytes
  int line_ends = 0;
  for (char c : bytes) {
    if (c == '\n') ++line_ends;
    if (c != '\0' && c != '\r') kept += c;
  }
  Check(lines.count() == line_ends, "one counted line per LF");
  std::string joined;
  // Runs one past the counted lines, because the text after the last LF is line count() although
  // it is not counted.
  for (int i = 0; i <= lines.count(); ++i) {
    std::string_view line = lines.Line(i);
    // The length 3 is needed: without it the view would end at the leading NUL and the search
    // would look for nothing.
    Check(line.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos,
          "a line holds no NUL, CR or LF");
    joined += line;
    if (i < lines.count()) joined += '\n';
  }
  Check(joined == kept, "the lines hold every byte but NUL and CR, in order");
  Check(lines.Line(-1).empty() && lines.Line(lines.count() + 1).empty(), "no line outside the table");
}

void CheckLookups(const LineTable& lines, const SectionLookups& lookups) {
  std::vector<std::string> names = {"", "a", "zz"};
  // -48 is the number of a head line that ends before column 15: the NUL read there minus "0".
  std::vector<int> numbers = {-48, 0, 1, 99999};
  std::vector<int> afters = {-5, -1, 0, lines.count() - 1, lines.count()};
  for (int i = 0; i < lines.count(); ++i) {
    std::string_view line = lines.Line(i);
    if (names.size() < kQueries && IsShapeLine(line) && line.size() > kShapeNameColumn) {
      std::string_view name = line.substr(kShapeNameColumn);
      // Half the name in the other case must still match its own line, as a prefix is enough. With
      // "x" added the name runs past the end of that line, so only another line can match it.
      names.emplace_back(name);
      names.push_back(OtherCase(name.substr(0, name.size() / 2)));
      names.emplace_back(std::string(name) + "x");
    }
    if (numbers.size() < kQueries && IsSectionHeadLine(line)) numbers.push_back(SectionNumberOf(line));
    if (afters.size() < kQueries && IsPathLine(line)) {
      // `i - 1` must find line i itself, while `i` must pass over it to the next path line.
      afters.push_back(i - 1);
      afters.push_back(i);
    }
  }
  for (const std::string& name : names) {
    Check(lookups.FindShape(name) == ScanShape(lines, name), "FindShape finds the first shape line");
  }
  for (int number : numbers) {
    Check(lookups.FindSection(number) == ScanSection(lines, number),
          "FindSection finds the first section head line");
  }
  for (int after : afters) {
    Check(lookups.NextPathLine(after) == ScanPathLine(lines, after),
          "NextPathLine finds the first path line after the one given");
  }
}

void CheckRecords(const LineTable& lines, const SectionLookups& lookups) {
  const WireLimits limits{25, 0.4};
  auto find = [&](int number) {
    int head = lookups.FindSection(number);
    if (head < 0) return SectionData{};
    // The head may be the last counted line, so `head + 2` can be count() + 1, which reads as an
    // empty line.
    SectionData data = ReadSectionData(lines.Line(head + 1), lines.Line(head + 2));
    Check(data.count >= 0, "a count of numbers is never negative");
    Check(data.kind == (data.count == 2   ? SectionKind::kStraight
                        : data.count >= 4 ? SectionKind::kCurve
                                          : SectionKind::kNone),
          "a section's kind follows from its count of numbers");
    long long pieces = data.kind == SectionKind::kStraight
                           ? StraightPieceCount(data.length, limits.span_limit)
                           : CurvePieceCount(data.radius, DegreesToRadians(data.angle),
                                             limits.chord_deviation_limit);
    Check(pieces >= 1 && pieces <= kMaxPieces + 1, "a piece count stops one past the most");
    // A section over the most pieces is handed on as kNone, so WalkPath() skips it; its kMaxPieces
    // + 1 segments could break the bound checked after the walk.
    if (pieces > kMaxPieces) return SectionData{};
    return data;
  };
  size_t walked = 0;
  for (int i = 0; i < lines.count(); ++i) {
    std::string_view line = lines.Line(i);
    int count = -1;
    if (ReadPathCount(line, &count)) Check(count >= 0, "a path count is never negative");
    // The path count is tried on every line, whatever its kind; only the walk is held to path
    // lines and to kQueries of them.
    if (!IsPathLine(line) || walked == kQueries) continue;
    ++walked;
    PathRecord path = ReadPathRecord(line);
    std::vector<int> sections = path.SectionNumbers();
    // Five numbers stand before the section list. They are taken off only when there are more,
    // since a smaller size_t would wrap round. Eight numbers leave room for 3 sections, though N =
    // 2 allows 2.
    size_t room = path.numbers.size() > 5 ? path.numbers.size() - 5 : 0;
    Check(sections.size() <= room, "section numbers only from the numbers of the line");
    // A negative N allows no section at all, hence the floor at 0.
    Check(static_cast<long long>(sections.size()) <= std::max(0, path.SectionCount()),
          "at most N section numbers");
    std::vector<Segment> segments;
    WalkPath(path, limits, find, &segments);
    Check(segments.size() <= sections.size() * static_cast<size_t>(kMaxPieces),
          "no section gives more than the most pieces");
  }
}

/// The paths of the first shapes, as ForEachShapePath gives them: the
/// path lines after the shape line, in order, each with its record.
void CheckShapePaths(const LineTable& lines, const SectionLookups& lookups) {
  size_t shapes = 0;
  for (int i = 0; i < lines.count() && shapes < kQueries; ++i) {
    if (!IsShapeLine(lines.Line(i))) continue;
    ++shapes;
    int count = 0;
    if (!ReadPathCount(lines.Line(i + 1), &count)) continue;
    // A count can be as large as INT_MAX; the cap bounds the paths visited for one shape.
    const int asked = std::min(count, 100);
    // `expected` starts on the shape line and moves on with each visit, so a skipped, repeated or
    // surplus path line fails the check.
    int expected = i, seen = 0;
    int found = ForEachShapePath(lines, lookups, i, asked, [&](int line, const PathRecord& path) {
      // This scan does not stop at the next shape line, so a count above the shape's own paths
      // runs on into those of later shapes.
      expected = ScanPathLine(lines, expected);
      Check(line == expected, "every path line after the shape line, in order");
      Check(path.numbers == ReadPathRecord(lines.Line(line)).numbers, "the record of its line");
      ++seen;
    });
    Check(found == seen && found <= asked, "as many paths as were visited, at most the count");
    // After a short result no path line may follow the last one visited, or the shape line itself
    // when there was none.
    Check(found == asked || ScanPathLine(lines, expected) < 0, "fewer only where the lines end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes = fuzzing::Bytes(data, size);
  FILE* file = fuzzing::MemoryFile(bytes);
  LineTable lines;
  lines.Read(file);
  // The file is closed before any line is used, so the table must hold the text itself.
  fclose(file);
  // Comes first because all later checks read their lines through the table.
  CheckLineTable(bytes, lines);
  SectionLookups lookups;
  lookups.Build(lines);
  CheckLookups(lines, lookups);
  CheckRecords(lines, lookups);
  CheckShapePaths(lines, lookups);
  return 0;
}
