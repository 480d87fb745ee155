// The walk of a track shape's paths: every path line of a shape in turn,
// and each path from its start through its sections, straight sections in
// equal pieces no longer than the span limit, curved sections in
// equal-angle chords that stand off the curve by at most half the chord
// deviation limit. The plan is x and z; heading 0 runs toward +z, +90
// degrees toward +x.
#ifndef OLCHAIN_TSECTION_WALK_H_
#define OLCHAIN_TSECTION_WALK_H_

#include <functional>
#include <vector>

#include "tsection/lines.h"
#include "tsection/tsection.h"

namespace tsection {

/// The value of pi used for every conversion, with its 13 decimals.
const double kPi = 3.1415926535897;

/// Where a walk stands: plan position and heading in radians (never brought
/// back into a range).
struct WalkState {
  double x = 0;
  double z = 0;
  double h = 0;
};

/// One wire segment, in the order the wire list writes its numbers.
struct Segment {
  bool curve = false;  ///< a chord of a curved section, else a straight piece
  double z1 = 0, x1 = 0, z2 = 0, x2 = 0;
};

/// The two limits from the base values; both greater than 0.
struct WireLimits {
  double span_limit = 0;
  double chord_deviation_limit = 0;
};

/// Degrees divided by 180, then multiplied by kPi.
double DegreesToRadians(double degrees);

/// Most pieces one section is divided into; the counts below stop one past
/// it, so that a huge length or radius can't keep them counting for ever.
const long long kMaxPieces = 100000;

/// The least j of at least 1 for which j times the span limit reaches the
/// length; kMaxPieces + 1 when that is more than kMaxPieces.
long long StraightPieceCount(double length, double span_limit);

/// The least n of at least 1 for which a chord over theta / n stands off a
/// curve of the radius by no more than half the chord deviation limit;
/// kMaxPieces + 1 when that is more than kMaxPieces.
long long CurvePieceCount(double radius, double theta, double chord_deviation_limit);

/// Position and heading of the path start: 2nd, 4th and 5th number.
WalkState PathStart(const PathRecord& path);

/// Appends the pieces of a straight section and returns the state at its end.
WalkState WalkStraight(const WalkState& at, double length, double span_limit,
                       std::vector<Segment>* out);

/// Appends the chords of a curved section and returns the state at its end.
/// A radius of 0 or less gives no chord and turns the heading in place.
WalkState WalkCurve(const WalkState& at, double radius, double angle_degrees,
                    double chord_deviation_limit, std::vector<Segment>* out);

/// Looks a section up by its number; kind kNone leaves the walk where it was.
using SectionFinder = std::function<SectionData(int number)>;

/// Told of a section whose pieces or end would hold a number that is
/// infinite or not a number.
using UnusableSection = std::function<void(int number)>;

/// True when every number of the state is finite.
bool IsFinite(const WalkState& state);

/// Walks one path from its start through its sections, in order, appending
/// its segments; returns where it ends. A section whose pieces or end would
/// hold a number that is not finite yields no piece and leaves the walk
/// where it was; `unusable`, when given, is told of it.
WalkState WalkPath(const PathRecord& path, const WireLimits& limits, const SectionFinder& find,
                   std::vector<Segment>* out, const UnusableSection& unusable = nullptr);

/// Calls `visit(line, path)` for each path line of the shape whose shape
/// line is `shape_line`: the first `path_count` path lines after it,
/// wherever they stand, in order, each with its path record. Returns how
/// many there were (fewer than `path_count` when the file ends first).
template <typename Visit>
int ForEachShapePath(const LineTable& lines, const SectionLookups& lookups, int shape_line,
                     int path_count, Visit visit) {
  int line = shape_line, found = 0;
  for (; found < path_count; ++found) {
    line = lookups.NextPathLine(line);
    if (line < 0) break;
    visit(line, ReadPathRecord(lines.Line(line)));
  }
  return found;
}

}  // namespace tsection

#endif  // OLCHAIN_TSECTION_WALK_H_
