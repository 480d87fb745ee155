#include "platform/platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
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
  // One read of the length the file has, then whatever it grew by since.
  // The bytes are read over what `bytes` held, so that a buffer used again
  // is not cleared first.
  long length = -1;
  if (fseek(in, 0, SEEK_END) == 0) length = ftell(in);
  if (fseek(in, 0, SEEK_SET) != 0) length = -1;
  if (length > 0) {
    bytes->resize(static_cast<size_t>(length));
    bytes->resize(fread(&(*bytes)[0], 1, bytes->size(), in));
  } else {
    bytes->clear();
  }
  char buffer[1 << 16];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) bytes->append(buffer, n);
  bool read = !ferror(in);
  fclose(in);
  return read;
}

namespace {

/// Whether the first byte of a number in memory holds its lowest bits.
bool LittleEndian() {
  const uint16_t one = 1;
  unsigned char first;
  std::memcpy(&first, &one, 1);
  return first == 1;
}

/// The eight bytes at `p` as one number: on a little-endian machine the
/// first byte holds the lowest bits.
uint64_t LoadEight(const char* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}

/// Whether any of the four 16-bit lanes of `lanes` is zero.
bool AnyZeroLane(uint64_t lanes) {
  return ((lanes - 0x0001000100010001u) & ~lanes & 0x8000800080008000u) != 0;
}

/// Whether the four characters in the 16-bit lanes of `lanes` (each below
/// 256) hold no NUL, CR or LF: at once when all lie above CR, as most do.
bool NoLineControl(uint64_t lanes) {
  if (((lanes + 0x7FF27FF27FF27FF2u) & 0x8000800080008000u) == 0x8000800080008000u) return true;
  return !AnyZeroLane(lanes) && !AnyZeroLane(lanes ^ 0x000D000D000D000Du) &&
         !AnyZeroLane(lanes ^ 0x000A000A000A000Au);
}

}  // namespace

size_t DropNulAndCr(char* text, size_t size, std::vector<size_t>* line_ends) {
  const char* in = text;
  const char* const end = text + size;
  char* kept = text;
  auto one = [&](char c) {
    if (c == '\0' || c == '\r') return;
    if (c == '\n') {
      line_ends->push_back(static_cast<size_t>(kept - text));
      c = '\0';
    }
    *kept++ = c;
  };
  // Mostly a character and a NUL, as in UTF-16LE text below U+0100: such a
  // pair is taken in one step, four pairs at once where none of the four
  // characters is NUL, CR or LF.
  auto pair = [&](const char* at) {
    char c = at[0];
    if (at[1] == '\0' && c != '\0' && c != '\r' && c != '\n') {
      *kept++ = c;
    } else {
      one(at[0]);
      one(at[1]);
    }
  };
  for (const bool lanes_fit = LittleEndian(); lanes_fit && end - in >= 8; in += 8) {
    uint64_t lanes = LoadEight(in);
    const bool characters = (lanes & 0xFF00FF00FF00FF00u) == 0;
    if (characters && NoLineControl(lanes)) {
      uint64_t chars = (lanes | lanes >> 8) & 0x0000FFFF0000FFFFu;
      chars = chars | chars >> 16;
      const uint32_t four = static_cast<uint32_t>(chars);
      std::memcpy(kept, &four, sizeof four);
      kept += 4;
    } else if (characters) {
      // Four characters, among them a line end: each kept but NUL and CR.
      for (int i = 0; i < 8; i += 2) {
        const char c = in[i];
        if (c == '\n') line_ends->push_back(static_cast<size_t>(kept - text));
        *kept = c == '\n' ? '\0' : c;
        kept += c != '\0' && c != '\r';
      }
    } else {
      for (int i = 0; i < 8; i += 2) pair(in + i);
    }
  }
  for (; end - in >= 2; in += 2) pair(in);
  if (in < end) one(*in);
  return static_cast<size_t>(kept - text);
}

