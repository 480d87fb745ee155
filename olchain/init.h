// "olchain init": makes a working folder of the chain from a route: its
// folders, copies of the route's world files (without wire objects of an
// earlier run), one merged track-section file, the listing batch file, the
// base data file and a track shape list of the track shapes that the
// route's track objects place.
#ifndef OLCHAIN_OLCHAIN_INIT_H_
#define OLCHAIN_OLCHAIN_INIT_H_

#include <map>
#include <string>
#include <vector>

#include "tsection/records.h"

namespace olchain {

/// A shape file name that track objects place, and how often.
struct ShapeUse {
  std::string name;
  int objects = 0;
  /// The SectionIdx of its first object; -1 when it has none.
  long section_idx = -1;
};

/// Shape uses keyed by the name with its ASCII letters in lower case.
using ShapeUses = std::map<std::string, ShapeUse>;

/// What the world files of a route hold for init.
struct WorldScan {
  ShapeUses uses;
  int track_objects = 0;
  int dynamic_tracks = 0;
};

/// Adds the track objects ("\tTrackObj (") and dynamic track objects of one
/// world file, UTF-16LE or 8-bit, to `scan`: a track object's FileName as
/// the line holds it (without quotes, the first spelling kept; a name in
/// quotes whole, blanks and all) and its SectionIdx.
void ScanWorldFile(const std::string& world_file, WorldScan* scan);

/// Why a shape name is not in the track shape list.
enum class Cause { kListed, kRoad, kNotInTrackFiles, kWithFolder, kWithBlank, kNoGeometry };

/// The cause as the console and files/gleisliste-counts.txt name it.
const char* CauseText(Cause cause);

/// One name of the track shape list or left out of it.
struct ListedShape {
  std::string name;
  int objects = 0;
  Cause cause = Cause::kListed;
  /// For a name found by its SectionIdx: the shape it stands for.
  std::string stands_for;
  long stands_for_number = -1;
};

/// The track shape list and the names left out, each most used first and
/// names of the same count in alphabetical order; a record for every name
/// found by its SectionIdx, numbered after the database's shapes.
struct ShapeList {
  std::vector<ListedShape> listed;
  std::vector<ListedShape> left_out;
  std::vector<tsection::TrackRecord> extra_records;
};

ShapeList MakeShapeList(const ShapeUses& uses, const tsection::TrackDatabase& db);

/// The text of files/gleisliste-counts.txt: a line per name, its count,
/// a tab and the name; a name found by its SectionIdx adds a tab and
/// "stands for SHAPE (TrackShape N)", one left out a tab and
/// "left out: CAUSE".
std::string CountsText(const ShapeList& list);

/// `bytes`, a world file in either encoding, without the objects that the
/// chain added (a Static block whose FileName begins with "qx_", in lower
/// case as the chain writes it), every
/// other byte kept; `removed` gets how many went. With `out` null only
/// counts.
void DropChainObjects(const std::string& bytes, std::string* out, int* removed);

/// The base data file that a working folder gets when none is given: the
/// sample route's.
extern const char kSampleBaseData[];
/// The listing batch file of a working folder.
extern const char kListingBatch[];

/// `folder` as the command that init names last shows it, so that it can be
/// typed as shown: in double quotes when it holds a character on which a
/// command line splits or ends a command (a blank, a tab, & | < > ( ) ^ ;),
/// otherwise as it stands.
std::string CommandLineFolder(const std::string& folder);

/// Runs "olchain init" with the arguments after "init"; returns the exit
/// status (0 made, 1 not made, 2 usage error).
int RunInit(const std::vector<std::string>& args);

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_INIT_H_
