// The route plan: every track object of the original world files and every
// wire object that the chain placed, in world coordinates, each wire
// object measured against the track it was made for; and the page that
// draws it, "files//ol_plan.html".
#ifndef OLCHAIN_OLVIEW_PLAN_H_
#define OLCHAIN_OLVIEW_PLAN_H_

#include <string>
#include <vector>

#include "olview/oldata.h"
#include "olview/page.h"
#include "olview/plangeom.h"
#include "olview/trueline.h"
#include "olview/worldfile.h"

namespace olview {

/// Wire name beginnings: every wire object's shape, and a dynamic track's.
const char kWirePrefix[] = "qx_";
const char kDynWirePrefix[] = "qx_w_";

/// Distances of the placement check, in the file's length unit.
const double kNearDistance = 0.1;
const double kFarDistance = 0.5;
/// Wire objects named as the worst in the summary.
const int kWorstShown = 20;

/// How a world file of one folder was read.
enum class FileState { kRead, kMissing, kTooLarge };

/// One world file: its name, and what its two folders gave.
struct WorldInput {
  std::string name;
  FileState original_state = FileState::kMissing;  ///< in world_original
  WorldFile original;
  FileState neu_state = FileState::kMissing;  ///< in world_neu
  WorldFile neu;
};

/// What can go wrong with a wire object or a track object, drawn red.
enum class FaultKind {
  kGap,            ///< an object of a listed track shape, or a dynamic track, without a wire object
  kNoRecord,       ///< a wire object whose record is not in ol.txt
  kNoWireObject,   ///< a record of ol.txt that no wire object places
  kFar,            ///< a wire object more than kFarDistance from its track
  kOutsideBlock,   ///< a wire object written outside the world block
  kNoTrack,        ///< a wire object without the track object it belongs to
};

struct Fault {
  FaultKind kind = FaultKind::kGap;
  std::string file;   ///< world file name; empty for a record
  long long uid = -1;
  std::string shape;  ///< the object's shape, or the record's name
  std::string detail;
  bool placed = false;  ///< `at` holds its world position
  PlanPoint at;
};

/// Where an object stands, if it can be drawn.
enum class PlaceState {
  kPlaced,     ///< position and quaternion
  kMarker,     ///< direction given another way: drawn as a marker at its position
  kNoPosition, ///< no usable position: not drawn
};

/// One object of a track shape, in world_original.
struct TrackItem {
  int file = 0;
  long long uid = -1;
  int shape = 0;  ///< index into Plan::shapes
  PlaceState place = PlaceState::kNoPosition;
  Placement placement;
  PlanPoint origin;  ///< world position when not kNoPosition
  bool wired = false;
};

/// One dynamic track object, in world_original.
struct DynItem {
  int file = 0;
  long long uid = -1;
  int number = 0;  ///< counted from 0 in its world file
  PlaceState place = PlaceState::kNoPosition;
  Placement placement;
  PlanPoint origin;
  std::string position_line, direction_line;
  TrueTrack track;  ///< its used sections, in its own frame
  int unusable = 0;  ///< used sections of numbers that are not finite
  bool wired = false;
};

/// One wire object of world_neu.
struct WireItem {
  int file = 0;
  long long uid = -1;
  std::string shape;
  bool dynamic = false;
  int record = -1;  ///< index into the data's records, -1 when there is none
  PlaceState place = PlaceState::kNoPosition;
  Placement placement;
  PlanPoint origin;
  int track = -1;  ///< TrackItem, or DynItem when `dynamic`; -1 when none
  /// Largest distance from its wire to its track; -1 when not measured.
  double distance = -1;
};

/// A track shape as the plan meets it in the world files (or the list).
struct ShapeRow {
  std::string name;   ///< as the first object (or the list) spells it
  bool listed = false;
  bool known = false;  ///< found in the track-section file
  int objects = 0;
  int wired = 0;
  int markers = 0;  ///< objects drawn as markers
  std::vector<TrueTrack> paths;  ///< its true line in its own frame, when known
};

/// The plan of a working folder.
struct Plan {
  std::vector<std::string> files;  ///< world file names, in order
  /// Per file: its world_neu file was read, so its track's wire is known.
  std::vector<bool> wire_read;
  std::vector<ShapeRow> shapes;
  std::vector<TrackItem> tracks;
  std::vector<DynItem> dyns;
  std::vector<WireItem> wires;
  std::vector<Fault> faults;
  std::vector<std::string> left_out;  ///< what the plan could not draw, said plainly
  bool sections_known = false;  ///< the track-section file and the list were read
  int within_near = 0, within_far = 0, beyond_far = 0, not_measured = 0;
  int records = 0;
  const OverheadLineData* data = nullptr;  ///< the records, as given to BuildPlan
};

/// Puts the plan together: track objects and dynamic tracks of
/// `world_original`, wire objects of `world_neu`, their records in `data`,
/// the true lines from `shapes` (when `files` is kBoth).
Plan BuildPlan(const std::vector<WorldInput>& worlds, const OverheadLineData& data,
               const TrackShapes& shapes, TrackShapeFiles files);

/// Caps that keep the page small enough to open.
struct PlanLimits {
  long long max_points = 2000000;  ///< points of lines drawn; objects beyond are left out
  int max_faults = 1000;           ///< faults listed; the rest are counted
};

/// The plan page, lines ended by '\n', plain ASCII.
std::string PlanPage(const Plan& plan, const PageSource& source, const PlanLimits& limits = {});

/// The placement check in one line, as the page's summary and olchain give it.
std::string PlacementCheckLine(const Plan& plan);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_PLAN_H_
