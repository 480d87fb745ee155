// The pieces of the chain runner that need no running program: the steps
// of the chain, the working folder check, the tallies of what the programs
// print, and the summary read from the outputs of a run.
#ifndef OLCHAIN_OLCHAIN_CHAIN_H_
#define OLCHAIN_OLCHAIN_CHAIN_H_

#include <filesystem>
#include <string>
#include <vector>

#include "mainflow/mainflow.h"
#include "olchain/coverage.h"
#include "olchain/tooltext.h"

namespace olchain {

/// One step of the chain.
struct Step {
  /// The program, by the name it is built under.
  const char* program;
  /// What it does, for the progress line.
  std::string does;
  /// Files it must write in every run, relative to the working folder, as
  /// olchain shows them.
  std::vector<std::string> outputs;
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

/// ERROR lines that a summary lists when nobody is at the keyboard.
const size_t kErrorLinesListed = 20;
/// World file names that a summary lists as not written.
const size_t kNamesListed = 20;

/// The world file folders of `folder` that are one and the same folder on
/// disk (a link, say), whatever their names: one entry "A and B" per pair
/// of an output folder with world_original or with the other output
/// folder. The chain would write over what it reads; empty when none are.
std::vector<std::string> SameWorldFolders(const std::filesystem::path& folder);

/// Tallies of the lines that one program printed.
struct OutputCounts {
  /// Lines that begin with "ERROR".
  int error_lines = 0;
  /// Other failure lines: "Cant't open" and "widener FAILED".
  int failure_lines = 0;
  /// Lines that report a world file loaded ("Worlddatei ... eingelesen").
  int world_files_loaded = 0;
  /// Lines that report an output that can't be created or written
  /// ("ERROR ...: can't create ...", "ERROR ...: can't write ...", a full
  /// disk reported by the command processor).
  int write_failures = 0;
  /// The first kErrorLinesListed ERROR lines, each without a "pause"
  /// prompt before it.
  std::vector<std::string> first_errors;
  /// The world file loaded last, and the world files whose conversion
  /// failed ("widener FAILED" after it was loaded).
  std::string world_file;
  std::vector<std::string> not_converted;
  /// True after an ERROR line that ends in ": no world file written": the
  /// program could not use its input and wrote nothing.
  bool refused = false;
};

/// Counts one complete line of a program's output (its line end removed).
/// Returns the world file name when the line reports a world file loaded,
/// else "".
std::string CountOutputLine(const std::string& line, OutputCounts* counts);

/// The world file names of a world list as its readers take them
/// (worldstore::WorldListNames).
std::vector<std::string> WorldListNames(const std::string& bytes);

/// The lines of `bytes` from byte `skip` on, as the programs read text: NUL
/// and CR bytes dropped, LF ends a line; text after the last LF is no line.
std::vector<std::string> TextLines(const std::string& bytes, size_t skip);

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
/// The same of a text taken whole.
WireCounts CountWireLines(const ToolText& text, size_t head_lines);

/// "1 world file", "2 world files".
std::string Counted(int n, const std::string& thing);

/// World files that a step wrote in this run.
struct WorldFilesWritten {
  int written = 0;
  /// Of those, the ones that its converter turned into UTF-16LE: they begin
  /// with the byte order mark and their conversion did not fail. Only these
  /// are finished.
  int converted = 0;
  /// UiD lines the finished ones hold beyond the same files of the step's
  /// input folder: the wire objects the step added.
  int objects_added = 0;
};

/// One step as it ran: its program, what it printed, and whether it
/// finished (ended normally, wrote its outputs and reported no write
/// failure).
struct StepRun {
  std::string program;
  OutputCounts counts;
  bool finished = true;
  /// False when its output could not be captured and went to the console
  /// directly, uncounted.
  bool counted = true;
  /// True when its main flow told the world files it wrote whole and
  /// converted (`world_files`); a step run as a program of its own tells
  /// nothing, and the summary reads them from the disk.
  bool world_files_told = false;
  std::vector<mainflow::WorldFileWritten> world_files = {};
};

/// The main flow of the program `program` of a step, run in this process;
/// null for a program that is no step of the chain.
using MainFlow = void (*)(mainflow::Run* run);
MainFlow MainFlowOf(const std::string& program);

/// Runs `flow`. False when it ran out of memory: what it held is given
/// back, its files are closed, and it did not finish.
bool RunMainFlow(MainFlow flow, mainflow::Run* run);

/// The step as its main flow told it: its counts, the world files it wrote
/// and whether it finished (it used its input, wrote every output of
/// `step` whole and no output failed).
/// `not_written` gets the first output that it did not write, or "".
void TakeOutcome(const Step& step, const mainflow::Outcome& outcome, StepRun* run,
                 std::string* not_written);

/// What a run left in the working folder and what its programs printed.
struct Summary {
  /// False when "files//w_liste.txt" was not written in this run, or by a
  /// step that did not finish (then `world_list_unfinished`).
  bool world_list_written = false;
  bool world_list_unfinished = false;
  int world_files_listed = 0;
  /// Mastplacer (or Mastshift) into world_norm_gle, Curvewire into
  /// world_neu.
  const char* placer = "Mastplacer";
  WorldFilesWritten norm_gle;
  WorldFilesWritten neu;
  /// The names of the world list that no step wrote to world_neu in this
  /// run.
  std::vector<std::string> not_written;
  /// False when "files//ol.txt" was not written in this run, or by a step
  /// that did not finish (then `ol_unfinished`).
  bool ol_written = false;
  bool ol_unfinished = false;
  WireCounts ol;
  /// The steps that ran, in their order.
  std::vector<StepRun> printed;
  /// Lists the first ERROR lines with their programs.
  bool list_errors = false;
  /// The track that got wire; read when the world list was written.
  bool coverage_read = false;
  Coverage coverage;
};

/// Reads the summary figures from the outputs in `folder` that were
/// written at or after `run_start` (files from an earlier run don't count)
/// by steps that finished them: the outputs of a step in
/// `summary->printed` that did not finish are not counted, nor a world
/// file whose conversion failed. The world files of a step that told them
/// are counted as it told them; those of the other steps are read. Each
/// world file is read once at most.
void ReadSummary(const std::filesystem::path& folder,
                 std::filesystem::file_time_type run_start, Summary* summary);

/// True for a name that names a file in the folder it is joined to: not
/// empty, no folder separator or drive, not "." or "..".
bool IsBareFileName(const std::string& name);

/// Removes from `folder` the regular files named in `names` that are bare
/// file names; returns the ones that exist but could not be removed.
std::vector<std::string> RemoveWorldFiles(const std::filesystem::path& folder,
                                          const std::vector<std::string>& names);

/// The summary as it is printed at the end of a run.
std::string FormatSummary(const Summary& summary);

/// The whole file `path`; empty when it can't be read, is no regular file
/// (a FIFO's reader would wait for ever) or holds more than the programs'
/// input cap.
std::string ReadWholeFile(const std::filesystem::path& path);
/// The same into `bytes`, kept from one file to the next; false, with
/// `bytes` empty, for a file not read.
bool ReadInput(const std::filesystem::path& path, std::string* bytes);

/// True when `path` is a file written at or after `run_start`.
bool WrittenSince(const std::filesystem::path& path, std::filesystem::file_time_type run_start);

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_CHAIN_H_
