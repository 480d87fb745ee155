/*
 * Forms the wire shape and record names of a track shape by putting a wire set's prefix before its
 * name.
 */
#include "tsection/shapes.h"

namespace tsection {

std::string WireNamePrefix(int wire_set_number) {
  int tens = wire_set_number / 10;
  int units = wire_set_number - 10 * tens;
  std::string prefix = "qx_ol";
  prefix += static_cast<char>('0' + tens);
  prefix += static_cast<char>('0' + units);
  prefix += '_';
  return prefix;
}

ShapeEntry MakeShapeEntry(std::string_view name, const std::string& prefix) {
  ShapeEntry entry;
  entry.track_shape_name = std::string(name);
  entry.wire_shape_name = prefix + entry.track_shape_name;
  // Without a point, find() gives npos and substr() keeps the whole name.
  entry.wire_record_name = prefix + std::string(name.substr(0, name.find('.')));
  return entry;
}

}  // namespace tsection
