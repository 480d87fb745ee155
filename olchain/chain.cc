#include "olchain/chain.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "curvewire/curvewire.h"
#include "mastplacer/supplementer.h"
#include "mastshift/mastshift.h"
#include "platform/platform.h"
#include "text/chars.h"
#include "text/lines.h"
#include "tilescan/tilescan.h"
#include "trackprobe/trackprobe.h"
#include "wiremerge/wiremerge.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"
#include "worldstore/worldstore.h"

namespace olchain {

namespace fs = std::filesystem;

namespace {

using workfolder::Shown;

/// What a working folder must hold.
struct Required {
  const char* path;
  bool folder;
  const char* holds;
};

const Required kRequired[] = {
    {workfolder::kFilesFolder, true, "the chain's data files"},
    {workfolder::kOriginalFolder, true, "the route's world files"},
    {workfolder::kNormGleFolder, true, "where Mastplacer writes the world files"},
    {workfolder::kNeuFolder, true, "where Curvewire writes the world files"},
    {workfolder::kShapeList, false, "the track shape list"},
    {workfolder::kBaseData, false, "the base data file"},
    {workfolder::kTrackSections, false, "a copy of the host simulator's track-section file"},
};
/// The base data lines that head the overhead line data file.
const size_t kOverheadLineHeadLines = 9;
const int kSummaryLabelWidth = 35;

using text::StartsWith;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

/// Whether step `index` finished; a step that is not in `printed` counts
/// by its files alone.
bool Finished(const Summary& summary, size_t index) {
  return index >= summary.printed.size() || summary.printed[index].finished;
}

const std::vector<std::string>& NotConverted(const Summary& summary, size_t index) {
  static const std::vector<std::string> kNone;
  return index < summary.printed.size() ? summary.printed[index].counts.not_converted : kNone;
}

/// The steps, by their index in the chain, whose outputs the summary reads.
const size_t kListStep = 0, kPlacerStep = 2, kCurvewireStep = 3, kMergeStep = 4;

/// The world files that a step told it wrote: the objects added to each,
/// by name.
struct ToldFiles {
  bool told = false;
  std::unordered_map<std::string, int> added;
};

ToldFiles TakeTold(const Summary& summary, size_t index) {
  ToldFiles files;
  if (index >= summary.printed.size() || !summary.printed[index].world_files_told) return files;
  files.told = true;
  for (const mainflow::WorldFileWritten& file : summary.printed[index].world_files)
    files.added[file.name] = file.objects_added;
  return files;
}

/// Adds the world file `name` to `tally` as its step told it; false when
/// the step did not write it.
bool CountTold(const ToldFiles& files, const std::string& name, WorldFilesWritten* tally) {
  auto found = files.added.find(name);
  if (found == files.added.end()) return false;
  ++tally->written;
  ++tally->converted;
  tally->objects_added += found->second;
  return true;
}

/// Adds a world file read from the disk, written in this run, to `tally`.
/// Only a finished one counts its objects: a file that its converter did
/// not turn into UTF-16LE may be cut short or still hold a mark of its own.
void CountRead(bool finished, int objects_added, WorldFilesWritten* tally) {
  ++tally->written;
  if (!finished) return;
  ++tally->converted;
  tally->objects_added += objects_added;
}

/// The world files of the world list as the summary counts them, one name
/// after another: those of a step that told them as it told them, the
/// others read from the disk; the coverage from world_original and
/// world_neu. Each file is read once at most, into one text kept for the
/// next.
class WorldFileCount {
 public:
  WorldFileCount(const fs::path& folder, fs::file_time_type run_start, const Summary& summary,
                 CoverageCount* coverage)
      : folder_(folder),
        run_start_(run_start),
        placer_(TakeTold(summary, kPlacerStep)),
        curvewire_(TakeTold(summary, kCurvewireStep)),
        placer_not_converted_(NotConverted(summary, kPlacerStep)),
        curvewire_not_converted_(NotConverted(summary, kCurvewireStep)),
        coverage_(coverage) {}

  /// Counts the world file `name`, a bare file name, into `summary`; false
  /// when it was not written to world_neu in this run.
  bool Count(const std::string& name, Summary* summary);

 private:
  /// True when the text just read begins with the mark and its step did
  /// not fail to convert it.
  bool Converted(const std::string& name, const std::vector<std::string>& not_converted) const {
    return text_.marked() && !Holds(not_converted, name);
  }

