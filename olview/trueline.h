// The true line under the wire of a track shape record: the record's track
// shape found in the track-section file as Trackprobe finds it, and its
// paths walked with Trackprobe's walk, densely, so that the wire's chords
// can be compared with the true arcs.
#ifndef OLCHAIN_OLVIEW_TRUELINE_H_
#define OLCHAIN_OLVIEW_TRUELINE_H_

#include <string>
#include <vector>

#include "olview/oldata.h"
#include "tsection/lines.h"
#include "tsection/shapes.h"
#include "tsection/tsection.h"

namespace olview {

/// The walk of the true line: chords that stand off an arc by at most half
/// of kTrueLineChordLimit, and every straight section in one piece.
const double kTrueLineChordLimit = 0.001;
const double kTrueLineSpanLimit = 1e12;

/// Characters of the wire name prefix ("qx_ol", two digits, "_") that
/// begins the name of every record from track shapes.
const size_t kWirePrefixLength = 8;

/// The track-section file and the track shape list of a working folder.
struct TrackShapes {
  tsection::LineTable sections;
  tsection::SectionLookups lookups;
  std::vector<std::string> names;  ///< the list's lines, in order
};

/// What the working folder holds of the two files.
enum class TrackShapeFiles {
  kNoSectionFile,  ///< no track-section file: the page is only the wire
  kNoList,         ///< a track-section file but no track shape list
  kBoth,
};

/// Reads the track-section file at `section_path` and the first of
/// `list_paths` that can be opened. The list's lines are its LF-ended lines
/// and the text after the last LF, if any.
TrackShapeFiles LoadTrackShapes(const std::string& section_path,
                                const std::vector<std::string>& list_paths, TrackShapes* shapes);

/// Finds the list line whose wire record name, formed with the first
/// kWirePrefixLength characters of `record_name` as wire name prefix and
/// without trailing blanks (as the record head is read), is `record_name`;
/// the first such line. False when there is none.
bool MatchShape(const std::vector<std::string>& names, const std::string& record_name,
                tsection::ShapeEntry* entry);

/// What became of one record's true line.
enum class TrueLineState {
  kNotTrackShape,  ///< a dynamic track record: no true line is known
  kNoListEntry,    ///< no list line gives the record's name
  kShapeNotFound,  ///< its track shape is not in the track-section file
  kNoPaths,        ///< no path count or no path line with a section to walk
  kDrawn,
};

/// The true line of one record, in the record's z, x frame.
struct TrueLine {
  TrueLineState state = TrueLineState::kNotTrackShape;
  std::string track_shape_name;  ///< the list line that gives the record
  int shape_line = -1;           ///< its shape line in the track-section file
  std::vector<std::vector<Point>> paths;  ///< each walked path as a polyline
  std::vector<int> missing_sections;      ///< section numbers not found, each once
  /// LargestDeviation of the paths from the record's segments; -1 when the
  /// record has no segments or no path was walked.
  double deviation = -1;
};

/// Looks the record's track shape up and walks its paths as Trackprobe
/// does, quietly: a section that is not found is passed over and noted, a
/// path line whose count of numbers is off is walked with its own count.
TrueLine WalkTrueLine(const TrackShapes& shapes, const WireRecord& record);

/// The distance from `p` to the nearest point of the segment.
double DistanceToSegment(const Point& p, const Segment& segment);

/// The greatest, over every point of `paths`, of its distance to the
/// nearest of `wire`; -1 when either is empty.
double LargestDeviation(const std::vector<std::vector<Point>>& paths,
                        const std::vector<Segment>& wire);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_TRUELINE_H_
