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

void WriteRecordHead(platform::TextWriter* list, const std::string& wire_record_name) {
  list->Write("?\n\nFilename        ");
  list->Write(wire_record_name.c_str());
  list->Write("\n\n");
}

void WriteSegmentLine(platform::TextWriter* list, const WireSegment& segment) {
  list->Printf("Draht    %f   %f    %f     %f\n\n", segment.start.x, segment.start.y, segment.end.x,
               segment.end.y);
}

}  // namespace curvewire