namespace {

/// Bytes a TextWriter collects before it hands them to its stream.
const size_t kWriteBlock = 1 << 16;

}  // namespace

TextWriter::~TextWriter() {
  if (file_) Close();
}

bool TextWriter::OpenWith(const char* path, const char* mode) {
  if (file_) Close();
  failed_ = false;
  path_ = path;
  written_ = 0;
  cut_path_.clear();
  buffer_.clear();
  buffer_.reserve(kWriteBlock);
  file_ = OpenFile(path, mode);
  // The stream's own buffer would only copy the blocks once more.
  if (file_) setvbuf(file_, nullptr, _IONBF, 0);
  return file_ != nullptr;
}

bool TextWriter::Open(const char* path) { return OpenWith(path, "wb"); }

bool TextWriter::OpenOver(const char* path) {
  if (!OpenWith(path, "r+b")) return OpenWith(path, "wb");
  cut_path_ = NativePath(path);
  return true;
}

void TextWriter::Flush() {
  if (buffer_.empty()) return;
  if (fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  written_ += buffer_.size();
  buffer_.clear();
}

void TextWriter::Put(char c) {
  if (!file_) return;
  if (c == '\n') buffer_ += '\r';
  buffer_ += c;
  if (buffer_.size() >= kWriteBlock) Flush();
}

void TextWriter::Write(const char* text) { Write(text, std::strlen(text)); }

void TextWriter::Write(const char* data, size_t size) {
  if (!file_) return;
  // Runs without a line feed go in whole, as far as the buffer has room;
  // each '\n' goes in as CR LF.
  const char* end = data + size;
  while (data < end) {
    size_t room = buffer_.size() < kWriteBlock ? kWriteBlock - buffer_.size() : 1;
    size_t span = std::min(room, static_cast<size_t>(end - data));
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', span));
    if (lf) {
      buffer_.append(data, static_cast<size_t>(lf - data));
      buffer_ += "\r\n";
      data = lf + 1;
    } else {
      buffer_.append(data, span);
      data += span;
    }
    if (buffer_.size() >= kWriteBlock) Flush();
  }
}

std::string VFormat(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  // Most texts fit a small buffer: then they are formatted only once.
  char small[256];
  int size = vsnprintf(small, sizeof small, format, args);
  std::string text;
  if (size > 0 && static_cast<size_t>(size) < sizeof small) {
    text.assign(small, static_cast<size_t>(size));
  } else if (size > 0) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<size_t>(size));
  }
  va_end(again);
  return text;
}

void AppendFixed(std::string* text, const char* format, std::initializer_list<double> values) {
  const double* value = values.begin();
  for (const char* p = format; *p; ++p) {
    const char* percent = std::strchr(p, '%');
    if (!percent) {
      text->append(p);
      break;
    }
    text->append(p, static_cast<size_t>(percent - p));
    p = percent;
    if (p[1] != 'f' || value == values.end()) {
      *text += *p;
      continue;
    }
    // Enough for the 309 digits of the largest double and six decimals.
    char digits[400];
    int size = 0;
    if (std::isfinite(*value)) {
      // Fixed notation at a given precision is the exact value correctly
      // rounded, as printf gives it; printf also keeps the sign of a number
      // that rounds to zero, as to_chars does.
      size = static_cast<int>(
          std::to_chars(digits, digits + sizeof digits, *value, std::chars_format::fixed, 6).ptr -
          digits);
    } else {
      size = snprintf(digits, sizeof digits, "%f", *value);  // "inf", "nan" as printf spells them
    }
    text->append(digits, static_cast<size_t>(std::max(size, 0)));
    ++value;
    ++p;
  }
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
  Flush();
  bool ok = fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  if (ok && !cut_path_.empty()) {
    // What is left of the old text after the new goes.
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(cut_path_, ec);
    if (!ec && size > written_) std::filesystem::resize_file(cut_path_, written_, ec);
    ok = !ec;
  }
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
