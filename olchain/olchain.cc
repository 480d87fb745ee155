// olchain: runs the whole chain in a route's working folder: Tilescan,
// Trackprobe, Mastplacer (or Mastshift), Curvewire and Wiremerge, each as
// the program it is, then prints a summary read from their outputs.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "olchain/chain.h"
#include "olchain/echo.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] =
    "usage: olchain [--mastshift] [FOLDER]\n"
    "Runs Tilescan, Trackprobe, Mastplacer, Curvewire and Wiremerge in FOLDER,\n"
    "a route's working folder (default: the current folder).\n"
    "  --mastshift  use Mastshift in place of Mastplacer\n";
/// The console output of the whole run, kept for the route builder.
const char kLogPath[] = "files/olchain.log";
/// Where a running program's streams go while the echo shows them.
const char kOutCapture[] = "files/olchain_stdout.tmp";
const char kErrCapture[] = "files/olchain_stderr.tmp";
const char kWorldListPath[] = "files/w_liste.txt";
/// Started by the batch files of Mastplacer, Mastshift and Curvewire.
const char kConverter[] = "Widener";
/// Draws files/ol.txt at the end of a run.
const char kPreviewer[] = "olview";
const char kOverheadLineDataPath[] = "files/ol.txt";
const char kPreviewPath[] = "files/ol_preview.html";
const char kPlanPath[] = "files/ol_plan.html";
/// What encloses the placement check's line in the route plan.
const char kCheckStart[] = "<td id=\"placement-check\">";
const char kCheckEnd[] = "</td>";

struct Options {
  bool mastshift = false;
  bool help = false;
  std::string folder = ".";
};

bool ParseArguments(int argc, char** argv, Options* options) {
  bool folder_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--mastshift") {
      options->mastshift = true;
    } else if (arg == "--help" || arg == "-h") {
      options->help = true;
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
  platform::TextWriter* log = nullptr;
  void Say(const std::string& text) const {
    fputs(text.c_str(), stdout);
    fflush(stdout);
    if (log) log->Write(text.c_str());
  }
};

/// The program file of `name`: beside olchain, else on the search path.
/// Empty when there is none.
std::string LocateProgram(const std::string& name) {
  std::error_code ec;
  fs::path beside = fs::path(platform::ProgramDir()) / (name + platform::ExecutableSuffix());
  if (fs::is_regular_file(beside, ec)) return beside.string();
  std::string found = platform::FindProgram(name);
  return found.empty() ? found : fs::absolute(found, ec).string();
}

std::string StepTitle(int number, int count) {
  return "olchain: step " + std::to_string(number) + " of " + std::to_string(count);
}

/// Runs one step in `folder` with the standard input passed through and
/// its output shown as it comes and counted. False when the program could
/// not be started or did not end normally.
bool RunStep(const olchain::Step& step, const std::string& program, int number, int count,
             int world_files, const fs::path& folder, const Console& console,
             olchain::OutputCounts* counts) {
  console.Say(StepTitle(number, count) + ": " + step.program + " " + step.does + "\n");
  std::string out_capture = (folder / kOutCapture).string();
  std::string err_capture = (folder / kErrCapture).string();
  for (const std::string& capture : {out_capture, err_capture}) {
    if (FILE* f = fopen(capture.c_str(), "wb")) fclose(f);
  }
  olchain::OutputEcho echo(console.log, [&](const std::string& line) {
    std::string world_file = olchain::CountOutputLine(line, counts);
    if (step.world_files && !world_file.empty()) {
      console.Say(StepTitle(number, count) + ", world file " +
                  std::to_string(counts->world_files_loaded) + " of " +
                  std::to_string(world_files) + ": " + world_file + "\n");
    }
  });
  if (!echo.Start(out_capture, err_capture)) {
    console.Say("olchain: can't watch the output of " + std::string(step.program) + " in " +
                (folder / "files").string() + "\n");
    return false;
  }
  platform::ProcessLaunch launch;
  launch.argv = {program};
  launch.cwd = folder.string();
  launch.stdout_path = out_capture;
  launch.stderr_path = err_capture;
  int exit_code = platform::RunProcess(launch);
  echo.Finish();
  std::error_code ec;
  fs::remove(out_capture, ec);
  fs::remove(err_capture, ec);
  if (exit_code != 0) {
    console.Say("olchain: " + std::string(step.program) + " (" + program +
                ") could not be started or did not end normally" +
                (exit_code > 0 ? " (exit code " + std::to_string(exit_code) + ")" : "") + "\n");
    return false;
  }
  return true;
}

