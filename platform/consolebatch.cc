/*
 * Joins successive text for one target into one write; no timer runs, so held text waits for a
 * later call.
 */
#include "platform/consolebatch.h"

namespace platform {

void ConsoleBatch::Add(void* target, const std::wstring& text) {
  if (target != target_) Flush();
  if (held_.empty()) first_ms_ = clock_();
  target_ = target;
  held_ += text;
  // Unsigned subtraction keeps the age right across a clock wrap: 0x10 - 0xFFFFFFF0 gives 0x20.
  if (held_.size() >= kHeldChars || clock_() - first_ms_ >= kHeldMs) Flush();
}

void ConsoleBatch::Flush() {
  if (held_.empty()) return;
  write_(target_, held_.data(), held_.size());
  held_.clear();
}

}  // namespace platform
