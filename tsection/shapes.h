// The track shape list's entries: each line names a track shape, and the
// wire name prefix turns it into the names of its wire shape and record.
#ifndef OLCHAIN_TSECTION_SHAPES_H_
#define OLCHAIN_TSECTION_SHAPES_H_

#include <string>
#include <string_view>

namespace tsection {

/// Characters of a track shape name (a 50-byte field holds the
/// 8-character prefix, the name and its NUL).
const size_t kMaxNameLength = 41;
/// Entries of the shape table: it grows with the list up to this many,
/// which a 32-bit process holds with ease; the lines beyond are left out.
const size_t kMaxShapes = 100000;

/// "qx_ol", the two digits of the wire set number (0 to 99) and "_".
std::string WireNamePrefix(int wire_set_number);

/// One line of the track shape list with the two names formed from it.
struct ShapeEntry {
  std::string track_shape_name;  ///< the list line as read
  std::string wire_shape_name;   ///< prefix + track shape name
  std::string wire_record_name;  ///< prefix + track shape name up to its first "."
};

/// The entry for the list line `name`.
ShapeEntry MakeShapeEntry(std::string_view name, const std::string& prefix);

}  // namespace tsection

#endif  // OLCHAIN_TSECTION_SHAPES_H_
