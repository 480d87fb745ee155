// Windows side of the platform layer: the real command processor and the
// Win32 process functions. Every path goes to the system as wide
// characters, so that a folder may have any name (see SystemPath).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// <windows.h> names its own ReplaceFile as a macro, which would rename ours.
#undef ReplaceFile

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/consolebatch.h"
#include "platform/platform-win32.h"
#include "platform/platform.h"
#include "platform/search.h"
#include "text/chars.h"
#include "text/cp1252.h"

namespace platform {

namespace {

// Quotes one argument the way the C runtime splits a command line.
std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

// Narrow text as wide characters: UTF-8, or, when it is not UTF-8, in the
// ANSI code page, as the C runtime reads a narrow path. Text in the ANSI
// code page beyond ASCII is hardly ever UTF-8 as well.
std::wstring Widen(const std::string& text) {
  const int length = static_cast<int>(text.size());
  UINT page = CP_UTF8;
  DWORD flags = MB_ERR_INVALID_CHARS;
  int size = MultiByteToWideChar(page, flags, text.data(), length, nullptr, 0);
  if (size == 0) {
    page = CP_ACP;
    flags = 0;
    size = MultiByteToWideChar(page, flags, text.data(), length, nullptr, 0);
  }
  std::wstring wide(static_cast<size_t>(size), L'\0');
  if (size > 0) MultiByteToWideChar(page, flags, text.data(), length, &wide[0], size);
  return wide;
}

std::string Utf8(const std::wstring& wide) { return platform::Utf8(wide.data(), wide.size()); }

HANDLE OpenStream(const std::string& path, bool write, bool append) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE h = CreateFileW(Widen(path).c_str(), write ? (append ? FILE_APPEND_DATA : GENERIC_WRITE) : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         write ? (append ? OPEN_ALWAYS : CREATE_ALWAYS) : OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return h;
}

bool IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string Utf8(const wchar_t* wide, size_t length) {
  const int n = static_cast<int>(length);
  int size = WideCharToMultiByte(CP_UTF8, 0, wide, n, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide, n, &text[0], size, nullptr, nullptr);
  return text;
}

std::string SearchPathText() {
  DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return "";
  std::wstring value(size, L'\0');
  size = GetEnvironmentVariableW(L"PATH", &value[0], size);
  value.resize(size);
  return Utf8(value);
}

std::string NativePath(const char* path) { return NormalizeSeparators(path, '\\'); }

std::filesystem::path SystemPath(const char* path) { return Widen(NativePath(path)); }

FILE* OpenSystemPath(const std::filesystem::path& path, const char* mode) {
  return _wfopen(path.c_str(), Widen(mode).c_str());
}

FILE* CreateNewFile(const char* path) {
  const int fd = _wopen(SystemPath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);
  return file;
}

bool ReplaceFile(const char* from, const char* to) {
  return MoveFileExW(Widen(NativePath(from)).c_str(), Widen(NativePath(to)).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Windows has no file size limit signal.
void IgnoreFileSizeSignal() {}

void WaitForKey() {
  FlushConsole();
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode;
  if (GetConsoleMode(in, &mode)) {
    // One key press, not echoed, as "pause" takes it.
    SetConsoleMode(in, 0);
    INPUT_RECORD record;
    DWORD read = 0;
    while (ReadConsoleInputA(in, &record, 1, &read) && read == 1) {
      if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
          record.Event.KeyEvent.uChar.AsciiChar != 0)
        break;
    }
    SetConsoleMode(in, mode);
    return;
  }
  char c;
  DWORD read = 0;
  ReadFile(in, &c, 1, &read, nullptr);
}

void RunCommand(const char* command) {
  FlushConsole();
  int ignored = system(command);
  (void)ignored;
}

int RunProcess(const ProcessLaunch& launch) {
  if (launch.argv.empty()) return -1;
  FlushConsole();
  std::string command_line;
  for (const std::string& arg : launch.argv) {
    if (!command_line.empty()) command_line += ' ';
    command_line += QuoteArgument(arg);
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::vector<HANDLE> opened;
  auto open_stream = [&](const std::string& path, bool write, bool append, HANDLE* slot) {
    if (path.empty()) return true;
    HANDLE h = OpenStream(NativePath(path.c_str()), write, append);
    if (h == INVALID_HANDLE_VALUE) return false;
    if (append) SetFilePointer(h, 0, nullptr, FILE_END);
    opened.push_back(h);
    *slot = h;
    return true;
  };
  bool ok = open_stream(launch.stdin_path, false, false, &si.hStdInput) &&
            open_stream(launch.stdout_path, true, launch.stdout_append, &si.hStdOutput) &&
            open_stream(launch.stderr_path, true, launch.stderr_append, &si.hStdError);
  PROCESS_INFORMATION pi{};
  std::wstring mutable_line = Widen(command_line);
  std::wstring cwd = launch.cwd.empty() ? std::wstring() : Widen(NativePath(launch.cwd.c_str()));
  if (ok) {
    ok = CreateProcessW(Widen(NativePath(launch.argv[0].c_str())).c_str(), &mutable_line[0], nullptr,
                        nullptr, TRUE, 0, nullptr, cwd.empty() ? nullptr : cwd.c_str(), &si,
                        &pi) != 0;
  }
  for (HANDLE h : opened) CloseHandle(h);
  if (!ok) return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

const ProgramSearch& ThisProgramSearch() {
  static const ProgramSearch kSearch{';', '\\', "\\:", false};
  return kSearch;
}

std::vector<std::string> ProgramFileNames(const std::string& native) {
  std::vector<std::string> names{native};
  if (!text::EndsWithNoCase(native, ".exe")) names.push_back(native + ".exe");
  return names;
}

bool IsProgramFile(const std::string& path) { return IsFile(path); }

std::string ProgramDir() {
  // A path of the wide functions may be far longer than MAX_PATH.
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD n = 0;
  while ((n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()))) == buffer.size() &&
         buffer.size() < 32768)
    buffer.resize(buffer.size() * 2);
  if (n == 0 || n >= buffer.size()) return ".";
  std::string path = Utf8(buffer.data(), n);
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void PrependSearchPath(const std::string& dir) {
  std::string old = SearchPathText();
  std::string value = NativePath(dir.c_str());
  if (!old.empty()) value += ";" + old;
  // The system's copy, which the programs started get, and the C runtime's.
  SetEnvironmentVariableW(L"PATH", Widen(value).c_str());
  _wputenv_s(L"PATH", Widen(value).c_str());
}

const char* ExecutableSuffix() { return ".exe"; }

const char* NullDevice() { return "NUL"; }

bool InputFromNullDevice() {
  if (!freopen(NullDevice(), "rb", stdin)) return false;
  // The command processor and the programs it starts get the system's
  // standard input handle.
  return SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin)))) != 0;
}

