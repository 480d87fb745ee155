#include "text/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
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

void AppendFixed(std::string* text, const char* format, std::initializer_list<double> values) {
  const double* value = values.begin();
  for (const char* p = format; *p; ++p) {
    if (p[0] != '%' || p[1] != 'f' || value == values.end()) {
      *text += *p;
      continue;
    }
    // Room for the 309 digits of the largest double and six decimals.
    char number[400];
    size_t length = 0;
    if (std::isfinite(*value)) {
      // Fixed notation at a given precision is the exact value correctly
      // rounded, as printf gives it, the sign of a number that rounds to
      // zero kept.
      length = static_cast<size_t>(
          std::to_chars(number, number + sizeof number, *value, std::chars_format::fixed, 6).ptr - number);
    } else {
      // "inf", "nan" as printf spells them
      length = static_cast<size_t>(std::max(snprintf(number, sizeof number, "%f", *value), 0));
    }
    text->append(number, length);
    ++value;
    ++p;
  }
}

void Appendf(std::string* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  *text += VFormat(format, args);
  va_end(args);
}

}  // namespace text
