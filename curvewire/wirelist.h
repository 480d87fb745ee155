// Names and records of the dynamic-track wire list "files//ol_dyntrack.txt".
#ifndef OLCHAIN_CURVEWIRE_WIRELIST_H_
#define OLCHAIN_CURVEWIRE_WIRELIST_H_

#include <string>
#include <unordered_map>

#include "curvewire/dyntrack.h"

namespace curvewire {

/// The stem of the wire names of a world file: its name up to its first
/// '.' (a name without '.' taken whole) with its characters 1 and 8, where
/// it has them, replaced by '_'; with `signs`, by 'm' for '-' and 'p' for
/// '+' instead (any other character stays).
std::string WireStem(const std::string& world_name, bool signs);

/// The wire shape name of dynamic track object `number` of a world file:
/// "qx_", its WireStem(), "_", the number in at least three digits, ".s".
std::string WireShapeName(const std::string& world_name, int number, bool signs = false);

/// The '_' stems of the world files of one run, each with the first world
/// file name that took it (one entry per world file at most). The tile
/// numbers' signs stand where the '_' go, so w-000001+000002.w and
/// w+000001+000002.w share a '_' stem: the later one writes its signs.
class StemTable {
 public:
  /// True when the world file `world_name` writes its signs in its wire
  /// names: its '_' stem was taken by another world file name, which
  /// `earlier` then gets. Otherwise `world_name` takes the stem if it was
  /// free.
  bool NeedsSigns(const std::string& world_name, std::string* earlier);

 private:
  std::unordered_map<std::string, std::string> first_;
};

/// The wire record name: the wire shape name up to its first '.'.
std::string WireRecordName(const std::string& wire_shape_name);

/// Appends the head of a wire record to `records` (lines end in "\n"; the
/// list is written in text mode).
void WriteRecordHead(const std::string& wire_record_name, std::string* records);

/// Appends the segment line of one wire segment to `records`.
void WriteSegmentLine(const WireSegment& segment, std::string* records);

}  // namespace curvewire

#endif  // OLCHAIN_CURVEWIRE_WIRELIST_H_
