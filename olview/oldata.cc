#include "olview/oldata.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "olview/plangeom.h"

#include "text/chars.h"
#include "text/lines.h"

namespace olview {
namespace {

const char kRecordWord[] = "Filename";
/// Blanks between "Filename" and the record name.
const size_t kTrackShapeBlanks = 5;
const size_t kDynamicTrackBlanks = 8;
const char kStraightWord[] = "draht";
const char kChordWord[] = "Draht";

const char kNotARecordLine[] = "neither a record head nor a segment line";
const char kBadRecordHead[] = "\"Filename\" not followed by 5 or 8 blanks and a name";
const char kBadSegment[] = "segment line without exactly four numbers";
const char kSegmentOutsideRecord[] = "segment line before the first record head";
const char kNumberOutOfRange[] = "segment number too large to draw";

using text::IsBlank;

/// A bad line as it is kept and shown: a line of a damaged file may be the
/// whole file.
std::string Shown(std::string_view text) {
  if (text.size() <= kBadLineTextShown) return std::string(text);
  return std::string(text.substr(0, kBadLineTextShown)) + "...";
}

using text::StartsWith;

/// A number as the wire lists write it: an optional minus sign, digits, and
/// optionally a point and more digits.
bool IsDecimal(std::string_view token) {
  size_t i = token[0] == '-' ? 1 : 0;
  size_t digits = 0;
  for (; i < token.size() && text::IsDigit(token[i]); ++i) ++digits;
  if (i < token.size() && token[i] == '.') {
    for (++i; i < token.size() && text::IsDigit(token[i]); ++i) ++digits;
  }
  return digits > 0 && i == token.size();
}

/// Reads the four numbers after the word of a segment line. False unless the
/// rest of the line holds exactly four numbers separated by blanks. A blank
/// or the NUL that ends the line follows each number, where ReadDecimal
/// stops, reading it as strtod() does.
bool ReadSegmentNumbers(std::string_view rest, double numbers[4]) {
  int count = 0;
  size_t i = 0;
  while (i < rest.size()) {
    if (IsBlank(rest[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string_view token = rest.substr(i, end - i);
    if (count == 4 || !IsDecimal(token)) return false;
    char* after = nullptr;
    numbers[count++] = ReadDecimal(token.data(), &after);
    i = end;
  }
  return count == 4;
}

/// Reads one line after the base data into `data`.
void ReadLine(std::string_view text, int line, OverheadLineData* data) {
  std::string_view trimmed = text;
  while (!trimmed.empty() && IsBlank(trimmed.back())) trimmed.remove_suffix(1);
  if (trimmed.empty() || trimmed == "?") return;

  if (StartsWith(trimmed, kRecordWord)) {
    size_t at = strlen(kRecordWord);
    size_t blanks = 0;
    while (at + blanks < trimmed.size() && trimmed[at + blanks] == ' ') ++blanks;
    std::string_view name = trimmed.substr(at + blanks);
    if ((blanks != kTrackShapeBlanks && blanks != kDynamicTrackBlanks) || name.empty()) {
      data->bad_lines.push_back({line, Shown(text), kBadRecordHead});
      return;
    }
    WireRecord record;
    record.name = std::string(name);
    record.kind = blanks == kTrackShapeBlanks ? RecordKind::kTrackShape : RecordKind::kDynamicTrack;
    record.line = line;
    data->records.push_back(std::move(record));
    return;
  }

  bool straight = StartsWith(trimmed, kStraightWord);
  bool chord = StartsWith(trimmed, kChordWord);
  // The word must stand alone: "drahtx 1 2 3 4" is no segment line.
  size_t word = strlen(kStraightWord);
  if ((!straight && !chord) || (trimmed.size() > word && !IsBlank(trimmed[word]))) {
    data->bad_lines.push_back({line, Shown(text), kNotARecordLine});
    return;
  }
  double n[4];
  if (!ReadSegmentNumbers(trimmed.substr(word), n)) {
    data->bad_lines.push_back({line, Shown(text), kBadSegment});
    return;
  }
  // A number of more than about 308 digits reads as infinity.
  if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2]) || !std::isfinite(n[3])) {
    data->bad_lines.push_back({line, Shown(text), kNumberOutOfRange});
    return;
  }
  if (data->records.empty()) {
    data->bad_lines.push_back({line, Shown(text), kSegmentOutsideRecord});
    return;
  }
  Segment segment;
  segment.form = straight ? SegmentForm::kStraight : SegmentForm::kChord;
  segment.start = {n[0], n[1]};
  segment.end = {n[2], n[3]};
  segment.line = line;
  data->records.back().segments.push_back(segment);
}

}  // namespace

OverheadLineData ParseOverheadLineData(const std::string& bytes) {
  OverheadLineData data;
  int line = 0;
  auto end_line = [&](std::string_view text) {
    if (line < kHeadLines) data.head.emplace_back(text);
    else ReadLine(text, line, &data);
    ++line;
  };
  // The lines as views into one copy of the text, each ended by a NUL.
  std::string kept = bytes;
  text::LineEnds ends;
  kept.resize(text::DropNulAndCr(&kept[0], kept.size(), &ends));
  size_t start = 0;
  for (size_t end : ends) {
    end_line(std::string_view(kept.data() + start, end - start));
    start = end + 1;
  }
  if (start < kept.size()) end_line(std::string_view(kept.data() + start, kept.size() - start));
  return data;
}

}  // namespace olview
