// olchain with the steps in its own process leaves what the programs run
// one by one leave: every file of the working folder byte for byte, the
// programs' console text in the same order, the same summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "olchain/synthroute.h"
#include "platform/platform.h"
#include "testsupport/e2e.h"
#include "testsupport/fault.h"
#include "testsupport/sample_route.h"

namespace {

namespace fs = std::filesystem;

using e2e::SampleRoute;

/// `text` with every spelling of the folder `root` as "ROUTE": the two runs
/// work in folders of their own, which the console and the pages name.
std::string WithoutFolder(std::string text, const std::string& root) {
  const fs::path path(root);
  std::string forms[] = {path.lexically_normal().string(), path.string(), path.generic_string(),
                         path.lexically_normal().generic_string()};
  for (const std::string& form : forms) {
    for (size_t at; (at = text.find(form)) != std::string::npos;) text.replace(at, form.size(), "ROUTE");
  }
  return text;
}

/// The lines of `text` but the empty ones and a command processor's echo
/// of a batch line (its prompt names the folder), which olchain in one
/// process never prints.
std::string WithoutEchoes(const std::string& text) {
  std::string kept;
  size_t start = 0;
  for (size_t end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    const std::string line = text.substr(start, end + 1 - start);
    if (line != "\n" && line.rfind("ROUTE>", 0) != 0) kept += line;
  }
  return kept;
}

/// A working folder made by `make`, then run.
struct ChainRun {
  e2e::RunResult result;
  e2e::Files files;
};

/// Runs olchain in a working folder made by `make`; with `together` both
/// its streams go to one file, as on a console, and `result.out` holds
/// them.
ChainRun RunIn(const std::function<void(e2e::WorkDir*)>& make, const std::vector<std::string>& args,
               const std::string& input, bool together) {
  e2e::WorkDir dir;
  make(&dir);
  ChainRun run;
  run.result = together ? e2e::RunTogether(dir, "olchain", args, input) : e2e::Run(dir, "olchain", args, input);
  run.result.out = WithoutFolder(run.result.out, dir.root());
  run.result.err = WithoutFolder(run.result.err, dir.root());
  run.files = e2e::Snapshot(dir);
  for (auto& [path, bytes] : run.files) {
    bytes = WithoutFolder(bytes, dir.root());
    // The log holds the console as it was, echoes of a command processor
    // included, which are left out.
    if (path == "files/olchain.log") bytes = WithoutEchoes(e2e::NeutralConsoleText(bytes));
  }
  return run;
}

void CopySample(e2e::WorkDir* dir) {
  SampleRoute sample;
  for (const auto& entry : fs::recursive_directory_iterator(sample.root())) {
    std::string relative = entry.path().lexically_relative(sample.root()).generic_string();
    if (entry.is_directory()) dir->MakeDir(relative);
    else dir->Write(relative, sample.Read(relative));
  }
}

TEST(OneProcess, LeavesWhatTheProgramsRunOneByOneLeave) {
  const std::string refused = "w-000100+000201.w", too_long = "w-000101+000200.w";
  struct Case {
    const char* name;
    std::function<void(e2e::WorkDir*)> make;
    std::vector<std::string> args;
    std::string input;
    int exit_code;
  } cases[] = {
      {"sample", CopySample, {}, "", 0},
      {"sample, no pause", CopySample, {"--no-pause"}, "", 0},
      // A key for Trackprobe's pause, then the name offset.
      {"sample, Mastshift", CopySample, {"--mastshift"}, "x1\n", 0},
      // An offset that Mastshift refuses stops the chain there.
      {"sample, Mastshift refused", CopySample, {"--mastshift"}, "xabc\n", 1},
      // A world file that the converter refuses (a second byte order mark
      // stays in its text) and one with a line too long to hold.
      {"sample with faults",
       [&](e2e::WorkDir* dir) {
         CopySample(dir);
         dir->Write("world_original/" + refused, "\xFF\xFE" + dir->Read("world_original/" + refused));
         dir->Write("world_original/" + too_long,
                    e2e::WorldFile("SIMISA@@@@@@@@@@JINX0w0t______\n\nTr_Worldfile (\n\tTr_Watermark ( 2 )\n" +
                                   std::string(130, 'x') + "\n"));
       },
       {"--no-pause"},
       "",
       0},
      // Curvewire can't create a world file: the chain stops there.
      {"sample, stopped",
       [](e2e::WorkDir* dir) {
         CopySample(dir);
         dir->MakeDir("world_neu/w-000100+000200.w");
       },
       {"--no-pause"},
       "",
       1},
      // The listing names a world file twice and one that is not there.
      {"sample, listed twice and absent",
       [](e2e::WorkDir* dir) {
         CopySample(dir);
         dir->Write("dateiliste.bat", "@echo off\r\n");
         dir->Write("world_original/dateiliste.txt",
                    "w-000099+000200.w\r\nw-000100+000200.w\r\nw-000100+000200.w\r\nw-000199+000299.w\r\n"
                    "w-000100+000201.w\r\nw-000101+000200.w\r\nw-000101+000201.w\r\n");
       },
       {"--no-pause"},
       "",
       0},
      {"generated",
       [](e2e::WorkDir* dir) {
         synthroute::RouteSize size;
         size.worlds = 12;
         size.lines = 400;
         size.shapes = 10;
         size.tsection_lines = 3000;
         size.dyn = 2;
         ASSERT_TRUE(synthroute::WriteRoute(size, dir->root()));
       },
       {"--no-pause"},
       "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both streams in one file, as on a console: the programs' messages of
    // standard error keep their place among the rest.
    ChainRun here = RunIn(c.make, c.args, c.input, true);
    std::vector<std::string> apart_args = c.args;
    apart_args.insert(apart_args.begin(), "--processes");
    ChainRun apart = RunIn(c.make, apart_args, c.input, true);
    EXPECT_EQ(c.exit_code, here.result.exit_code);
    EXPECT_EQ(apart.result.exit_code, here.result.exit_code);
    EXPECT_EQ(apart.result.out, here.result.out);
    EXPECT_EQ(apart.files.size(), here.files.size());
    for (const auto& [path, bytes] : apart.files) {
      auto found = here.files.find(path);
      ASSERT_NE(here.files.end(), found) << path;
      EXPECT_EQ(bytes, found->second) << path;
    }
    EXPECT_NE(std::string::npos, here.result.out.find("olchain: summary\n"));
  }
}

// Standard output on a character device that is no console (the null
// device): the run leaves the same files, the log of the whole console
// output included, and the same messages on standard error.
TEST(OneProcess, LeavesTheSameFilesWithStandardOutputOnTheNullDevice) {
  const std::vector<std::string> args = {"--no-pause"};
  ChainRun to_file = RunIn(CopySample, args, "", false);
  e2e::WorkDir dir;
  CopySample(&dir);
  e2e::RunResult to_device = e2e::RunIn(dir, "", e2e::ProgramPath("olchain"), args, "", platform::NullDevice());
  EXPECT_EQ(0, to_device.exit_code);
  EXPECT_EQ(to_file.result.err, WithoutFolder(to_device.err, dir.root()));
  e2e::Files files = e2e::Snapshot(dir);
  EXPECT_EQ(to_file.files.size(), files.size());
  for (auto& [path, bytes] : files) {
    bytes = WithoutFolder(bytes, dir.root());
    if (path == "files/olchain.log") bytes = WithoutEchoes(e2e::NeutralConsoleText(bytes));
    auto found = to_file.files.find(path);
    ASSERT_NE(to_file.files.end(), found) << path;
    EXPECT_EQ(found->second, bytes) << path;
  }
}

}  // namespace
