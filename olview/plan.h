// The route plan: every track object of the original world files and every
// wire object that the chain placed, in world coordinates, each wire
// object measured against the track it was made for; and the page that
// draws it, "files//ol_plan.html".
#ifndef OLCHAIN_OLVIEW_PLAN_H_
#define OLCHAIN_OLVIEW_PLAN_H_

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
  kTwice,          ///< a second wire object of a shape where one stands already
};
const int kFaultKindCount = 7;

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
  bool track_obj = false;  ///< a TrackObj (not another kind of a track shape)
  PlaceState place = PlaceState::kNoPosition;
  Placement placement;
  PlanPoint origin;  ///< world position when not kNoPosition
  bool wired = false;
  bool with_geometry = false;  ///< its wire object's record holds a segment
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
  bool with_geometry = false;  ///< its wire object's record holds a segment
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
  bool known = false;  ///< found in the track-section file, by name or SectionIdx
  /// The track shape it stands for, found by its objects' SectionIdx, when
  /// its own name is not in the track-section file; empty otherwise.
  std::string stands_for;
  bool road = false;        ///< its track-section record holds RoadShape
  bool with_folder = false; ///< the name holds a folder
  bool with_blank = false;  ///< the name holds a blank or a tab
  int objects = 0;
  int wired = 0;
  int markers = 0;  ///< objects drawn as markers
  std::vector<TrueTrack> paths;  ///< its true line in its own frame, when known
};

/// Why a track object or a dynamic track has no wire, in the order the
/// summaries give them.
enum class NoWireCause {
  kNotListed,      ///< a shape of the track-section files that gleisliste.txt lacks
  kRoad,           ///< a road shape
  kNotInSections,  ///< a shape that the track-section files lack
  kWithFolder,     ///< a FileName with a folder in it
  kWithBlank,      ///< a FileName with a blank in it
  kNoGeometry,     ///< listed, or dynamic track, yet without wire geometry
  kNoWireObject,   ///< listed, its shape has wire geometry, yet it has no wire object
  kNotWritten,     ///< its world file was not read from world_neu
  kDataNotWritten, ///< files/ol.txt was not written by the run (olchain's summary only)
};
const int kNoWireCauseCount = 9;
/// True when `shape` is a dynamic track's wire shape ("qx_w_..." or the
/// form with the signs of the tile numbers as letters).
bool IsDynWireShape(std::string_view shape);
/// The number of a dynamic track's wire shape "qx_w_XXXXXX_ZZZZZZ_NNN.s":
/// the dynamic track of its world file, counted from 0; -1 when it has none.
int DynNumberOf(std::string_view shape);
/// The record name of a wire shape: up to its first ".".
std::string_view RecordNameOf(std::string_view shape);

/// Of the track objects `first` to `last` (indexes, in file order) that
/// stand at a wire object's position and direction lines, the one the wire
/// object belongs to: one without a wire object before one with
/// (`wired(i)`), one of the shape the wire name gives (`named(i)`) before
/// another; -1 when there is none. The plan and olchain's summary both
/// choose so.
template <typename It, typename Wired, typename Named>
int ChooseTrack(It first, It last, Wired wired, Named named) {
  int chosen = -1;
  for (; first != last; ++first) {
    const int candidate = *first;
    if (chosen < 0 || (wired(chosen) && !wired(candidate)) || (named(candidate) && !named(chosen)))
      chosen = candidate;
  }
  return chosen;
}

/// The words of a cause, as olchain's summary gives them too.
const char* CauseText(NoWireCause cause);

/// How many objects of one kind got wire, and why the others did not.
struct Coverage {
  int objects = 0;
  int wired = 0;  ///< with a wire object whose record holds a segment
  int causes[kNoWireCauseCount] = {};
};

/// What the summary counts: every object read, whether kept or not.
struct PlanCounts {
  int tracks = 0, listed = 0, markers = 0, unknown = 0, no_position = 0;
  int dyns = 0, dyn_wired = 0, wires = 0, wire_dyn = 0;
  int faults[kFaultKindCount] = {};
  Coverage track_objects;  ///< the TrackObj objects
  Coverage dyn_tracks;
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
  std::vector<Fault> faults;  ///< the first kMaxKeptFaults of them
  int faults_not_kept = 0;    ///< the rest, counted in counts.faults too
  std::vector<std::string> left_out;  ///< what the plan could not draw, said plainly
  PlanCounts counts;
  /// Objects read and counted but not kept for the picture, beyond
  /// kMaxKeptObjects.
  int not_kept = 0;
  bool sections_known = false;  ///< the track-section file and the list were read
  int within_near = 0, within_far = 0, beyond_far = 0, not_measured = 0;
  int records = 0;
  const OverheadLineData* data = nullptr;  ///< the records, as given to BuildPlan
  /// Every gap and fault found, kept or not.
  int FaultCount() const { return static_cast<int>(faults.size()) + faults_not_kept; }
};

