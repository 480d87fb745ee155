#include "olchain/coverage.h"

#include <map>
#include <set>

#include "olchain/chain.h"
#include "text/chars.h"
#include "workfolder/names.h"

namespace olchain {

namespace fs = std::filesystem;

namespace {

using text::Fold;
using text::StartsWith;

const std::string kCountsPath = workfolder::Shown(workfolder::kShapeCounts);
/// The base data lines that head the overhead line data file.
const size_t kHeadLines = 9;
const char* const kTrackCauses[] = {"not in gleisliste.txt", "a road", "not in the track-section files",
                                    "named with a folder", "a shape without wire geometry",
                                    "world file not written to world_neu"};
const char kNoGeometry[] = "a shape without wire geometry";
const char kNotWritten[] = "world file not written to world_neu";

std::string Folded(std::string text) {
  for (char& c : text) c = Fold(c);
  return text;
}

/// One object of a world file as the summary needs it.
struct Object {
  std::string kind;      ///< in lower case
  std::string name;      ///< its FileName, without quotes
  std::string position;  ///< its position line, without indentation
};

std::vector<Object> Objects(const std::string& bytes) {
  std::vector<Object> objects;
  for (const std::string& line : TextLines(bytes, StartsWith(bytes, "\xFF\xFE") ? 2 : 0)) {
    if (line.size() > 1 && line[0] == '\t' && line[1] != '\t' && line[1] != ' ' && line[1] != ')') {
      size_t end = line.find_first_of(" \t(", 1);
      objects.push_back({Folded(line.substr(1, end == std::string::npos ? std::string::npos : end - 1)), "", ""});
    } else if (!objects.empty() && StartsWith(line, "\t\t") && !StartsWith(line, "\t\t\t")) {
      std::string field = line.substr(2);
      if (objects.back().name.empty() && Folded(field.substr(0, 8)) == "filename") {
        size_t start = field.find('(');
        if (start == std::string::npos) continue;
        start = field.find_first_not_of(" \t\"", start + 1);
        size_t end = start == std::string::npos ? start : field.find_first_of(" \t\")", start);
        if (start != std::string::npos) objects.back().name = field.substr(start, end - start);
      } else if (objects.back().position.empty() && StartsWith(field, "Position")) {
        objects.back().position = field;
      }
    }
  }
  return objects;
}

/// The records of an overhead line data file that hold a segment line.
std::set<std::string> RecordsWithWire(const std::string& bytes) {
  std::set<std::string> records;
  std::vector<std::string> lines = TextLines(bytes, 0);
  std::string record;
  for (size_t i = kHeadLines; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (StartsWith(line, "Filename")) {
      size_t start = line.find_first_not_of(" \t", 8);
      record = start == std::string::npos ? "" : line.substr(start, line.find_first_of(" \t", start) - start);
    } else if ((StartsWith(line, "draht") || StartsWith(line, "Draht")) && !record.empty()) {
      records.insert(Folded(record));
    }
  }
  return records;
}

/// What the summary knows of the names of gleisliste.txt and of those that
/// olchain init left out.
struct ShapeCauses {
  std::set<std::string> listed;
  std::map<std::string, std::string> left_out;
  std::string Of(const std::string& name) const {
    std::string key = Folded(name);
    if (name.find_first_of("/\\") != std::string::npos) return "named with a folder";
    if (listed.count(key)) return kNoGeometry;
    auto found = left_out.find(key);
    return found == left_out.end() ? "not in gleisliste.txt" : found->second;
  }
};

ShapeCauses ReadShapeCauses(const fs::path& folder) {
  ShapeCauses causes;
  for (const std::string& line : TextLines(ReadWholeFile(folder / workfolder::kShapeList) + "\n", 0))
    if (!line.empty()) causes.listed.insert(Folded(line));
  static const char kLeftOut[] = "\tleft out: ";
  for (const std::string& line : TextLines(ReadWholeFile(folder / kCountsPath), 0)) {
    size_t name = line.find('\t'), cause = line.find(kLeftOut);
    if (name == std::string::npos || cause == std::string::npos || cause <= name) continue;
    std::string text = line.substr(cause + sizeof kLeftOut - 1);
    causes.left_out[Folded(line.substr(name + 1, cause - name - 1))] = text.substr(0, text.find(','));
  }
  return causes;
}

void Count(const std::string& cause, std::map<std::string, int>* causes) { ++(*causes)[cause]; }

/// A listed shape's object in a world file that was not written lacks its
/// wire for that; the other causes hold whatever the run did.
std::string TrackCause(const std::string& shape_cause, bool written) {
  return !written && shape_cause == kNoGeometry ? kNotWritten : shape_cause;
}

CauseCounts InOrder(const std::map<std::string, int>& causes) {
  CauseCounts ordered;
  for (const char* cause : kTrackCauses) {
    auto found = causes.find(cause);
    if (found != causes.end()) ordered.push_back(*found);
  }
  return ordered;
}

}  // namespace

Coverage ReadCoverage(const fs::path& folder, const std::vector<std::string>& names, fs::file_time_type run_start,
                      const std::string& overhead_line_data) {
  Coverage coverage;
  std::set<std::string> records = RecordsWithWire(overhead_line_data);
  ShapeCauses shape_causes = ReadShapeCauses(folder);
  std::map<std::string, int> track_causes, dynamic_causes;
  for (const std::string& name : names) {
    if (!IsBareFileName(name)) continue;
    fs::path neu = folder / workfolder::kNeuFolder / name;
    bool written = WrittenSince(neu, run_start);
    // Positions of the wire objects whose records hold wire.
    std::set<std::string> wired;
    if (written) {
      for (const Object& object : Objects(ReadWholeFile(neu))) {
        if (object.kind == "static" && StartsWith(Folded(object.name), "qx_") &&
            records.count(Folded(object.name.substr(0, object.name.find('.')))))
          wired.insert(object.position);
      }
    }
    for (const Object& object : Objects(ReadWholeFile(folder / workfolder::kOriginalFolder / name))) {
      bool has_wire = !object.position.empty() && wired.count(object.position) > 0;
      if (object.kind == "trackobj") {
        ++coverage.track_objects;
        if (has_wire) ++coverage.track_wired;
        else Count(TrackCause(shape_causes.Of(object.name), written), &track_causes);
      } else if (object.kind == "dyntrack") {
        ++coverage.dynamic_tracks;
        if (has_wire) ++coverage.dynamic_wired;
        else Count(written ? kNoGeometry : kNotWritten, &dynamic_causes);
      }
    }
  }
  coverage.track_causes = InOrder(track_causes);
  coverage.dynamic_causes = InOrder(dynamic_causes);
  return coverage;
}

void AddCoverageRows(const Coverage& coverage,
                     void (*row)(const std::string& label, const std::string& value, std::string* out),
                     std::string* out) {
  auto add = [&](const char* label, int wired, int all, const CauseCounts& causes) {
    row(label, std::to_string(wired) + " of " + std::to_string(all), out);
    for (const auto& [cause, count] : causes) *out += "    " + cause + ": " + std::to_string(count) + "\n";
  };
  add("track objects with wire:", coverage.track_wired, coverage.track_objects, coverage.track_causes);
  add("dynamic tracks with wire:", coverage.dynamic_wired, coverage.dynamic_tracks, coverage.dynamic_causes);
}

}  // namespace olchain
