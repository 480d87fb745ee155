// Helpers for end-to-end tests: a fresh working folder per test, files
// written and read byte for byte, and the built programs run in it.
#ifndef OLCHAIN_TESTSUPPORT_E2E_H_
#define OLCHAIN_TESTSUPPORT_E2E_H_

#include <string>
#include <vector>

namespace e2e {

/// A fresh temporary working folder, removed again at the end of the test.
/// Every path it takes or gives is UTF-8, on Windows too.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& root() const { return root_; }
  /// The full path of `relative` (folders separated by "/").
  std::string Path(const std::string& relative) const;
  /// Writes `bytes` to `relative`, creating the folders it needs.
  void Write(const std::string& relative, const std::string& bytes) const;
  /// The bytes of `relative`; empty when it does not exist.
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative) const;
  /// The names in folder `relative`, sorted.
  std::vector<std::string> List(const std::string& relative) const;

 private:
  std::string root_;
};

/// Nodes that are no regular file, for the programs to refuse.
enum class Node {
  kFifo,      ///< a FIFO
  kNullLink,  ///< a symbolic link to the null device
};

/// Makes `node` at `relative` in `dir` (its folder must exist). False where
/// the platform has no such node (Windows): the caller then skips.
bool MakeNode(const WorkDir& dir, const std::string& relative, Node node);

/// What a program run printed and returned.
struct RunResult {
  int exit_code = -1;
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs the built program `program` (its name without ending) in `dir`
/// with `args`, and `input` as its whole standard input. What it printed is
/// given as the programs print it on POSIX, on Windows too
/// (NeutralConsoleText).
RunResult Run(const WorkDir& dir, const std::string& program,
              const std::vector<std::string>& args = {}, const std::string& input = "");

/// As Run(), with standard output and standard error in one file, as
/// "> FILE 2>&1" gives: `out` holds what both streams printed, in the order
/// printed, and `err` is empty.
RunResult RunTogether(const WorkDir& dir, const std::string& program,
                      const std::vector<std::string>& args = {}, const std::string& input = "");

/// As Run(), for the program file `program_file` started in the folder
/// `folder` of `dir` ("" for `dir` itself). With `stdout_path` (the null
/// device, say) standard output goes there, and `out` is empty.
RunResult RunIn(const WorkDir& dir, const std::string& folder, const std::string& program_file,
                const std::vector<std::string>& args = {}, const std::string& input = "",
                const char* stdout_path = nullptr);

/// The full path of a built program.
std::string ProgramPath(const std::string& program);

/// `text` with every "\n" turned into "\r\n".
std::string Crlf(const std::string& text);

/// `text` as UTF-16LE (every byte widened) with the byte order mark.
std::string Utf16(const std::string& text);

/// A world file as the host simulator writes it: `lines` (each ended by
/// "\n") with CR LF line ends, then `closing`, all in UTF-16LE with the
/// byte order mark.
std::string WorldFile(const std::string& lines, const std::string& closing = ")");

/// What the world file tools print for a loaded world file and its scan.
std::string WorldLoaded(const std::string& input_path, int lines, int highest, int insertion);

/// What the command processor prints for one "pause" answered by a key,
/// as Run() gives it on every platform.
std::string PausePrompt();

/// `text` as printed by the Windows programs and Wine's command processor,
/// turned into what the programs and the command processor stand-in print
/// on POSIX: LF line ends, no echoed commands, the stand-in's "pause"
/// prompt and messages (console.cc lists the differences).
std::string NeutralConsoleText(const std::string& text);

}  // namespace e2e

#endif  // OLCHAIN_TESTSUPPORT_E2E_H_
