// Times the whole chain on a synthetic route of a given size, both ways:
// "olchain --no-pause" with the steps in its own process, and the same with
// --processes, each on a fresh copy of the route for every run. Both runs
// must leave the same bytes in every file. Beside them it prints the pure
// floor of the run on this machine (every input file read once and every
// file of the finished working folder written once, no program started),
// olview's share of the one-process run, each way's time per world file and
// peak memory (where the system tells it), and the time of one program
// start. Run it with --worlds 1000 and --worlds 10000 to see that time per
// world file and memory do not grow with the route.
//
//   chain_bench [--worlds N] [--lines N] [--shapes N] [--tsection-lines N]
//               [--dyn N] [--runs N] [--keep DIR]
//
// --keep leaves the working folder of the last one-process run in DIR
// (which must not exist), to look at what the chain made of the route.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "olchain/synthroute.h"
#include "platform/platform.h"

#ifdef __linux__
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

struct Options {
  synthroute::RouteSize size;
  int runs = 3;
  std::string keep;  ///< where the last working folder is kept; empty for nowhere
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Gives the memory that the bench freed back to the system: a program it
/// starts is forked from it, and the system counts the bench's memory at
/// that moment into the program's peak.
void GiveBackMemory() {
#ifdef __linux__
  malloc_trim(0);
#endif
}

/// Runs `launch` and returns its exit code (-1 when it could not start);
/// `peak_kb` gets the largest resident memory of the program and what it
/// started, in KiB, or 0 where the system does not tell it.
int RunMeasured(const platform::ProcessLaunch& launch, long* peak_kb) {
  *peak_kb = 0;
#ifdef __linux__
  pid_t pid = fork();
  if (pid == 0) {
    auto redirect = [](const std::string& path, int fd, int flags) {
      int opened = open(path.c_str(), flags, 0644);
      if (opened < 0 || dup2(opened, fd) < 0) _exit(127);
      close(opened);
    };
    redirect(launch.stdin_path, 0, O_RDONLY);
    redirect(launch.stdout_path, 1, O_WRONLY | O_CREAT | O_TRUNC);
    redirect(launch.stderr_path, 2, O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<char*> argv;
    for (const std::string& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
  *peak_kb = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
  return platform::RunProcess(launch);
#endif
}

/// Runs the program `name` of `bin` with `args`, its console into files in
/// `dir`; the seconds it took, or -1 after a message when it did not end
/// with exit code 0. `peak_kb` gets its peak memory (RunMeasured).
double Timed(const std::string& bin, const std::string& name, const std::vector<std::string>& args,
             const fs::path& dir, long* peak_kb) {
  platform::ProcessLaunch launch;
  launch.argv = {bin + "/" + name + platform::ExecutableSuffix()};
  launch.argv.insert(launch.argv.end(), args.begin(), args.end());
  launch.stdin_path = platform::NullDevice();
  launch.stdout_path = (dir / (name + ".out")).string();
  launch.stderr_path = (dir / (name + ".err")).string();
  auto start = std::chrono::steady_clock::now();
  int code = RunMeasured(launch, peak_kb);
  double seconds = Seconds(std::chrono::steady_clock::now() - start);
  if (code == 0) return seconds;
  fprintf(stderr, "chain_bench: %s ended with exit code %d (see %s)\n", name.c_str(), code,
          launch.stdout_path.c_str());
  return -1;
}

bool Copy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) fprintf(stderr, "chain_bench: can't copy the route to %s\n", to.string().c_str());
  return !ec;
}

/// Every file below `folder` by its path from there, with its bytes; the
/// folder's own name is cut out of the pages that name it, and the log is
/// left out (it holds each run's own console).
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  const std::string name = folder.string();
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string relative = fs::relative(entry.path(), folder, ec).generic_string();
    if (relative == "files/olchain.log") continue;
    std::string bytes;
    platform::ReadWholeFile(entry.path().string().c_str(), &bytes);
    for (size_t at; (at = bytes.find(name)) != std::string::npos;) bytes.replace(at, name.size(), "FOLDER");
    files[relative] = bytes;
  }
  return files;
}

