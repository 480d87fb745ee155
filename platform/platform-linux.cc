// Linux side of the platform layer (the command processor stand-in is
// cmdproc-linux.cc).
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/search.h"
#include "text/chars.h"
#include "text/cp1252.h"

extern char** environ;

namespace platform {

std::string NativePath(const char* path) { return NormalizeSeparators(path, '/'); }

std::filesystem::path SystemPath(const char* path) { return NativePath(path); }

FILE* OpenSystemPath(const std::filesystem::path& path, const char* mode) { return fopen(path.c_str(), mode); }

FILE* CreateNewFile(const char* path) {
  const int fd = open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
}

std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string SearchPathText() {
  const char* path = getenv("PATH");
  return path ? path : "";
}

bool ReplaceFile(const char* from, const char* to) {
  return rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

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
       redirect(launch.stderr_path, O_WRONLY | O_CREAT | (launch.stderr_append ? O_APPEND : O_TRUNC),
                STDERR_FILENO);
  // A new process takes the processor set of the thread that starts it:
  // this thread is kept to its processor while it starts the program and
  // waits for it, so that the program starts there and this thread wakes
  // there when it ends. The program gets this thread's own set back as
  // soon as it runs: it stays where it started only while nothing moves
  // it, and neither it nor a program it starts is kept to one processor
  // should it outlive this one.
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
  if (ok && kept) sched_setaffinity(pid, sizeof own, &own);
  int status = 0;
  bool waited = ok;
  while (waited && waitpid(pid, &status, 0) < 0) waited = errno == EINTR;
  if (kept) sched_setaffinity(0, sizeof own, &own);
  if (!waited) return -1;
  if (!WIFEXITED(status)) return -1;
  int code = WEXITSTATUS(status);
  return code == 127 ? -1 : code;
}

const ProgramSearch& ThisProgramSearch() {
  static const ProgramSearch kSearch{':', '/', "/", true};
  return kSearch;
}

std::vector<std::string> ProgramFileNames(const std::string& native) {
  // "Widener.exe" in a batch file finds the program file "Widener".
  std::vector<std::string> names{native};
  if (text::EndsWithNoCase(native, ".exe")) names.push_back(native.substr(0, native.size() - 4));
  return names;
}

bool IsProgramFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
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

bool InputFromNullDevice() {
  const int fd = open(NullDevice(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The command processor stand-in reads descriptor 0 itself.
  const bool moved = dup2(fd, STDIN_FILENO) == STDIN_FILENO;
  close(fd);
  clearerr(stdin);
  return moved;
}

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

/// Whether `stream` is a terminal. Standard output and standard error stay
/// what they were at the start, so each is asked once.
bool IsTerminal(FILE* stream) {
  static int known[3] = {-1, -1, -1};
  const int fd = fileno(stream);
  if (fd < 0 || fd > 2) return isatty(fd) != 0;
  if (known[fd] < 0) known[fd] = isatty(fd) != 0;
  return known[fd] != 0;
}

}  // namespace

// A terminal takes its text as the C streams give it; nothing is held back.
void FlushConsole() {
  fflush(stdout);
  fflush(stderr);
}

void WriteConsoleText(FILE* stream, const char* data, size_t size, bool from_programs) {
  if (from_programs && IsTerminal(stream) && LocaleIsUtf8()) {
    std::string utf8 = text::Windows1252ToUtf8(data, size);
    fwrite(utf8.data(), 1, utf8.size(), stream);
  } else {
    fwrite(data, 1, size, stream);
  }
}

bool IdentifyFile(const char* path, FileId* id) {
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0) return false;
  id->volume = static_cast<unsigned long long>(st.st_dev);
  id->index = static_cast<unsigned long long>(st.st_ino);
  return true;
}

}  // namespace platform
