// End-to-end tests of olchain that need what only POSIX offers a test: a
// pseudo-terminal, an input that never ends, a search path of the test's
// choosing and a run killed in the middle.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/e2e.h"
#include "testsupport/sample_route.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using e2e::SampleRoute;

/// How a started program's streams and surroundings are set.
struct Start {
  std::string program;  ///< full path
  std::vector<std::string> args;
  std::string cwd;
  int in = -1, out = -1, err = -1;  ///< -1: the null device
  std::map<std::string, std::string> env;  ///< set in the program's environment
  /// When not 0, the largest file the program and its children may write;
  /// beyond it a write fails (the signal of that limit is ignored).
  rlim_t file_size_limit = 0;
};

/// Starts a program in a process group of its own; its process id.
pid_t Spawn(const Start& start) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (start.env.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : start.env) env.push_back(name + "=" + value);
  std::vector<char*> envp, argv{const_cast<char*>(start.program.c_str())};
  for (std::string& entry : env) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  for (const std::string& arg : start.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(start.in >= 0 ? start.in : null, 0);
    dup2(start.out >= 0 ? start.out : null, 1);
    dup2(start.err >= 0 ? start.err : null, 2);
    if (chdir(start.cwd.c_str()) != 0) _exit(126);
    if (start.file_size_limit) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {start.file_size_limit, start.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);
  return pid;
}

/// Waits for `pid` up to `seconds`; its exit code, or -1 when it did not
/// end normally or had to be killed (with its whole process group).
int WaitFor(pid_t pid, int seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Everything written to `fd` until its other end is closed.
std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  return text;
}

TEST(OlchainPosix, NoPauseGoesOnWhenTheInputNeverEnds) {
  SampleRoute route;
  // An input that stays open, as a terminal nobody types on: without the
  // option the first "pause" would wait for ever.
  int input[2];
  ASSERT_EQ(0, pipe(input));
  Start start{e2e::ProgramPath("olchain"), {"--no-pause"}, route.root(), input[0], -1, -1, {}};
  pid_t pid = Spawn(start);
  close(input[0]);
  int code = WaitFor(pid, 120);
  close(input[1]);
  EXPECT_EQ(0, code);
  std::string log = route.Read("files/olchain.log");
  EXPECT_NE(std::string::npos, log.find("    Trackprobe: ERROR Trackprobe: section 99 nicht gefunden\r\n")) << log;
}

/// Runs olchain on the sample with its standard output on a
/// pseudo-terminal in the locale `locale`; what the terminal showed.
std::string RunOnTerminal(const SampleRoute& route, const std::string& locale) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pseudo-terminal";
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  Start start{e2e::ProgramPath("olchain"), {}, route.root(), -1, terminal, -1, {{"LC_ALL", locale}}};
  pid_t pid = Spawn(start);
  close(terminal);
  std::string shown = ReadToEnd(master);  // ends when the last program closes the terminal
  close(master);
  WaitFor(pid, 120);
  return shown;
}

TEST(OlchainPosix, ShowsTheProgramsTextInUtf8OnAUtf8Terminal) {
  SampleRoute route;
  std::string shown = RunOnTerminal(route, "C.UTF-8");
  // "Die höchste UiD" of the world file tools, ö being 0xF6 in their text.
  EXPECT_NE(std::string::npos, shown.find("Die h\xC3\xB6" "chste UiD ist")) << shown;
  EXPECT_EQ(std::string::npos, shown.find('\xF6'));
  // The log keeps the bytes the programs printed.
  std::string log = route.Read("files/olchain.log");
  EXPECT_NE(std::string::npos, log.find("Die h\xF6" "chste UiD ist"));
  EXPECT_EQ(std::string::npos, log.find("\xC3\xB6"));

  // A terminal of another character set gets the bytes as they are.
  SampleRoute plain;
  shown = RunOnTerminal(plain, "C");
  EXPECT_NE(std::string::npos, shown.find("Die h\xF6" "chste UiD ist"));
  EXPECT_EQ(std::string::npos, shown.find("\xC3\xB6"));
}

