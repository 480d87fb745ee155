#include "testsupport/e2e.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/platform.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace e2e {

namespace {

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The built programs: the folder "bin" beside the folder "tests" that holds
// the test programs.
std::string BinDir() {
  return (fs::path(platform::ProgramDir()).parent_path() / "bin").string();
}

// Programs started by the programs under test (the converter of a batch
// line, say) are found on the search path, as a route builder's would be.
[[maybe_unused]] bool search_path_set = [] {
  platform::PrependSearchPath(BinDir());
  return true;
}();

// What a run printed, in the form the tests expect on every platform. Only
// the Windows programs print otherwise (console.cc).
std::string ConsoleText(const std::string& printed) {
#ifdef _WIN32
  return NeutralConsoleText(printed);
#else
  return printed;
#endif
}

}  // namespace

WorkDir::WorkDir() {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path base = fs::temp_directory_path() / "olchain-tests";
  fs::create_directories(base);
  for (;;) {
    fs::path candidate = base / ("w" + std::to_string(stamp) + "-" + std::to_string(counter++));
    if (fs::create_directory(candidate)) {
      root_ = candidate.u8string();
      break;
    }
  }
}

WorkDir::~WorkDir() {
  std::error_code ec;
  fs::remove_all(fs::u8path(root_), ec);
}

std::string WorkDir::Path(const std::string& relative) const {
  return (fs::u8path(root_) / fs::u8path(relative)).make_preferred().u8string();
}

void WorkDir::Write(const std::string& relative, const std::string& bytes) const {
  fs::path path = fs::u8path(Path(relative));
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  WriteWhole(path, bytes);
}

std::string WorkDir::Read(const std::string& relative) const { return ReadWhole(fs::u8path(Path(relative))); }

bool WorkDir::Exists(const std::string& relative) const { return fs::exists(fs::u8path(Path(relative))); }

void WorkDir::MakeDir(const std::string& relative) const { fs::create_directories(fs::u8path(Path(relative))); }

std::vector<std::string> WorkDir::List(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::u8path(Path(relative))))
    names.push_back(entry.path().filename().u8string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ProgramPath(const std::string& program) {
  return (fs::path(BinDir()) / (program + platform::ExecutableSuffix())).string();
}

namespace {

// Runs `program_file` as RunIn() does; with `together` both streams go to
// the file of standard output.
RunResult RunWith(const WorkDir& dir, const std::string& folder, const std::string& program_file,
                  const std::vector<std::string>& args, const std::string& input, const char* stdout_path,
                  bool together) {
  // The streams go to files beside the working folder, never into it, so
  // that the folder holds only what the program wrote.
  static std::atomic<int> counter{0};
  std::string stem = dir.root() + "-io" + std::to_string(counter++);
  std::string in = stem + ".in", out = stem + ".out", err = stem + ".err";
  WriteWhole(fs::u8path(in), input);
  platform::ProcessLaunch launch;
  launch.argv.push_back(program_file);
  launch.argv.insert(launch.argv.end(), args.begin(), args.end());
  launch.cwd = folder.empty() ? dir.root() : dir.Path(folder);
  launch.stdin_path = in;
  launch.stdout_path = stdout_path ? stdout_path : out;
  launch.stderr_path = together ? launch.stdout_path : err;
  // Each write of either stream goes to the end of the one file.
  launch.stdout_append = launch.stderr_append = together;
  RunResult result;
  result.exit_code = platform::RunProcess(launch);
  if (!stdout_path) result.out = ConsoleText(ReadWhole(fs::u8path(out)));
  if (!together) result.err = ConsoleText(ReadWhole(fs::u8path(err)));
  std::error_code ec;
  for (const std::string& file : {in, out, err}) fs::remove(fs::u8path(file), ec);
  return result;
}

}  // namespace

RunResult Run(const WorkDir& dir, const std::string& program, const std::vector<std::string>& args,
              const std::string& input) {
  return RunIn(dir, "", ProgramPath(program), args, input);
}

RunResult RunTogether(const WorkDir& dir, const std::string& program, const std::vector<std::string>& args,
                      const std::string& input) {
  return RunWith(dir, "", ProgramPath(program), args, input, nullptr, true);
}

RunResult RunIn(const WorkDir& dir, const std::string& folder, const std::string& program_file,
                const std::vector<std::string>& args, const std::string& input, const char* stdout_path) {
  return RunWith(dir, folder, program_file, args, input, stdout_path, false);
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Utf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

std::string WorldFile(const std::string& lines, const std::string& closing) {
  return Utf16(Crlf(lines) + closing);
}

std::string WorldLoaded(const std::string& input_path, int lines, int highest, int insertion) {
  return "Worlddatei " + input_path + " erfolgreich eingelesen, " + std::to_string(lines) +
         " lines\nDie h\xF6" "chste UiD ist " + std::to_string(highest) + " auf Zeile " +
         std::to_string(insertion) + "\n\n";
}

std::string PausePrompt() { return "Press any key to continue . . . \n"; }

bool MakeNode(const WorkDir& dir, const std::string& relative, Node node) {
#ifdef _WIN32
  (void)dir, (void)relative, (void)node;
  return false;
#else
  const std::string path = dir.Path(relative);
  if (node == Node::kFifo) return mkfifo(path.c_str(), 0644) == 0;
  std::error_code ec;
  fs::create_symlink("/dev/null", path, ec);
  return !ec;
#endif
}

}  // namespace e2e
