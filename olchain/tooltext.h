// A text as the programs read it, held one text at a time for the summary:
// its lines are views into one buffer, which keeps its size for the next
// text, so that reading a route's world files makes no string per line and
// the memory follows the largest file.
#ifndef OLCHAIN_OLCHAIN_TOOLTEXT_H_
#define OLCHAIN_OLCHAIN_TOOLTEXT_H_

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "text/lines.h"

namespace olchain {

/// A text by the programs' rule (text::DropNulAndCr): NUL and CR bytes
/// dropped, LF ends a line; the text after the last LF is no line.
class ToolText {
 public:
  /// Takes the bytes of `path` from byte `skip` on; a file that
  /// ReadInput() does not read is taken as no bytes.
  void Read(const std::filesystem::path& path, size_t skip);
  /// Takes the world file `path` as the tools read it: after its byte order
  /// mark (FF FE) when it has one, else whole.
  void ReadWorldFile(const std::filesystem::path& path);
  /// Takes `bytes` from byte `skip` on.
  void Take(const std::string& bytes, size_t skip);

  /// True when the bytes taken began with the byte order mark.
  bool marked() const { return marked_; }
  /// The UiD lines of the world file taken by ReadWorldFile(), as
  /// CountUidLines() counts them in its bytes; 0 for another text.
  int UidLines() const;

  size_t line_count() const { return ends_.size(); }
  /// Line `i`, without its line end.
  std::string_view line(size_t i) const {
    const size_t start = i == 0 ? 0 : ends_[i - 1] + 1;
    return std::string_view(bytes_.data() + skip_ + start, ends_[i] - start);
  }

 private:
  /// Makes the lines of the bytes read, from `skip` on.
  void Split(size_t skip);

  std::string bytes_;
  text::LineEnds ends_;
  size_t skip_ = 0;
  bool marked_ = false;
  /// The UiD lines, or kFromLines: a world file with the mark has them
  /// counted in its lines when asked. Those of a file without the mark are
  /// counted in its bytes as it is read, from byte 2 whatever it holds.
  static constexpr int kFromLines = -1;
  int uid_lines_ = 0;
};

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_TOOLTEXT_H_
