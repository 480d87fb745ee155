// The pieces of the chain runner that need no running program: the steps
// of the chain, the working folder check, the tallies of what the programs
// print, and the summary read from the outputs of a run.
#ifndef OLCHAIN_OLCHAIN_CHAIN_H_
#define OLCHAIN_OLCHAIN_CHAIN_H_

#include <filesystem>
#include <string>
#include <vector>

namespace olchain {

/// One step of the chain.
struct Step {
  /// The program, by the name it is built under.
  const char* program;
  /// What it does, for the progress line.
  const char* does;
  /// Files it must write in every run, relative to the working folder.
  std::vector<const char*> outputs;
  /// True for the steps that handle the world files one after another.
  bool world_files;
  /// What the route builder is told before the step starts; null for none.
  const char* hint = nullptr;
};

/// The five steps in their order; `mastshift` puts Mastshift in place of
/// Mastplacer.
std::vector<Step> ChainSteps(bool mastshift);

/// What `folder` lacks to be a working folder of the chain, one entry per
/// missing folder or file ("folder files (...)"); empty when it is
/// complete. A folder that does not exist gives the single entry "the
/// folder itself".
std::vector<std::string> CheckWorkingFolder(const std::filesystem::path& folder);

/// Tallies of the lines that one program printed.
struct OutputCounts {
  /// Lines that begin with "ERROR".
  int error_lines = 0;
  /// Other failure lines: "Cant't open" and "widener FAILED".
  int failure_lines = 0;
  /// Lines that report a world file loaded ("Worlddatei ... eingelesen").
  int world_files_loaded = 0;
};

/// Counts one complete line of a program's output (its line end removed).
/// Returns the world file name when the line reports a world file loaded,
/// else "".
std::string CountOutputLine(const std::string& line, OutputCounts* counts);

/// The world file names of a world list as its readers take them: each
/// from the first lowercase w of a line up to the CR that ends it.
std::vector<std::string> WorldListNames(const std::string& bytes);

/// The UiD lines of a world file as the tools read it (its first two bytes
/// dropped, NUL and CR dropped, LF ends a line): one per object.
int CountUidLines(const std::string& bytes);

/// Wire records ("Filename" lines) and segment lines ("draht" and "Draht"
/// lines) of a wire list or of the overhead line data file, after its first
/// `head_lines` lines (the base data lines that head "files//ol.txt" may
/// hold anything).
struct WireCounts {
  int records = 0;
  int segment_lines = 0;
};
WireCounts CountWireLines(const std::string& bytes, size_t head_lines);

/// "1 world file", "2 world files".
std::string Counted(int n, const std::string& thing);

/// World files that a step wrote in this run.
struct WorldFilesWritten {
  int written = 0;
  /// Of those, the ones that begin with the UTF-16LE byte order mark.
  int converted = 0;
  /// UiD lines they hold beyond the same files of the step's input folder:
  /// the wire objects the step added.
  int objects_added = 0;
};

/// What a run left in the working folder and what its programs printed.
struct Summary {
  int world_files_listed = 0;
  /// Mastplacer (or Mastshift) into world_norm_gle, Curvewire into
  /// world_neu.
  const char* placer = "Mastplacer";
  WorldFilesWritten norm_gle;
  WorldFilesWritten neu;
  /// False when "files//ol.txt" was not written in this run.
  bool ol_written = false;
  WireCounts ol;
  /// Per step, in the order of the steps: the program and its tallies.
  std::vector<std::pair<std::string, OutputCounts>> printed;
};

/// Reads the summary figures from the outputs in `folder` that were
/// written at or after `run_start` (files from an earlier run don't count).
void ReadSummary(const std::filesystem::path& folder,
                 std::filesystem::file_time_type run_start, Summary* summary);

/// The summary as it is printed at the end of a run.
std::string FormatSummary(const Summary& summary);

/// The whole file `path`; empty when it can't be read.
std::string ReadWholeFile(const std::filesystem::path& path);

/// True when `path` is a file written at or after `run_start`.
bool WrittenSince(const std::filesystem::path& path, std::filesystem::file_time_type run_start);

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_CHAIN_H_
