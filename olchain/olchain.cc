// olchain: runs the whole chain in a route's working folder: Tilescan,
// Trackprobe, Mastplacer (or Mastshift), Curvewire and Wiremerge, their main
// flows one after another in this process (or, with --processes, each as
// the program it is), then prints a summary of what they did and has
// olview draw its pages.
// "olchain init" makes a working folder from a route.
// Exit status: 0 when the chain ran to its end, 1 when it could not start
// or stopped, 2 for a usage error.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <string>
#include <system_error>
#include <vector>

#include "olchain/chain.h"
#include "olchain/echo.h"
#include "olchain/init.h"
#include "olview/olview.h"
#include "platform/platform.h"
#include "text/writer.h"
#include "widener/widener.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: olchain [--mastshift | --no-pause] [--processes] [FOLDER]\n"
    "       olchain init FOLDER --world ROUTE_WORLD_FOLDER --tsection TSECTION_FILE... [--base BASE_DATA_FILE] [--force]\n"
    "Runs Tilescan, Trackprobe, Mastplacer, Curvewire and Wiremerge in FOLDER,\n"
    "a route's working folder (default: the current folder).\n"
    "  --mastshift  use Mastshift in place of Mastplacer\n"
    "  --no-pause   never wait for a key; the summary lists the ERROR lines\n"
    "  --processes  run each program as a program of its own, Widener through\n"
    "               widener.bat (for another converter in Widener's place)\n"
    "  --version    print the version\n"
    "\"olchain init\" makes the working folder FOLDER from a route.\n";
/// Exit status.
const int kDone = 0, kStopped = 1, kUsageError = 2;
/// The console output of the whole run, kept for the route builder.
const char kLogPath[] = "files/olchain.log";
/// Where a running program's two streams go while the echo shows them, in
/// one file as "> FILE 2>&1" gives, so that its messages keep their order.
const char kOutCapture[] = "files/olchain_stdout.tmp";
/// Where olview's messages go while it runs.
const char kErrCapture[] = "files/olchain_stderr.tmp";
/// Room on the disk that a capture file must have before and after a
/// program runs.
const size_t kCaptureRoom = 64 * 1024;
const std::string kWorldListPath = workfolder::Shown(workfolder::kWorldList);
/// Started by the batch files of Mastplacer, Mastshift and Curvewire.
const char kConverter[] = "Widener";
/// Draws files/ol.txt at the end of a run.
const char kPreviewer[] = "olview";
const std::string kOverheadLineDataPath = workfolder::Shown(workfolder::kOverheadLineData);
const std::string kPreviewPath = workfolder::Shown(workfolder::kPreviewPage);
const std::string kPlanPath = workfolder::Shown(workfolder::kPlanPage);
/// What encloses the placement check's line in the route plan.
const char kCheckStart[] = "<td id=\"placement-check\">";
const char kCheckEnd[] = "</td>";

struct Options {
  bool mastshift = false;
  bool no_pause = false;
  bool processes = false;
  bool help = false;
  bool version = false;
  std::string folder = ".";
};

bool ParseArguments(const std::vector<std::string>& args, Options* options) {
  bool folder_given = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--mastshift") {
      options->mastshift = true;
    } else if (arg == "--no-pause") {
      options->no_pause = true;
    } else if (arg == "--processes") {
      options->processes = true;
    } else if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--version") {
      options->version = true;
    } else if (arg.empty() || arg[0] == '-' || folder_given) {
      return false;
    } else {
      options->folder = arg;
      folder_given = true;
    }
  }
  return true;
}

/// olchain's own messages: on standard output and in the log.
struct Console {
  text::TextWriter* log = nullptr;
  void Say(const std::string& text) const { Show(text, false); }
  /// Text that holds what the programs printed.
  void SayPrinted(const std::string& text) const { Show(text, true); }
  /// A message of olchain's own on standard error.
  void SayError(const std::string& text) const {
    fflush(stdout);
    platform::WriteConsoleText(stderr, text.data(), text.size(), false);
    if (log) log->Write(text.data(), text.size());
  }
  /// What a step run in this process printed on `stream`.
  void StepPrinted(FILE* stream, const char* data, size_t size) const {
    if (stream != stdout) fflush(stdout);
    platform::WriteConsoleText(stream, data, size, true);
    if (log) log->Write(data, size);
  }

