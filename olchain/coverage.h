// How much of a route's track a run of the chain gave wire: the track
// objects and dynamic track objects of world_original, those that carry a
// wire object with wire geometry in world_neu, and why the others don't.
#ifndef OLCHAIN_OLCHAIN_COVERAGE_H_
#define OLCHAIN_OLCHAIN_COVERAGE_H_

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

/// The coverage of the world files `names` (of the world list): a track
/// object ("\tTrackObj (") or dynamic track object of world_original has
/// wire when the same file in world_neu, written at or after `run_start`,
/// holds a wire object (FileName "qx_...") at its position line whose
/// record in `overhead_line_data` (files/ol.txt, "" when not written)
/// holds a segment line. The causes come from gleisliste.txt and
/// files/gleisliste-counts.txt of `folder`.
Coverage ReadCoverage(const std::filesystem::path& folder, const std::vector<std::string>& names,
                      std::filesystem::file_time_type run_start, const std::string& overhead_line_data);

/// The summary's rows: "track objects with wire: N of M", the same of
/// dynamic tracks, each with its causes under it when N < M; `row` adds a
/// row as the summary pads it.
void AddCoverageRows(const Coverage& coverage,
                     void (*row)(const std::string& label, const std::string& value, std::string* out),
                     std::string* out);

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_COVERAGE_H_
