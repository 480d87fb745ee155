#include "tsection/lines.h"

namespace tsection {

bool LineTable::Read(FILE* file) {
  text_.clear();
  ends_.clear();
  // The file is read piece by piece, each piece losing its NUL and CR
  // bytes where it lies, so that the text takes no more memory than it
  // keeps and one piece. Room for the file as it stands, where its length
  // can be told, and one piece; lines of real files hold more than sixteen
  // bytes. Memory reserved and not used is never touched.
  const size_t piece = 1 << 16;
  long at = ftell(file), end = -1;
  if (at >= 0 && fseek(file, 0, SEEK_END) == 0) end = ftell(file);
  if (at < 0 || fseek(file, at, SEEK_SET) != 0) end = -1;
  if (end > at) {
    text_.reserve(static_cast<size_t>(end - at) + piece);
    ends_.reserve(static_cast<size_t>(end - at) / 16);
  }
  text::LineEnds piece_ends;
  for (;;) {
    const size_t kept = text_.size();
    text_.resize(kept + piece);
    const size_t n = fread(&text_[kept], 1, piece, file);
    piece_ends.clear();
    text_.resize(kept + text::DropNulAndCr(&text_[kept], n, &piece_ends));
    for (size_t e : piece_ends) ends_.push_back(kept + e);
    if (n < piece) break;
  }
  return !ferror(file);
}

std::string_view LineTable::Line(int i) const {
  if (i < 0 || i > count()) return {};
  const size_t k = static_cast<size_t>(i);
  const size_t start = k == 0 ? 0 : ends_[k - 1] + 1;
  const size_t end = k < ends_.size() ? ends_[k] : text_.size();
  return std::string_view(text_.data() + start, end - start);
}

}  // namespace tsection
