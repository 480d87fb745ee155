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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/// DropNulAndCr, in place (`to` is `from`) or into a buffer of its own.
template <bool kInPlace>
size_t DropNulAndCrTo(const char* from, size_t size, char* to, LineEnds* line_ends) {
  const char* in = from;
  const char* const end = from + size;
  char* kept = to;
  auto note = [&](const char* line_end) {
    line_ends->push_back(static_cast<size_t>(line_end - to));
  };
  auto one = [&](char c) {
    if (c == '\0' || c == '\r') return;
    if (c == '\n') {
      note(kept);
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
#if defined(__SSE2__)
  // Thirty-two bytes a step where every other one is NUL (UTF-16LE text):
  // packed to sixteen characters and stored whole, up to the first NUL, CR
  // or LF among them. A CR LF there ends a line in one step; any other of
  // them is taken by the byte rule. The next step starts after it, so a
  // line costs one such step, however its end falls. Sixteen bytes of
  // 8-bit text without NUL, CR and LF are copied whole.
  const __m128i zero = _mm_setzero_si128();
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF00));
  while (end - in >= 32) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(_mm_or_si128(a, b), high), zero)) == 0xFFFF) {
      const __m128i packed = _mm_packus_epi16(a, b);
      const unsigned control = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(packed, zero), _mm_cmpeq_epi8(packed, cr)), _mm_cmpeq_epi8(packed, lf))));
      if (control == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), packed);
        kept += 16;
        in += 32;
        continue;
      }
      const unsigned place = static_cast<unsigned>(__builtin_ctz(control));
      const char* at = in + 2 * place;  // a NUL, CR or LF, its high byte NUL
      // All sixteen are stored where that overwrites only bytes read; in a
      // buffer of its own there is room for them, as no more is kept than
      // read.
      if (!kInPlace || kept + 16 <= at) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), packed);
      } else {
        char chars[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(chars), packed);
        std::memcpy(kept, chars, place);
      }
      kept += place;
      if (at[0] == '\r' && end - at >= 4 && at[2] == '\n' && at[3] == '\0') {
        *kept = '\0';
        note(kept++);
        in = at + 4;
      } else {
        pair(at);
        in = at + 2;
      }
      continue;
    }
    const int control = _mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(a, zero), _mm_cmpeq_epi8(a, cr)), _mm_cmpeq_epi8(a, lf)));
    if (control == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), a);
      kept += 16;
    } else {
      for (int i = 0; i < 16; i += 2) pair(in + i);
    }
    in += 16;
  }
#endif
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
        if (c == '\n') note(kept);
        *kept = c == '\n' ? '\0' : c;
        kept += c != '\0' && c != '\r';
      }
    } else {
      for (int i = 0; i < 8; i += 2) pair(in + i);
    }
  }
  for (; end - in >= 2; in += 2) pair(in);
  if (in < end) one(*in);
  return static_cast<size_t>(kept - to);
}

}  // namespace

size_t DropNulAndCr(const char* from, size_t size, char* to, LineEnds* line_ends) {
  return from == to ? DropNulAndCrTo<true>(from, size, to, line_ends)
                    : DropNulAndCrTo<false>(from, size, to, line_ends);
}

size_t DropNulAndCr(char* text, size_t size, LineEnds* line_ends) {
  return DropNulAndCrTo<true>(text, size, text, line_ends);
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
  used_ = 0;
  if (!buffer_) buffer_.reset(new char[kWriteBlock]);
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
  if (used_ == 0) return;
  if (fwrite(buffer_.get(), 1, used_, file_) != used_) failed_ = true;
  written_ += used_;
  used_ = 0;
}

void TextWriter::Put(char c) {
  if (!file_) return;
  if (kWriteBlock - used_ < 2) Flush();
  if (c == '\n') buffer_[used_++] = '\r';
  buffer_[used_++] = c;
}

void TextWriter::Write(const char* text) { Write(text, std::strlen(text)); }

void TextWriter::Write(const char* data, size_t size) {
  if (!file_) return;
  // Runs without a line feed are copied whole, as far as the buffer has
  // room; each '\n' goes in as CR LF.
  const char* const end = data + size;
  while (data < end) {
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(end - data)));
    const char* run_end = lf ? lf : end;
    while (data < run_end) {
      if (used_ == kWriteBlock) Flush();
      const size_t n = std::min(kWriteBlock - used_, static_cast<size_t>(run_end - data));
      std::memcpy(buffer_.get() + used_, data, n);
      used_ += n;
      data += n;
    }
    if (lf) {
      if (kWriteBlock - used_ < 2) Flush();
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      data = lf + 1;
    }
  }
}

