// Reading a world file for the route plan: its objects with their kind,
// UiD, shape, position and direction, the section lines of dynamic track,
// and the lines that open and close its world block.
#ifndef OLCHAIN_OLVIEW_WORLDFILE_H_
#define OLCHAIN_OLVIEW_WORLDFILE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "olview/plangeom.h"

namespace olview {

/// One object of a world file: the lines from "\tKIND (" to "\t)". Its
/// texts are views into the text of the WorldFile that holds it.
struct WorldObject {
  std::string_view kind;  ///< KIND: "Static", "TrackObj", "Dyntrack", ...
  int line = 0;           ///< its first line, counted from 0
  long long uid = -1;     ///< -1 without a UiD line
  std::string_view shape; ///< the FileName, without quotes; empty without one
  int section_idx = -1;   ///< the first number of its SectionIdx line; -1 without
  std::string_view position_line;   ///< the Position line without its indent and trailing blanks
  std::string_view direction_line;  ///< the QDirection or Matrix3x3 line, likewise
  std::string_view quaternion_line; ///< the QDirection line, likewise; empty without
  bool has_matrix = false;     ///< a Matrix3x3 line: a direction given another way
  std::vector<DynSection> sections;  ///< its SectionCurve lines, in order

  // The numbers of an object's place are read when they are asked for:
  // most objects of a world file are not drawn.

  /// The three numbers of its Position line; false unless it holds them.
  bool ReadPosition(double position[3]) const;
  /// The four numbers of its QDirection line; false unless it holds them.
  bool ReadQuaternion(Quaternion* direction) const;
};

/// A world file as read for the plan.
struct WorldFile {
  std::vector<WorldObject> objects;
  /// The text the objects' views point into, when the file holds it
  /// itself (ParseWorldFile); copies share it.
  std::shared_ptr<const std::string> text;
  /// The world block's opening line (the first line that begins with a
  /// letter in column 0 and ends with "("), -1 when there is none.
  int block_open = -1;
  /// Its closing line: the last line with ")" in column 0, -1 when none.
  int block_close = -1;
};

/// Reads a world file: UTF-16LE text with a byte order mark (whose
/// characters below U+0100 read as 8-bit text) or 8-bit text; NUL and CR
/// bytes dropped, LF ends a line, the text after the last LF is a line.
WorldFile ParseWorldFile(std::string bytes);
/// The same, reading the text in place: `bytes` is left with its lines,
/// and the objects' views point into it, so it must outlive the file and
/// stay as it is while the file is used.
WorldFile ParseWorldText(std::string* bytes);

/// True when the object lies outside the file's world block.
bool OutsideWorldBlock(const WorldFile& file, const WorldObject& object);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_WORLDFILE_H_
