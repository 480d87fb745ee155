// The command processor stand-in of Linux: Linux has no Windows command
// processor, so this small one of our own runs what the programs hand to
// one (RunCommand): "pause", "echo", "dir /b", batch files and programs.
// No shell is involved at any point.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cmdproc.h"
#include "platform/platform.h"
#include "text/chars.h"
#include "workfolder/messages.h"

namespace platform {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Waits for one key: a single key press on a terminal, otherwise one byte of
// standard input; the end of input lets the run go on at once.
void ReadOneKey() {
  char c;
  if (isatty(STDIN_FILENO)) {
    struct termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) == 0) {
      struct termios raw = saved;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      if (read(STDIN_FILENO, &c, 1) < 0) c = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &saved);
      return;
    }
  }
  if (read(STDIN_FILENO, &c, 1) < 0) c = 0;
}

void Pause() {
  static const char* const kPrompt = workfolder::kPausePrompt;
  WriteAll(STDOUT_FILENO, kPrompt, strlen(kPrompt));
  ReadOneKey();
  WriteAll(STDOUT_FILENO, "\n", 1);
}

void NotRecognized(const std::string& name) {
  std::string text = "'" + name +
                     "' is not recognized as an internal or external command,\n"
                     "operable program or batch file.\n";
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

// Standard output of a built-in command: the console, or the redirection
// file opened as the line asks.
struct Output {
  FILE* file = nullptr;
  bool Open(const CommandLine& line) {
    if (line.redirect.empty()) return true;
    errno = 0;
    file = OpenFile(line.redirect.c_str(), line.append ? "ab" : "wb");
    if (!file) {
      const std::string message = std::string(RedirectionFailure(errno)) + "\n";
      WriteAll(STDERR_FILENO, message.data(), message.size());
    }
    return file != nullptr;
  }
  // Lines written to a file end with CR LF, as the Windows command
  // processor writes them; on the console with a plain line end.
  void Line(const std::string& text) {
    if (file) {
      if (fputs(text.c_str(), file) == EOF || fputs("\r\n", file) == EOF) failed = true;
    } else {
      std::string all = text + "\n";
      WriteAll(STDOUT_FILENO, all.data(), all.size());
    }
  }
  // A file that could not be written in full is reported as the Windows
  // command processor reports a full disk.
  ~Output() {
    if (!file) return;
    if (fclose(file) != 0 || failed) {
      static const std::string kMessage = std::string(workfolder::kDiskFull) + "\n";
      WriteAll(STDERR_FILENO, kMessage.data(), kMessage.size());
    }
  }
  bool failed = false;
};

void RunLine(const std::string& text, int depth);

void RunBatchFile(const std::string& path, int depth) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return;
  std::vector<std::string> lines = ReadBatchLines(file);
  fclose(file);
  for (const std::string& line : lines) RunLine(line, depth + 1);
}

void RunProgram(const std::string& program, const CommandLine& line) {
  // As in the Windows command processor, a redirection that can't be
  // opened is reported and the program is not started.
  {
    Output out;
    if (!out.Open(line)) return;
  }
  ProcessLaunch launch;
  launch.argv.push_back(program);
  launch.argv.insert(launch.argv.end(), line.words.begin() + 1, line.words.end());
  if (!line.redirect.empty()) {
    launch.stdout_path = NativePath(line.redirect.c_str());
    launch.stdout_append = line.append;
  }
  launch.on_this_processor = true;
  RunProcess(launch);
}

void RunLine(const std::string& text, int depth) {
  CommandLine line = ParseCommandLine(text);
  if (line.empty()) return;
  const std::string& verb = line.words[0];
  if (text::EqualsNoCase(verb, "pause")) {
    Pause();
    return;
  }
  if (text::EqualsNoCase(verb, "echo")) {
    if (line.words.size() == 2 &&
        (text::EqualsNoCase(line.words[1], "off") || text::EqualsNoCase(line.words[1], "on")))
      return;  // the stand-in never shows the commands it runs
    Output out;
    if (out.Open(line)) out.Line(line.rest);
    return;
  }
  if (text::EqualsNoCase(verb, "dir")) {
    std::string folder;
    bool bare = false;
    for (size_t i = 1; i < line.words.size(); ++i) {
      if (text::EqualsNoCase(line.words[i], "/b")) bare = true;
      else folder = line.words[i];
    }
    std::vector<std::string> names;
    if (!bare) {
      static const char kMessage[] = "The command processor stand-in knows only \"dir /b\".\n";
      WriteAll(STDERR_FILENO, kMessage, sizeof kMessage - 1);
      return;
    }
    // As on Windows, the output file is created before the folder is read,
    // so a listing into its own folder names itself.
    Output out;
    if (!out.Open(line)) return;
    if (!ListFolder(folder, &names)) {
      static const char kMessage[] = "File Not Found\n";
      WriteAll(STDERR_FILENO, kMessage, sizeof kMessage - 1);
      return;
    }
    for (const std::string& name : names) out.Line(name);
    return;
  }
  // A batch file, named with or without its ending.
  std::string native = NativePath(verb.c_str());
  std::string batch;
  if (text::EndsWithNoCase(native, ".bat") || text::EndsWithNoCase(native, ".cmd")) {
    if (IsRegularFile(native)) batch = native;
  } else if (IsRegularFile(native + ".bat")) {
    batch = native + ".bat";
  }
  if (!batch.empty()) {
    if (depth < 16) RunBatchFile(batch, depth);
    return;
  }
  std::string program = FindProgram(verb);
  if (program.empty()) {
    NotRecognized(verb);
    return;
  }
  RunProgram(program, line);
}

}  // namespace

void WaitForKey() { ReadOneKey(); }

void RunCommand(const char* command) {
  fflush(stdout);
  fflush(stderr);
  RunLine(command, 0);
}

}  // namespace platform
