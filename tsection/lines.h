// A text file held whole as lines, as the programs read text: NUL and CR
// bytes dropped, LF ends a line.
#ifndef OLCHAIN_TSECTION_LINES_H_
#define OLCHAIN_TSECTION_LINES_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "text/lines.h"

namespace tsection {

/// The lines of one text, in one block: the text less its NUL and CR
/// bytes, every LF turned into the NUL that ends its line.
class LineTable {
 public:
  /// Reads `file` from where it stands to its end, in place of what was
  /// held. A file that is cut short while it is read gives the lines read
  /// up to there. False when a read failed.
  bool Read(FILE* file);
  /// Lines ended by an LF; only these are searched.
  int count() const { return static_cast<int>(ends_.size()); }
  /// Line `i` without its line end. For i == count() the text after the
  /// last LF; empty beyond that.
  std::string_view Line(int i) const;

 private:
  std::string text_;
  text::LineEnds ends_;  // where every counted line ends in text_
};

/// The byte at `column` of `line`, NUL beyond its end.
inline char At(std::string_view line, size_t column) {
  return column < line.size() ? line[column] : '\0';
}

}  // namespace tsection

#endif  // OLCHAIN_TSECTION_LINES_H_
