/*
 * Comparisons that put each byte through Fold before looking at it, so the locale has no say.
 */
#include "text/chars.h"

#include <algorithm>

namespace text {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  // The size test comes first because the subtraction would otherwise wrap around and substr would
  // throw.
  return name.size() >= suffix.size() && EqualsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

bool LessNoCase(std::string_view a, std::string_view b) {
  // A name that is a prefix of the other sorts first, and names differing only in case are
  // equivalent.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) {
                                        // Bytes from 0x80 on (of UTF-8 letters) after ASCII,
                                        // as Windows lists them.
                                        return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
                                      });
}

}  // namespace text
