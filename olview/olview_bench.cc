// Times olview on a working folder that a chain run has left, such as the
// synthetic route of the bench scripts after olchain ran in it: prints the
// time of each run, the fastest, and the sizes of the two pages.
//   olview_bench FOLDER [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: olview_bench FOLDER [RUNS]\n");
    return 2;
  }
  const fs::path folder = fs::absolute(argv[1]);
  const int runs = argc == 3 ? std::max(1, atoi(argv[2])) : 5;
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    platform::ProcessLaunch launch;
    launch.argv = {OLVIEW_PROGRAM, folder.string()};
    auto start = std::chrono::steady_clock::now();
    int code = platform::RunProcess(launch);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (code != 0) {
      fprintf(stderr, "olview_bench: olview ended with exit code %d\n", code);
      return 1;
    }
    printf("run %d: %.3f s\n", i + 1, seconds.back());
  }
  printf("fastest of %d: %.3f s\n", runs, *std::min_element(seconds.begin(), seconds.end()));
  for (const char* page : {"files/ol_preview.html", "files/ol_plan.html", "files/ol.txt"}) {
    std::error_code ec;
    auto size = fs::file_size(folder / page, ec);
    printf("%s: %llu bytes\n", page, ec ? 0ULL : static_cast<unsigned long long>(size));
  }
  return 0;
}
