#include "text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

namespace text {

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

}  // namespace text
