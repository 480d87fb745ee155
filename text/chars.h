// Characters and words as the programs compare them: ASCII only, every
// other byte as it is, whatever the locale.
#ifndef OLCHAIN_TEXT_CHARS_H_
#define OLCHAIN_TEXT_CHARS_H_

#include <string>
#include <string_view>

namespace text {

/// True for the ASCII digits 0 to 9; a byte read with getc() (EOF too)
/// may be given as it is.
inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }

/// True for a blank and a tab, the characters that part the words of a
/// line.
inline bool IsBlank(int c) { return c == ' ' || c == '\t'; }

/// A shape name holds a folder ("/" or "\\"): its wire shape's name would
/// hold it too.
inline bool HoldsFolder(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

/// A shape name holds a blank or a tab, where the chain's lists end a name.
inline bool HoldsBlank(std::string_view name) { return name.find_first_of(" \t") != std::string_view::npos; }

/// True for the ASCII letters A to Z and a to z.
inline bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// An ASCII letter in lower case; every other byte as it is.
inline char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// `text` begins with `prefix`.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// `a` and `b` equal without regard to the case of ASCII letters.
bool EqualsNoCase(std::string_view a, std::string_view b);

/// `name` ends in `suffix`, without regard to the case of ASCII letters.
bool EndsWithNoCase(std::string_view name, std::string_view suffix);

/// `a` sorts before `b` without regard to the case of ASCII letters,
/// byte by byte, each byte taken from 0 to 255.
bool LessNoCase(std::string_view a, std::string_view b);

}  // namespace text

#endif  // OLCHAIN_TEXT_CHARS_H_
