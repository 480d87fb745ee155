/*
 * Builds the route plan by joining three sources: track from the original world files, wire
 * objects from the new ones, and wire records with their geometry. PlanBuilder takes the lists in
 * its constructor, then one world file per Add(), and Finish() hands the plan out. Within a file
 * track is read first, because each wire object is matched to a track item already stored; then
 * the wire is measured against it, duplicates are sought and the totals are taken. Items refer to
 * shapes, records and one another by index. Counts cover the files read even when a cap keeps
 * their items or faults out of the lists.
 */
#include "olview/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text/chars.h"
#include "tsection/walk.h"

namespace olview {
namespace {

using text::StartsWith;

// Shape names are compared through this form, so that two spellings that differ in case meet in
// one key. The spelling itself is kept elsewhere for display.
std::string Folded(std::string_view from) {
  std::string text(from);
  for (char& c : text) c = text::Fold(c);
  return text;
}

// A list line of nothing but blanks becomes empty, and the constructor passes such names over.
std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

/// Two wire objects of a shape this near, in each coordinate, with the
/// same direction, are one placed twice.
const double kTwiceDistance = 0.01;

// CauseText() indexes this array with the value of the enum, so the order must follow NoWireCause.
// A new cause needs its text at the same place.
const char* const kCauseTexts[kNoWireCauseCount] = {
    "not in gleisliste.txt", "a road", "not in the track-section files", "named with a folder",
    "named with a blank", "a shape without wire geometry", "no wire object placed",
    "world file not written to world_neu", "files/ol.txt not written by this run"};

/// The position and direction lines of an object, as one key.
std::string LinesKey(const WorldObject& object) {
  std::string key;
  // The key compares text, not numbers: a wire object matches when its two lines were copied
  // unchanged, so "1" and "1.0" would differ. The line break keeps the end of one line from
  // running into the next.
  key.reserve(object.position_line.size() + 1 + object.direction_line.size());
  key.append(object.position_line).append(1, '\n').append(object.direction_line);
  return key;
}

/// Places an object of a world file, or says why it can't be. A position
/// that is not finite or lies beyond kMostCoordinate counts in `far_away`.
PlaceState PlaceOf(const WorldObject& object, int tile_x, int tile_z, Placement* placement, PlanPoint* origin,
                   int* far_away) {
  // On kNoPosition neither `placement` nor `origin` is written, so the caller's defaults stay. An
  // object whose position can't be read is not counted in `far_away`.
  double position[3];
  if (!object.ReadPosition(position)) return PlaceState::kNoPosition;
  Placement at;
  Quaternion none;
  // The position is first tried with a default direction, so that a bad direction alone doesn't
  // cost the object its place on the plan.
  if (!at.Set(tile_x, tile_z, position[0], position[1], position[2], none) || !Drawable(at.Origin())) {
    ++*far_away;
    return PlaceState::kNoPosition;
  }
  *origin = at.Origin();
  // With a usable direction the object is placed in full. Otherwise it keeps its position with the
  // default direction and becomes a marker, which can be drawn but is not measured.
  Quaternion direction;
  if (object.ReadQuaternion(&direction) &&
      placement->Set(tile_x, tile_z, position[0], position[1], position[2], direction))
    return PlaceState::kPlaced;
  *placement = at;
  return PlaceState::kMarker;
}

/// The segments of a record as points in the frame of its wire object: a
/// track shape's record gives z then x, a dynamic track's x along local z
/// and y toward local -x.
PlanPoint LocalOf(const Point& p, RecordKind kind) {
  // A PlanPoint is x, then z. The track shape point (32, 50) is z 32, x 50 and becomes {50, 32};
  // the dynamic point (50, -32) becomes {32, 50}, its sign turned because y points toward -x.
  if (kind == RecordKind::kTrackShape) return {p.second, p.first};
  return {-p.second, p.first};
}

/// The largest distance of the record's segments, placed by `wire`, from
/// `track` placed by `at`; -1 when there is nothing to measure, infinite
/// when there is wire but no piece of track.
double LargestOf(const WireRecord& record, const std::vector<TrueTrack>& track, const Placement* wire,
                 const Placement* at) {
  if (record.segments.empty()) return -1;
  bool any_piece = false;
  for (const TrueTrack& t : track) any_piece = any_piece || !t.empty();
  // Measure() counts the infinite value as beyond the far limit, and AddWireItems() words it as
  // wire where the track has no piece.
  if (!any_piece) return HUGE_VAL;
  BoxedTrack boxed(track);
  double largest = 0;
  for (const Segment& s : record.segments) {
    PlanPoint a = LocalOf(s.start, record.kind), b = LocalOf(s.end, record.kind);
    // A null `wire` means that both objects share one frame, so the points are compared as they
    // are and `at` is not read. Otherwise `at` must be given too, and the ends are brought from
    // the wire's frame into the track's.
    if (wire) {
      a = at->FromOther(*wire, a);
      b = at->FromOther(*wire, b);
    }
    largest = std::max(largest, LargestDistance(a, b, &boxed));
  }
  return largest;
}

/// The shape name of a shape line "\tFileName ( NAME )", quotes removed.
std::string ShapeNameOf(std::string_view line) {
  // For "\tFileName ( bogen.s )" the search starts behind the parenthesis, skips the blank to "b"
  // and stops at the next blank, giving "bogen.s". A line with no parenthesis or nothing after it
  // gives an empty name.
  size_t open = line.find('(');
  if (open == std::string_view::npos) return "";
  size_t start = line.find_first_not_of(" \t\"", open + 1);
  if (start == std::string_view::npos) return "";
  size_t end = line.find_first_of(" \t\")", start);
  return std::string(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

/// Every "TrackShape ( N" record's shape line, by N: the first record of a
/// number, as a scan from the first line finds it.
std::unordered_map<int, int> ShapesByNumber(const tsection::LineTable& lines) {
  std::unordered_map<int, int> shapes;
  // A number from 0 up means that the scan is inside a TrackShape record whose shape line is still
  // to come; -1 means that no shape line is wanted.
  int number = -1;
  for (int i = 0; i < lines.count(); ++i) {
    std::string_view line = lines.Line(i);
    // The eleventh character tells "TrackShape (" from "TrackShapes (", the line that opens the
    // whole list. The length test comes first because line[10] must exist.
    if (line.size() > 10 && text::EqualsNoCase(line.substr(0, 10), "TrackShape") && text::Fold(line[10]) != 's') {
      size_t open = line.find('(');
      number = -1;
      if (open != std::string_view::npos) {
        // strtol needs a terminated string, which a view into the file isn't, so a few characters
        // are copied. Text without digits, a negative number or one from 1000000000 up leaves the
        // record without a number.
        std::string digits(line.substr(open + 1, 12));
        char* end = nullptr;
        long n = strtol(digits.c_str(), &end, 10);
        if (end != digits.c_str() && n >= 0 && n < 1000000000) number = static_cast<int>(n);
      }
    } else if (!line.empty() && line[0] == ')') {
      // A closing parenthesis in the first column ends the record. An indented one belongs to
      // something inside it and is passed over.
      number = -1;
    } else if (number >= 0 && tsection::IsShapeLine(line)) {
      // emplace() leaves an existing entry alone, which keeps the first record of a repeated
      // number. Resetting `number` afterwards lets one record give one shape line at most.
      shapes.emplace(number, i);
      number = -1;
    }
  }
  return shapes;
}

/// Whether the shape record of the shape line `shape_line` holds a
/// RoadShape line before its closing ")".
bool IsRoad(const tsection::LineTable& lines, int shape_line) {
  for (int i = shape_line + 1; i < lines.count(); ++i) {
    std::string_view line = lines.Line(i);
    // A second shape line ends the search as well as the closing parenthesis, so that a record
    // left open can't take the RoadShape line of the record after it.
    if (!line.empty() && (line[0] == ')' || tsection::IsShapeLine(line))) return false;
    size_t start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos && StartsWith(line.substr(start), "RoadShape")) return true;
  }
  return false;
}

}  // namespace

/// The record name of a wire shape: up to its first ".".
std::string_view RecordNameOf(std::string_view shape) { return shape.substr(0, shape.find('.')); }

/// True when `shape` is a dynamic track's wire shape: "qx_w_" and the rest,
/// or, where two world files of a route share the '_' names, the form that
/// writes the signs of the tile numbers, "qx_w" 'm' or 'p', six digits, 'm'
/// or 'p', six digits, "_".
bool IsDynWireShape(std::string_view shape) {
  if (StartsWith(shape, kDynWirePrefix)) return true;
  // The string is a pattern: 's' stands for a sign letter, '0' for a digit, and other characters
  // for themselves. "qx_wm012345p006789_000.s" fits it; what follows the last "_" is not looked at
  // here.
  const std::string_view signed_form = "qx_ws000000s000000_";
  if (shape.size() < signed_form.size() || !StartsWith(shape, "qx_w")) return false;
  // The first four characters were compared above, so the loop starts at the first sign. The
  // length test before it keeps shape[i] inside the name.
  for (size_t i = 4; i < signed_form.size(); ++i) {
    const char c = shape[i];
    const bool fits = signed_form[i] == 's' ? (c == 'm' || c == 'p')
                      : signed_form[i] == '0' ? text::IsDigit(c)
                                              : c == signed_form[i];
    if (!fits) return false;
  }
  return true;
}

/// The number of a dynamic track's wire shape "qx_w_XXXXXX_ZZZZZZ_NNN.s":
/// every digit between the last "_" and the ".", three up to 999 and as
/// many as it takes beyond; -1 when the name has another form.
int DynNumberOf(std::string_view shape) {
  // The last "_" before the first "." is taken, so the underscores between the tile numbers don't
  // matter. For "qx_w_012345_006789_012.s" the digits are "012" and the result is 12.
  size_t dot = shape.find('.');
  size_t bar = shape.rfind('_', dot);
  // The distance from "_" to "." is the number of digits plus one, so 4 to 10 allows three to nine
  // digits. Nine digits stay below 1000000000, so the sum in the loop can't overflow an int.
  if (dot == std::string_view::npos || bar == std::string_view::npos || dot - bar < 4 || dot - bar > 10) return -1;
  int number = 0;
  for (size_t i = bar + 1; i < dot; ++i) {
    if (!text::IsDigit(shape[i])) return -1;
    number = number * 10 + (shape[i] - '0');
  }
  return number;
}

const char* CauseText(NoWireCause cause) { return kCauseTexts[static_cast<int>(cause)]; }

PlanBuilder::PlanBuilder(const OverheadLineData& data, const TrackShapes& shapes, TrackShapeFiles files,
                         int max_kept)
    : data_(data), shapes_(shapes), max_kept_(max_kept) {
  // Shapes are looked up by name only when both the track-section file and the list were read.
  // This flag guards the lookups in ShapeOf() and SpellingOf().
  plan_.sections_known = files == TrackShapeFiles::kBoth;
  plan_.records = static_cast<int>(data.records.size());
  // The plan keeps a pointer to the caller's data, not a copy, so `data` must outlive the plan
  // that Finish() returns.
  plan_.data = &data;
  if (plan_.sections_known) shape_by_number_ = ShapesByNumber(shapes.sections);
  // The list's lines first, so that a listed shape no object places has
  // its row.
  for (const std::string& name : shapes.names) {
    std::string trimmed = WithoutTrailingBlanks(name);
    // A name has to be in `listed_` before ShapeOf() sees it, because a row takes its `listed`
    // flag once, when it is made.
    if (!trimmed.empty()) listed_.insert(Folded(trimmed));
  }
  for (const std::string& name : shapes.names) {
    std::string trimmed = WithoutTrailingBlanks(name);
    if (!trimmed.empty()) ShapeOf(trimmed, -1);
  }
  for (size_t i = 0; i < data.records.size(); ++i) {
    const WireRecord& record = data.records[i];
    record_index_.emplace(record.name, static_cast<int>(i));
    // The set holds the names behind the wire prefix, folded, so that CountFile() can ask whether
    // the wire of a track shape has geometry. The length test keeps substr() from starting past
    // the end of a short name.
    if (!record.segments.empty() && record.name.size() > kWirePrefixLength)
      with_geometry_.insert(Folded(std::string_view(record.name).substr(kWirePrefixLength)));
  }
  // One flag per record, set when a wire object names it. Finish() reports the records whose flag
  // is still false.
  record_used_.assign(data.records.size(), false);
}

// Spellings that differ in case share one row, which shows the name as it was first met. The index
// returned stays valid because rows are added at the end and not removed.
int PlanBuilder::ShapeOf(const std::string& name, int section_idx) {
  std::string key = Folded(name);
  auto found = shape_index_.find(key);
  int index = found == shape_index_.end() ? -1 : found->second;
  if (index < 0) {
    ShapeRow row;
    row.name = name;
    row.listed = listed_.count(key) > 0;
    row.with_folder = text::HoldsFolder(name);
    row.with_blank = text::HoldsBlank(name);
    // A shape that isn't found gives a negative line, which WalkShape() ignores, so the row stays
    // unknown and may still be settled by a SectionIdx below.
    if (plan_.sections_known) WalkShape(shapes_.lookups.FindShape(name), &row);
    plan_.shapes.push_back(row);
    index = shape_index_[key] = static_cast<int>(plan_.shapes.size()) - 1;
  }
  // A name the track-section files lack stands for the shape its
  // SectionIdx names, unless it holds a folder or a blank.
  ShapeRow& row = plan_.shapes[index];
  // This runs for rows made earlier too: a listed shape gets its row in the constructor without a
  // number, and the first object that brings a useful SectionIdx completes it. Once the row is
  // known, later numbers change nothing.
  if (plan_.sections_known && !row.known && !row.with_folder && !row.with_blank && section_idx >= 0) {
    auto by_number = shape_by_number_.find(section_idx);
    if (by_number != shape_by_number_.end()) {
      row.stands_for = ShapeNameOf(shapes_.sections.Line(by_number->second));
      WalkShape(by_number->second, &row);
    }
  }
  return index;
}

PlanBuilder::Spelling& PlanBuilder::SpellingOf(std::string_view name) {
  auto found = spellings_.find(name);
  if (found != spellings_.end()) return found->second;
  // The map's key is built from the copy in `spelt_`, not from the argument, so it doesn't depend
  // on how long the caller's text lives.
  spelt_.emplace_back(name);
  Spelling spelling;
  // A name counts as a track shape if it is in the list or in the track-section files.
  // AddTrackItems() needs this for objects that aren't of kind TrackObj.
  spelling.track_shape =
      listed_.count(Folded(name)) > 0 || (plan_.sections_known && shapes_.lookups.FindShape(name) >= 0);
  return spellings_.emplace(spelt_.back(), spelling).first->second;
}

// Call this for a row that isn't known yet: paths are appended, so a second walk would double
// them.
void PlanBuilder::WalkShape(int shape_line, ShapeRow* row) {
  if (shape_line < 0) return;
  const tsection::LineTable& lines = shapes_.sections;
  // Set before the paths are read, so a shape whose path count can't be read is known but has no
  // paths. Its objects are then counted as unknown in the drawing and are not measured.
  row->known = true;
  row->road = IsRoad(lines, shape_line);
  auto find = [&](int number) {
    int head = shapes_.lookups.FindSection(number);
    // A section number that isn't in the files gives empty section data instead of ending the
    // walk.
    if (head < 0) return tsection::SectionData{};
    return tsection::SectionDataAt(lines, head);
  };
  int path_count = 0;
  if (!tsection::ReadPathCount(lines.Line(shape_line + 1), &path_count)) return;
  tsection::ForEachShapePath(lines, shapes_.lookups, shape_line, path_count,
                             [&](int, const tsection::PathRecord& path) {
                               row->paths.push_back(WalkShapePath(path, find));
                             });
}

void PlanBuilder::AddFault(FaultKind kind, const std::string& file, const WireItem& wire,
                           const std::string& detail) {
  Fault entry;
  entry.kind = kind;
  entry.file = file;
  entry.uid = wire.uid;
  entry.shape = wire.shape;
  entry.detail = detail;
  // A wire object without a position still gets its entry, but `placed` is false and `at` then
  // holds no place to point to.
  entry.placed = wire.place != PlaceState::kNoPosition;
  entry.at = wire.origin;
  Keep(std::move(entry));
}

void PlanBuilder::Keep(Fault fault) {
  // The count comes before the cap, so the totals by kind stay complete when the list is full. It
  // also reads fault.kind while `fault` is still whole, before the move.
  ++plan_.counts.faults[static_cast<int>(fault.kind)];
  if (plan_.faults.size() < static_cast<size_t>(kMaxKeptFaults)) plan_.faults.push_back(std::move(fault));
  else ++plan_.faults_not_kept;
}

void PlanBuilder::Add(const WorldInput& world) {
  // The index is the file's place in both `files` and `wire_read`. The two are filled together,
  // ahead of the early return, because CountFile() and the items use one index for both.
  const int file = static_cast<int>(plan_.files.size());
  plan_.files.push_back(world.name);
  plan_.wire_read.push_back(world.neu_state == FileState::kRead);
  int tile_x = 0, tile_z = 0;
  if (!TileOfWorldFile(world.name, &tile_x, &tile_z)) {
    plan_.left_out.push_back("world file " + world.name + ": its name gives no tile, so it is not drawn");
    ++files_left_out_;
    return;
  }
  if (world.original_state != FileState::kRead) {
    plan_.left_out.push_back("world_original/" + world.name +
                             (world.original_state == FileState::kMissing ? ": can't be read" : ": too large to read") +
                             "; its track is not drawn");
  }
  if (world.neu_state != FileState::kRead) {
    plan_.left_out.push_back("world_neu/" + world.name +
                             (world.neu_state == FileState::kMissing ? ": can't be read" : ": too large to read") +
                             "; its wire objects are not drawn");
  }
  // The sizes before this file mark where its items begin. The steps below work on what lies
  // behind these marks, and the cap at the end cuts back to them.
  const size_t first_track = plan_.tracks.size(), first_dyn = plan_.dyns.size(), first_wire = plan_.wires.size();
  // Both tables hold indices of one file's track. Left in place, they would match a wire object to
  // track of another world file.
  at_lines_.clear();
  file_dyns_.clear();
  // Track comes before wire, since AddWireItems() looks up what AddTrackItems() stored. A file of
  // which one side can't be read is still used for the other.
  if (world.original_state == FileState::kRead) AddTrackItems(world, file, tile_x, tile_z);
  if (world.neu_state == FileState::kRead) {
    AddWireItems(world, file, tile_x, tile_z);
    FindTwice(world, first_wire);
  }
  // The totals are taken before the cap below may drop the items, so a file that isn't kept still
  // counts.
  CountFile(file, first_track, first_dyn, first_wire);
  // The lines that matched wire to track are needed no more.
  for (size_t i = first_dyn; i < plan_.dyns.size(); ++i) {
    // A fresh string is assigned so that the text's memory can go as well; with many dynamic
    // tracks these lines would add up. FindTwice() and CountFile() don't read them.
    plan_.dyns[i].position_line = std::string();
    plan_.dyns[i].direction_line = std::string();
  }
  const size_t kept = first_track + first_dyn + first_wire;
  const size_t added = plan_.tracks.size() + plan_.dyns.size() + plan_.wires.size() - kept;
  // A file is kept whole or not at all. With a cap of 10 and 8 items held, a file of 3 makes 11
  // and loses all three, while a later file of 2 still fits.
  if (kept + added > static_cast<size_t>(max_kept_)) {
    plan_.not_kept += static_cast<int>(added);
    plan_.tracks.resize(first_track);
    plan_.dyns.resize(first_dyn);
    plan_.wires.resize(first_wire);
  }
}

void PlanBuilder::AddTrackItems(const WorldInput& world, int file, int tile_x, int tile_z) {
  for (const WorldObject& object : world.original.objects) {
    if (object.kind == "Dyntrack") {
      DynItem dyn;
      dyn.file = file;
      dyn.uid = object.uid;
      // Dynamic tracks are numbered from 0 in file order, whether they can be placed or not.
      // MatchTrack() finds them by the number in the wire's name, so skipping one here would shift
      // all that follow.
      dyn.number = static_cast<int>(file_dyns_.size());
      dyn.place = PlaceOf(object, tile_x, tile_z, &dyn.placement, &dyn.origin, &far_away_);
      dyn.position_line = object.position_line;
      dyn.direction_line = object.direction_line;
      dyn.track = WalkDynTrack(object.sections, &dyn.unusable);
      if (dyn.unusable) {
        plan_.left_out.push_back("world_original/" + world.name + ", dynamic track " + std::to_string(dyn.number) +
                                 " (UiD " + std::to_string(dyn.uid) + "): " + std::to_string(dyn.unusable) +
                                 " used sections of numbers that are not finite, not drawn");
      }
      // The index is stored before the push, when the size is still the index that the new item
      // will get.
      file_dyns_.push_back(static_cast<int>(plan_.dyns.size()));
      plan_.dyns.push_back(std::move(dyn));
      continue;
    }
    // Wire objects already present in the original file are not track and must not be matched to
    // the new wire.
    if (object.shape.empty() || StartsWith(object.shape, kWirePrefix)) continue;
    const bool track_obj = object.kind == "TrackObj";
    // Each spelling of a name is looked up once.
    Spelling& spelling = SpellingOf(object.shape);
    // A TrackObj is taken whatever its shape. Objects of other kinds count as track only when
    // their name is a known or listed track shape.
    if (!track_obj && !spelling.track_shape) continue;
    TrackItem track;
    track.file = file;
    track.uid = object.uid;
    track.track_obj = track_obj;
    const int section_idx = track_obj ? object.section_idx : -1;
    // A row that knows its shape takes nothing from a SectionIdx.
    if (spelling.row < 0 || (section_idx >= 0 && !plan_.shapes[spelling.row].known))
      spelling.row = ShapeOf(std::string(object.shape), section_idx);
    track.shape = spelling.row;
    track.place = PlaceOf(object, tile_x, tile_z, &track.placement, &track.origin, &far_away_);
    // The reference is taken after ShapeOf(), which may add a row and move the others in memory.
    ShapeRow& row = plan_.shapes[track.shape];
    ++row.objects;
    if (track.place == PlaceState::kMarker) ++row.markers;
    // Several objects can have the same two lines, so each key has a list, in file order.
    // MatchTrack() chooses among them.
    at_lines_[LinesKey(object)].push_back(static_cast<int>(plan_.tracks.size()));
    plan_.tracks.push_back(track);
  }
}

void PlanBuilder::AddWireItems(const WorldInput& world, int file, int tile_x, int tile_z) {
  for (const WorldObject& object : world.neu.objects) {
    if (!StartsWith(object.shape, kWirePrefix)) continue;
    WireItem wire;
    wire.file = file;
    wire.uid = object.uid;
    wire.shape = object.shape;
    wire.dynamic = IsDynWireShape(object.shape);
    wire.place = PlaceOf(object, tile_x, tile_z, &wire.placement, &wire.origin, &far_away_);
    // The fault is noted, but the object is matched and measured like the others.
    if (OutsideWorldBlock(world.neu, object)) {
      AddFault(FaultKind::kOutsideBlock, world.name, wire,
               "written on line " + std::to_string(object.line) + ", outside the world block");
    }
    auto record = record_index_.find(RecordNameOf(object.shape));
    if (record == record_index_.end()) {
      AddFault(FaultKind::kNoRecord, world.name, wire,
               "no record " + std::string(RecordNameOf(object.shape)) + " in ol.txt");
    } else {
      wire.record = record->second;
      // One object is enough to mark the record as used, even one that has no position or matches
      // no track.
      record_used_[record->second] = true;
    }
    bool same_lines = false;
    // MatchTrack() must come after the record is set, since it reads the record to tell whether
    // the wire has geometry, and before Measure(), which needs the track it finds.
    MatchTrack(object, &wire, &same_lines);
    // When the original file wasn't read there is no track to compare with, and reporting each
    // wire object would only repeat that one cause.
    if (wire.track < 0 && world.original_state == FileState::kRead) {
      if (wire.dynamic) {
        int number = DynNumberOf(object.shape);
        AddFault(FaultKind::kNoTrack, world.name, wire,
                 "world_original/" + world.name + " has no dynamic track number " +
                     std::to_string(number < 0 ? 0 : number) + " (counted from 0)");
      } else {
        AddFault(FaultKind::kNoTrack, world.name, wire,
                 "no track object of world_original stands at its position and direction");
      }
    }
    Measure(&wire, same_lines);
    // Infinity is tested first. It is also greater than kFarDistance, and the other branch would
    // print it as a distance.
    if (std::isinf(wire.distance)) {
      AddFault(FaultKind::kFar, world.name, wire, "wire segments where its track has no piece");
    } else if (wire.distance > kFarDistance) {
      char text[96];
      snprintf(text, sizeof text, "%.3f from its track", wire.distance);
      AddFault(FaultKind::kFar, world.name, wire, text);
    }
    // The item is stored last, when record, track and distance are settled, because the vector
    // takes a copy.
    plan_.wires.push_back(wire);
  }
}

void PlanBuilder::MatchTrack(const WorldObject& object, WireItem* wire, bool* same_lines) {
  // True when the object's record exists and has at least one segment. A wire object with an empty
  // record still marks its track as wired, but not as having geometry, and CountFile() keeps the
  // two apart.
  const bool geometry = wire->record >= 0 && !data_.records[wire->record].segments.empty();
  if (wire->dynamic) {
    int number = DynNumberOf(object.shape);
    if (number < 0 || number >= static_cast<int>(file_dyns_.size())) return;
    // For a dynamic wire `track` is an index into `dyns`, for the others into `tracks`. Whoever
    // reads it must look at `dynamic` first.
    wire->track = file_dyns_[number];
    DynItem& dyn = plan_.dyns[wire->track];
    dyn.wired = true;
    // The flag is only ever raised, so a second wire object with an empty record doesn't undo what
    // the first one brought.
    dyn.with_geometry = dyn.with_geometry || geometry;
    *same_lines = dyn.position_line == object.position_line && dyn.direction_line == object.direction_line;
    return;
  }
  // The first track object at the same lines, of the shape the wire name
  // gives if there is one.
  auto at = at_lines_.find(LinesKey(object));
  // No track stands at exactly these lines. `track` stays unset, and the caller reports it as a
  // wire without track.
  if (at == at_lines_.end()) return;
  // The rest of the name behind the wire prefix, extension included, is what a track shape's own
  // file name is compared with.
  const std::string named =
      Folded(object.shape.size() > kWirePrefixLength ? object.shape.substr(kWirePrefixLength) : "");
  // The chooser gets the candidates in file order and two questions to ask of each: whether it
  // already has a wire, and whether its shape has the wanted name.
  wire->track = ChooseTrack(
      at->second.begin(), at->second.end(), [&](int i) { return plan_.tracks[i].wired; },
      [&](int i) { return Folded(plan_.shapes[plan_.tracks[i].shape].name) == named; });
  if (wire->track < 0) return;
  *same_lines = true;
  TrackItem& track = plan_.tracks[wire->track];
  track.wired = true;
  track.with_geometry = track.with_geometry || geometry;
}

void PlanBuilder::Measure(WireItem* wire, bool same_lines) {
  // Measuring needs a record, a track and a full placement on both sides. A marker has no
  // direction, so its segments can't be laid out.
  if (wire->record >= 0 && wire->track >= 0 && wire->place == PlaceState::kPlaced) {
    const WireRecord& rec = data_.records[wire->record];
    if (wire->dynamic) {
      const DynItem& dyn = plan_.dyns[wire->track];
      // Dynamic wire is matched by number, so it may stand elsewhere than its track. With equal
      // lines the frames are the same and no conversion is needed; otherwise both placements are
      // passed on. Each dynamic track has its own course, so nothing is cached.
      if (dyn.place == PlaceState::kPlaced)
        wire->distance = LargestOf(rec, {dyn.track}, same_lines ? nullptr : &wire->placement, &dyn.placement);
    } else {
      const TrackItem& track = plan_.tracks[wire->track];
      const ShapeRow& row = plan_.shapes[track.shape];
      if (track.place == PlaceState::kPlaced && row.known && !row.paths.empty()) {
        // Here the wire was matched by identical lines, so the two frames coincide and the result
        // depends on record and shape alone. A shape placed 500 times with the same wire is
        // measured once.
        auto key = std::make_pair(wire->record, track.shape);
        auto cached = measured_.find(key);
        if (cached != measured_.end()) wire->distance = cached->second;
        else wire->distance = measured_[key] = LargestOf(rec, row.paths, nullptr, nullptr);
      }
    }
  }
  // NaN is neither below nor above a limit, so it would pass every test below and end in
  // beyond_far. It is counted as not measured instead.
  if (std::isnan(wire->distance)) wire->distance = -1;
  // Each wire object raises exactly one of the four counters, so together they give the number of
  // wire objects. An infinite distance goes to beyond_far.
  if (wire->distance < 0) ++plan_.not_measured;
  else if (wire->distance <= kNearDistance) ++plan_.within_near;
  else if (wire->distance <= kFarDistance) ++plan_.within_far;
  else ++plan_.beyond_far;
}

void PlanBuilder::FindTwice(const WorldInput& world, size_t first_wire) {
  // The file's placed wire objects by shape, then along x: a second one
  // within kTwiceDistance of an earlier one, turned alike, is a fault.
  std::vector<size_t> order;
  for (size_t i = first_wire; i < plan_.wires.size(); ++i)
    if (plan_.wires[i].place == PlaceState::kPlaced) order.push_back(i);
  // With equal shapes side by side and x rising, the candidates for a duplicate are the direct
  // neighbours, and the scan doesn't have to compare every pair. PlaceOf() lets no position
  // through that isn't finite, which an ordering by x depends on.
  auto shape_then_x = [&](size_t a, size_t b) {
    const WireItem &p = plan_.wires[a], &q = plan_.wires[b];
    if (p.shape != q.shape) return p.shape < q.shape;
    return p.origin.x < q.origin.x;
  };
  std::stable_sort(order.begin(), order.end(), shape_then_x);
  for (size_t i = 1; i < order.size(); ++i) {
    const WireItem& wire = plan_.wires[order[i]];
    // Counting down this way visits i - 1 to 0 and ends without taking an unsigned index below
    // zero.
    for (size_t j = i; j-- > 0;) {
      const WireItem& earlier = plan_.wires[order[j]];
      // Another shape or too great a step in x ends the scan, as all earlier entries are further
      // off still. With x at 10.000, 10.005 and 10.020 the second meets the first, while the third
      // stops at once, 0.015 away.
      if (earlier.shape != wire.shape || wire.origin.x - earlier.origin.x > kTwiceDistance) break;
      // Near in x alone is not enough. An object that differs in another coordinate or in
      // direction is passed over, and the scan goes on to the one before it.
      if (!wire.placement.NearAndAlike(earlier.placement, kTwiceDistance)) continue;
      AddFault(FaultKind::kTwice, world.name, wire,
               "wire placed twice: UiD " + std::to_string(earlier.uid) +
                   " of the same shape stands within 0.01 with the same direction");
      // One match is enough: three wires at one spot give two faults, not three.
      break;
    }
  }
}

void PlanBuilder::CountFile(int file, size_t first_track, size_t first_dyn, size_t first_wire) {
  PlanCounts& c = plan_.counts;
  const bool neu_read = plan_.wire_read[file];
  for (size_t i = first_track; i < plan_.tracks.size(); ++i) {
    const TrackItem& t = plan_.tracks[i];
    const ShapeRow& row = plan_.shapes[t.shape];
    ++c.tracks;
    c.listed += row.listed;
    // An object is counted in one of these groups at most: without a position, a marker, or placed
    // with a shape that has no piece to draw. The rest can be drawn as track.
    if (t.place == PlaceState::kNoPosition) ++c.no_position;
    else if (t.place == PlaceState::kMarker) ++c.markers;
    else if (std::none_of(row.paths.begin(), row.paths.end(), [](const TrueTrack& p) { return !p.empty(); }))
      ++c.unknown;
    // A gap needs a wire file that was read. Without it, every listed object would be reported
    // although the file itself is what is lacking.
    if (row.listed && !t.wired && neu_read) {
      Fault gap;
      gap.kind = FaultKind::kGap;
      gap.file = plan_.files[file];
      gap.uid = t.uid;
      gap.shape = row.name;
      gap.detail = "an object of a listed track shape without a wire object";
      gap.placed = t.place != PlaceState::kNoPosition;
      gap.at = t.origin;
      Keep(std::move(gap));
    }
    if (t.wired && t.with_geometry) ++plan_.shapes[t.shape].wired;
    if (!t.track_obj) continue;
    ++c.track_objects.objects;
    // The first cause that fits wins, so the order below matters. A listed shape named with a
    // folder counts under the folder, and a road is named as such only when it isn't listed. What
    // fits nothing stays with this starting value.
    NoWireCause cause = NoWireCause::kNotInSections;
    if (t.wired && t.with_geometry) ++c.track_objects.wired;
    else if (row.with_folder) cause = NoWireCause::kWithFolder;
    else if (row.with_blank) cause = NoWireCause::kWithBlank;
    else if (row.listed && !neu_read) cause = NoWireCause::kNotWritten;
    // Of a listed shape whose wire has geometry, the object lacks only its
    // own wire object.
    else if (row.listed && !t.wired && with_geometry_.count(Folded(RecordNameOf(row.name))))
      cause = NoWireCause::kNoWireObject;
    else if (row.listed) cause = NoWireCause::kNoGeometry;
    else if (row.road) cause = NoWireCause::kRoad;
    else if (row.known) cause = NoWireCause::kNotListed;
    // The condition repeats the wired case, where `cause` means nothing. Each TrackObj thus adds
    // to `wired` or to one cause, and these add up to `objects`.
    if (!(t.wired && t.with_geometry)) ++c.track_objects.causes[static_cast<int>(cause)];
  }
  for (size_t i = first_dyn; i < plan_.dyns.size(); ++i) {
    const DynItem& d = plan_.dyns[i];
    ++c.dyns;
    c.dyn_wired += d.wired;
    ++c.dyn_tracks.objects;
    // The same split for dynamic track: a wire with geometry, a wire file that wasn't read, a wire
    // object with an empty record, or no wire object at all.
    if (d.wired && d.with_geometry) ++c.dyn_tracks.wired;
    else if (!neu_read) ++c.dyn_tracks.causes[static_cast<int>(NoWireCause::kNotWritten)];
    else ++c.dyn_tracks.causes[static_cast<int>(d.wired ? NoWireCause::kNoGeometry : NoWireCause::kNoWireObject)];
    if (d.wired || !neu_read) continue;
    Fault gap;
    gap.kind = FaultKind::kGap;
    gap.file = plan_.files[file];
    gap.uid = d.uid;
    gap.shape = "dynamic track " + std::to_string(d.number);
    gap.detail = "a dynamic track without a wire object";
    gap.placed = d.place != PlaceState::kNoPosition;
    gap.at = d.origin;
    Keep(std::move(gap));
  }
  for (size_t i = first_wire; i < plan_.wires.size(); ++i) {
    ++c.wires;
    c.wire_dyn += plan_.wires[i].dynamic;
  }
}

// Call this once, after the last Add(): the sums for the whole route are known only then, and the
// return empties the builder's plan.
Plan PlanBuilder::Finish() {
  if (files_left_out_) plan_.left_out.push_back(std::to_string(files_left_out_) + " world files not drawn");
  if (far_away_) {
    plan_.left_out.push_back(std::to_string(far_away_) +
                             " objects whose Position is not finite or lies more than 10000000000 units from the "
                             "world's origin: not drawn");
  }
  if (plan_.not_kept) {
    plan_.left_out.push_back(std::to_string(plan_.not_kept) + " objects of the last world files beyond the " +
                             std::to_string(max_kept_) + " the plan holds: counted, not drawn");
  }
  if (!plan_.sections_known) {
    plan_.left_out.push_back("files//mytsection.dat or the track shape list can't be read: every track object is a "
                             "marker, and only dynamic track is measured");
  } else {
    int unknown = 0, shapes_unknown = 0;
    for (const ShapeRow& row : plan_.shapes) {
      // Rows made from the list may have no object in any world file read. They are left out so
      // that the number of shapes fits the number of objects in the message.
      if (row.known || !row.objects) continue;
      unknown += row.objects;
      ++shapes_unknown;
    }
    if (unknown) {
      plan_.left_out.push_back(std::to_string(unknown) + " track objects of " + std::to_string(shapes_unknown) +
                               " shapes that are not in files//mytsection.dat: drawn as markers (see the table of "
                               "track shapes)");
    }
  }
  for (size_t i = 0; i < data_.records.size(); ++i) {
    // Such a fault belongs to no world file and has no place on the map, so file, UiD and position
    // keep their defaults.
    if (record_used_[i]) continue;
    Fault fault;
    fault.kind = FaultKind::kNoWireObject;
    fault.shape = data_.records[i].name;
    fault.detail = "a record of ol.txt (line " + std::to_string(data_.records[i].line) + ") that no wire object places";
    Keep(std::move(fault));
  }
  // A member isn't moved by a plain return, so std::move spares a copy of all the items.
  return std::move(plan_);
}

Plan BuildPlan(const std::vector<WorldInput>& worlds, const OverheadLineData& data, const TrackShapes& shapes,
               TrackShapeFiles files) {
  // The cap on kept items is the constructor's default here. The result points to `data`, which
  // must therefore live as long as the plan is used.
  PlanBuilder builder(data, shapes, files);
  for (const WorldInput& world : worlds) builder.Add(world);
  return builder.Finish();
}

std::string PlacementCheckLine(const Plan& plan) {
  char text[400];
  // The second figure leaves out the objects of the first, as "more" says, so near, far, beyond
  // and not measured add up to the number of wire objects. snprintf cuts the text to the buffer
  // and always ends it.
  snprintf(text, sizeof text,
           "%d wire objects: %d within %.1f of their track, %d more within %.1f, %d beyond %.1f, %d not measured; "
           "%d gaps and faults",
           plan.counts.wires, plan.within_near, kNearDistance, plan.within_far, kFarDistance, plan.beyond_far,
           kFarDistance, plan.not_measured, plan.FaultCount());
  return text;
}

}  // namespace olview
