/*
 * Gives fuzz targets a scratch folder, files in memory and on disk, and checks on what the world
 * file code wrote. Failures end in Check(), which stops the process so that the fuzzer keeps the
 * input. EnterScratchFolder() changes the working folder, so it has to come before relative paths
 * are used with the file helpers. CheckWrittenWorldFile() counts lines in the raw input by itself,
 * then compares them with the output after Narrow() and CrlfLines().
 */
#include "testsupport/fuzzing.h"

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fuzzing {

// Does not return when `holds` is false, so the code after a call can rely on the condition.
void Check(bool holds, const char* what) {
  if (holds) return;
  // The sanitizer's report stream stays open when the fuzzer closes the
  // programs' standard error.
  std::string summary = std::string("fuzz check failed: ") + what;
  __sanitizer_report_error_summary(summary.c_str());
  __builtin_trap();
}

FILE* MemoryFile(const std::string& bytes) {
  // fmemopen() wants a buffer even for no bytes.
  static char empty[1];
  // The stream reads straight from this memory without a copy, so `bytes` must outlive it. The
  // mode is read only, which is why the const can be cast away.
  void* buffer = bytes.empty() ? empty : const_cast<char*>(bytes.data());
  FILE* file = fmemopen(buffer, bytes.size(), "rb");
  Check(file != nullptr, "fmemopen");
  return file;
}

void EnterScratchFolder(const std::vector<std::string>& folders) {
  static bool entered = false;
  // Later calls do nothing, even when they name other folders.
  if (entered) return;
  entered = true;
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec) base = "/tmp";
  std::string pattern = base + "/olchain-fuzz-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  Check(chdir(pattern.c_str()) == 0, "chdir");
  // The exit handler captures nothing and so needs a static. It is built before atexit() is
  // called, so it is destroyed only after the handler has run.
  static std::string scratch = pattern;
  atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  });
  for (const std::string& folder : folders) {
    std::filesystem::create_directories(folder, ec);
    Check(!ec, "create scratch folder");
  }
  int null = open("/dev/null", O_RDONLY);
  Check(null >= 0 && dup2(null, STDIN_FILENO) >= 0, "stdin from /dev/null");
  close(null);
  setenv("PATH", OLCHAIN_CONVERTER_DIR, 1);
}

void WriteFile(const char* path, const std::string& bytes) {
  FILE* file = fopen(path, "wb");
  Check(file != nullptr, "open scratch file for writing");
  Check(fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "write scratch file");
  Check(fclose(file) == 0, "close scratch file");
}

std::string ReadFile(const char* path) {
  std::string bytes;
  FILE* file = fopen(path, "rb");
  if (!file) return bytes;
  char buffer[1 << 16];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  fclose(file);
  return bytes;
}

void RemoveFile(const char* path) { unlink(path); }

std::vector<std::string> CrlfLines(const std::string& bytes, const char* file) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      std::string what = std::string(file) + ", line " + std::to_string(lines.size()) +
                         ": every line ends in CR LF and holds no other CR or LF";
      Check(false, what.c_str());
    }
    line += c;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Narrow(const std::string& bytes) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xFF\xFE") != 0) return bytes;
  std::string text;
  for (size_t i = 2; i < bytes.size(); i += 2) {
    // One nonzero high byte gives back the whole input unchanged: FF FE 41 00 becomes "A", but FF
    // FE 41 01 stays four bytes.
    if (bytes[i + 1] != '\0') return bytes;
    text += bytes[i];
  }
  return text;
}

namespace {

// A detail level line as the store writes one: "\tTr_Watermark ( n )".
bool IsLevelLineOfTheStore(const std::string& line) {
  const std::string head = "\tTr_Watermark ( ", tail = " )";
  // Head and tail take 18 bytes, so a match needs at least one digit between them.
  if (line.size() <= head.size() + tail.size() || line.compare(0, head.size(), head) != 0 ||
      line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  for (size_t i = head.size(); i < line.size() - tail.size(); ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  return true;
}

}  // namespace

void CheckWrittenWorldFile(const std::string& input, const std::string& output, int blocks) {
  int lines = 0, input_levels = 0;
  std::string closing;
  // Loading drops the byte order mark; a file without one keeps every byte.
  const size_t mark = input.compare(0, 2, "\xFF\xFE") == 0 ? 2 : 0;
  // Dropping NUL and CR makes narrow and widened input count alike. After the loop `closing` holds
  // what follows the last LF.
  for (size_t i = mark; i < input.size(); ++i) {
    if (input[i] == '\n') {
      ++lines;
      if (IsLevelLineOfTheStore(closing)) ++input_levels;
      closing.clear();
    } else if (input[i] != '\0' && input[i] != '\r') {
      closing += input[i];
    }
  }
  // The mark alone is either an empty file converted or a file of the mark
  // alone that the converter refused as converted already.
  std::string text = Narrow(output);
  // Input FF 00 FE loses its NUL above, so `closing` becomes FF FE; the same two bytes as output
  // are then kept as one line, where Narrow() leaves no text.
  if (output == "\xFF\xFE" && lines == 0 && blocks == 0 && closing == output) text = output;
  std::vector<std::string> written = CrlfLines(text, "written world file");
  // Level lines go before blocks and one after them: at most one a block
  // and one more.
  int levels = 0;
  // The closing text is left out, as it was for input_levels. Adding on the left avoids the wrap
  // that size() - 1 would give for an empty list.
  for (size_t i = 0; i + (closing.empty() ? 0 : 1) < written.size(); ++i) {
    if (IsLevelLineOfTheStore(written[i])) ++levels;
  }
  const int added_levels = levels - input_levels;
  Check(added_levels >= 0 && added_levels <= (blocks > 0 ? blocks + 1 : 0),
        "level lines are added only with blocks, one before each at most and one after them");
  // For example, 10 lines, 2 blocks, 1 added level line and a closing ")" give 10 + 16 + 1 + 1 =
  // 28.
  size_t expected = static_cast<size_t>(lines) + 8 * static_cast<size_t>(blocks) +
                    static_cast<size_t>(added_levels) + (closing.empty() ? 0 : 1);
  Check(written.size() == expected, "a written world file holds its lines and eight per object added");
  for (size_t i = 0; i + (closing.empty() ? 0 : 1) < written.size(); ++i) {
    Check(written[i].size() <= 119, "no written line is longer than its slot");
    Check(written[i].find('\0') == std::string::npos, "no written line holds a NUL");
  }
  if (!closing.empty()) Check(written.back() == closing, "the text after the last LF is written back");
}

bool HoldsNonFiniteWord(std::string_view text) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // This finds the letters anywhere, so "info" counts too; text shorter than three characters
  // never enters the loop.
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    std::string word{lower(text[i]), lower(text[i + 1]), lower(text[i + 2])};
    if (word == "nan" || word == "inf") return true;
  }
  return false;
}

}  // namespace fuzzing
