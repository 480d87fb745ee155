#include "olview/plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "text/chars.h"

namespace olview {
namespace {

std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

using text::StartsWith;

/// The record name of a wire shape: up to its first ".".
std::string RecordNameOf(const std::string& shape) { return shape.substr(0, shape.find('.')); }

/// The number NNN of a dynamic track's wire shape "qx_w_XXXXXX_ZZZZZZ_NNN.s";
/// -1 when the name has another form.
int DynNumberOf(const std::string& shape) {
  size_t dot = shape.find('.');
  if (dot == std::string::npos || dot < 4 || shape[dot - 4] != '_') return -1;
  int number = 0;
  for (size_t i = dot - 3; i < dot; ++i) {
    if (shape[i] < '0' || shape[i] > '9') return -1;
    number = number * 10 + (shape[i] - '0');
  }
  return number;
}

/// Places an object of a world file, or says why it can't be. A position
/// that is not finite or lies beyond kMostCoordinate counts in `far_away`.
PlaceState PlaceOf(const WorldObject& object, int tile_x, int tile_z, Placement* placement, PlanPoint* origin,
                   int* far_away) {
  if (!object.has_position) return PlaceState::kNoPosition;
  Placement at;
  Quaternion none;
  if (!at.Set(tile_x, tile_z, object.position[0], object.position[1], object.position[2], none) ||
      !Drawable(at.Origin())) {
    ++*far_away;
    return PlaceState::kNoPosition;
  }
  *origin = at.Origin();
  if (object.has_quaternion &&
      placement->Set(tile_x, tile_z, object.position[0], object.position[1], object.position[2], object.direction))
    return PlaceState::kPlaced;
  *placement = at;
  return PlaceState::kMarker;
}

/// The segments of a record as points in the frame of its wire object: a
/// track shape's record gives z then x, a dynamic track's x along local z
/// and y toward local -x.
PlanPoint LocalOf(const Point& p, RecordKind kind) {
  if (kind == RecordKind::kTrackShape) return {p.second, p.first};
  return {-p.second, p.first};
}

/// The largest distance of the record's segments, placed by `wire`, from
/// `track` placed by `at`; -1 when there is nothing to measure, infinite
/// when there is wire but no piece of track.
double Measure(const WireRecord& record, const std::vector<TrueTrack>& track, const Placement* wire,
               const Placement* at) {
  if (record.segments.empty()) return -1;
  bool any_piece = false;
  for (const TrueTrack& t : track) any_piece = any_piece || !t.empty();
  if (!any_piece) return HUGE_VAL;
  double largest = 0;
  for (const Segment& s : record.segments) {
    PlanPoint a = LocalOf(s.start, record.kind), b = LocalOf(s.end, record.kind);
    if (wire) {
      a = at->FromOther(*wire, a);
      b = at->FromOther(*wire, b);
    }
    largest = std::max(largest, LargestDistance(a, b, track));
  }
  return largest;
}

}  // namespace

Plan BuildPlan(const std::vector<WorldInput>& worlds, const OverheadLineData& data, const TrackShapes& shapes,
               TrackShapeFiles files) {
  Plan plan;
  plan.sections_known = files == TrackShapeFiles::kBoth;
  plan.records = static_cast<int>(data.records.size());
  plan.data = &data;

  // Shapes: the list's lines first, so that a listed shape no object
  // places has its row.
  std::unordered_map<std::string, int> shape_index;
  std::unordered_map<std::string, bool> listed;
  for (const std::string& name : shapes.names) {
    std::string trimmed = WithoutTrailingBlanks(name);
    if (!trimmed.empty()) listed[Folded(trimmed)] = true;
  }
  auto shape_of = [&](const std::string& name) -> int {
    std::string key = Folded(name);
    auto found = shape_index.find(key);
    if (found != shape_index.end()) return found->second;
    ShapeRow row;
    row.name = name;
    row.listed = listed.count(key) > 0;
    if (plan.sections_known) {
      int shape_line = shapes.lookups.FindShape(name);
      row.known = shape_line >= 0;
      int path_count = 0;
      const tsection::LineTable& sections = shapes.sections;
      auto find = [&](int number) {
        int head = shapes.lookups.FindSection(number);
        if (head < 0) return tsection::SectionData{};
        return tsection::SectionDataAt(sections, head);
      };
      if (row.known && tsection::ReadPathCount(sections.Line(shape_line + 1), &path_count)) {
        tsection::ForEachShapePath(sections, shapes.lookups, shape_line, path_count,
                                   [&](int, const tsection::PathRecord& path) {
                                     row.paths.push_back(WalkShapePath(path, find));
                                   });
      }
    }
    plan.shapes.push_back(row);
    shape_index[key] = static_cast<int>(plan.shapes.size()) - 1;
    return shape_index[key];
  };
  for (const std::string& name : shapes.names) {
    std::string trimmed = WithoutTrailingBlanks(name);
    if (!trimmed.empty()) shape_of(trimmed);
  }

  std::unordered_map<std::string, int> record_index;
  for (size_t i = 0; i < data.records.size(); ++i) record_index.emplace(data.records[i].name, static_cast<int>(i));
  std::vector<bool> record_used(data.records.size(), false);
  // Distances of a record from its shape's own true line, for wire objects
  // standing exactly where their track object stands.
  std::map<std::pair<int, int>, double> measured;

  int files_left_out = 0, far_away = 0;
  for (size_t f = 0; f < worlds.size(); ++f) {
    const WorldInput& world = worlds[f];
    const int file = static_cast<int>(plan.files.size());
    plan.files.push_back(world.name);
    plan.wire_read.push_back(world.neu_state == FileState::kRead);
    int tile_x = 0, tile_z = 0;
    if (!TileOfWorldFile(world.name, &tile_x, &tile_z)) {
      plan.left_out.push_back("world file " + world.name + ": its name gives no tile, so it is not drawn");
      ++files_left_out;
      continue;
    }
    if (world.original_state != FileState::kRead) {
      plan.left_out.push_back("world_original/" + world.name +
                              (world.original_state == FileState::kMissing ? ": can't be read" : ": too large to read") +
                              "; its track is not drawn");
    }
    if (world.neu_state != FileState::kRead) {
      plan.left_out.push_back("world_neu/" + world.name +
                              (world.neu_state == FileState::kMissing ? ": can't be read" : ": too large to read") +
                              "; its wire objects are not drawn");
    }

    // Track objects and dynamic tracks of the original file; the track
    // objects indexed by their position and direction lines, which the
    // wire object made for one copies.
    std::unordered_multimap<std::string, int> at_lines;
    std::vector<int> file_dyns;
    if (world.original_state == FileState::kRead) {
      for (const WorldObject& object : world.original.objects) {
        if (object.kind == "Dyntrack") {
          DynItem dyn;
          dyn.file = file;
          dyn.uid = object.uid;
          dyn.number = static_cast<int>(file_dyns.size());
          dyn.place = PlaceOf(object, tile_x, tile_z, &dyn.placement, &dyn.origin, &far_away);
          dyn.position_line = object.position_line;
          dyn.direction_line = object.direction_line;
          dyn.track = WalkDynTrack(object.sections, &dyn.unusable);
          if (dyn.unusable) {
            plan.left_out.push_back("world_original/" + world.name + ", dynamic track " + std::to_string(dyn.number) +
                                    " (UiD " + std::to_string(dyn.uid) + "): " + std::to_string(dyn.unusable) +
                                    " used sections of numbers that are not finite, not drawn");
          }
          file_dyns.push_back(static_cast<int>(plan.dyns.size()));
          plan.dyns.push_back(dyn);
          continue;
        }
        if (object.shape.empty() || StartsWith(object.shape, kWirePrefix)) continue;
        bool is_listed = listed.count(Folded(object.shape)) > 0;
        bool known = plan.sections_known && shapes.lookups.FindShape(object.shape) >= 0;
        if (object.kind != "TrackObj" && !is_listed && !known) continue;
        TrackItem track;
        track.file = file;
        track.uid = object.uid;
        track.shape = shape_of(object.shape);
        track.place = PlaceOf(object, tile_x, tile_z, &track.placement, &track.origin, &far_away);
        ShapeRow& row = plan.shapes[track.shape];
        ++row.objects;
        if (track.place == PlaceState::kMarker) ++row.markers;
        at_lines.emplace(object.position_line + "\n" + object.direction_line, static_cast<int>(plan.tracks.size()));
        plan.tracks.push_back(track);
      }
    }

    if (world.neu_state != FileState::kRead) continue;
    for (const WorldObject& object : world.neu.objects) {
      if (!StartsWith(object.shape, kWirePrefix)) continue;
      WireItem wire;
      wire.file = file;
      wire.uid = object.uid;
      wire.shape = object.shape;
      wire.dynamic = StartsWith(object.shape, kDynWirePrefix);
      wire.place = PlaceOf(object, tile_x, tile_z, &wire.placement, &wire.origin, &far_away);
      auto fault = [&](FaultKind kind, const std::string& detail) {
        Fault entry;
        entry.kind = kind;
        entry.file = world.name;
        entry.uid = wire.uid;
        entry.shape = wire.shape;
        entry.detail = detail;
        entry.placed = wire.place != PlaceState::kNoPosition;
        entry.at = wire.origin;
        plan.faults.push_back(entry);
      };
      if (OutsideWorldBlock(world.neu, object))
        fault(FaultKind::kOutsideBlock, "written on line " + std::to_string(object.line) + ", outside the world block");
      auto record = record_index.find(RecordNameOf(object.shape));
      if (record == record_index.end()) {
        fault(FaultKind::kNoRecord, "no record " + RecordNameOf(object.shape) + " in ol.txt");
      } else {
        wire.record = record->second;
        record_used[record->second] = true;
      }

      bool same_lines = false;
      if (wire.dynamic) {
        int number = DynNumberOf(object.shape);
        if (number >= 0 && number < static_cast<int>(file_dyns.size())) {
          wire.track = file_dyns[number];
          DynItem& dyn = plan.dyns[wire.track];
          dyn.wired = true;
          same_lines = dyn.position_line == object.position_line && dyn.direction_line == object.direction_line;
        } else if (world.original_state == FileState::kRead) {
          fault(FaultKind::kNoTrack, "world_original/" + world.name + " has no dynamic track number " +
                                         std::to_string(number < 0 ? 0 : number) + " (counted from 0)");
        }
      } else {
        // The first track object at the same lines, of the shape the wire
        // name gives if there is one.
        auto range = at_lines.equal_range(object.position_line + "\n" + object.direction_line);
        const std::string named = Folded(object.shape.size() > kWirePrefixLength
                                             ? object.shape.substr(kWirePrefixLength)
                                             : "");
        for (auto it = range.first; it != range.second; ++it) {
          const TrackItem& candidate = plan.tracks[it->second];
          bool better = wire.track < 0 || (plan.tracks[wire.track].wired && !candidate.wired) ||
                        (Folded(plan.shapes[candidate.shape].name) == named &&
                         Folded(plan.shapes[plan.tracks[wire.track].shape].name) != named);
          if (better) wire.track = it->second;
        }
        if (wire.track >= 0) {
          same_lines = true;
          TrackItem& track = plan.tracks[wire.track];
          if (!track.wired) ++plan.shapes[track.shape].wired;
          track.wired = true;
        } else if (world.original_state == FileState::kRead) {
          fault(FaultKind::kNoTrack, "no track object of world_original stands at its position and direction");
        }
      }

      // The placement check.
      if (wire.record >= 0 && wire.track >= 0 && wire.place == PlaceState::kPlaced) {
        const WireRecord& rec = data.records[wire.record];
        if (wire.dynamic) {
          const DynItem& dyn = plan.dyns[wire.track];
          if (dyn.place == PlaceState::kPlaced) {
            wire.distance = Measure(rec, {dyn.track}, same_lines ? nullptr : &wire.placement, &dyn.placement);
          }
        } else {
          const TrackItem& track = plan.tracks[wire.track];
          const ShapeRow& row = plan.shapes[track.shape];
          if (track.place == PlaceState::kPlaced && row.known && !row.paths.empty()) {
            auto key = std::make_pair(wire.record, track.shape);
            auto cached = measured.find(key);
            if (cached != measured.end()) wire.distance = cached->second;
            else wire.distance = measured[key] = Measure(rec, row.paths, nullptr, nullptr);
          }
        }
      }
      if (std::isnan(wire.distance)) wire.distance = -1;
      if (wire.distance < 0) ++plan.not_measured;
      else if (wire.distance <= kNearDistance) ++plan.within_near;
      else if (wire.distance <= kFarDistance) ++plan.within_far;
      else ++plan.beyond_far;
      if (std::isinf(wire.distance)) {
        fault(FaultKind::kFar, "wire segments where its track has no piece");
      } else if (wire.distance > kFarDistance) {
        char text[96];
        snprintf(text, sizeof text, "%.3f from its track", wire.distance);
        fault(FaultKind::kFar, text);
      }
      plan.wires.push_back(wire);
    }
  }
  if (files_left_out) plan.left_out.push_back(std::to_string(files_left_out) + " world files not drawn");
  if (far_away) {
    plan.left_out.push_back(std::to_string(far_away) +
                            " objects whose Position is not finite or lies more than 10000000000 units from the "
                            "world's origin: not drawn");
  }
  if (!plan.sections_known) {
    plan.left_out.push_back("files//mytsection.dat or the track shape list can't be read: every track object is a "
                            "marker, and only dynamic track is measured");
  } else {
    int unknown = 0, shapes_unknown = 0;
    for (const ShapeRow& row : plan.shapes) {
      if (row.known || !row.objects) continue;
      unknown += row.objects;
      ++shapes_unknown;
    }
    if (unknown) {
      plan.left_out.push_back(std::to_string(unknown) + " track objects of " + std::to_string(shapes_unknown) +
                              " shapes that are not in files//mytsection.dat: drawn as markers (see the table of "
                              "track shapes)");
    }
  }

  // Gaps: objects of listed shapes and dynamic tracks that got no wire.
  for (const TrackItem& track : plan.tracks) {
    const ShapeRow& row = plan.shapes[track.shape];
    if (!row.listed || track.wired || worlds[track.file].neu_state != FileState::kRead) continue;
    Fault gap;
    gap.kind = FaultKind::kGap;
    gap.file = plan.files[track.file];
    gap.uid = track.uid;
    gap.shape = row.name;
    gap.detail = "an object of a listed track shape without a wire object";
    gap.placed = track.place != PlaceState::kNoPosition;
    gap.at = track.origin;
    plan.faults.push_back(gap);
  }
  for (const DynItem& dyn : plan.dyns) {
    if (dyn.wired || worlds[dyn.file].neu_state != FileState::kRead) continue;
    Fault gap;
    gap.kind = FaultKind::kGap;
    gap.file = plan.files[dyn.file];
    gap.uid = dyn.uid;
    gap.shape = "dynamic track " + std::to_string(dyn.number);
    gap.detail = "a dynamic track without a wire object";
    gap.placed = dyn.place != PlaceState::kNoPosition;
    gap.at = dyn.origin;
    plan.faults.push_back(gap);
  }
  for (size_t i = 0; i < data.records.size(); ++i) {
    if (record_used[i]) continue;
    Fault fault;
    fault.kind = FaultKind::kNoWireObject;
    fault.shape = data.records[i].name;
    fault.detail = "a record of ol.txt (line " + std::to_string(data.records[i].line) + ") that no wire object places";
    plan.faults.push_back(fault);
  }
  return plan;
}

std::string PlacementCheckLine(const Plan& plan) {
  char text[400];
  snprintf(text, sizeof text,
           "%d wire objects: %d within %.1f of their track, %d more within %.1f, %d beyond %.1f, %d not measured; "
           "%d gaps and faults",
           static_cast<int>(plan.wires.size()), plan.within_near, kNearDistance, plan.within_far, kFarDistance,
           plan.beyond_far, kFarDistance, plan.not_measured, static_cast<int>(plan.faults.size()));
  return text;
}

}  // namespace olview
