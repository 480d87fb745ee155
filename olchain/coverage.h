// How much of a route's track a run of the chain gave wire: the track
// objects and dynamic track objects of world_original, those that carry a
// wire object with wire geometry in world_neu, and why the others don't.
#ifndef OLCHAIN_OLCHAIN_COVERAGE_H_
#define OLCHAIN_OLCHAIN_COVERAGE_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "olchain/tooltext.h"

namespace olchain {

/// Objects without wire, by cause, in a fixed order of causes; causes of
/// no object are left out.
using CauseCounts = std::vector<std::pair<std::string, int>>;

struct Coverage {
  int track_objects = 0;
  int track_wired = 0;
  CauseCounts track_causes;
  int dynamic_tracks = 0;
  int dynamic_wired = 0;
  CauseCounts dynamic_causes;
};

/// The coverage of the world files of the world list, taken one world file
/// after another, as olview's plan counts it: a track object ("\tTrackObj (")
/// or dynamic track object of world_original has wire when the same file in
/// world_neu, written in this run, holds its wire object (FileName "qx_...":
/// at its position and direction lines, the one of its shape first; for
/// dynamic track the one of its number) whose record in the overhead line
/// data (files/ol.txt) holds a segment line.
class CoverageCount {
 public:
  /// The causes come from gleisliste.txt and files/gleisliste-counts.txt of
  /// `folder`; `overhead_line_data` holds files/ol.txt from its first byte
  /// when `data_written`, that is when this run wrote it.
  CoverageCount(const std::filesystem::path& folder, const ToolText& overhead_line_data, bool data_written);

  /// Takes the wire objects of the world_neu file of the next world file,
  /// which this run wrote.
  void TakeWireObjects(const ToolText& neu);
  /// Takes the objects of the world_original file of that world file and
  /// ends it; `written` tells whether this run wrote its world_neu file
  /// (and TakeWireObjects() took it).
  void TakeTrackObjects(const ToolText& original, bool written);

  /// The coverage of the world files taken.
  Coverage Result() const;

 private:
  /// A wire object of the world_neu file taken; its texts are spans of
  /// wire_text_.
  struct Wire {
    size_t position = 0, position_size = 0;    ///< its position line
    size_t direction = 0, direction_size = 0;  ///< its direction line
    size_t shape = 0, shape_size = 0;          ///< the track shape its name gives
    int dynamic_track = -1;  ///< the dynamic track it belongs to (counted from 0), or -1
    bool dynamic = false;
    bool geometry = false;  ///< its record holds a segment line
  };
  /// A track object or dynamic track of the world_original file taken,
  /// in that file's text.
  struct Track {
    std::string_view position, direction, name;
    bool wired = false, geometry = false;
  };
  std::string_view Text(size_t start, size_t size) const { return std::string_view(wire_text_).substr(start, size); }
  /// Keeps `text` in wire_text_; sets its span.
  void Keep(std::string_view text, size_t* start, size_t* size);
  /// Gives each wire object of the file its track, as the plan does.
  void MatchWires(std::vector<Track>* tracks, std::vector<Track>* dynamic_tracks) const;
  /// The cause index of a track object without wire.
  int TrackCause(const Track& track, bool written);

  bool data_written_;
  /// The records of the overhead line data that hold a segment line, in
  /// lower case; and the track shapes that their names give (the record
  /// name without the wire shape prefix).
  std::unordered_set<std::string> records_, shapes_with_geometry_;
  /// The cause, by its index in the fixed order (-1: one the summary does
  /// not show), of an object's shape name in lower case: the names of
  /// gleisliste.txt and those that olchain init left out.
  std::unordered_map<std::string, int> shape_causes_;
  std::string wire_text_;
  std::vector<Wire> wires_;
  /// A shape or record name in lower case, made again for each lookup.
  std::string key_;
  /// Objects without wire, by cause index.
  std::vector<int> track_causes_, dynamic_causes_;
  Coverage coverage_;
};

/// The summary's rows: "track objects with wire: N of M", the same of
/// dynamic tracks, each with its causes under it when N < M; `row` adds a
/// row as the summary pads it.
void AddCoverageRows(const Coverage& coverage,
                     void (*row)(const std::string& label, const std::string& value, std::string* out),
                     std::string* out);

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_COVERAGE_H_