 private:
  void Show(const std::string& text, bool from_programs) const {
    platform::WriteConsoleText(stdout, text.data(), text.size(), from_programs);
    platform::FlushConsole();
    if (log) log->Write(text.data(), text.size());
  }
};

/// The program file of `name`: beside olchain, else on the search path.
/// Empty when there is none.
std::string LocateProgram(const std::string& name) {
  std::error_code ec;
  fs::path beside = fs::u8path(platform::ProgramDir()) / (name + platform::ExecutableSuffix());
  if (fs::is_regular_file(beside, ec)) return beside.u8string();
  std::string found = platform::FindProgram(name);
  return found.empty() ? found : fs::absolute(fs::u8path(found), ec).u8string();
}

std::string StepTitle(int number, int count) {
  return "olchain: step " + std::to_string(number) + " of " + std::to_string(count);
}

/// Checks that the capture file `path` takes kCaptureRoom more bytes, as a
/// program's output needs room on the disk; leaves it empty unless
/// `append`. On a full disk a program's messages would be lost without a
/// word.
bool CaptureTakes(const std::string& path, bool append) {
  static const std::string kProbe(kCaptureRoom, '\0');
  FILE* f = platform::OpenFile(path.c_str(), append ? "ab" : "wb");
  if (!f) return false;
  bool written = fwrite(kProbe.data(), 1, kProbe.size(), f) == kProbe.size();
  written = fclose(f) == 0 && written;
  if (append) return written;
  f = platform::OpenFile(path.c_str(), "wb");
  return f && fclose(f) == 0 && written;
}

/// Runs one step in `folder`, its output shown as it comes and counted.
/// When its output can't be kept in the capture file, it goes to the
/// console directly, uncounted (`run->counted` false). False when the
/// program could not be started or did not end normally, or when the
/// capture file may have lost some of its output.
bool RunStep(const olchain::Step& step, const std::string& program, int number, int count,
             int world_files, const fs::path& folder, bool no_pause, const Console& console,
             olchain::StepRun* run) {
  console.Say(StepTitle(number, count) + ": " + step.program + " " + step.does + "\n");
  std::string capture = (folder / kOutCapture).u8string();
  olchain::OutputCounts* counts = &run->counts;
  olchain::OutputEcho echo(console.log, [&](const std::string& line) {
    std::string world_file = olchain::CountOutputLine(line, counts);
    if (step.world_files && !world_file.empty()) {
      console.Say(StepTitle(number, count) + ", world file " +
                  std::to_string(counts->world_files_loaded) + " of " +
                  std::to_string(world_files) + ": " + world_file + "\n");
    }
  });
  run->counted = CaptureTakes(capture, false) && echo.Start(capture);
  if (!run->counted) {
    console.Say("olchain: can't keep the output of " + std::string(step.program) + " in " + kOutCapture +
                " (is the disk full?): it goes to the console directly, is not counted and is not in the "
                "log\n");
  }
  platform::ProcessLaunch launch;
  launch.argv = {program};
  launch.cwd = folder.u8string();
  if (run->counted) {
    // Both streams append to the one file, each write in its turn.
    launch.stdout_path = launch.stderr_path = capture;
    launch.stdout_append = launch.stderr_append = true;
  }
  // Every "pause" goes on at once at the end of the input.
  if (no_pause) launch.stdin_path = platform::NullDevice();
  int exit_code = platform::RunProcess(launch);
  bool kept = true;
  if (run->counted) {
    echo.Finish();
    // Room left after the run: a capture that could not take all the
    // program printed leaves none.
    kept = CaptureTakes(capture, true);
    if (!kept) {
      console.Say("olchain: " + std::string(kOutCapture) + " could not take all that " + step.program +
                  " printed (is the disk full?): some of it may be missing above\n");
    }
  }
  std::error_code ec;
  fs::remove(fs::u8path(capture), ec);
  if (exit_code != 0) {
    console.Say("olchain: " + std::string(step.program) + " (" + program +
                ") could not be started or did not end normally" +
                (exit_code > 0 ? " (exit code " + std::to_string(exit_code) + ")" : "") + "\n");
    return false;
  }
  return kept;
}

