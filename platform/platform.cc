#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/search.h"
#include "text/numbers.h"

namespace platform {

std::string NormalizeSeparators(const char* path, char separator) {
  std::string out;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') {
      while (p[1] == '/' || p[1] == '\\') ++p;
      out += separator;
    } else {
      out += *p;
    }
  }
  return out;
}

FILE* OpenFile(const char* path, const char* mode) {
  std::filesystem::path at = SystemPath(path);
  // A folder is no file. Windows refuses to open one; a POSIX fopen() gives
  // a stream that reads nothing and seeks to nonsense, so refuse it here too.
  std::error_code ec;
  if (std::filesystem::is_directory(at, ec)) {
    errno = EISDIR;
    return nullptr;
  }
  return OpenSystemPath(at, mode);
}

bool ReadRest(FILE* in, std::string* bytes) {
  // One read of the length the file has, then whatever it grew by since.
  // The bytes are read over what `bytes` held, so that a buffer used again
  // is not cleared first.
  long at = ftell(in), length = -1;
  if (at >= 0 && fseek(in, 0, SEEK_END) == 0) length = ftell(in) - at;
  if (at < 0 || fseek(in, at, SEEK_SET) != 0) length = -1;
  if (length > 0) {
    bytes->resize(static_cast<size_t>(length));
    bytes->resize(fread(&(*bytes)[0], 1, bytes->size(), in));
  } else {
    bytes->clear();
  }
  char buffer[1 << 16];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) bytes->append(buffer, n);
  return !ferror(in);
}

bool ReadWholeFile(const char* path, std::string* bytes) {
  FILE* in = OpenFile(path, "rb");
  if (!in) return false;
  bool read = ReadRest(in, bytes);
  fclose(in);
  return read;
}

void PrintText(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = text::VFormat(format, args);
  va_end(args);
  WriteConsoleText(stream, text.data(), text.size(), false);
}

bool SameFile(const std::string& a, const std::string& b) {
  FileId ia, ib;
  return IdentifyFile(a.c_str(), &ia) && IdentifyFile(b.c_str(), &ib) && ia == ib;
}

void RemoveFile(const char* path) {
  const std::filesystem::path at = SystemPath(path);
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(at, ec))) return;
  std::filesystem::remove(at, ec);
}

long long FileSize(const char* path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(SystemPath(path), ec);
  return ec ? -1 : static_cast<long long>(size);
}

PathKind KindOf(const char* path) {
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(NativePath(path), ec);
  if (ec || !std::filesystem::exists(st)) return PathKind::kNone;
  if (std::filesystem::is_regular_file(st)) return PathKind::kRegular;
  return std::filesystem::is_directory(st) ? PathKind::kFolder : PathKind::kSpecial;
}

bool IsSpecialFile(const char* path) { return KindOf(path) == PathKind::kSpecial; }

std::string InputRefusal(const char* path) {
  if (IsSpecialFile(path)) return std::string(path) + " is not a regular file";
  const long long size = FileSize(path);
  if (size <= kMaxInputBytes) return "";
  char numbers[100];
  snprintf(numbers, sizeof numbers, " holds %lld bytes, more than the %lld that can be held", size, kMaxInputBytes);
  return path + std::string(numbers);
}

std::string OutputRefusal(const char* path) {
  return IsSpecialFile(path) ? std::string(path) + " is not a regular file" : "";
}

InputRead ReadInputFile(const char* path, std::string* bytes, long long* size, long long max_bytes) {
  *size = 0;
  const PathKind kind = KindOf(path);
  if (kind == PathKind::kSpecial) {
    bytes->clear();
    return InputRead::kSpecial;
  }
  // A folder is no file to read (OpenFile() refuses it as well).
  FILE* in = kind == PathKind::kFolder ? nullptr : OpenSystemPath(SystemPath(path), "rb");
  if (!in) {
    bytes->clear();
    return InputRead::kCantOpen;
  }
  const long long on_disk = FileSize(path);
  if (on_disk > max_bytes) {
    fclose(in);
    bytes->clear();
    *size = on_disk;
    return InputRead::kTooLarge;
  }
  // Read straight into `bytes`, over what it held: as much as the size on
  // disk says, one byte more to see that the file ended there, and on as
  // long as it grows while it is read, up to the cap.
  size_t held = 0;
  size_t room = static_cast<size_t>(std::max(on_disk, 0LL)) + 1;
  for (;;) {
    bytes->resize(room);
    held += fread(&(*bytes)[held], 1, room - held, in);
    if (held < room || static_cast<long long>(held) > max_bytes) break;
    room = static_cast<size_t>(std::min<long long>(max_bytes + 1, static_cast<long long>(room + room / 2 + (1 << 16))));
  }
  const bool failed = ferror(in) != 0;
  fclose(in);
  if (static_cast<long long>(held) > max_bytes) {
    *size = std::max(FileSize(path), max_bytes + 1);
    std::string().swap(*bytes);
    return InputRead::kTooLarge;
  }
  bytes->resize(failed ? 0 : held);
  *size = static_cast<long long>(bytes->size());
  return failed ? InputRead::kCantOpen : InputRead::kRead;
}

std::string LinkTarget(const char* path) {
  namespace fs = std::filesystem;
  fs::path at = SystemPath(path);
  std::error_code ec;
  // A bound on the links followed, as the system has for a loop of links.
  for (int links = 0; links < 40 && fs::is_symlink(at, ec); ++links) {
    fs::path target = fs::read_symlink(at, ec);
    if (ec) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at.u8string();
}

std::string FindProgram(const std::string& name) {
  const ProgramSearch& how = ThisProgramSearch();
  const std::string native = NativePath(name.c_str());
  const std::vector<std::string> files = ProgramFileNames(native);
  if (native.find_first_of(how.folder_marks) != std::string::npos) {
    for (const std::string& file : files)
      if (IsProgramFile(file)) return file;
    return "";
  }
  std::vector<std::string> folders{"."};
  if (const std::string all = SearchPathText(); !all.empty()) {
    for (size_t start = 0; start <= all.size();) {
      size_t end = all.find(how.list_separator, start);
      if (end == std::string::npos) end = all.size();
      if (end > start) folders.push_back(all.substr(start, end - start));
      else if (how.empty_entry_is_here) folders.push_back(".");
      start = end + 1;
    }
  }
  for (const std::string& folder : folders) {
    for (const std::string& file : files) {
      const std::string path = folder + how.folder_separator + file;
      if (IsProgramFile(path)) return path;
    }
  }
  return "";
}

}  // namespace platform