/// Checks that `folder` is a working folder and says what it lacks.
bool CheckFolder(const std::string& given, const fs::path& folder) {
  std::vector<std::string> missing = olchain::CheckWorkingFolder(folder);
  if (!missing.empty() && missing.front() == "the folder itself") {
    fprintf(stderr, "olchain: the folder %s does not exist\n", given.c_str());
    return false;
  }
  if (!missing.empty()) {
    fprintf(stderr, "olchain: %s is not a working folder of the chain; it lacks:\n", given.c_str());
    for (const std::string& item : missing) fprintf(stderr, "  %s\n", item.c_str());
    fprintf(stderr,
            "olchain: add what is missing (see \"The working folder\" in README.md) and run "
            "olchain again\n");
    return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(folder / "dateiliste.bat", ec)) {
    fprintf(stderr,
            "olchain: note: %s has no dateiliste.bat; Tilescan then reads the listing "
            "world_original/dateiliste.txt of an earlier run, if there is one\n",
            given.c_str());
  }
  return true;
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
    fprintf(stderr, "olchain: can't find the program %s, neither beside olchain (in %s) nor on PATH\n",
            name.c_str(), platform::ProgramDir().c_str());
  }
  return not_found.empty();
}

/// The first output of `step` that this run did not write; "" when none.
std::string NotWritten(const olchain::Step& step, const fs::path& folder,
                       fs::file_time_type run_start) {
  for (const char* output : step.outputs)
    if (!olchain::WrittenSince(folder / output, run_start)) return output;
  return "";
}

/// Has olview draw the overhead line data that this run wrote, and says
/// where the page is. Its own messages go to the console as they come.
void WritePreview(const fs::path& folder, fs::file_time_type run_start, const Console& console) {
  if (!olchain::WrittenSince(folder / kOverheadLineDataPath, run_start)) return;
  std::string previewer = LocateProgram(kPreviewer);
  if (previewer.empty()) {
    console.Say(std::string("olchain: no preview: can't find the program ") + kPreviewer + "\n");
    return;
  }
  platform::ProcessLaunch launch;
  launch.argv = {previewer, folder.string()};
  platform::RunProcess(launch);
  if (olchain::WrittenSince(folder / kPreviewPath, run_start))
    console.Say(std::string("olchain: the preview of the wires is in ") + kPreviewPath + "\n");
  else
    console.Say(std::string("olchain: ") + kPreviewer + " wrote no preview; see its messages above\n");
  std::string plan = olchain::WrittenSince(folder / kPlanPath, run_start)
                         ? olchain::ReadWholeFile(folder / kPlanPath) : "";
  size_t start = plan.find(kCheckStart);
  size_t end = start == std::string::npos ? start : plan.find(kCheckEnd, start);
  if (end != std::string::npos)
    console.Say(std::string("olchain: the route plan is in ") + kPlanPath + "; placement check: " +
                plan.substr(start + strlen(kCheckStart), end - start - strlen(kCheckStart)) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, &options)) {
    fputs(kUsage, stderr);
    return 0;
  }
  if (options.help) {
    fputs(kUsage, stdout);
    return 0;
  }
  std::error_code ec;
  fs::path folder = fs::absolute(options.folder, ec).lexically_normal();
  if (folder.has_relative_path() && !folder.has_filename()) folder = folder.parent_path();
  if (!CheckFolder(options.folder, folder)) return 0;

  std::vector<olchain::Step> steps = olchain::ChainSteps(options.mastshift);
  std::vector<std::string> programs;
  if (!LocatePrograms(steps, &programs)) return 0;
  // The batch lines "Widener.exe ..." find the converter beside olchain.
  platform::PrependSearchPath(platform::ProgramDir());

  // The log; its time stamp marks the start of the run, so that files left
  // by an earlier run are not taken for this run's outputs.
  platform::TextWriter log;
  fs::path log_path = folder / kLogPath;
  if (!log.Open(log_path.string().c_str())) {
    fprintf(stderr, "olchain: can't create %s\n", log_path.string().c_str());
    return 0;
  }
  Console console;
  console.log = &log;
  fs::file_time_type run_start = fs::last_write_time(log_path, ec);
  console.Say("olchain: working folder " + folder.string() + "\n");

  olchain::Summary summary;
  summary.placer = steps[2].program;
  int world_files = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const olchain::Step& step = steps[i];
    if (step.hint) console.Say(std::string("olchain: ") + step.program + " " + step.hint + "\n");
    summary.printed.emplace_back(step.program, olchain::OutputCounts());
    bool ended = RunStep(step, programs[i], static_cast<int>(i) + 1, static_cast<int>(steps.size()),
                         world_files, folder, console, &summary.printed.back().second);
    std::string not_written = NotWritten(step, folder, run_start);
    if (!not_written.empty())
      console.Say("olchain: " + std::string(step.program) + " did not write " + not_written + "\n");
    if (!ended || !not_written.empty()) {
      console.Say("olchain: the chain stops here; see the messages above\n");
      break;
    }
    if (i == 0) {
      world_files = static_cast<int>(
          olchain::WorldListNames(olchain::ReadWholeFile(folder / kWorldListPath)).size());
      console.Say("olchain: the world list names " + olchain::Counted(world_files, "world file") +
                  "\n");
    }
  }

  olchain::ReadSummary(folder, run_start, &summary);
  console.Say(olchain::FormatSummary(summary));
  WritePreview(folder, run_start, console);
  console.Say(std::string("olchain: the whole console output is in ") + kLogPath + "\n");
  if (!log.Close()) fprintf(stderr, "olchain: can't write %s\n", log_path.string().c_str());
  return 0;
}