/// The "pause" of a step run in this process: the command processor's
/// prompt, then a key, as the command processor waits for it; with
/// --no-pause nothing waits.
void PauseStep(bool no_pause, const Console& console) {
  console.SayPrinted(workfolder::kPausePrompt);
  if (!no_pause) platform::WaitForKey();
  console.SayPrinted("\n");
}

/// Runs one step's main flow in this process, in the working folder, which
/// is the current folder: its text is shown and logged as it comes, a
/// world file it writes is converted here, and what it did is taken from
/// what it tells. `not_written` gets the first output it did not write.
/// False when the step ran out of memory.
bool RunStepHere(const olchain::Step& step, int number, int count, int world_files, bool no_pause,
                 const Console& console, olchain::StepRun* record, std::string* not_written) {
  console.Say(StepTitle(number, count) + ": " + step.program + " " + step.does + "\n");
  mainflow::Run run;
  run.show = [&console](FILE* stream, const char* data, size_t size) {
    console.StepPrinted(stream, data, size);
  };
  run.pause = [no_pause, &console] { PauseStep(no_pause, console); };
  // Each world file is written converted at once, as the converter would
  // leave it.
  run.widen = [&run](const char* path, std::string* text) { return widener::Widen(path, text, &run); };
  run.convert = [&run](const char* path) { return widener::Convert(path, &run); };
  run.loaded = [&](const char* name) {
    if (!step.world_files) return;
    console.Say(StepTitle(number, count) + ", world file " + std::to_string(run.outcome.world_files_loaded) +
                " of " + std::to_string(world_files) + ": " + name + "\n");
  };
  bool ended = olchain::RunMainFlow(olchain::MainFlowOf(step.program), &run);
  platform::FlushConsole();
  olchain::TakeOutcome(step, run.outcome, record, not_written);
  if (!ended) console.Say("olchain: " + std::string(step.program) + " ran out of memory\n");
  return ended;
}

/// Removes the world files of the world list from the folders that steps 3
/// and 4 write, so that a file this run does not write leaves no copy of an
/// earlier run behind; says which can't be removed.
void RemoveEarlierWorldFiles(const fs::path& folder, const Console& console) {
  std::vector<std::string> names =
      olchain::WorldListNames(olchain::ReadWholeFile(folder / kWorldListPath));
  for (const char* output : {workfolder::kNormGleFolder, workfolder::kNeuFolder}) {
    for (const std::string& name : olchain::RemoveWorldFiles(folder / output, names))
      console.SayPrinted("olchain: can't remove " + std::string(output) + "/" + name + " of an earlier run\n");
  }
}

/// The command that makes a working folder, as olchain's messages give it.
const char kInitCommand[] = "olchain init FOLDER --world ROUTE_WORLD_FOLDER --tsection TSECTION_FILE";
/// World files of world_original that a message names; the rest are
/// counted.
const size_t kWorldFilesNamed = 5;

/// The first kWorldFilesNamed of `names`, a line each, and how many more.
std::string NamedLines(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < kWorldFilesNamed; ++i) text += "  " + names[i] + "\n";
  if (names.size() > kWorldFilesNamed) text += "  and " + std::to_string(names.size() - kWorldFilesNamed) + " more\n";
  return text;
}