  const fs::path& folder_;
  const fs::file_time_type run_start_;
  const ToldFiles placer_, curvewire_;
  const std::vector<std::string>& placer_not_converted_;
  const std::vector<std::string>& curvewire_not_converted_;
  CoverageCount* const coverage_;
  ToolText text_;
};

bool WorldFileCount::Count(const std::string& name, Summary* summary) {
  const fs::path neu = folder_ / workfolder::kNeuFolder / name;
  const fs::path norm_gle = folder_ / workfolder::kNormGleFolder / name;
  // world_neu first: the track objects of world_original are checked
  // against its wire objects.
  const bool neu_written = WrittenSince(neu, run_start_);
  int neu_uids = -1;  // of a finished world_neu file counted from the disk
  if (neu_written) {
    text_.ReadWorldFile(neu);
    coverage_->TakeWireObjects(text_);
    if (!curvewire_.told && Converted(name, curvewire_not_converted_)) neu_uids = text_.UidLines();
  }
  // Curvewire's input, whenever its objects are counted from the disk.
  const bool norm_gle_written = !placer_.told && WrittenSince(norm_gle, run_start_);
  bool norm_gle_finished = false;
  int norm_gle_uids = 0;
  if (norm_gle_written || neu_uids >= 0) {
    text_.ReadWorldFile(norm_gle);
    norm_gle_finished = norm_gle_written && Converted(name, placer_not_converted_);
    norm_gle_uids = text_.UidLines();
  }
  text_.ReadWorldFile(folder_ / workfolder::kOriginalFolder / name);
  coverage_->TakeTrackObjects(text_, neu_written);
  if (placer_.told) CountTold(placer_, name, &summary->norm_gle);
  else if (norm_gle_written)
    CountRead(norm_gle_finished, norm_gle_finished ? norm_gle_uids - text_.UidLines() : 0, &summary->norm_gle);
  if (curvewire_.told) return CountTold(curvewire_, name, &summary->neu);
  if (neu_written) CountRead(neu_uids >= 0, neu_uids - norm_gle_uids, &summary->neu);
  return neu_written;
}

void Row(const std::string& label, const std::string& value, std::string* out) {
  std::string padded = label;
  if (padded.size() < kSummaryLabelWidth) padded.resize(kSummaryLabelWidth, ' ');
  *out += "  " + padded + value + "\n";
}

std::string WrittenValue(const WorldFilesWritten& tally) {
  std::string value = std::to_string(tally.written);
  if (tally.written == 0) return value;
  int unconverted = tally.written - tally.converted;
  if (unconverted == 0) return value + " (all converted to UTF-16LE)";
  return value + " (" + std::to_string(unconverted) + " not converted to UTF-16LE)";
}

/// A total and, when it is not 0, its parts per program: "3 (Trackprobe 3)".
std::string PerProgram(const Summary& summary, int OutputCounts::*field) {
  int total = 0;
  std::string parts;
  for (const StepRun& step : summary.printed) {
    int n = step.counts.*field;
    if (n == 0) continue;
    total += n;
    if (!parts.empty()) parts += ", ";
    parts += step.program + " " + std::to_string(n);
  }
  if (total == 0) return "0";
  return std::to_string(total) + " (" + parts + ")";
}

/// The row of an output file: `value` when this run wrote it, else why not.
std::string OutputValue(bool written, bool unfinished, const std::string& value) {
  if (written) return value;
  return unfinished ? "not finished by this run" : "not written by this run";
}

/// Lines under a row: the first `limit` of `items`, then how many more.
void ListUnder(const std::vector<std::string>& items, size_t limit, std::string* out) {
  for (size_t i = 0; i < items.size() && i < limit; ++i) *out += "    " + items[i] + "\n";
  if (items.size() > limit) *out += "    and " + std::to_string(items.size() - limit) + " more\n";
}

}  // namespace

std::vector<Step> ChainSteps(bool mastshift) {
  return {
      {"Tilescan", "lists the world files into " + Shown(workfolder::kWorldList),
       {Shown(workfolder::kWorldList)}, false},
      {"Trackprobe", "turns the listed track shapes into wire geometry",
       {Shown(workfolder::kWireList), Shown(workfolder::kSupplementList)}, false},
      {mastshift ? "Mastshift" : "Mastplacer",
       "adds a wire object beside every object of a listed track shape", {}, true,
       // The prompt alone does not say what the offset does.
       mastshift ? "asks for the name offset: type it and press Enter "
                   "(1 compares the shape names from their first character)"
                 : nullptr},
      {"Curvewire", "adds a wire object for every dynamic track object",
       {Shown(workfolder::kDynWireList)}, true},
      {"Wiremerge", "writes the overhead line data file " + Shown(workfolder::kOverheadLineData),
       {Shown(workfolder::kOverheadLineData)}, false},
  };
}

MainFlow MainFlowOf(const std::string& program) {
  static const struct {
    const char* program;
    MainFlow flow;
  } kFlows[] = {
      {"Tilescan", tilescan::RunTilescan},   {"Trackprobe", trackprobe::RunTrackprobe},
      {"Mastplacer", supplementer::RunMastplacer}, {"Mastshift", mastshift::RunMastshift},
      {"Curvewire", curvewire::RunCurvewire}, {"Wiremerge", wiremerge::RunWiremerge},
  };
  for (const auto& f : kFlows)
    if (program == f.program) return f.flow;
  return nullptr;
}

bool RunMainFlow(MainFlow flow, mainflow::Run* run) {
  // A program on its own would end here; in this process the step ends,
  // and the chain with it.
  try {
    flow(run);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void TakeOutcome(const Step& step, const mainflow::Outcome& outcome, StepRun* run,
                 std::string* not_written) {
  OutputCounts& counts = run->counts;
  counts.error_lines = outcome.error_lines;
  counts.first_errors = outcome.first_errors;
  counts.failure_lines = outcome.failure_lines;
  counts.world_files_loaded = outcome.world_files_loaded;
  counts.write_failures = outcome.write_failures;
  counts.not_converted = outcome.not_converted;
  counts.refused = outcome.refused;
  run->world_files_told = true;
  run->world_files = outcome.world_files_written;
  run->counted = true;
  not_written->clear();
  for (const std::string& output : step.outputs) {
    bool written = false;
    for (const std::string& path : outcome.written) written = written || Shown(path.c_str()) == output;
    if (!written) {
      *not_written = output;
      break;
    }
  }
  run->finished = not_written->empty() && counts.write_failures == 0 && !counts.refused;
}

std::vector<std::string> CheckWorkingFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return {"the folder itself"};
  std::vector<std::string> missing;
  for (const Required& r : kRequired) {
    fs::path path = folder / Shown(r.path);
    bool present = r.folder ? fs::is_directory(path, ec) : fs::is_regular_file(path, ec);
    if (!present)
      missing.push_back(std::string(r.folder ? "folder " : "file ") + Shown(r.path) + " (" + r.holds + ")");
  }
  return missing;
}

std::vector<std::string> SameWorldFolders(const fs::path& folder) {
  using workfolder::kNeuFolder;
  using workfolder::kNormGleFolder;
  using workfolder::kOriginalFolder;
  static const char* const kPairs[][2] = {{kNormGleFolder, kOriginalFolder},
                                          {kNeuFolder, kOriginalFolder},
                                          {kNeuFolder, kNormGleFolder}};
  std::vector<std::string> same;
  for (const auto& pair : kPairs) {
    if (platform::SameFile((folder / pair[0]).u8string(), (folder / pair[1]).u8string()))
      same.push_back(std::string(pair[0]) + " and " + pair[1]);
  }
  return same;
}

std::string CountOutputLine(const std::string& whole_line, OutputCounts* counts) {
  using workfolder::FixedTexts;
  // "ERROR TOOL: can't create FILE" and "ERROR TOOL: can't write FILE".
  static const std::string kCantCreate = FixedTexts(workfolder::kCantCreate)[1];
  static const std::string kCantWrite = FixedTexts(workfolder::kCantWrite)[1];
  static const std::string kWidenerFailed = FixedTexts(workfolder::kWidenerFailed)[0];
  static const std::string kCantOpen = FixedTexts(workfolder::kCantOpen)[0];
  // "Worlddatei FILE erfolgreich eingelesen, N lines".
  static const std::string kLoaded = FixedTexts(workfolder::kLoaded)[0];
  static const std::string kLoadedEnd = FixedTexts(workfolder::kLoaded)[1];
  // Some command processors end the "pause" prompt without a line end, so
  // the next message follows it on the same line.
  static const char* const kPausePrompts[] = {workfolder::kPausePrompt, workfolder::kPausePromptShort};
  std::string line = whole_line;
  for (const char* prompt : kPausePrompts) {
    while (StartsWith(line, prompt)) line.erase(0, strlen(prompt));
  }
  if (StartsWith(line, "ERROR")) {
    ++counts->error_lines;
    if (counts->first_errors.size() < kErrorLinesListed) counts->first_errors.push_back(line);
    if (Contains(line, kCantCreate) || Contains(line, kCantWrite)) ++counts->write_failures;
    static const std::string kRefused = workfolder::kNoWorldFileWritten;
    std::string end = line;
    while (!end.empty() && end.back() == '\r') end.pop_back();
    if (end.size() >= kRefused.size() && end.compare(end.size() - kRefused.size(), kRefused.size(), kRefused) == 0)
      counts->refused = true;
  } else if (Contains(line, kWidenerFailed)) {
    ++counts->failure_lines;
    if (!counts->world_file.empty() && !Holds(counts->not_converted, counts->world_file))
      counts->not_converted.push_back(counts->world_file);
  } else if (Contains(line, kCantOpen)) {
    ++counts->failure_lines;
  } else if (StartsWith(line, workfolder::kDiskFull)) {
    ++counts->failure_lines;
    ++counts->write_failures;
  } else if (StartsWith(line, kLoaded) && Contains(line, kLoadedEnd)) {
    ++counts->world_files_loaded;
    std::string path = line.substr(kLoaded.size(), line.find(kLoadedEnd) - kLoaded.size());
    size_t folder_end = path.find_last_of("\\/");
    counts->world_file = folder_end == std::string::npos ? path : path.substr(folder_end + 1);
    return counts->world_file;
  }
  return "";
}

std::vector<std::string> WorldListNames(const std::string& bytes) {
  std::vector<std::string> names;
  for (worldstore::ListedName& listed : worldstore::WorldListNames(bytes)) names.push_back(std::move(listed.name));
  return names;
}

int CountUidLines(const std::string& bytes) {
  // The lines as TextLines() gives them, without making them: each ends at
  // an LF, and its columns count the characters but NUL and CR.
  int count = 0;
  const char* const end = bytes.data() + bytes.size();
  const char* line = bytes.size() > 2 ? bytes.data() + 2 : end;
  for (const char* lf; line < end && (lf = static_cast<const char*>(memchr(line, '\n', end - line))); line = lf + 1) {
    char columns[5];
    int kept = 0;
    for (const char* c = line; c < lf && kept < 5; ++c)
      if (*c != '\0' && *c != '\r') columns[kept++] = *c;
    if (kept == 5 && (columns[2] == 'U' || columns[2] == 'u') && columns[3] == 'i' &&
        (columns[4] == 'D' || columns[4] == 'd'))
      ++count;
  }
  return count;
}

WireCounts CountWireLines(const std::string& bytes, size_t head_lines) {
  ToolText text;
  text.Take(bytes, 0);
  return CountWireLines(text, head_lines);
}

WireCounts CountWireLines(const ToolText& text, size_t head_lines) {
  WireCounts counts;
  for (size_t i = head_lines; i < text.line_count(); ++i) {
    const std::string_view line = text.line(i);
    if (StartsWith(line, "Filename")) ++counts.records;
    else if (StartsWith(line, "draht") || StartsWith(line, "Draht")) ++counts.segment_lines;
  }
  return counts;
}

namespace {

/// Takes into `coverage` the track of the world files of world_original
/// ("*.w" or "*.W") that the world list `listed` does not name, as the plan
/// takes them: as world files not written to world_neu.
void CountUnlisted(const fs::path& folder, const std::vector<std::string>& listed, CoverageCount* coverage) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder / workfolder::kOriginalFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path ending = it->path().extension();
    if (ending == ".w" || ending == ".W") names.insert(it->path().filename().u8string());
  }
  for (const std::string& name : listed) names.erase(name);
  ToolText text;
  for (const std::string& name : names) {
    text.ReadWorldFile(folder / workfolder::kOriginalFolder / fs::u8path(name));
    coverage->TakeTrackObjects(text, false);
  }
}

}  // namespace

