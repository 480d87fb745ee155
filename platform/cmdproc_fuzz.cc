// Fuzz target of the command processor stand-in's parsing: the input is a
// batch file, split into lines as the stand-in reads one, and every line,
// and the whole input as one command, is split into words and redirection.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cmdproc.h"
#include "platform/platform.h"
#include "testsupport/fuzzing.h"
#include "text/chars.h"

namespace {

using fuzzing::Check;

bool HoldsLineEnd(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Checks properties that must hold for arbitrary bytes, without knowing the right split. Each one
// follows from how ParseCommandLine scans the line.
void CheckCommandLine(const std::string& line) {
  platform::CommandLine command = platform::ParseCommandLine(line);
  for (const std::string& word : command.words) {
    Check(!HoldsLineEnd(word), "a word holds no CR or LF");
    Check(word.find('"') == std::string::npos, "a word holds no double quote");
  }
  Check(!HoldsLineEnd(command.redirect), "a redirection holds no CR or LF");
  Check(command.redirect.find('"') == std::string::npos, "a redirection holds no double quote");
  Check(!HoldsLineEnd(command.rest), "the rest holds no CR or LF");
  // An empty rest is found at position 0, so a line of a single word passes too.
  Check(line.find(command.rest) != std::string::npos, "the rest is text of the line");
  if (line.find('>') == std::string::npos) {
    Check(command.redirect.empty() && !command.append, "no redirection without '>'");
  }
  if (!command.empty()) Check(!text::EqualsNoCase(command.words[0], "rem"), "a remark is never run");
  // Quotes are left out here because they make both cases legal: "" is an empty word, and "x > y"
  // is one word with blanks and a '>'.
  if (line.find('"') == std::string::npos) {
    for (const std::string& word : command.words) {
      Check(!word.empty(), "an unquoted word is never empty");
      Check(word.find_first_of(" \t>") == std::string::npos, "an unquoted word holds no blank or '>'");
    }
  }
  // The raw line serves as a path here; c_str() ends it at the first NUL byte.
  std::string native = platform::NormalizeSeparators(line.c_str(), '/');
  Check(native.find('\\') == std::string::npos && native.find("//") == std::string::npos,
        "one separator between folders");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes = fuzzing::Bytes(data, size);
  FILE* file = fuzzing::MemoryFile(bytes);
  std::vector<std::string> lines = platform::ReadBatchLines(file);
  fclose(file);

  std::string joined, kept;
  for (size_t i = 0; i < lines.size(); ++i) {
    Check(!HoldsLineEnd(lines[i]), "a batch line holds no CR or LF");
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  // Joining n lines with n - 1 LFs must give back the input without its CRs: "a\r\nb\n" is read as
  // "a", "b" and "", which join to "a\nb\n".
  for (char c : bytes) {
    if (c != '\r') kept += c;
  }
  Check(joined == kept, "the batch lines hold every byte but CR, in order");

  for (const std::string& line : lines) CheckCommandLine(line);
  // Unlike the batch lines, the whole input may still hold CR or LF, so this call reaches the
  // branch that stops at a line end.
  CheckCommandLine(bytes);
  return 0;
}