/// False after naming the world files of world_original that hold wire
/// objects of an earlier run: the chain would add a second one beside each.
bool CheckNoChainObjects(const std::string& given, const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder / workfolder::kOriginalFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().u8string();
    if (name.size() < 2 || (name.back() != 'w' && name.back() != 'W') || name[name.size() - 2] != '.') continue;
    int objects = 0;
    olchain::DropChainObjects(olchain::ReadWholeFile(it->path()), nullptr, &objects);
    if (objects > 0) names.push_back(name + " (" + olchain::Counted(objects, "wire object") + ")");
  }
  if (names.empty()) return true;
  std::sort(names.begin(), names.end());
  platform::PrintText(stderr,
          "olchain: world_original of %s holds wire objects that the chain added in an earlier run "
          "(Static objects of a shape qx_...), in %s:\n",
          given.c_str(), olchain::Counted(static_cast<int>(names.size()), "world file").c_str());
  platform::PrintText(stderr, "%s", NamedLines(names).c_str());
  platform::PrintText(stderr,
          "olchain: a run would add a second wire beside each; make the working folder anew from the route "
          "with\n  %s --force\nwhich leaves them out of its copies\n",
          kInitCommand);
  return false;
}

/// Checks that `folder` is a working folder and says what it lacks.
bool CheckFolder(const std::string& given, const fs::path& folder) {
  std::vector<std::string> missing = olchain::CheckWorkingFolder(folder);
  std::error_code ec;
  if (!missing.empty() && missing.front() == "the folder itself") {
    if (fs::exists(folder, ec))
      platform::PrintText(stderr, "olchain: %s is not a folder: give the route's working folder\n", given.c_str());
    else
      platform::PrintText(stderr, "olchain: the folder %s does not exist\n", given.c_str());
    return false;
  }
  if (!missing.empty()) {
    platform::PrintText(stderr, "olchain: %s is not a working folder of the chain; it lacks:\n", given.c_str());
    for (const std::string& item : missing) platform::PrintText(stderr, "  %s\n", item.c_str());
    platform::PrintText(stderr,
            "olchain: make a working folder from the route with\n  %s\n"
            "or add what is missing (see \"The working folder\" in README.md)\n",
            kInitCommand);
    return false;
  }
  std::vector<std::string> same = olchain::SameWorldFolders(folder);
  if (!same.empty()) {
    for (const std::string& pair : same)
      platform::PrintText(stderr, "olchain: in %s, %s are the same folder\n", given.c_str(), pair.c_str());
    platform::PrintText(stderr,
            "olchain: the chain would write over the world files it reads; make world_original, "
            "world_norm_gle and world_neu three folders of their own\n");
    return false;
  }
  if (!CheckNoChainObjects(given, folder)) return false;
  if (!fs::is_regular_file(folder / workfolder::kListingBatch, ec)) {
    platform::PrintText(stderr,
            "olchain: note: %s has no %s; Tilescan then reads the listing "
            "%s of an earlier run, if there is one\n",
            given.c_str(), workfolder::kListingBatch, workfolder::Shown(workfolder::kListing).c_str());
  }
  return true;
}

/// Why the world list names no world file, and that the chain stops.
std::string NoWorldFiles(const fs::path& folder) {
  std::error_code ec;
  std::string why = fs::is_regular_file(folder / workfolder::kListing, ec)
                        ? "world_original/dateiliste.txt names none (a world file is named "
                          "w-XXXXXX+ZZZZZZ.w, a listing line of one ends in a lowercase w)"
                        : "dateiliste.bat left no listing world_original/dateiliste.txt";
  return "olchain: nothing to do: " + why + "\nolchain: the chain stops here\n";
}

/// Finds the program of every step, and the converter that their batch
/// files start; says which can't be found.
bool LocatePrograms(const std::vector<olchain::Step>& steps, std::vector<std::string>* programs) {
  std::vector<std::string> not_found;
  for (const olchain::Step& step : steps) {
    programs->push_back(LocateProgram(step.program));
    if (programs->back().empty()) not_found.push_back(step.program);
  }
  if (LocateProgram(kConverter).empty()) not_found.push_back(kConverter);
  for (const std::string& name : not_found) {
    platform::PrintText(stderr, "olchain: can't find the program %s, neither beside olchain (in %s) nor on PATH\n",
            name.c_str(), platform::ProgramDir().c_str());
  }
  return not_found.empty();
}

/// The first output of `step` that this run did not write; "" when none.
std::string NotWritten(const olchain::Step& step, const fs::path& folder,
                       fs::file_time_type run_start) {
  for (const std::string& output : step.outputs)
    if (!olchain::WrittenSince(folder / output, run_start)) return output;
  return "";
}

