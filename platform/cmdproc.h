// The pieces of the command processor stand-in that run on every platform:
// how a command line is split. The stand-in itself is cmdproc-linux.cc.
#ifndef OLCHAIN_PLATFORM_CMDPROC_H_
#define OLCHAIN_PLATFORM_CMDPROC_H_

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

/// One command line, split into words, with its output redirection.
struct CommandLine {
  /// The words; double quotes group words and are removed.
  std::vector<std::string> words;
  /// The file of a trailing "> FILE" or ">> FILE"; empty when none.
  std::string redirect;
  /// True for ">>": the output is appended to the file.
  bool append = false;
  /// The text after the first word and one blank, up to the redirection
  /// (what "echo" prints; as in the Windows command processor, the blanks
  /// before a redirection are part of it).
  std::string rest;
  /// True when the line is to be shown neither as a command nor run:
  /// blank lines and "rem" remarks.
  bool empty() const { return words.empty(); }
};

/// Splits one line of a batch file or one command. A leading "@" is
/// dropped; a line whose first word is "rem" yields no words.
CommandLine ParseCommandLine(const std::string& line);

/// The lines of a batch file read from `file` to its end: LF ends a line,
/// CR bytes are dropped, and the text after the last LF is one more line
/// (empty when the file ends with an LF).
std::vector<std::string> ReadBatchLines(FILE* file);

/// What the Windows command processor says when the file of a redirection
/// can't be opened, by the error `error` (an errno value): "Access is
/// denied." for a file or folder that may not be written (a folder too),
/// otherwise "The system cannot find the path specified.".
const char* RedirectionFailure(int error);

/// The names in `folder` as "dir /b" lists them: bare names, sorted without
/// regard to case. False when the folder can't be read.
bool ListFolder(const std::string& folder, std::vector<std::string>* names);

}  // namespace platform

#endif  // OLCHAIN_PLATFORM_CMDPROC_H_
