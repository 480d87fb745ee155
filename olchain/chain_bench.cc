// Times the whole chain on a synthetic route of a given size. It writes the
// route into a fresh temporary folder (world files in UTF-16LE, a listing
// batch file, the track shape list, the base data and a track-section file),
// runs Tilescan, Trackprobe, Mastplacer, Curvewire and Wiremerge on a fresh
// copy of it for every run, and prints every program's median time and the
// chain's, the time per world file and every program's peak memory (where
// the system tells it), beside two references of this machine: the time to
// read every input file once, and the time of one program start. Run it
// with --worlds 1000 and --worlds 10000 to see that time per world file and
// memory do not grow with the route.
//
//   chain_bench [--worlds N] [--lines N] [--shapes N] [--tsection-lines N]
//               [--dyn N] [--runs N] [--keep DIR]
//
// --keep leaves the working folder of the last run in DIR (which must not
// exist), to look at what the chain made of the route.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char* const kPrograms[] = {"Tilescan", "Trackprobe", "Mastplacer", "Curvewire", "Wiremerge"};
const int kProgramCount = 5;

/// The size of the route.
struct RouteSize {
  int worlds = 200;           ///< world files
  int lines = 5000;           ///< lines per world file, about
  int shapes = 150;           ///< listed track shapes
  int tsection_lines = 100000;  ///< lines of the track-section file, at least
  int dyn = 10;               ///< dynamic track objects per world file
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

bool WriteFile(const fs::path& path, const std::string& bytes) {
  FILE* file = fopen(path.string().c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

/// `text` with CR LF line ends, widened to UTF-16LE behind a byte order mark.
std::string Utf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  out.reserve(4 * text.size() + 2);
  for (char c : text) {
    if (c == '\n') out.append("\r\0", 2);
    out += c;
    out += '\0';
  }
  return out;
}

std::string ShapeName(int k) { return "bench_gleis_" + std::to_string(k) + ".s"; }

/// A static object of eight lines placing `shape`.
void AppendStatic(std::string* w, int uid, const std::string& shape, int k) {
  char text[400];
  snprintf(text, sizeof text,
           "\tStatic (\n\t\tUiD ( %d )\n\t\tFileName ( %s )\n\t\tPosition ( %d.25 %d.5 %d.75 )\n"
           "\t\tQDirection ( 0 0.3826834 0 0.9238795 )\n\t\tVDbId ( 4294967294 )\n"
           "\t\tStaticDetailLevel ( 0 )\n\t)\n",
           uid, shape.c_str(), k % 1024 - 512, 100 + k % 7, (k * 37) % 1024 - 512);
  *w += text;
}

/// A dynamic track object of 28 lines: a straight section, a curve and a
/// straight one, then two empty ones.
void AppendDyntrack(std::string* w, int uid, int k) {
  char text[1200];
  snprintf(text, sizeof text,
           "\tDyntrack (\n\t\tUiD ( %d )\n\t\tTrackSections (\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 0 ) 40001 %d 0 )\n\t\t\t)\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 1 ) 40002 0.%d 300 )\n\t\t\t)\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 0 ) 40003 10 0 )\n\t\t\t)\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 1 ) 4294967295 0 0 )\n\t\t\t)\n"
           "\t\t\tTrackSection (\n\t\t\t\tSectionCurve ( 0 ) 4294967295 0 0 )\n\t\t\t)\n"
           "\t\t)\n\t\tSectionIdx ( 3 )\n\t\tElevation ( 0 )\n\t\tCollideFlags ( 39 )\n"
           "\t\tStaticFlags ( 00100000 )\n\t\tPosition ( %d.5 100.2 %d.75 )\n"
           "\t\tQDirection ( 0 0.0499792 0 0.9987503 )\n\t\tVDbId ( 4294967294 )\n"
           "\t\tStaticDetailLevel ( 0 )\n\t)\n",
           uid, 10 + k % 90, 1 + k % 9, k % 1024 - 512, (k * 29) % 1024 - 512);
  *w += text;
}

/// World file `i`: objects until it holds about `size.lines` lines, one in
/// six of them of a listed shape, the dynamic tracks spread among them.
std::string WorldFile(const RouteSize& size, int i) {
  std::string w = "SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n\tTile ( " +
                  std::to_string(i) + " " + std::to_string(-i) + " )\n";
  int statics = std::max(1, (size.lines - 28 * size.dyn) / 8);
  int every = size.dyn > 0 ? std::max(1, statics / size.dyn) : 0;
  int uid = 1, dyn = 0;
  for (int k = 0; k < statics; ++k) {
    if (every && k % every == 0 && dyn < size.dyn) {
      AppendDyntrack(&w, uid++, i * 7919 + k);
      ++dyn;
    }
    std::string shape = k % 6 == 0   ? ShapeName((i + k) % size.shapes)
                        : k % 6 == 1 ? "bench_gleis_anders_" + std::to_string(k % 40) + ".s"
                                     : "bench_baum_" + std::to_string(k % 25) + ".s";
    AppendStatic(&w, uid++, shape, i * 7919 + k);
  }
  for (; dyn < size.dyn; ++dyn) AppendDyntrack(&w, uid++, i * 7919 + dyn);
  return Utf16(w) + std::string(")\0", 2);
}

/// Sections first (the odd ones curves), then one shape of two paths for
/// every listed shape, then comment lines up to the size asked for.
std::string TrackSectionFile(const RouteSize& size) {
  std::string t = "SIMISA@@@@@@@@@@JINX0T0t______\n\n";
  // As many sections as leave room for the shapes, three or four lines each.
  int sections = 0, lines = 2;
  for (int s = 1; lines + 4 <= size.tsection_lines - 6 * size.shapes || s <= 2; ++s) {
    t += "TrackSection ( " + std::to_string(s) + "\n";
    if (s % 2) {
      t += "\tSectionSize ( 1.5 0 )\n\tSectionCurve ( " + std::to_string(300 + s % 700) + " " +
           std::to_string(s % 15 + 1) + " )\n)\n";
      lines += 4;
    } else {
      t += "\tSectionSize ( 1.5 " + std::to_string(s % 90 + 10) + " )\n)\n";
      lines += 3;
    }
    sections = s;
  }
  for (int k = 0; k < size.shapes; ++k) {
    std::string a = std::to_string(1 + (2 * k) % sections), b = std::to_string(1 + (2 * k + 1) % sections);
    t += "Shape ( " + std::to_string(k) + "\n\tFileName ( " + ShapeName(k) + " )\n\tNumPaths ( 2 )\n";
    t += "\tSectionIdx ( 2 0 0 0 0 " + a + " " + b + " )\n";
    t += "\tSectionIdx ( 2 4.985 0 0 0 " + b + " " + a + " )\n)\n";
    lines += 6;
  }
  for (; lines < size.tsection_lines; ++lines) t += "comment ( Gleisformen der Strecke )\n";
  return Utf16(t);
}

/// Writes the working folder of the route into `dir`.
bool WriteRoute(const RouteSize& size, const fs::path& dir) {
  std::error_code ec;
  for (const char* folder : {"files", "world_original", "world_norm_gle", "world_neu"})
    fs::create_directories(dir / folder, ec);
  std::string list;
  for (int k = 0; k < size.shapes; ++k) list += ShapeName(k) + "\r\n";
  bool ok = WriteFile(dir / "gleisliste.txt", list) &&
            WriteFile(dir / "basisdaten_ol.txt",
                      "Oberleitung Basisdaten\r\nFahrdraht 5.50 0.30\r\nTragseil 6.90 1.40\r\n"
                      "Draht 0.012 0.014\r\nFarbe 90 95\r\nFeldlaenge 25\r\nSehne 0.4\r\n"
                      "Mast 2.80\r\nDrahtsatz 7\r\n") &&
            WriteFile(dir / "dateiliste.bat",
                      "@echo off\r\ndir /b world_original > world_original\\dateiliste.txt\r\n") &&
            WriteFile(dir / "files" / "mytsection.dat", TrackSectionFile(size)) &&
            WriteFile(dir / "keys.txt", "");
  for (int i = 0; ok && i < size.worlds; ++i) {
    char name[32];
    snprintf(name, sizeof name, "w-%06d+%06d.w", 1000 + i / 30, 2000 + i % 30);
    ok = WriteFile(dir / "world_original" / name, WorldFile(size, i));
  }
  return ok;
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
    if (chdir(launch.cwd.c_str()) != 0) _exit(127);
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

/// Runs the five programs in a copy of `route`; false, after a message,
/// when one could not run or did not end with exit code 0.
bool RunChain(const fs::path& route, const fs::path& work, const std::string& bin, double times[],
              long peaks[]) {
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::copy(route, work, fs::copy_options::recursive, ec);
  if (ec) {
    fprintf(stderr, "chain_bench: can't copy the route to %s\n", work.string().c_str());
    return false;
  }
  for (int p = 0; p < kProgramCount; ++p) {
    platform::ProcessLaunch launch;
    launch.argv = {bin + "/" + kPrograms[p] + platform::ExecutableSuffix()};
    launch.cwd = work.string();
    launch.stdin_path = (work / "keys.txt").string();
    launch.stdout_path = (work / (std::string(kPrograms[p]) + ".out")).string();
    launch.stderr_path = (work / (std::string(kPrograms[p]) + ".err")).string();
    auto start = std::chrono::steady_clock::now();
    int code = RunMeasured(launch, &peaks[p]);
    times[p] = Seconds(std::chrono::steady_clock::now() - start);
    if (code != 0) {
      fprintf(stderr, "chain_bench: %s ended with exit code %d\n", kPrograms[p], code);
      return false;
    }
  }
  return true;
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

/// Seconds to read every file of the route once.
double ReadTime(const fs::path& route) {
  auto start = std::chrono::steady_clock::now();
  std::string bytes;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(route, ec))
    if (entry.is_regular_file(ec)) platform::ReadWholeFile(entry.path().string().c_str(), &bytes);
  return Seconds(std::chrono::steady_clock::now() - start);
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

bool ParseArguments(int argc, char** argv, RouteSize* size) {
  struct Option {
    const char* name;
    int* value;
    int most;
  } options[] = {{"--worlds", &size->worlds, 20000},       {"--lines", &size->lines, 30000},
                 {"--shapes", &size->shapes, 300},        {"--tsection-lines", &size->tsection_lines, 150000},
                 {"--dyn", &size->dyn, 500},              {"--runs", &size->runs, 100}};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      size->keep = argv[++i];
      continue;
    }
    bool known = false;
    for (const Option& o : options) {
      if (std::strcmp(argv[i], o.name) != 0 || i + 1 == argc) continue;
      *o.value = std::atoi(argv[++i]);
      if (*o.value < (o.value == &size->dyn ? 0 : 1) || *o.value > o.most) return false;
      known = true;
    }
    if (!known) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  RouteSize size;
  if (!ParseArguments(argc, argv, &size)) {
    fprintf(stderr,
            "usage: chain_bench [--worlds N] [--lines N] [--shapes N] [--tsection-lines N] [--dyn N] "
            "[--runs N] [--keep DIR]\n");
    return 2;
  }
  const std::string bin = OLCHAIN_BIN_DIR;
  // The batch line "Widener.exe ..." finds the converter beside the others.
  platform::PrependSearchPath(bin);
  fs::path dir = fs::temp_directory_path() /
                 ("chain-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::path route = dir / "route", work = dir / "work";
  std::error_code ec;
  if (!WriteRoute(size, route)) {
    fprintf(stderr, "chain_bench: can't write the route in %s\n", route.string().c_str());
    fs::remove_all(dir, ec);
    return 1;
  }
  uintmax_t world_bytes = 0;
  for (const auto& entry : fs::directory_iterator(route / "world_original", ec)) world_bytes += entry.file_size(ec);
  printf("route: %d world files of about %d lines (%.1f MB), %d track shapes, %d track-section lines, "
         "%d dynamic tracks a file\n",
         size.worlds, size.lines, world_bytes / 1e6, size.shapes, size.tsection_lines, size.dyn);

  std::vector<std::vector<double>> times(kProgramCount);
  std::vector<double> totals;
  long peaks[kProgramCount] = {};
  for (int run = 0; run < size.runs; ++run) {
    double t[kProgramCount];
    long peak[kProgramCount];
    if (!RunChain(route, work, bin, t, peak)) {
      fs::remove_all(dir, ec);
      return 1;
    }
    int neu = Converted(work / "world_neu");
    if (Converted(work / "world_norm_gle") != size.worlds || neu != size.worlds) {
      fprintf(stderr, "chain_bench: only %d of %d world files were written and converted\n", neu, size.worlds);
      fs::remove_all(dir, ec);
      return 1;
    }
    double total = 0;
    for (int p = 0; p < kProgramCount; ++p) {
      times[p].push_back(t[p]);
      total += t[p];
      peaks[p] = std::max(peaks[p], peak[p]);
    }
    totals.push_back(total);
    printf("run %d: %.3f s\n", run + 1, total);
  }
  for (int p = 0; p < kProgramCount; ++p) {
    printf("%-12s %8.3f s %8.3f ms a world file, peak memory %.1f MiB\n", kPrograms[p], Median(times[p]),
           1e3 * Median(times[p]) / size.worlds, peaks[p] / 1024.0);
  }
  printf("%-12s %8.3f s %8.3f ms a world file (median of %d runs)\n", "chain", Median(totals),
         1e3 * Median(totals) / size.worlds, size.runs);
  printf("reference: reading every input file once %.3f s; one program start %.2f ms\n", ReadTime(route),
         1e3 * StartTime(bin, dir));
  if (!size.keep.empty()) {
    fs::copy(work, size.keep, fs::copy_options::recursive, ec);
    if (ec) fprintf(stderr, "chain_bench: can't keep the working folder in %s\n", size.keep.c_str());
  }
  fs::remove_all(dir, ec);
  return 0;
}