void ReadSummary(const fs::path& folder, fs::file_time_type run_start, Summary* summary) {
  fs::path list = folder / Shown(workfolder::kWorldList);
  summary->world_list_written = WrittenSince(list, run_start);
  summary->world_list_unfinished = summary->world_list_written && !Finished(*summary, kListStep);
  if (summary->world_list_unfinished) summary->world_list_written = false;
  fs::path ol_path = folder / Shown(workfolder::kOverheadLineData);
  summary->ol_written = WrittenSince(ol_path, run_start);
  summary->ol_unfinished = summary->ol_written && !Finished(*summary, kMergeStep);
  if (summary->ol_unfinished) summary->ol_written = false;
  ToolText ol;
  if (summary->ol_written) {
    ol.Read(ol_path, 0);
    summary->ol = CountWireLines(ol, kOverheadLineHeadLines);
  }
  summary->coverage_read = summary->world_list_written;
  if (!summary->world_list_written) return;
  const std::vector<std::string> names = WorldListNames(ReadWholeFile(list));
  summary->world_files_listed = static_cast<int>(names.size());
  CoverageCount coverage(folder, ol, summary->ol_written);
  WorldFileCount files(folder, run_start, *summary, &coverage);
  for (const std::string& name : names) {
    if (!IsBareFileName(name) || !files.Count(name, summary)) summary->not_written.push_back(name);
  }
  CountUnlisted(folder, names, &coverage);
  summary->coverage = coverage.Result();
}

