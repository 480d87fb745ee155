// POSIX side of the platform layer. The Windows command processor is not
// there, so a small stand-in of our own runs "pause", batch files and
// programs; no shell is involved at any point.
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cmdproc.h"
#include "platform/platform.h"

extern char** environ;

namespace platform {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsProgramFile(const std::string& path) {
  return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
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
void WaitForKey() {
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
  static const char kPrompt[] = "Press any key to continue . . . ";
  WriteAll(STDOUT_FILENO, kPrompt, sizeof kPrompt - 1);
  WaitForKey();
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
    file = OpenFile(line.redirect.c_str(), line.append ? "ab" : "wb");
    if (!file) {
      static const char kMessage[] = "The system cannot find the path specified.\n";
      WriteAll(STDERR_FILENO, kMessage, sizeof kMessage - 1);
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
      static const char kMessage[] = "There is not enough space on the disk.\n";
      WriteAll(STDERR_FILENO, kMessage, sizeof kMessage - 1);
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
  if (EqualsNoCase(verb, "pause")) {
    Pause();
    return;
  }
  if (EqualsNoCase(verb, "echo")) {
    if (line.words.size() == 2 &&
        (EqualsNoCase(line.words[1], "off") || EqualsNoCase(line.words[1], "on")))
      return;  // the stand-in never shows the commands it runs
    Output out;
    if (out.Open(line)) out.Line(line.rest);
    return;
  }
  if (EqualsNoCase(verb, "dir")) {
    std::string folder;
    bool bare = false;
    for (size_t i = 1; i < line.words.size(); ++i) {
      if (EqualsNoCase(line.words[i], "/b")) bare = true;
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
  if (EndsWithNoCase(native, ".bat") || EndsWithNoCase(native, ".cmd")) {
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

std::string NativePath(const char* path) { return NormalizeSeparators(path, '/'); }

bool ReplaceFile(const char* from, const char* to) {
  return rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool SameFile(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(NativePath(a).c_str(), &sa) == 0 && stat(NativePath(b).c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

namespace {

/// Huge pages are 2 MiB; buffers of that size or more are rounded up to them.
const size_t kHugePage = size_t{2} << 20;
const size_t kLargeFrom = size_t{2} << 20;

size_t HugePages(size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLarge(size_t size) {
  if (size < kLargeFrom) return std::malloc(size ? size : 1);
  if (size > static_cast<size_t>(-1) - 2 * kHugePage) return nullptr;
  // A mapping one huge page longer than needed holds an aligned run of
  // huge pages; the rest of it is given back.
  const size_t length = HugePages(size);
  void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(mapped);
  char* aligned = start + (kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage;
  if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
  char* end = aligned + length;
  char* mapped_end = start + length + kHugePage;
  if (mapped_end > end) munmap(end, static_cast<size_t>(mapped_end - end));
  madvise(aligned, length, MADV_HUGEPAGE);  // only advice: without it, small pages
  return aligned;
}

void FreeLarge(void* memory, size_t size) {
  if (!memory) return;
  if (size < kLargeFrom) {
    std::free(memory);
  } else {
    munmap(memory, HugePages(size));
  }
}

FileBytes::~FileBytes() {
  if (mapped_) munmap(mapped_, size_);
}

bool FileBytes::Open(const char* path) {
  FILE* in = OpenFile(path, "rb");
  if (!in) return false;
  // A regular file is mapped; anything else, or a mapping refused, is read.
  struct stat status;
  if (fstat(fileno(in), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
      static_cast<unsigned long long>(status.st_size) <= static_cast<size_t>(-1)) {
    const size_t size = static_cast<size_t>(status.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fileno(in), 0);
    if (mapped != MAP_FAILED) {
      fclose(in);
      mapped_ = mapped;
      data_ = static_cast<const char*>(mapped);
      size_ = size;
      return true;
    }
  }
  const bool read = ReadRest(in, &read_);
  fclose(in);
  data_ = read_.data();
  size_ = read_.size();
  return read;
}

void RunCommand(const char* command) {
  fflush(stdout);
  fflush(stderr);
  RunLine(command, 0);
}

int RunProcess(const ProcessLaunch& launch) {
  if (launch.argv.empty()) return -1;
  fflush(stdout);
  fflush(stderr);
  std::vector<char*> argv;
  for (const std::string& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // posix_spawn() starts the program without copying this process's page
  // tables, which a fork() of a process holding large tables would do.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  bool ok = launch.cwd.empty() ||
            posix_spawn_file_actions_addchdir_np(&actions, launch.cwd.c_str()) == 0;
  auto redirect = [&](const std::string& path, int flags, int fd) {
    return path.empty() || posix_spawn_file_actions_addopen(&actions, fd, path.c_str(), flags, 0644) == 0;
  };
  ok = ok && redirect(launch.stdin_path, O_RDONLY, STDIN_FILENO) &&
       redirect(launch.stdout_path, O_WRONLY | O_CREAT | (launch.stdout_append ? O_APPEND : O_TRUNC),
                STDOUT_FILENO) &&
       redirect(launch.stderr_path, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
  // A new process takes the processor set of the thread that starts it:
  // this thread is kept to its processor while it starts the program and
  // waits for it, so that the program runs there and this thread wakes
  // there when it ends.
  cpu_set_t own, here;
  const int cpu = launch.on_this_processor ? sched_getcpu() : -1;
  bool kept = false;
  if (cpu >= 0 && cpu < CPU_SETSIZE && sched_getaffinity(0, sizeof own, &own) == 0) {
    CPU_ZERO(&here);
    CPU_SET(cpu, &here);
    kept = sched_setaffinity(0, sizeof here, &here) == 0;
  }
  pid_t pid = -1;
  if (ok) ok = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  bool waited = ok;
  while (waited && waitpid(pid, &status, 0) < 0) waited = errno == EINTR;
  if (kept) sched_setaffinity(0, sizeof own, &own);
  if (!waited) return -1;
  if (!WIFEXITED(status)) return -1;
  int code = WEXITSTATUS(status);
  return code == 127 ? -1 : code;
}

std::string FindProgram(const std::string& name) {
  std::string native = NativePath(name.c_str());
  std::vector<std::string> candidates{native};
  if (EndsWithNoCase(native, ".exe")) candidates.push_back(native.substr(0, native.size() - 4));
  if (native.find('/') != std::string::npos) {
    for (const std::string& c : candidates)
      if (IsProgramFile(c)) return c;
    return "";
  }
  std::vector<std::string> folders{"."};
  if (const char* path = getenv("PATH")) {
    std::string all = path;
    size_t start = 0;
    while (start <= all.size()) {
      size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      folders.push_back(end > start ? all.substr(start, end - start) : ".");
      start = end + 1;
    }
  }
  for (const std::string& folder : folders) {
    for (const std::string& c : candidates) {
      std::string path = folder + "/" + c;
      if (IsProgramFile(path)) return path;
    }
  }
  return "";
}

std::string ProgramDir() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void PrependSearchPath(const std::string& dir) {
  const char* old = getenv("PATH");
  std::string value = dir;
  if (old && *old) value += std::string(":") + old;
  setenv("PATH", value.c_str(), 1);
}

const char* ExecutableSuffix() { return ""; }

const char* NullDevice() { return "/dev/null"; }

namespace {

// Whether the user's locale (LANG, LC_ALL, LC_CTYPE) has UTF-8 as its
// character set; this process's own locale is left as it was.
bool LocaleIsUtf8() {
  static const bool utf8 = [] {
    const char* current = setlocale(LC_CTYPE, nullptr);
    std::string saved = current ? current : "C";
    bool is_utf8 = false;
    if (setlocale(LC_CTYPE, "")) {
      const char* charset = nl_langinfo(CODESET);
      is_utf8 = charset && (strcasecmp(charset, "UTF-8") == 0 || strcasecmp(charset, "utf8") == 0);
    }
    setlocale(LC_CTYPE, saved.c_str());
    return is_utf8;
  }();
  return utf8;
}

}  // namespace

void WriteConsoleText(FILE* stream, const char* data, size_t size, bool from_programs) {
  if (from_programs && isatty(fileno(stream)) && LocaleIsUtf8()) {
    std::string utf8 = Windows1252ToUtf8(data, size);
    fwrite(utf8.data(), 1, utf8.size(), stream);
  } else {
    fwrite(data, 1, size, stream);
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(NativePath(a.c_str()).c_str(), &sa) != 0 || stat(NativePath(b.c_str()).c_str(), &sb) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
