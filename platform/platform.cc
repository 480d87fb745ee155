#include "platform/platform.h"

#include <cstdarg>
#include <filesystem>
#include <system_error>
#include <vector>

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
  std::string native = NativePath(path);
  // A folder is no file. Windows refuses to open one; a POSIX fopen() gives
  // a stream that reads nothing and seeks to nonsense, so refuse it here too.
  std::error_code ec;
  if (std::filesystem::is_directory(native, ec)) return nullptr;
  return fopen(native.c_str(), mode);
}

bool ReadWholeFile(const char* path, std::string* bytes) {
  FILE* in = OpenFile(path, "rb");
  if (!in) return false;
  bytes->clear();
  char buffer[1 << 16];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) bytes->append(buffer, n);
  bool read = !ferror(in);
  fclose(in);
  return read;
}

TextWriter::~TextWriter() {
  if (file_) fclose(file_);
}

bool TextWriter::Open(const char* path) {
  if (file_) fclose(file_);
  failed_ = false;
  path_ = path;
  file_ = OpenFile(path, "wb");
  return file_ != nullptr;
}

void TextWriter::Put(char c) {
  if (!file_) return;
  if (c == '\n' && fputc('\r', file_) == EOF) failed_ = true;
  if (fputc(static_cast<unsigned char>(c), file_) == EOF) failed_ = true;
}

void TextWriter::Write(const char* text) {
  for (; *text; ++text) Put(*text);
}

void TextWriter::Write(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) Put(data[i]);
}

std::string VFormat(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int size = vsnprintf(nullptr, 0, format, args);
  std::string text;
  if (size > 0) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<size_t>(size));
  }
  va_end(again);
  return text;
}

void TextWriter::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  Write(text.data(), text.size());
}

char32_t Windows1252ToUnicode(unsigned char byte) {
  static const char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

std::string Windows1252ToUtf8(const char* data, size_t size) {
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    char32_t c = Windows1252ToUnicode(static_cast<unsigned char>(data[i]));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool TextWriter::Close() {
  if (!file_) return false;
  bool ok = fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  return ok;
}

bool TextWriter::CloseOrRemove() {
  if (!file_) return false;
  if (Close()) return true;
  RemoveFile(path_.c_str());
  return false;
}

void RemoveFile(const char* path) {
  std::string native = NativePath(path);
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(native, ec))) return;
  remove(native.c_str());
}

long long FileSize(const char* path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(NativePath(path), ec);
  return ec ? -1 : static_cast<long long>(size);
}

std::string LinkTarget(const char* path) {
  namespace fs = std::filesystem;
  fs::path at = NativePath(path);
  std::error_code ec;
  // A bound on the links followed, as the system has for a loop of links.
  for (int links = 0; links < 40 && fs::is_symlink(at, ec); ++links) {
    fs::path target = fs::read_symlink(at, ec);
    if (ec) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at.string();
}

}  // namespace platform
