// The geometry of the route plan: where a world file's tile lies, how an
// object's position and quaternion place its own frame in the world, the
// true line of a track shape's paths and of a dynamic track's sections as
// straights and arcs, and how far a point lies from such a line.
//
// The world plan has X toward east and Z toward north. An object's own
// frame has x to its right, y up and z forward.
#ifndef OLCHAIN_OLVIEW_PLANGEOM_H_
#define OLCHAIN_OLVIEW_PLANGEOM_H_

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "tsection/tsection.h"
#include "tsection/walk.h"

namespace olview {

/// The side of a tile, in the file's length unit.
const double kTileSize = 2048;

/// A point of the plan: in the world, or in an object's own frame (x, z).
struct PlanPoint {
  double x = 0;
  double z = 0;
};

/// The farthest a drawn point may stand from the world's origin, in
/// units: far beyond any route (tile numbers have six digits), near enough
/// that every point is a whole number of the plan's ticks that a 64-bit
/// integer holds.
const double kMostCoordinate = 1e10;

/// True when the point is finite and within kMostCoordinate on both axes.
inline bool Drawable(const PlanPoint& p) {
  return std::fabs(p.x) <= kMostCoordinate && std::fabs(p.z) <= kMostCoordinate;
}

/// What strtod() reads at `text`: its value, and in `end` where the number
/// ends (`text` itself when there is none). A plain decimal of at most 15
/// digits is read at once, exactly as strtod() rounds it (its digits and
/// its power of ten are both exact doubles); anything else by strtod().
double ReadDecimal(const char* text, char** end);

/// The tile numbers of a world file name "w-005676+015127.w": a sign and six
/// digits each. False when the name has another form.
bool TileOfWorldFile(std::string_view name, int* tile_x, int* tile_z);

/// A quaternion (x, y, z, w) as a QDirection line gives it.
struct Quaternion {
  double x = 0, y = 0, z = 0, w = 1;
};

/// Where an object's own frame stands in the world.
class Placement {
 public:
  /// Identity at the origin.
  Placement() = default;
  /// At (x, y, z) of the tile (tile_x, tile_z), measured from its centre,
  /// turned by `q`, which is normalised first. False when `q` is zero or not
  /// finite, or a number is not finite.
  bool Set(int tile_x, int tile_z, double x, double y, double z, const Quaternion& q);
  /// The world plan point of the object's local point (x, y = 0, z).
  PlanPoint ToWorld(const PlanPoint& local) const {
    // R^T v with v = (x, 0, z): the first and third rows of R, weighted.
    return {origin_[0] + r_[0][0] * local.x + r_[2][0] * local.z,
            origin_[2] + r_[0][2] * local.x + r_[2][2] * local.z};
  }
  /// The object's local (x, z) of the world point of another object's local
  /// point `local`, placed by `other` (heights kept through both frames).
  PlanPoint FromOther(const Placement& other, const PlanPoint& local) const;
  /// World plan position of the object.
  PlanPoint Origin() const { return {origin_[0], origin_[2]}; }
  /// True when both stand within `distance` of each other on every axis
  /// and are turned alike (their turns within 1e-6 in every entry).
  bool NearAndAlike(const Placement& other, double distance) const;