/// The placement check of the plan page that this run wrote, read back
/// from the page; "" when there is none.
std::string PlacementCheckOf(const fs::path& folder, fs::file_time_type run_start) {
  std::string plan = olchain::WrittenSince(folder / kPlanPath, run_start)
                         ? olchain::ReadWholeFile(folder / kPlanPath) : "";
  size_t start = plan.find(kCheckStart);
  size_t end = start == std::string::npos ? start : plan.find(kCheckEnd, start);
  if (end == std::string::npos) return "";
  return plan.substr(start + strlen(kCheckStart), end - start - strlen(kCheckStart));
}

/// Has olview draw the overhead line data that this run wrote, in this
/// process or, with `processes`, as a program of its own, and says where
/// the page is. Its own messages go to the console as they come.
void WritePreview(const fs::path& folder, fs::file_time_type run_start, bool processes, const Console& console) {
  if (!olchain::WrittenSince(folder / kOverheadLineDataPath, run_start)) return;
  olview::DrawnPages drawn;
  if (processes) {
    std::string previewer = LocateProgram(kPreviewer);
    if (previewer.empty()) {
      console.Say(std::string("olchain: no preview: can't find the program ") + kPreviewer + "\n");
      return;
    }
    platform::ProcessLaunch launch;
    // "--": a folder name that begins with "-" is not taken for an option.
    launch.argv = {previewer, "--", folder.u8string()};
    // Its messages are read back, so that the log has them too.
    const std::string err_capture = (folder / kErrCapture).u8string();
    const bool captured = CaptureTakes(err_capture, false);
    if (captured) launch.stderr_path = err_capture;
    drawn.exit_code = platform::RunProcess(launch);
    if (captured) {
      std::string text;
      platform::ReadWholeFile(err_capture.c_str(), &text);
      std::error_code ec;
      fs::remove(fs::u8path(err_capture), ec);
      // A line end as the program's text stream wrote it becomes one LF.
      for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
      if (!text.empty()) console.SayError(text);
    }
    drawn.placement_check = PlacementCheckOf(folder, run_start);
  } else {
    // The pages tell their placement check themselves; their messages go
    // to the log too.
    drawn = olview::DrawPages(folder.u8string(), [&console](const std::string& text) { console.SayError(text); });
  }
  const bool preview = olchain::WrittenSince(folder / kPreviewPath, run_start);
  if (preview)
    console.Say(std::string("olchain: the preview of the wires is in ") + kPreviewPath + "\n");
  else
    console.Say(std::string("olchain: ") + kPreviewer + " wrote no preview; see its messages above\n");
  if (preview && drawn.exit_code != 0 && drawn.placement_check.empty())
    console.Say(std::string("olchain: ") + kPreviewer + " wrote no route plan; see its messages above\n");
  if (!drawn.placement_check.empty())
    console.Say(std::string("olchain: the route plan is in ") + kPlanPath + "; placement check: " +
                drawn.placement_check + "\n");
}

/// Parses the command line into `options` and answers what needs no
/// working folder: a usage error, --help and --version. -1 when the chain
/// is to run, else olchain's exit status.
int ParseCommandLine(const std::vector<std::string>& args, Options* options) {
  if (!ParseArguments(args, options)) {
    fputs(kUsage, stderr);
    return kUsageError;
  }
  if (options->help) {
    fputs(kUsage, stdout);
    return kDone;
  }
  if (options->version) {
    platform::PrintText(stdout, "olchain %s\n", OLCHAIN_VERSION);
    return kDone;
  }
  if (options->mastshift && options->no_pause) {
    fputs("olchain: --mastshift and --no-pause don't go together: Mastshift reads its name offset "
          "from the keyboard\n",
          stderr);
    return kUsageError;
  }
  return -1;
}

/// What a run of the chain works with.
struct Chain {
  fs::path folder;
  std::vector<olchain::Step> steps;
  /// The program of each step; empty unless each runs as a program.
  std::vector<std::string> programs;
  text::TextWriter log;
  fs::path log_path;
  Console console;
  /// The time stamp of the log, made at the start of the run.
  fs::file_time_type run_start;
  /// True when each step and olview run as programs of their own.
  bool processes = false;
};

