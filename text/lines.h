// The rule by which every program reads text: NUL and CR bytes are
// dropped and LF ends a line, whether the file is 8-bit or UTF-16LE text.
#ifndef OLCHAIN_TEXT_LINES_H_
#define OLCHAIN_TEXT_LINES_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace text {

/// Offsets of line ends in a text.
using LineEnds = std::vector<size_t>;

/// Reads text as the programs read it: the `size` bytes at `from` lose
/// their NUL and CR bytes, and every LF becomes the NUL that ends its line.
/// The bytes left are written to `to`, which has room for `size` bytes and
/// may be `from` itself. Returns how many are left; `line_ends` gets the
/// offset of every such NUL among them, in order.
size_t DropNulAndCr(const char* from, size_t size, char* to, LineEnds* line_ends);
/// The same in place: the bytes left stand at the start of `text`.
size_t DropNulAndCr(char* text, size_t size, LineEnds* line_ends);

/// The offset of the first character above U+00FF in the `size` bytes of
/// UTF-16LE text at `text` (pairs of bytes from the first), which 8-bit
/// text can't hold; `size` when there is none. A last odd byte is no
/// character.
size_t FindWideCharacter(const char* text, size_t size);

/// The offset of the first CR of the `size` bytes at `text` that no LF
/// follows, or `size`: in UTF-16LE text (`wide`, pairs of bytes from the
/// first) the character U+000D not followed by U+000A, in 8-bit text the
/// byte 0D not followed by 0A (nor by 00 0A, as in UTF-16LE text without
/// its byte order mark). The programs drop every CR and end lines at LF
/// alone: such a CR, a line end to other readers, would join two lines. A
/// CR that ends the text joins none.
size_t FindLoneCr(const char* text, size_t size, bool wide);

/// Text as the programs read it (DropNulAndCr), line by line.
struct Lines {
  /// Every line that an LF ends, without its line end.
  std::vector<std::string> lines;
  /// The text after the last LF; empty when the text ends with one.
  std::string rest;
};

/// The lines of the `size` bytes at `data`.
Lines SplitLines(const char* data, size_t size);

/// Reads the next line of `in` by the same rule into `line`, without its
/// LF. False when the input ended before an LF: `line` then holds the
/// text after the last LF (empty at the end of the input).
bool ReadLine(FILE* in, std::string* line);

}  // namespace text

#endif  // OLCHAIN_TEXT_LINES_H_