 private:
  double origin_[3] = {0, 0, 0};
  /// R(q): a local vector v goes to the world as R^T v.
  double r_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

/// The heading of a turn about the vertical alone, in degrees, clockwise
/// from +Z toward +X: -2 atan2(q.y, q.w).
double HeadingDegrees(const Quaternion& q);

/// One piece of a true line: a straight from `start` to `end`, or an arc
/// from `start` to `end` about `centre` whose radius is `radius`, turning
/// by `sweep` radians (positive: clockwise seen from above, toward +x when
/// running along +z).
struct TrackPiece {
  bool arc = false;
  PlanPoint start;
  PlanPoint end;
  PlanPoint centre;
  double radius = 0;
  double sweep = 0;
};

/// A true line: its pieces in the order they are run.
using TrueTrack = std::vector<TrackPiece>;

/// Most chords an arc is drawn or walked with.
const int kMaxArcChords = 100000;

/// The points of a piece, in order, its arc in equal chords that stand off
/// it by at most `max_sagitta`; appended to `points`, the start left out
/// when it is the last point there.
void AppendPiecePoints(const TrackPiece& piece, double max_sagitta, std::vector<PlanPoint>* points);

/// The true line of one path of a track shape, in the shape's frame, walked
/// as Trackprobe walks it: from the path start at its heading, each section
/// found by `find` in turn; a section that isn't found leaves the walk where
/// it was, a curve whose radius is 0 or less turns it in place. Degrees are
/// turned into radians with Trackprobe's value of pi.
TrueTrack WalkShapePath(const tsection::PathRecord& path, const tsection::SectionFinder& find);

/// The section id of a dynamic track slot that the track does not use.
const double kUnusedSectionId = 4294967295.0;

/// One section line of a dynamic track: "SectionCurve ( K ) ID A B".
struct DynSection {
  bool curve = false;  ///< K is 1: A is the angle in radians, B the radius
  double id = 0;
  double a = 0;  ///< the length of a straight, the angle of a curve
  double b = 0;
};

/// Reads a section line. False unless it holds "SectionCurve", "(", a
/// number, ")" and three numbers; anything after them is passed over.
bool ReadDynSection(std::string_view line, DynSection* section);

/// The true line of a dynamic track in its own frame: its sections in order
/// from (0, 0) along +z, a straight of length A, a curve of radius B turning
/// by A radians (positive toward +x). A slot of id kUnusedSectionId is no
/// track. A section of a length or radius of 0 or less, or of a number that
/// is not finite, gives no piece; a curve among them still turns the walk
/// when its angle is finite. `unusable` (if given) counts such sections of
/// used slots.
TrueTrack WalkDynTrack(const std::vector<DynSection>& sections, int* unusable = nullptr);

/// The distance from `p` to the nearest point of the piece.
double DistanceToPiece(const PlanPoint& p, const TrackPiece& piece);

/// The distance from `p` to the nearest point of any piece of the lines;
/// a huge value when there are none.
double DistanceToTrack(const PlanPoint& p, const std::vector<TrueTrack>& lines);

/// The pieces of some lines, each in a box that holds it, so that the
/// distance of a point from the lines can pass over the pieces whose box
/// lies farther than the nearest piece found: the same number as
/// DistanceToTrack, found faster where the lines have many pieces.
class BoxedTrack {
 public:
  /// `lines` must stay while the BoxedTrack is used.
  explicit BoxedTrack(const std::vector<TrueTrack>& lines);
  /// DistanceToTrack(p, lines), to the bit.
  double Distance(const PlanPoint& p);
  /// Keeps, until the next call, only the pieces that may be nearest to
  /// a point of the segment from `a` to `b`: Distance() gives the same
  /// numbers for those points, faster.
  void Focus(const PlanPoint& a, const PlanPoint& b);

 private:
  struct Boxed {
    const TrackPiece* piece = nullptr;
    double min_x = 0, min_z = 0, max_x = 0, max_z = 0;
    /// More than any rounding of the piece's distance.
    double slack = 0;
    /// How far its start may stand off its circle (0 for a straight):
    /// no point is farther from the piece than from its start and this.
    double off_start = 0;
    bool always = false;  ///< not finite: never passed over
  };
  static Boxed BoxOf(const TrackPiece& piece);
  /// True when the box lies so far from `p` that the piece can't be
  /// nearer than `nearest`.
  static bool Beyond(const Boxed& box, const PlanPoint& p, double nearest);
  std::vector<Boxed> pieces_;
  std::vector<size_t> focus_;  ///< the pieces measured
  size_t last_ = 0;  ///< the nearest piece of the last point, tried first
};

/// The distance from `p` to the nearest point of the polyline (a single
/// point when it holds one); a huge value when it is empty.
double DistanceToPolyline(const PlanPoint& p, const std::vector<PlanPoint>& line);

/// DistanceToPolyline of the polyline of the two points `a` and `b`,
/// without making it.
double DistanceToChord(const PlanPoint& p, const PlanPoint& a, const PlanPoint& b);

/// Spacing of the points along a wire segment at which its distance from
/// the track is measured.
const double kMeasureSpacing = 1;

/// The largest distance from a point of the segment from `a` to `b` to the
/// lines: measured at both ends and at points at most kMeasureSpacing
/// apart, then refined around the largest of them.
double LargestDistance(const PlanPoint& a, const PlanPoint& b, const std::vector<TrueTrack>& lines);
/// The same, of the lines that `track` boxes.
double LargestDistance(const PlanPoint& a, const PlanPoint& b, BoxedTrack* track);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_PLANGEOM_H_