void TextWriter::WriteLine(const char* data, size_t size) {
  if (!file_) return;
  // A line without a line feed of its own that fits the buffer, as nearly
  // every line does, goes in with one copy.
  if (size + 2 <= kWriteBlock - used_ && !std::memchr(data, '\n', size)) {
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    return;
  }
  Write(data, size);
  Put('\n');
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

namespace {

/// Writes `value` (finite) as printf("%f") does at `out`, which has room
/// for any double, and returns the length. The exact value times 10^6,
/// rounded half to even, is worked out in integers where it fits 64 bits,
/// as it does for every figure of a route; other values go to to_chars.
size_t FormatFixed(double value, char* out, size_t room) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  if (!(std::fabs(value) < 9e12)) {
    return static_cast<size_t>(
        std::to_chars(out, out + room, value, std::chars_format::fixed, 6).ptr - out);
  }
  // value = m * 2^e exactly
  const int field = static_cast<int>(bits >> 52 & 0x7FF);
  uint64_t m = bits & ((uint64_t{1} << 52) - 1);
  int e = -1074;
  if (field != 0) {
    m |= uint64_t{1} << 52;
    e = field - 1075;
  }
  uint64_t scaled = 0;  // |value| * 10^6, rounded
  if (e >= 0) {
    scaled = (m << e) * 1000000;  // below 9e18: no overflow
  } else if (m != 0 && e > -74) {
    // m * 10^6 in two words: below 2^73, so that a shift by 74 or more
    // leaves less than one half.
    const int s = -e;
    const uint64_t a = (m >> 32) * 1000000, b = (m & 0xFFFFFFFFu) * 1000000;
    const uint64_t lo = (a << 32) + b;
    const uint64_t hi = (a >> 32) + (lo < b ? 1 : 0);
    uint64_t rest_hi = 0, rest_lo = 0, half_hi = 0, half_lo = 0;
    if (s < 64) {
      scaled = lo >> s | hi << (64 - s);
      rest_lo = lo & ((uint64_t{1} << s) - 1);
      half_lo = uint64_t{1} << (s - 1);
    } else {
      scaled = hi >> (s - 64);
      rest_hi = hi & ((uint64_t{1} << (s - 64)) - 1);
      rest_lo = lo;
      if (s == 64) half_lo = uint64_t{1} << 63;
      else half_hi = uint64_t{1} << (s - 65);
    }
    const bool above = rest_hi != half_hi ? rest_hi > half_hi : rest_lo > half_lo;
    const bool tie = rest_hi == half_hi && rest_lo == half_lo;
    scaled += above || (tie && (scaled & 1)) ? 1 : 0;
  }
  // Digits from the last: the decimals two at a time, the whole part
  // (below 9e12) in 32-bit pieces.
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[24];
  char* d = digits + sizeof digits;
  auto pair = [&](uint32_t n) {
    d -= 2;
    std::memcpy(d, kPairs + 2 * n, 2);
  };
  uint64_t whole = scaled / 1000000;
  uint32_t part = static_cast<uint32_t>(scaled - whole * 1000000);
  pair(part % 100);
  pair(part / 100 % 100);
  pair(part / 10000);
  *--d = '.';
  if (whole < 100000000) {
    uint32_t w = static_cast<uint32_t>(whole);
    do {
      *--d = static_cast<char>('0' + w % 10);
      w /= 10;
    } while (w);
  } else {
    uint32_t low = static_cast<uint32_t>(whole % 100000000);
    uint32_t high = static_cast<uint32_t>(whole / 100000000);
    for (int k = 0; k < 8; ++k, low /= 10) *--d = static_cast<char>('0' + low % 10);
    do {
      *--d = static_cast<char>('0' + high % 10);
      high /= 10;
    } while (high);
  }
  if (negative) *--d = '-';
  const size_t length = static_cast<size_t>(digits + sizeof digits - d);
  std::memcpy(out, d, length);
  return length;
}

}  // namespace

void AppendFixed(std::string* text, const char* format, std::initializer_list<double> values) {
  // The text is made in a buffer on the stack, as long as it has room for
  // another number, and appended in one piece.
  char line[1024];
  size_t used = 0;
  auto flush = [&] {
    text->append(line, used);
    used = 0;
  };
  const double* value = values.begin();
  for (const char* p = format; *p; ++p) {
    if (p[0] != '%' || p[1] != 'f' || value == values.end()) {
      if (used == sizeof line) flush();
      line[used++] = *p;
      continue;
    }
    // Room for the 309 digits of the largest double and six decimals.
    if (sizeof line - used < 400) flush();
    if (std::isfinite(*value)) {
      // Fixed notation at a given precision is the exact value correctly
      // rounded, as printf gives it; printf also keeps the sign of a number
      // that rounds to zero.
      used += FormatFixed(*value, line + used, sizeof line - used);
    } else {
      // "inf", "nan" as printf spells them
      used += static_cast<size_t>(std::max(snprintf(line + used, sizeof line - used, "%f", *value), 0));
    }
    ++value;
    ++p;
  }
  flush();
}

void Appendf(std::string* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  *text += VFormat(format, args);
  va_end(args);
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
