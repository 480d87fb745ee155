// Windows has no file size limit: the tests that need one are skipped.
#include "testsupport/fault.h"

namespace e2e {

bool FileSizeLimitsWork() { return false; }

RunResult RunWithFileSizeLimit(const WorkDir&, const std::string&, long long,
                               const std::vector<std::string>&, const std::string&) {
  return RunResult{};
}

}  // namespace e2e
