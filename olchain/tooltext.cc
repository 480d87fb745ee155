#include "olchain/tooltext.h"

#include <algorithm>

#include "olchain/chain.h"

namespace olchain {

namespace {

bool BeginsWithMark(const std::string& bytes) {
  return bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

}  // namespace

void ToolText::Read(const std::filesystem::path& path, size_t skip) {
  ReadInput(path, &bytes_);
  uid_lines_ = 0;
  Split(skip);
}

void ToolText::ReadWorldFile(const std::filesystem::path& path) {
  ReadInput(path, &bytes_);
  const bool marked = BeginsWithMark(bytes_);
  // The lines of a file without the mark begin at its first byte, those
  // that CountUidLines() counts at its third.
  uid_lines_ = marked ? kFromLines : CountUidLines(bytes_);
  Split(marked ? 2 : 0);
}

void ToolText::Take(const std::string& bytes, size_t skip) {
  bytes_.assign(bytes);
  uid_lines_ = 0;
  Split(skip);
}

void ToolText::Split(size_t skip) {
  marked_ = BeginsWithMark(bytes_);
  skip_ = std::min(skip, bytes_.size());
  ends_.clear();
  text::DropNulAndCr(&bytes_[0] + skip_, bytes_.size() - skip_, &ends_);
}

int ToolText::UidLines() const {
  if (uid_lines_ != kFromLines) return uid_lines_;
  // The mark is what CountUidLines() drops: its lines are these.
  int count = 0;
  for (size_t i = 0; i < line_count(); ++i) {
    const std::string_view line = this->line(i);
    if (line.size() >= 5 && (line[2] == 'U' || line[2] == 'u') && line[3] == 'i' && (line[4] == 'D' || line[4] == 'd'))
      ++count;
  }
  return count;
}

}  // namespace olchain