/// The world files of `folder` that begin with the byte order mark.
int Converted(const fs::path& folder) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string bytes;
    if (platform::ReadWholeFile(entry.path().string().c_str(), &bytes) && bytes.compare(0, 2, "\xFF\xFE") == 0)
      ++count;
  }
  return count;
}

/// Seconds to read every file of `route` once and to write every file of
/// the finished working folder `done` once, into `scratch`.
double PureFloor(const fs::path& route, const fs::path& done, const fs::path& scratch) {
  std::error_code ec;
  fs::remove_all(scratch, ec);
  auto start = std::chrono::steady_clock::now();
  std::string bytes;
  for (const auto& entry : fs::recursive_directory_iterator(route, ec))
    if (entry.is_regular_file(ec)) platform::ReadWholeFile(entry.path().string().c_str(), &bytes);
  std::vector<std::pair<fs::path, std::string>> outputs;
  for (const auto& entry : fs::recursive_directory_iterator(done, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    outputs.emplace_back(scratch / fs::relative(entry.path(), done, ec), std::string());
    platform::ReadWholeFile(entry.path().string().c_str(), &outputs.back().second);
  }
  // What a run writes is in memory when it writes it: only writing counts.
  auto reading = std::chrono::steady_clock::now() - start;
  start = std::chrono::steady_clock::now();
  for (const auto& [path, text] : outputs) {
    fs::create_directories(path.parent_path(), ec);
    FILE* file = fopen(path.string().c_str(), "wb");
    if (!file) continue;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
  }
  return Seconds(reading) + Seconds(std::chrono::steady_clock::now() - start);
}

/// Seconds of one start of a program that does nothing but print its usage.
double StartTime(const std::string& bin, const fs::path& dir) {
  const int kStarts = 50;
  platform::ProcessLaunch launch;
  launch.argv = {bin + "/Widener" + platform::ExecutableSuffix()};
  launch.stdout_path = (dir / "usage.txt").string();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kStarts; ++i) platform::RunProcess(launch);
  return Seconds(std::chrono::steady_clock::now() - start) / kStarts;
}

bool ParseArguments(int argc, char** argv, Options* options) {
  synthroute::RouteSize* size = &options->size;
  struct Option {
    const char* name;
    int* value;
    int least, most;
  } known_options[] = {{"--worlds", &size->worlds, 1, 20000},      {"--lines", &size->lines, 1, 30000},
                       {"--shapes", &size->shapes, 1, 300},       {"--tsection-lines", &size->tsection_lines, 1, 150000},
                       {"--dyn", &size->dyn, 0, 500},             {"--runs", &options->runs, 1, 100}};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      options->keep = argv[++i];
      continue;
    }
    bool known = false;
    for (const Option& o : known_options) {
      if (std::strcmp(argv[i], o.name) != 0 || i + 1 == argc) continue;
      *o.value = std::atoi(argv[++i]);
      if (*o.value < o.least || *o.value > o.most) return false;
      known = true;
    }
    if (!known) return false;
  }
  return true;
}

