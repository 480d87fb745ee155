// "olchain init": makes a working folder of the chain from a route: its
// folders, copies of the route's world files and of the track-section
// file, the listing batch file, the base data file and a track shape list
// of the shapes that the route's track objects place.
#ifndef OLCHAIN_OLCHAIN_INIT_H_
#define OLCHAIN_OLCHAIN_INIT_H_

#include <map>
#include <string>
#include <vector>

namespace olchain {

/// A track shape and the number of objects that place it.
struct ShapeUse {
  std::string name;
  int objects = 0;
};

/// Track shape uses keyed by the name with its ASCII letters in lower case.
using ShapeUses = std::map<std::string, ShapeUse>;

/// Adds the FileName lines of the track objects ("\tTrackObj (") of one
/// world file, UTF-16LE or 8-bit, to `uses`: one object per line, the name
/// as the line holds it (without quotes), the first spelling kept.
void CountTrackObjects(const std::string& world_file, ShapeUses* uses);

/// The track shape names of a track-section file (8-bit or UTF-16LE), as
/// its shape lines spell them, keyed as in ShapeUses.
std::map<std::string, std::string> SectionShapeNames(const std::string& tsection);

/// The uses whose shape the track-section file lists, named as it names
/// them, most used first and names of the same count in alphabetical
/// order; the others go to `unlisted`, in the same order.
std::vector<ShapeUse> TrackShapeList(const ShapeUses& uses,
                                     const std::map<std::string, std::string>& section_names,
                                     std::vector<ShapeUse>* unlisted);

/// The base data file that a working folder gets when none is given: the
/// sample route's.
extern const char kSampleBaseData[];
/// The listing batch file of a working folder.
extern const char kListingBatch[];

/// Runs "olchain init" with the arguments after "init"; returns the exit
/// status (0 made, 1 not made, 2 usage error).
int RunInit(const std::vector<std::string>& args);

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_INIT_H_