std::string FormatSummary(const Summary& summary) {
  std::string out = "olchain: summary\n";
  Row("world files in the world list:",
      OutputValue(summary.world_list_written, summary.world_list_unfinished,
                  std::to_string(summary.world_files_listed)),
      &out);
  const std::string norm_gle = workfolder::kNormGleFolder, neu = workfolder::kNeuFolder;
  Row("written to " + norm_gle + ":", WrittenValue(summary.norm_gle), &out);
  Row("written to " + neu + ":", WrittenValue(summary.neu), &out);
  if (!summary.not_written.empty()) {
    Row("not written to " + neu + ":",
        Counted(static_cast<int>(summary.not_written.size()), "world file") + " of the list", &out);
    ListUnder(summary.not_written, kNamesListed, &out);
  }
  Row(std::string("wire objects added by ") + summary.placer + ":",
      std::to_string(summary.norm_gle.objects_added), &out);
  Row("wire objects added by Curvewire:", std::to_string(summary.neu.objects_added), &out);
  if (summary.coverage_read) AddCoverageRows(summary.coverage, Row, &out);
  Row(Shown(workfolder::kOverheadLineData) + ":",
      OutputValue(summary.ol_written, summary.ol_unfinished,
                  Counted(summary.ol.records, "wire record") + ", " +
                      Counted(summary.ol.segment_lines, "segment line")),
      &out);
  std::string uncounted;
  for (const StepRun& step : summary.printed) {
    if (!step.counted) uncounted += (uncounted.empty() ? "" : ", ") + step.program;
  }
  Row("ERROR lines printed:",
      PerProgram(summary, &OutputCounts::error_lines) +
          (uncounted.empty() ? "" : "; not counted: " + uncounted + " (shown directly)"),
      &out);
  if (summary.list_errors) {
    std::vector<std::string> errors;
    int total = 0;
    for (const StepRun& step : summary.printed) {
      total += step.counts.error_lines;
      for (const std::string& line : step.counts.first_errors) errors.push_back(step.program + ": " + line);
    }
    // Every program keeps its first lines; the list shows the first of all.
    errors.resize(std::min(errors.size(), kErrorLinesListed));
    ListUnder(errors, kErrorLinesListed, &out);
    if (total > static_cast<int>(errors.size()))
      out += "    and " + std::to_string(total - static_cast<int>(errors.size())) +
             " more (see files/olchain.log)\n";
  }
  std::string failures = PerProgram(summary, &OutputCounts::failure_lines);
  if (failures != "0") Row("other failure lines:", failures, &out);
  return out;
}

bool IsBareFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

std::vector<std::string> RemoveWorldFiles(const fs::path& folder, const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (!IsBareFileName(name)) continue;
    fs::path path = folder / name;
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    // A folder of that name is no world file; a link goes, not what it names.
    if (ec || !(fs::is_regular_file(status) || fs::is_symlink(status))) continue;
    if (!fs::remove(path, ec) || ec) kept.push_back(name);
  }
  return kept;
}

std::vector<std::string> TextLines(const std::string& bytes, size_t skip) {
  skip = std::min(skip, bytes.size());
  return text::SplitLines(bytes.data() + skip, bytes.size() - skip).lines;
}

std::string Counted(int n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string ReadWholeFile(const fs::path& path) {
  std::string bytes;
  ReadInput(path, &bytes);
  return bytes;
}

bool ReadInput(const fs::path& path, std::string* bytes) {
  long long size = 0;
  if (platform::ReadInputFile(path.u8string().c_str(), bytes, &size) == platform::InputRead::kRead) return true;
  bytes->clear();
  return false;
}

bool WrittenSince(const fs::path& path, fs::file_time_type run_start) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  fs::file_time_type written = fs::last_write_time(path, ec);
  return !ec && written >= run_start;
}

}  // namespace olchain
