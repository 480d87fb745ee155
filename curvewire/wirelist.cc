/*
 * Builds the wire names of a world file and appends the text records that use them.
 * StemTable::NeedsSigns() yields the flag that WireShapeName() passes on to WireStem(), and
 * WireRecordName() cuts the ending off again for the record head. The record writers only append,
 * so the caller's order of calls is the order in the list.
 */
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

std::string WireStem(const std::string& world_name, bool signs) {
  std::string stem = world_name.substr(0, world_name.find('.'));
  for (size_t i : kReplaced) {
    // A stem may end before a replaced position: "w-1" has a character 1 but no character 8.
    if (i >= stem.size()) continue;
    if (!signs) stem[i] = '_';
    else if (stem[i] == '-') stem[i] = 'm';
    else if (stem[i] == '+') stem[i] = 'p';
  }
  return stem;
}

std::string WireShapeName(const std::string& world_name, int number, bool signs) {
  // A 32-bit int prints as at most 11 characters, so 16 also hold the NUL.
  char digits[16];
  snprintf(digits, sizeof digits, "%03d", number);
  return kWirePrefix + WireStem(world_name, signs) + "_" + digits + kWireEnding;
}

bool StemTable::NeedsSigns(const std::string& world_name, std::string* earlier) {
  // emplace() leaves an existing entry alone, so the first name keeps the stem, and that same name
  // listed again still gets false.
  auto taken = first_.emplace(WireStem(world_name, false), world_name).first;
  if (taken->second == world_name) return false;
  *earlier = taken->second;
  return true;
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
