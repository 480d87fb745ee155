#include "tsection/lines.h"

#include "platform/platform.h"

namespace tsection {

bool LineTable::Read(FILE* file) {
  ends_.clear();
  const bool read = platform::ReadRest(file, &text_);
  text_.resize(text::DropNulAndCr(&text_[0], text_.size(), &ends_));
  return read;
}

std::string_view LineTable::Line(int i) const {
  if (i < 0 || i > count()) return {};
  const size_t k = static_cast<size_t>(i);
  const size_t start = k == 0 ? 0 : ends_[k - 1] + 1;
  const size_t end = k < ends_.size() ? ends_[k] : text_.size();
  return std::string_view(text_.data() + start, end - start);
}

}  // namespace tsection