/// Gaps and faults that the plan keeps to list and ring: ten times what
/// its page lists. The rest are counted.
const int kMaxKeptFaults = 10000;

/// Objects (track, dynamic track and wire) that the plan keeps to draw:
/// as many as its page's 2,000,000 points hold at two points an object
/// (a straight, a chord). The objects of the world files beyond are
/// counted, not kept, so that the plan's memory stops growing with the
/// route there (some 200 bytes an object).
const int kMaxKeptObjects = 1000000;

/// Puts the plan together one world file at a time, so that only the
/// objects it draws stay: track objects and dynamic tracks of
/// `world_original`, wire objects of `world_neu`, their records in `data`,
/// the true lines from `shapes` (when `files` is kBoth).
class PlanBuilder {
 public:
  PlanBuilder(const OverheadLineData& data, const TrackShapes& shapes, TrackShapeFiles files,
              int max_kept = kMaxKeptObjects);
  /// Adds one world file: its objects are matched, measured and counted.
  void Add(const WorldInput& world);
  /// The plan, with the records that no wire object places.
  Plan Finish();

 private:
  /// The row of the shape `name` (SectionIdx `section_idx`, -1 without),
  /// made on first sight.
  int ShapeOf(const std::string& name, int section_idx);
  /// What a shape name of a world file, spelt as it is, stands for.
  struct Spelling {
    bool track_shape = false;  ///< listed, or in the track-section files
    int row = -1;              ///< its row, once it has one
  };
  Spelling& SpellingOf(std::string_view name);
  /// The row knows the shape of the shape line `shape_line` (none when -1):
  /// whether it is a road, and its paths.
  void WalkShape(int shape_line, ShapeRow* row);
  void AddTrackItems(const WorldInput& world, int file, int tile_x, int tile_z);
  void AddWireItems(const WorldInput& world, int file, int tile_x, int tile_z);
  void MatchTrack(const WorldObject& object, WireItem* wire, bool* same_lines);
  void Measure(WireItem* wire, bool same_lines);
  void FindTwice(const WorldInput& world, size_t first_wire);
  void CountFile(int file, size_t first_track, size_t first_dyn, size_t first_wire);
  void AddFault(FaultKind kind, const std::string& file, const WireItem& wire, const std::string& detail);
  /// Counts the fault, and keeps it while fewer than kMaxKeptFaults are.
  void Keep(Fault fault);

  const OverheadLineData& data_;
  const TrackShapes& shapes_;
  Plan plan_;
  int max_kept_;
  std::unordered_map<std::string, int> shape_index_;  ///< folded name to row
  /// Every shape name met in the world files, as spelt: its views point
  /// into `spelt_`, whose strings stay where they are.
  std::unordered_map<std::string_view, Spelling> spellings_;
  std::deque<std::string> spelt_;
  std::unordered_set<std::string> listed_;            ///< folded names of the list
  std::unordered_map<int, int> shape_by_number_;      ///< TrackShape number to its shape line
  std::unordered_map<std::string_view, int> record_index_;  ///< views of the data's record names
  /// The track shapes, by name up to its first "." in lower case, whose
  /// record (the wire shape prefix and that name) holds a segment.
  std::unordered_set<std::string> with_geometry_;
  std::vector<bool> record_used_;
  /// Distances of a record from its shape's own true line, for wire objects
  /// standing exactly where their track object stands.
  std::map<std::pair<int, int>, double> measured_;
  // Of the file being added: its track objects by their position and
  // direction lines, in file order, and its dynamic tracks in order.
  std::unordered_map<std::string, std::vector<int>> at_lines_;
  std::vector<int> file_dyns_;
  int files_left_out_ = 0, far_away_ = 0;
};

/// A PlanBuilder given every world file in turn.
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
