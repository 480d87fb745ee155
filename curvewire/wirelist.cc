#include "curvewire/wirelist.h"

#include <cstdio>

namespace curvewire {

namespace {

const char kWirePrefix[] = "qx_";
const char kWireEnding[] = ".s";
/// Characters of the world file name that become '_' in the wire name.
const size_t kReplaced[] = {1, 8};

}  // namespace

std::string WireShapeName(const std::string& world_name, int number) {
  std::string stem = world_name.substr(0, world_name.find('.'));
  for (size_t i : kReplaced) {
    if (i < stem.size()) stem[i] = '_';
  }
  char digits[16];
  snprintf(digits, sizeof digits, "%03d", number);
  return kWirePrefix + stem + "_" + digits + kWireEnding;
}

std::string WireRecordName(const std::string& wire_shape_name) {
  return wire_shape_name.substr(0, wire_shape_name.find('.'));
}

void WriteRecordHead(const std::string& wire_record_name, std::string* records) {
  *records += "?\n\nFilename        ";
  *records += wire_record_name;
  *records += "\n\n";
}

void WriteSegmentLine(const WireSegment& segment, std::string* records) {
  const char* format = "Draht    %f   %f    %f     %f\n\n";
  const WireSegment& s = segment;
  // A line of ordinary figures fits the small buffer and is formatted once.
  char line[256];
  int size = snprintf(line, sizeof line, format, s.start.x, s.start.y, s.end.x, s.end.y);
  if (size <= 0) return;
  if (static_cast<size_t>(size) < sizeof line) {
    records->append(line, static_cast<size_t>(size));
    return;
  }
  size_t at = records->size();
  records->resize(at + static_cast<size_t>(size) + 1);
  snprintf(&(*records)[at], static_cast<size_t>(size) + 1, format, s.start.x, s.start.y, s.end.x,
           s.end.y);
  records->resize(at + static_cast<size_t>(size));
}

}  // namespace curvewire
