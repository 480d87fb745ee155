// Times Trackprobe over a track-section file of real size: 150,000 lines
// with long comment lines, 300 listed shapes standing at its end and
// sections spread through it. It writes its inputs into a fresh temporary
// folder, runs the built program there and prints the time of the run and
// the time it takes merely to read the track-section file.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

const int kLines = 150000;
const int kShapes = 300;
const int kSections = 40000;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  FILE* file = fopen(path.string().c_str(), "wb");
  if (!file) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

/// Sections first (three lines each, the odd ones curves), comment lines
/// of several hundred characters among them, filler up to the shapes,
/// then the shapes with two paths of three sections each.
std::string TrackSectionFile() {
  std::string text = "SIMISA@@@@@@@@@@JINX0T0t______\r\n\r\nTrackSections ( 40000 )\r\n";
  int lines = 3;
  const std::string comment = "comment ( " + std::string(400, 'c') + " )\r\n";
  for (int s = 1; s <= kSections; ++s) {
    text += "TrackSection ( " + std::to_string(s) + " )\r\n";
    if (s % 2) text += " SectionSize ( 1.5 0 )\r\n SectionCurve ( 500 " + std::to_string(s % 7 + 1) + " )\r\n";
    else text += " SectionSize ( 1.5 " + std::to_string(s % 90 + 10) + " )\r\n SectionCurve ( )\r\n";
    lines += 3;
    if (s % 100 == 0) {
      text += comment;
      ++lines;
    }
  }
  const int shape_lines = kShapes * 5;
  for (; lines < kLines - shape_lines; ++lines) text += "\tfiller ( 0 0 0 )\r\n";
  for (int i = 0; i < kShapes; ++i) {
    int a = kSections - 3 * i, b = a - 1, c = (7919 * i) % kSections + 1;
    std::string sections = " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
    text += "Shape ( " + std::to_string(i) + " )\r\n\tFileName ( shape" + std::to_string(i) + ".s )\r\n";
    text += "\tNumPaths ( 2 )\r\n";
    text += "\tSectionIdx ( 3 0 0 0 0" + sections + " )\r\n";
    text += "\tSectionIdx ( 3 4.985 0 0 0" + sections + " )\r\n";
  }
  return text;
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() /
                 ("trackprobe-bench-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(dir / "files");

  std::string list;
  for (int i = 0; i < kShapes; ++i) list += "shape" + std::to_string(i) + ".s\r\n";
  const fs::path sections = dir / "files" / "mytsection.dat";
  if (!WriteFile(dir / "gleisliste.txt", list) ||
      !WriteFile(dir / "basisdaten_ol.txt", "1 2 3 4 5 6 7 8\r\n10\r\n0.4\r\n11\r\n5\r\n") ||
      !WriteFile(dir / "keys.txt", "") || !WriteFile(sections, TrackSectionFile())) {
    fprintf(stderr, "can't write the inputs in %s\n", dir.string().c_str());
    return 1;
  }

  // Reading the file byte by byte, as the program does.
  auto start = std::chrono::steady_clock::now();
  FILE* file = fopen(sections.string().c_str(), "rb");
  long lines = 0;
  if (file) {
    for (int c; (c = getc(file)) != EOF;) lines += c == '\n';
    fclose(file);
  }
  double read_time = Seconds(std::chrono::steady_clock::now() - start);

  platform::ProcessLaunch launch;
  launch.argv = {TRACKPROBE_PROGRAM};
  launch.cwd = dir.string();
  launch.stdin_path = (dir / "keys.txt").string();
  launch.stdout_path = (dir / "console.txt").string();
  start = std::chrono::steady_clock::now();
  int code = platform::RunProcess(launch);
  double run_time = Seconds(std::chrono::steady_clock::now() - start);

  FILE* out = fopen((dir / "files" / "auto_ol.txt").string().c_str(), "rb");
  long records = 0, segments = 0;
  if (out) {
    for (int c, column = 0; (c = getc(out)) != EOF; column = c == '\n' ? 0 : column + 1) {
      if (column == 0 && c == 'F') ++records;
      if (column == 0 && (c == 'd' || c == 'D')) ++segments;
    }
    fclose(out);
  }
  printf("track-section file: %ld lines, %ju bytes\n", lines,
         static_cast<uintmax_t>(fs::file_size(sections)));
  printf("read the file:      %.3f s\n", read_time);
  printf("Trackprobe run:     %.3f s (exit code %d, %ld of %d shapes written, %ld segments)\n",
         run_time, code, records, kShapes, segments);

  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
