#include "platform/cmdproc.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "text/chars.h"

namespace platform {

CommandLine ParseCommandLine(const std::string& line) {
  CommandLine result;
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '@') ++i;

  // Words, and where a redirection begins (outside quotes).
  std::string word;
  bool in_word = false, quoted = false;
  std::string* target = nullptr;  // set once a '>' was seen
  // These mark the raw rest: "echo a >f" gives first_end 4 and rest_end 7, so rest is the two
  // characters "a ".
  size_t first_end = std::string::npos, rest_end = line.size();
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\r' || c == '\n') {
      if (!target) rest_end = i;
      break;
    }
    if (c == '"') {
      // A quote toggles grouping without ending the word, so c"d e" becomes the one word "cd e",
      // and "" alone still counts as an empty word.
      quoted = !quoted;
      in_word = true;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word && first_end == std::string::npos) first_end = i;
      if (in_word) {
        if (target) *target += word; else result.words.push_back(word);
        word.clear();
        in_word = false;
      }
      continue;
    }
    if (!quoted && c == '>') {
      if (!target) rest_end = i;
      if (in_word && first_end == std::string::npos) first_end = i;
      if (in_word) result.words.push_back(word);
      word.clear();
      in_word = false;
      if (i + 1 < line.size() && line[i + 1] == '>') {
        result.append = true;
        ++i;
      }
      target = &result.redirect;
      continue;
    }
    word += c;
    in_word = true;
  }
  if (in_word) {
    if (target) *target += word; else result.words.push_back(word);
  }
  // For "echo>f" both marks are 4, and the length 4 - 4 - 1 would wrap around; the test leaves
  // rest empty instead.
  if (first_end != std::string::npos && first_end + 1 < rest_end) {
    result.rest = line.substr(first_end + 1, rest_end - first_end - 1);
  }
  if (!result.words.empty() && text::EqualsNoCase(result.words[0], "rem")) {
    result.words.clear();
    result.redirect.clear();
    result.append = false;
  }
  return result;
}

std::vector<std::string> ReadBatchLines(FILE* file) {
  std::vector<std::string> lines(1);
  // The int keeps a byte 0xFF apart from EOF.
  for (int c; (c = fgetc(file)) != EOF;) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += static_cast<char>(c);
  }
  return lines;
}

const char* RedirectionFailure(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "Access is denied.";
    default:
      return "The system cannot find the path specified.";
  }
}

bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  std::error_code ec;
  std::filesystem::directory_iterator it(NativePath(folder.empty() ? "." : folder.c_str()), ec);
  // On this failure names is left as it was.
  if (ec) return false;
  for (const auto& entry : it) names->push_back(entry.path().filename().string());
  std::sort(names->begin(), names->end(), text::LessNoCase);
  return true;
}

}  // namespace platform