namespace {

/// The console that `stream` (standard output or error) shows on, or
/// INVALID_HANDLE_VALUE when it goes elsewhere. The standard handles stay
/// what they were at the start, so each is asked once.
HANDLE ConsoleOf(FILE* stream) {
  static HANDLE known[2] = {nullptr, nullptr};
  HANDLE& console = known[stream == stderr ? 1 : 0];
  if (!console) {
    console = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (console == nullptr || !GetConsoleMode(console, &mode)) console = INVALID_HANDLE_VALUE;
  }
  return console;
}

/// True when `stream` goes to a character device that is no console (NUL,
/// say). The C runtime writes standard output and error to such a device
/// one byte at a time; WriteConsoleText() writes its text in one piece.
bool IsOtherDevice(FILE* stream) {
  static int known[2] = {-1, -1};
  int& device = known[stream == stderr ? 1 : 0];
  if (device < 0) device = ConsoleOf(stream) == INVALID_HANDLE_VALUE && _isatty(_fileno(stream)) ? 1 : 0;
  return device == 1;
}

/// The text held back for the console, written at exit at the latest. The
/// echo of programs run apart writes from a thread of its own.
std::mutex held_console_text_lock;
ConsoleBatch& HeldConsoleText() {
  static ConsoleBatch* held = [] {
    auto* batch = new ConsoleBatch(
        [](void* console, const wchar_t* text, size_t size) {
          DWORD written = 0;
          WriteConsoleW(static_cast<HANDLE>(console), text, static_cast<DWORD>(size), &written, nullptr);
        },
        [] { return static_cast<unsigned>(GetTickCount()); });
    atexit(FlushConsole);
    return batch;
  }();
  return *held;
}

}  // namespace

void FlushConsole() {
  {
    std::lock_guard<std::mutex> lock(held_console_text_lock);
    HeldConsoleText().Flush();
  }
  fflush(stdout);
  fflush(stderr);
}

void WriteConsoleText(FILE* stream, const char* data, size_t size, bool from_programs) {
  HANDLE console = ConsoleOf(stream);
  if (size == 0) return;
  if (console == INVALID_HANDLE_VALUE) {
    // An error message follows what standard output holds and goes out at
    // once, as on POSIX, so that both keep their order in one file.
    if (stream == stderr) fflush(stdout);
    if (IsOtherDevice(stream)) {
      // The stream's text mode still makes each '\n' CR LF.
      fflush(stream);
      for (size_t done = 0, piece; done < size; done += piece) {
        piece = std::min<size_t>(size - done, 1 << 20);
        if (_write(_fileno(stream), data + done, static_cast<unsigned>(piece)) < 0) break;
      }
    } else {
      fwrite(data, 1, size, stream);
    }
    if (stream == stderr) fflush(stderr);
    return;
  }
  // A console shows wide characters whatever its code page.
  std::wstring wide;
  if (from_programs) {
    for (size_t i = 0; i < size; ++i)
      wide += static_cast<wchar_t>(text::Windows1252ToUnicode(static_cast<unsigned char>(data[i])));
  } else {
    wide = Widen(std::string(data, size));
  }
  // Error messages show at once, after what standard output holds.
  fflush(stream);
  std::lock_guard<std::mutex> lock(held_console_text_lock);
  HeldConsoleText().Add(console, wide);
  if (stream == stderr) HeldConsoleText().Flush();
}

bool IdentifyFile(const char* path, FileId* id) {
  // Folders open only with backup semantics; nothing is read or written.
  HANDLE h = CreateFileW(Widen(NativePath(path)).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return false;
  id->volume = info.dwVolumeSerialNumber;
  id->index = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace platform
