// Numbers and other values as printf() writes them.
#ifndef OLCHAIN_TEXT_NUMBERS_H_
#define OLCHAIN_TEXT_NUMBERS_H_

#include <cstdarg>
#include <initializer_list>
#include <string>

namespace text {

/// The text that vprintf() would print for `format` and `args`.
std::string VFormat(const char* format, va_list args);

/// Appends to `text` what printf() would print for `format` and the rest.
void Appendf(std::string* text, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/// Appends `format` to `text` with every "%f" in it replaced by the next of
/// `values` as printf("%f") writes it (six decimals, rounded exactly), by
/// std::to_chars. No other conversion is understood; `values` holds one
/// number for each "%f".
void AppendFixed(std::string* text, const char* format, std::initializer_list<double> values);

}  // namespace text

#endif  // OLCHAIN_TEXT_NUMBERS_H_
