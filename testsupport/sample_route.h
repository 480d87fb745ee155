// The sample route as a test's working folder. The including test target
// defines OLCHAIN_SAMPLE_DIR, the checked-in route's folder.
#ifndef OLCHAIN_TESTSUPPORT_SAMPLE_ROUTE_H_
#define OLCHAIN_TESTSUPPORT_SAMPLE_ROUTE_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/e2e.h"

namespace e2e {

/// A working folder made from the sample route as run-sample makes it: the
/// checked-in route, less the 8-bit sources of its world files.
struct SampleRoute : WorkDir {
  SampleRoute() {
    namespace fs = std::filesystem;
    const fs::path sample = OLCHAIN_SAMPLE_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(sample)) {
      std::string relative = fs::relative(entry.path(), sample).generic_string();
      if (relative.rfind("world_8bit", 0) == 0) continue;
      if (entry.is_directory()) MakeDir(relative);
      else Write(relative, Source(relative));
    }
  }
  /// A file of the checked-in sample route.
  static std::string Source(const std::string& relative) {
    std::ifstream in(std::filesystem::path(OLCHAIN_SAMPLE_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

}  // namespace e2e

#endif  // OLCHAIN_TESTSUPPORT_SAMPLE_ROUTE_H_