TEST(OlchainPosix, AProgramItCantFindStopsIt) {
  SampleRoute route;
  route.MakeDir("alone");
  fs::copy_file(e2e::ProgramPath("olchain"), route.Path("alone/olchain"));
  int err = open(route.Path("alone/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Start start{route.Path("alone/olchain"), {"--processes"}, route.root(), -1, -1, err, {{"PATH", "/usr/bin:/bin"}}};
  int code = WaitFor(Spawn(start), 60);
  close(err);
  EXPECT_EQ(1, code);
  std::string expected;
  for (const char* program : {"Tilescan", "Trackprobe", "Mastplacer", "Curvewire", "Wiremerge", "Widener"})
    expected += std::string("olchain: can't find the program ") + program + ", neither beside olchain (in " +
                route.Path("alone") + ") nor on PATH\n";
  EXPECT_EQ(expected, route.Read("alone/err"));
  EXPECT_FALSE(route.Exists("files/olchain.log"));
}

TEST(OlchainPosix, InOneProcessItNeedsNoOtherProgram) {
  SampleRoute route;
  route.MakeDir("alone");
  fs::copy_file(e2e::ProgramPath("olchain"), route.Path("alone/olchain"));
  int out = open(route.Path("alone/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Start start{route.Path("alone/olchain"), {"--no-pause"}, route.root(), -1, out, -1, {{"PATH", "/usr/bin:/bin"}}};
  int code = WaitFor(Spawn(start), 60);
  close(out);
  EXPECT_EQ(0, code);
  std::string shown = route.Read("alone/out");
  EXPECT_NE(std::string::npos, shown.find("  written to world_neu:              5 (all converted to UTF-16LE)\n")) << shown;
  // olview draws its pages in the same process.
  EXPECT_NE(std::string::npos, shown.find("olchain: the preview of the wires is in files/ol_preview.html\n"));
  EXPECT_NE(std::string::npos, shown.find("olchain: the route plan is in files/ol_plan.html; placement check: "));
  EXPECT_EQ(0u, route.Read("world_neu/w-000101+000201.w").rfind("\xFF\xFE", 0));
}

TEST(OlchainPosix, AWorldFileThatIsAFifoIsToldAndTheRunEnds) {
  // Nothing opens it: a FIFO's reader would wait for a writer for ever.
  for (const char* mode : {"--no-pause", "--processes"}) {
    SCOPED_TRACE(mode);
    SampleRoute route;
    const std::string fifo = route.Path("world_original/w-000999+000999.w");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    int out = open(route.Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {"--no-pause"};
    if (std::string(mode) == "--processes") args.push_back(mode);
    Start start{e2e::ProgramPath("olchain"), args, route.root(), -1, out, out, {}};
    EXPECT_EQ(0, WaitFor(Spawn(start), 60));
    close(out);
    const std::string shown = route.Read("out");
    EXPECT_NE(std::string::npos,
              shown.find("ERROR Mast Placer: world_original\\\\w-000999+000999.w is not a regular file: skipped\n"))
        << shown;
    EXPECT_NE(std::string::npos, shown.find("olchain: the route plan is in files/ol_plan.html")) << shown;
    struct stat st;
    ASSERT_EQ(0, lstat(fifo.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
}

TEST(OlchainPosix, RefusesOutputFoldersThatAreTheSameFolder) {
  struct Case {
    const char* link;
    const char* to;
    const char* same;
  } cases[] = {
      {"world_norm_gle", "world_original", "world_norm_gle and world_original"},
      {"world_neu", "./world_original/", "world_neu and world_original"},
      {"world_neu", "world_norm_gle", "world_neu and world_norm_gle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    SampleRoute route;
    fs::remove_all(route.Path(c.link));
    fs::create_directory_symlink(c.to, route.Path(c.link));
    e2e::RunResult r = e2e::Run(route, "olchain");
    EXPECT_EQ(1, r.exit_code);
    EXPECT_EQ("", r.out);
    EXPECT_EQ("olchain: in ., " + std::string(c.same) + " are the same folder\n"
              "olchain: the chain would write over the world files it reads; make world_original, world_norm_gle "
              "and world_neu three folders of their own\n",
              r.err);
    EXPECT_FALSE(route.Exists("files/olchain.log"));
    EXPECT_EQ((std::vector<std::string>{"w-000099+000200.w", "w-000100+000200.w", "w-000100+000201.w",
                                        "w-000101+000200.w", "w-000101+000201.w"}),
              route.List("world_original"));
  }
}

TEST(OlchainPosix, AFullDiskNeverHidesTheOutput) {
  // No file may grow beyond the limit, as on a disk that fills up.
  struct Case {
    rlim_t limit;
    const char* said;
    const char* last_step;
  } cases[] = {
      // The capture file can't take a program's output at all.
      {32 * 1024, "olchain: can't keep the output of Tilescan in files/olchain_stdout.tmp", "step 1 of 5"},
      // It takes it, but has no room left after Trackprobe's.
      {64 * 1024 + 100, "olchain: files/olchain_stdout.tmp could not take all that "
                        "Trackprobe printed (is the disk full?): some of it may be missing above\n",
       "step 2 of 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    SampleRoute route;
    const std::string shown_path = route.root() + ".out";
    int out = open(shown_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Start start{e2e::ProgramPath("olchain"), {"--processes"}, route.root(), -1, out, -1, {}, c.limit};
    int code = WaitFor(Spawn(start), 120);
    close(out);
    std::ifstream in(shown_path, std::ios::binary);
    std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(shown_path);
    EXPECT_EQ(1, code);
    EXPECT_NE(std::string::npos, shown.find(c.said)) << shown;
    EXPECT_NE(std::string::npos, shown.find(c.last_step));
    EXPECT_NE(std::string::npos, shown.find("olchain: the chain stops here")) << shown;
    EXPECT_EQ(std::string::npos, shown.find("step 3 of 5"));
  }
}

/// Every file below `folder` but the log, by its path from there.
std::map<std::string, std::string> Outputs(const e2e::WorkDir& route) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(route.root())) {
    std::string relative = fs::relative(entry.path(), route.root()).generic_string();
    if (entry.is_regular_file() && relative != "files/olchain.log") files[relative] = route.Read(relative);
  }
  return files;
}

TEST(OlchainPosix, ARunKilledAnywhereLeavesNothingThatTheNextRunKeeps) {
  SampleRoute route;
  ASSERT_EQ(0, e2e::Run(route, "olchain").exit_code);
  const std::map<std::string, std::string> clean = Outputs(route);
  // Killed, with the program it runs, as soon as it has printed these.
  const char* points[] = {
      "olchain: step 1 of 5",
      "olchain: step 2 of 5",
      "olchain: step 3 of 5: ",
      "olchain: step 3 of 5, world file 3 of 5",
      "olchain: step 4 of 5, world file 2 of 5",
      "olchain: step 5 of 5",
      "olchain: summary",
  };
  for (const char* point : points) {
    SCOPED_TRACE(point);
    int output[2];
    ASSERT_EQ(0, pipe(output));
    Start start{e2e::ProgramPath("olchain"), {}, route.root(), -1, output[1], -1, {}};
    pid_t pid = Spawn(start);
    close(output[1]);
    std::string shown;
    char buffer[4096];
    while (shown.find(point) == std::string::npos) {
      ssize_t n = read(output[0], buffer, sizeof buffer);
      if (n <= 0) break;
      shown.append(buffer, static_cast<size_t>(n));
    }
    kill(-pid, SIGKILL);
    close(output[0]);
    WaitFor(pid, 60);
    ASSERT_NE(std::string::npos, shown.find(point)) << shown;

    e2e::RunResult again = e2e::Run(route, "olchain");
    EXPECT_EQ(0, again.exit_code);
    std::map<std::string, std::string> outputs = Outputs(route);
    std::vector<std::string> differ;
    for (const auto& [path, bytes] : outputs) {
      auto found = clean.find(path);
      if (found == clean.end() || found->second != bytes) differ.push_back(path);
    }
    for (const auto& [path, bytes] : clean)
      if (!outputs.count(path)) differ.push_back(path + " (missing)");
    EXPECT_TRUE(differ.empty()) << ::testing::PrintToString(differ);
  }
}

}  // namespace
