// Helpers for fault tests: a program run with a file size limit, and the
// files of a working folder compared before a run, after a clean run and
// after a run whose writes failed.
#ifndef OLCHAIN_TESTSUPPORT_FAULT_H_
#define OLCHAIN_TESTSUPPORT_FAULT_H_

#include <map>
#include <string>
#include <vector>

#include "testsupport/e2e.h"

namespace e2e {

/// True where RunWithFileSizeLimit() can limit the size of files (POSIX).
bool FileSizeLimitsWork();

/// Runs the built program `program` in `dir` as Run() does, but every file
/// it (or a program it starts) writes can grow to at most `limit` bytes, and
/// the file size limit signal has its default action, so that a program
/// that does not ignore it is killed (exit code -1). The console streams are
/// pipes, which no limit cuts.
RunResult RunWithFileSizeLimit(const WorkDir& dir, const std::string& program, long long limit,
                               const std::vector<std::string>& args = {},
                               const std::string& input = "");

/// Every file below a folder, by its path relative to the folder ("/"
/// between folders), with its bytes; a folder maps to kFolderMark.
using Files = std::map<std::string, std::string>;
extern const char kFolderMark[];
Files Snapshot(const WorkDir& dir);

/// What is wrong with the files after a run whose writes failed, or "" when
/// nothing is: every file of `after` must be as it was `before` the run or
/// as the clean run left it (so no part of a file stays behind), and every
/// path of `inputs` must be as it was before.
std::string DamagedFiles(const Files& before, const Files& clean, const Files& after,
                         const std::vector<std::string>& inputs);

}  // namespace e2e

#endif  // OLCHAIN_TESTSUPPORT_FAULT_H_