/// Checks the working folder, finds the programs the run needs and goes
/// into the folder when the steps run here; says what is wrong.
bool SetUpFolder(const Options& options, Chain* chain) {
  std::error_code ec;
  chain->folder = fs::absolute(fs::u8path(options.folder), ec).lexically_normal();
  if (chain->folder.has_relative_path() && !chain->folder.has_filename())
    chain->folder = chain->folder.parent_path();
  if (!CheckFolder(options.folder, chain->folder)) return false;
  chain->steps = olchain::ChainSteps(options.mastshift);
  chain->processes = options.processes;
  if (options.processes && !LocatePrograms(chain->steps, &chain->programs)) return false;
  // The batch lines "Widener.exe ..." find the converter beside olchain.
  platform::PrependSearchPath(platform::ProgramDir());
  // The steps run here read and write their files relative to the
  // working folder.
  if (!options.processes) {
    fs::current_path(chain->folder, ec);
    if (ec) {
      fprintf(stderr, "olchain: can't work in the folder %s\n", options.folder.c_str());
      return false;
    }
  }
  return true;
}

/// Opens the log; its time stamp marks the start of the run, so that files
/// left by an earlier run are not taken for this run's outputs.
bool OpenLog(Chain* chain) {
  chain->log_path = chain->folder / kLogPath;
  if (!chain->log.Open(chain->log_path.u8string().c_str())) {
    platform::PrintText(stderr, "olchain: can't create %s\n", chain->log_path.u8string().c_str());
    return false;
  }
  chain->console.log = &chain->log;
  std::error_code ec;
  chain->run_start = fs::last_write_time(chain->log_path, ec);
  chain->console.Say("olchain: working folder " + chain->folder.u8string() + "\n");
  return true;
}

/// Runs step `i` of the chain and says what went wrong with it. True when
/// it finished.
bool RunChainStep(const Options& options, const Chain& chain, size_t i, int world_files,
                  olchain::StepRun* run) {
  const olchain::Step& step = chain.steps[i];
  const int number = static_cast<int>(i) + 1, count = static_cast<int>(chain.steps.size());
  const Console& console = chain.console;
  bool ended = true;
  std::string not_written;
  if (options.processes) {
    ended = RunStep(step, chain.programs[i], number, count, world_files, chain.folder, options.no_pause,
                    console, run);
    not_written = NotWritten(step, chain.folder, chain.run_start);
  } else {
    ended = RunStepHere(step, number, count, world_files, options.no_pause, console, run, &not_written);
  }
  if (!not_written.empty())
    console.Say("olchain: " + std::string(step.program) + " did not write " + not_written + "\n");
  if (!run->counted)
    console.Say("olchain: what " + std::string(step.program) + " printed could not be checked\n");
  if (run->counts.write_failures > 0)
    console.Say("olchain: " + std::string(step.program) + " could not create or write an output\n");
  if (run->counts.refused)
    console.Say("olchain: " + std::string(step.program) + " could not use its input and wrote nothing\n");
  // Output that went to the console uncounted may have said anything.
  run->finished = ended && run->counted && not_written.empty() && run->counts.write_failures == 0 &&
                  !run->counts.refused;
  return run->finished;
}

