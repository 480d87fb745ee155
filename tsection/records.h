// The track-section files of a route as records: every file the route uses
// (its includes followed), later records of a number in place of earlier
// ones, and the one merged file in the layout that Trackprobe reads.
#ifndef OLCHAIN_TSECTION_RECORDS_H_
#define OLCHAIN_TSECTION_RECORDS_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tsection {

/// One record of a track-section file ("TrackSection ( N" or
/// "TrackShape ( N" up to its closing bracket): its number and the lines
/// between, each without its indentation.
struct TrackRecord {
  long number = 0;
  std::vector<std::string> lines;
};

/// The records that one track-section file holds itself (not its
/// includes').
struct TrackFileCount {
  std::string path;
  /// The file that includes it; empty for a file given on the command line.
  std::string included_by;
  int shapes = 0;
  int sections = 0;
};

/// Every record of the files read so far.
struct TrackDatabase {
  std::map<long, TrackRecord> sections;
  std::map<long, TrackRecord> shapes;
  /// The head line ("SIMISA@...") of the first file read that has one.
  std::string header;
  /// The first file is UTF-16LE text (it began with FF FE).
  bool utf16 = false;
  /// Every file read, in reading order.
  std::vector<TrackFileCount> files;
  /// Includes that can't be found: "PATH (named in FILE)".
  std::vector<std::string> missing;
  /// Files read once only, as they were read already: "PATH" for a file
  /// given again, "PATH (named in FILE)" for an include.
  std::vector<std::string> again;
  /// Files not read, why in the words of platform::InputRefusal(): not a
  /// regular file, or larger than a program holds.
  std::vector<std::string> refused;
};

/// Reads the track-section file `path` and, where it says
/// `include ( "PATH" )`, the file it names, into `db`; a file read already
/// is not read again. False when `path` itself can't be opened.
bool ReadTrackFile(const std::string& path, TrackDatabase* db);

/// Adds the records of the track-section text `bytes` (8-bit or UTF-16LE),
/// read from `file`, to `db`, following its includes.
void AddTrackText(const std::string& bytes, const std::filesystem::path& file, TrackDatabase* db);

/// The file named `relative` (either slash) from `folder` on, each of its
/// parts in any letter case; empty when there is none.
std::filesystem::path FindAnyCase(const std::filesystem::path& folder, const std::string& relative);

/// The shape file name of a shape record, without quotes; "" when none.
std::string RecordShapeName(const TrackRecord& shape);
/// True when the shape record holds a `RoadShape` line.
bool IsRoadShape(const TrackRecord& shape);
/// True when the shape record holds a path line ("SectionIdx").
bool HasPaths(const TrackRecord& shape);

/// The merged track-section file: the first file's head line, the sections
/// in a `TrackSections` block, then the shapes and `extra_shapes` in a
/// `TrackShapes` block; every record "TrackSection ( N" or
/// "TrackShape ( N" at column 0, its lines indented by one tab (a
/// section's SectionSize and SectionCurve first, a shape's FileName and
/// NumPaths first, each as "WORD ( TEXT )"), ")" at column 0. CR LF line ends, in the
/// encoding of the first file.
std::string MergedTrackFile(const TrackDatabase& db, const std::vector<TrackRecord>& extra_shapes);

}  // namespace tsection

#endif  // OLCHAIN_TSECTION_RECORDS_H_
