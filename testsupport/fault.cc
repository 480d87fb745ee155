/*
 * Turns a folder into a map from path to bytes and compares such maps, to show whether a failed
 * run left partial output or harmed its input. Snapshot() makes the maps and DamagedFiles() judges
 * them without touching the disk. The maps are sorted by path, so the order of the walk does not
 * affect the report.
 */
#include "testsupport/fault.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace e2e {

const char kFolderMark[] = "<folder>";

Files Snapshot(const WorkDir& dir) {
  Files files;
  const fs::path root = dir.root();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = entry.path().lexically_relative(root).generic_string();
    if (entry.is_directory()) {
      files[relative] = kFolderMark;
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    files[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

std::string DamagedFiles(const Files& before, const Files& clean, const Files& after,
                         const std::vector<std::string>& inputs) {
  auto same = [](const Files& files, const std::string& path, const std::string& bytes) {
    auto found = files.find(path);
    return found != files.end() && found->second == bytes;
  };
  std::string problems;
  for (const auto& [path, bytes] : after) {
    if (!same(before, path, bytes) && !same(clean, path, bytes))
      problems += path + " is neither as before nor as after a clean run (" +
                  std::to_string(bytes.size()) + " bytes)\n";
  }
  // A file missing from `after` is not met by the loop above, so a lost input is reported only
  // here.
  for (const std::string& path : inputs) {
    auto was = before.find(path);
    if (was == before.end()) problems += path + " is no input\n";
    else if (!same(after, path, was->second)) problems += path + " changed\n";
  }
  return problems;
}

}  // namespace e2e