/// Says which world files of world_original the world list `listed`
/// leaves out, so that they get no wire: those ending in ".W" (the list
/// takes only names that end in a lowercase w), then any other.
void TellLeftOutWorldFiles(const Chain& chain, const std::vector<std::string>& listed) {
  std::vector<std::string> upper, other;
  std::error_code ec;
  for (fs::directory_iterator it(chain.folder / workfolder::kOriginalFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path ending = it->path().extension();
    if (ending != ".w" && ending != ".W") continue;
    const std::string name = it->path().filename().u8string();
    if (std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
    (ending == ".W" ? upper : other).push_back(name);
  }
  std::sort(upper.begin(), upper.end());
  std::sort(other.begin(), other.end());
  if (!upper.empty()) {
    chain.console.Say("olchain: world_original holds " + olchain::Counted(static_cast<int>(upper.size()), "world file") +
                      " ending in .W, which the world list leaves out (it takes names ending in a lowercase w): "
                      "rename " + (upper.size() == 1 ? "it" : "them") + " to end in .w\n" + NamedLines(upper));
  }
  // With no name listed at all the listing itself is at fault, as the
  // caller says.
  if (!other.empty() && !listed.empty()) {
    chain.console.Say("olchain: the world list leaves out " +
                      olchain::Counted(static_cast<int>(other.size()), "world file") +
                      " of world_original: " + (other.size() == 1 ? "it gets" : "they get") +
                      " no wire (dateiliste.bat did not list it, as for a hidden file, or the list took the last 17 "
                      "characters of a longer name)\n" + NamedLines(other));
  }
}

/// Counts the world files that the world list of the first step names
/// into `world_files` and says how many; false, saying why, when none.
bool CountWorldFiles(const Chain& chain, int* world_files) {
  const std::vector<std::string> listed = olchain::WorldListNames(olchain::ReadWholeFile(chain.folder / kWorldListPath));
  *world_files = static_cast<int>(listed.size());
  chain.console.Say("olchain: the world list names " + olchain::Counted(*world_files, "world file") +
                    "\n");
  TellLeftOutWorldFiles(chain, listed);
  if (*world_files > 0) return true;
  chain.console.Say(NoWorldFiles(chain.folder));
  return false;
}

/// Runs the steps one after another, what they did going into `summary`.
/// True when the chain stopped before its end.
bool RunSteps(const Options& options, const Chain& chain, olchain::Summary* summary) {
  summary->placer = chain.steps[2].program;
  summary->list_errors = options.no_pause;
  // With --no-pause nothing is read: a "pause" in the builder's listing
  // batch file, which the command processor runs for Tilescan, goes on at
  // once, as it does for the programs run apart.
  if (options.no_pause) platform::InputFromNullDevice();
  int world_files = 0;
  for (size_t i = 0; i < chain.steps.size(); ++i) {
    const olchain::Step& step = chain.steps[i];
    if (step.world_files && !chain.steps[i - 1].world_files)
      RemoveEarlierWorldFiles(chain.folder, chain.console);
    if (step.hint) chain.console.Say(std::string("olchain: ") + step.program + " " + step.hint + "\n");
    summary->printed.push_back({step.program, olchain::OutputCounts()});
    if (!RunChainStep(options, chain, i, world_files, &summary->printed.back())) {
      chain.console.Say("olchain: the chain stops here; see the messages above\n");
      return true;
    }
    if (i == 0 && !CountWorldFiles(chain, &world_files)) return true;
  }
  return false;
}

/// The end of a run: the summary, the pages of olview and the log.
void Finish(Chain* chain, olchain::Summary* summary) {
  olchain::ReadSummary(chain->folder, chain->run_start, summary);
  chain->console.SayPrinted(olchain::FormatSummary(*summary));
  WritePreview(chain->folder, chain->run_start, chain->processes, chain->console);
  chain->console.Say(std::string("olchain: the whole console output is in ") + kLogPath + "\n");
  if (!chain->log.Close())
    platform::PrintText(stderr, "olchain: can't write %s\n", chain->log_path.u8string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit then makes a write fail, which the chain reports,
  // rather than ending olchain in the middle of a step.
  platform::IgnoreFileSizeSignal();
  const std::vector<std::string> args = platform::Arguments(argc, argv);
  if (args.size() >= 2 && args[1] == "init")
    return olchain::RunInit(std::vector<std::string>(args.begin() + 2, args.end()));
  Options options;
  int answered = ParseCommandLine(args, &options);
  if (answered >= 0) return answered;
  Chain chain;
  if (!SetUpFolder(options, &chain) || !OpenLog(&chain)) return kStopped;
  olchain::Summary summary;
  bool stopped = RunSteps(options, chain, &summary);
  Finish(&chain, &summary);
  return stopped ? kStopped : kDone;
}
