#include "olview/trueline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/platform.h"
#include "tsection/walk.h"

namespace olview {
namespace {

/// The lines of the file at `path`. False when it can't be opened.
bool ReadLines(const std::string& path, tsection::LineTable* lines) {
  FILE* file = platform::OpenFile(path.c_str(), "rb");
  if (!file) return false;
  lines->Read(file);
  fclose(file);
  return true;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

/// The points of a walked path in the record's frame: the first segment's
/// start, then every segment's end (and a start that does not meet the end
/// before it).
std::vector<Point> Polyline(const std::vector<tsection::Segment>& segments) {
  std::vector<Point> points;
  for (const tsection::Segment& s : segments) {
    if (points.empty() || points.back().first != s.z1 || points.back().second != s.x1) {
      points.push_back({s.z1, s.x1});
    }
    points.push_back({s.z2, s.x2});
  }
  return points;
}

}  // namespace

TrackShapeFiles LoadTrackShapes(const std::string& section_path,
                                const std::vector<std::string>& list_paths, TrackShapes* shapes) {
  if (!ReadLines(section_path, &shapes->sections)) return TrackShapeFiles::kNoSectionFile;
  tsection::LineTable list;
  bool listed = false;
  for (const std::string& path : list_paths) {
    if ((listed = ReadLines(path, &list))) break;
  }
  if (!listed) return TrackShapeFiles::kNoList;
  for (int i = 0; i < list.count(); ++i) shapes->names.emplace_back(list.Line(i));
  if (!list.Line(list.count()).empty()) shapes->names.emplace_back(list.Line(list.count()));
  shapes->lookups.Build(shapes->sections);
  return TrackShapeFiles::kBoth;
}

bool MatchShape(const std::vector<std::string>& names, const std::string& record_name,
                tsection::ShapeEntry* entry) {
  if (record_name.size() < kWirePrefixLength) return false;
  const std::string prefix = record_name.substr(0, kWirePrefixLength);
  for (const std::string& name : names) {
    tsection::ShapeEntry candidate = tsection::MakeShapeEntry(name, prefix);
    if (WithoutTrailingBlanks(candidate.wire_record_name) == record_name) {
      *entry = candidate;
      return true;
    }
  }
  return false;
}

TrueLine WalkTrueLine(const TrackShapes& shapes, const WireRecord& record) {
  TrueLine line;
  if (record.kind != RecordKind::kTrackShape) return line;
  tsection::ShapeEntry entry;
  if (!MatchShape(shapes.names, record.name, &entry)) {
    line.state = TrueLineState::kNoListEntry;
    return line;
  }
  line.track_shape_name = entry.track_shape_name;
  line.shape_line = shapes.lookups.FindShape(entry.track_shape_name);
  if (line.shape_line < 0) {
    line.state = TrueLineState::kShapeNotFound;
    return line;
  }

  const tsection::LineTable& sections = shapes.sections;
  auto find = [&](int number) {
    int head = shapes.lookups.FindSection(number);
    if (head < 0) {
      if (std::find(line.missing_sections.begin(), line.missing_sections.end(), number) ==
          line.missing_sections.end()) {
        line.missing_sections.push_back(number);
      }
      return tsection::SectionData{};
    }
    return tsection::SectionDataAt(sections, head);
  };
  const tsection::WireLimits dense = {kTrueLineSpanLimit, kTrueLineChordLimit};
  int path_count = 0;
  if (tsection::ReadPathCount(sections.Line(line.shape_line + 1), &path_count)) {
    tsection::ForEachShapePath(sections, shapes.lookups, line.shape_line, path_count,
                               [&](int, const tsection::PathRecord& path) {
                                 std::vector<tsection::Segment> segments;
                                 tsection::WalkPath(path, dense, find, &segments);
                                 if (!segments.empty()) line.paths.push_back(Polyline(segments));
                               });
  }
  line.state = line.paths.empty() ? TrueLineState::kNoPaths : TrueLineState::kDrawn;
  line.deviation = LargestDeviation(line.paths, record.segments);
  return line;
}

namespace {

/// The difference from the nearest point of the segment to `p`.
void Offset(const Point& p, const Segment& segment, double* d1, double* d2) {
  const Point& a = segment.start;
  const Point& b = segment.end;
  double e1 = b.first - a.first, e2 = b.second - a.second;
  double length2 = e1 * e1 + e2 * e2;
  double t = 0;
  if (length2 > 0) t = std::clamp(((p.first - a.first) * e1 + (p.second - a.second) * e2) / length2, 0.0, 1.0);
  *d1 = p.first - (a.first + t * e1);
  *d2 = p.second - (a.second + t * e2);
}

/// A box that holds a segment, wider by more than any rounding of a
/// distance to it; `always` when its numbers are not finite.
struct SegmentBox {
  double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  bool always = false;
};

SegmentBox BoxOf(const Segment& s) {
  SegmentBox box;
  const double pad = 1e-9 * (1 + std::fabs(s.start.first) + std::fabs(s.start.second) + std::fabs(s.end.first) +
                             std::fabs(s.end.second));
  box.min1 = std::min(s.start.first, s.end.first) - pad;
  box.max1 = std::max(s.start.first, s.end.first) + pad;
  box.min2 = std::min(s.start.second, s.end.second) - pad;
  box.max2 = std::max(s.start.second, s.end.second) + pad;
  box.always = !std::isfinite(pad);
  return box;
}

/// True when every point of the box lies farther from `p` than `bound`.
bool Beyond(const SegmentBox& box, const Point& p, double bound) {
  if (box.always) return false;
  const double d1 = std::max({box.min1 - p.first, p.first - box.max1, 0.0});
  const double d2 = std::max({box.min2 - p.second, p.second - box.max2, 0.0});
  return d1 > bound || d2 > bound || d1 * d1 + d2 * d2 > bound * bound;
}

}  // namespace

double DistanceToSegment(const Point& p, const Segment& segment) {
  double d1 = 0, d2 = 0;
  Offset(p, segment, &d1, &d2);
  return std::hypot(d1, d2);
}

double LargestDeviation(const std::vector<std::vector<Point>>& paths,
                        const std::vector<Segment>& wire) {
  if (wire.empty()) return -1;
  std::vector<SegmentBox> boxes;
  for (const Segment& s : wire) boxes.push_back(BoxOf(s));
  double largest = -1;
  // The segment nearest to a point is likely nearest to the next one too:
  // it is measured first, whatever the order the smallest is the same.
  size_t last = 0;
  for (const std::vector<Point>& path : paths) {
    for (const Point& p : path) {
      // A segment whose box lies beyond the nearest so far is passed over;
      // hypot() is taken only where the square of the same difference
      // may give a distance below it (the squares of distances above
      // 1e-100 are rounded far finer than the margin).
      const bool finite = std::isfinite(p.first) && std::isfinite(p.second);
      const double slack = 1e-9 * (std::fabs(p.first) + std::fabs(p.second));
      double nearest = std::min(HUGE_VAL, DistanceToSegment(p, wire[last]));
      for (size_t i = 0; i < wire.size(); ++i) {
        if (i == last || (finite && Beyond(boxes[i], p, nearest + slack))) continue;
        double d1 = 0, d2 = 0;
        Offset(p, wire[i], &d1, &d2);
        const double square = d1 * d1 + d2 * d2;
        if (nearest > 1e-100 && square > nearest * nearest * (1 + 1e-9)) continue;
        const double d = std::hypot(d1, d2);
        if (d < nearest) {
          nearest = d;
          last = i;
        }
      }
      largest = std::max(largest, nearest);
    }
  }
  return largest;
}

}  // namespace olview