/// One run both ways on fresh copies of `route`: the seconds of each way
/// and of olview alone on the finished folder. False after a message when a
/// run failed or the two ways left different bytes.
bool RunBothWays(const Options& options, const std::string& bin, const fs::path& route, const fs::path& dir,
                 double* one_process, double* processes, double* olview, long peaks[2]) {
  const fs::path here = dir / "one-process", apart = dir / "processes";
  if (!Copy(route, here) || !Copy(route, apart)) return false;
  *one_process = Timed(bin, "olchain", {"--no-pause", here.string()}, dir, &peaks[0]);
  *processes = Timed(bin, "olchain", {"--processes", "--no-pause", apart.string()}, dir, &peaks[1]);
  if (*one_process < 0 || *processes < 0) return false;
  for (const fs::path& folder : {here, apart}) {
    for (const char* output : {"world_norm_gle", "world_neu"}) {
      int converted = Converted(folder / output);
      if (converted != options.size.worlds) {
        fprintf(stderr, "chain_bench: only %d of %d world files in %s were written and converted\n", converted,
                options.size.worlds, (folder / output).string().c_str());
        return false;
      }
    }
  }
  std::map<std::string, std::string> a = Files(here), b = Files(apart);
  if (a != b) {
    fprintf(stderr, "chain_bench: the two ways left different files in %s and %s\n", here.string().c_str(),
            apart.string().c_str());
    return false;
  }
  long olview_peak = 0;
  *olview = Timed(bin, "olview", {here.string()}, dir, &olview_peak);
  return *olview >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, &options)) {
    fprintf(stderr,
            "usage: chain_bench [--worlds N] [--lines N] [--shapes N] [--tsection-lines N] [--dyn N] "
            "[--runs N] [--keep DIR]\n");
    return 2;
  }
  const synthroute::RouteSize& size = options.size;
  const std::string bin = OLCHAIN_BIN_DIR;
  fs::path dir = fs::temp_directory_path() /
                 ("chain-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::path route = dir / "route";
  std::error_code ec;
  if (!synthroute::WriteRoute(size, route)) {
    fprintf(stderr, "chain_bench: can't write the route in %s\n", route.string().c_str());
    fs::remove_all(dir, ec);
    return 1;
  }
  uintmax_t world_bytes = 0;
  for (const auto& entry : fs::directory_iterator(route / "world_original", ec)) world_bytes += entry.file_size(ec);
  printf("route: %d world files of about %d lines (%.1f MB), %d track shapes, %d track-section lines, "
         "%d dynamic tracks a file\n",
         size.worlds, size.lines, world_bytes / 1e6, size.shapes, size.tsection_lines, size.dyn);

  std::vector<double> here, apart, pages, floors;
  long peak_here = 0, peak_apart = 0;
  for (int run = 0; run < options.runs; ++run) {
    double one_process = 0, processes = 0, olview = 0;
    long peaks[2] = {};
    GiveBackMemory();
    if (!RunBothWays(options, bin, route, dir, &one_process, &processes, &olview, peaks)) {
      fs::remove_all(dir, ec);
      return 1;
    }
    double floor = PureFloor(route, dir / "one-process", dir / "floor");
    here.push_back(one_process);
    apart.push_back(processes);
    pages.push_back(olview);
    floors.push_back(floor);
    peak_here = std::max(peak_here, peaks[0]);
    peak_apart = std::max(peak_apart, peaks[1]);
    printf("run %d: one process %.3f s, --processes %.3f s, pure floor %.3f s (the same bytes both ways)\n",
           run + 1, one_process, processes, floor);
  }
  const double h = Median(here), a = Median(apart), f = Median(floors), p = Median(pages);
  printf("olchain --no-pause, one process:  %8.3f s  (%.2f ms a world file; %.1fx the pure floor; peak "
         "memory %.1f MiB)\n",
         h, 1e3 * h / size.worlds, h / f, peak_here / 1024.0);
  printf("olchain --no-pause --processes:   %8.3f s  (%.2f ms a world file; %.1fx the pure floor; peak "
         "memory %.1f MiB)\n",
         a, 1e3 * a / size.worlds, a / f, peak_apart / 1024.0);
  printf("pure floor:                       %8.3f s\n", f);
  printf("olview alone (the two pages):     %8.3f s  (%.0f%% of the one-process run)\n", p, 100 * p / h);
  printf("(medians of %d runs; one program start %.2f ms)\n", options.runs, 1e3 * StartTime(bin, dir));
  if (!options.keep.empty()) {
    fs::copy(dir / "one-process", options.keep, fs::copy_options::recursive, ec);
    if (ec) fprintf(stderr, "chain_bench: can't keep the working folder in %s\n", options.keep.c_str());
  }
  fs::remove_all(dir, ec);
  return 0;
}
