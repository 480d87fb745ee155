// Names and records of the dynamic-track wire list "files//ol_dyntrack.txt".
#ifndef OLCHAIN_CURVEWIRE_WIRELIST_H_
#define OLCHAIN_CURVEWIRE_WIRELIST_H_

#include <string>

#include "curvewire/dyntrack.h"

namespace curvewire {

/// The wire shape name of dynamic track object `number` of a world file:
/// "qx_", the world file name up to its first '.' with its characters 1 and
/// 8 (where it has them) replaced by '_', "_", the number in at least three
/// digits, ".s". A name without '.' is taken whole.
std::string WireShapeName(const std::string& world_name, int number);

/// The wire record name: the wire shape name up to its first '.'.
std::string WireRecordName(const std::string& wire_shape_name);

/// Appends the head of a wire record to `records` (lines end in "\n"; the
/// list is written in text mode).
void WriteRecordHead(const std::string& wire_record_name, std::string* records);

/// Appends the segment line of one wire segment to `records`.
void WriteSegmentLine(const WireSegment& segment, std::string* records);

}  // namespace curvewire

#endif  // OLCHAIN_CURVEWIRE_WIRELIST_H_
