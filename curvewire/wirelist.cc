#include "curvewire/wirelist.h"

#include <cstdio>

#include "text/numbers.h"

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
  const WireSegment& s = segment;
  text::AppendFixed(records, "Draht    %f   %f    %f     %f\n\n",
                        {s.start.x, s.start.y, s.end.x, s.end.y});
}

}  // namespace curvewire
