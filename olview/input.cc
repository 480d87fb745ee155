/*
 * Turns the platform layer's file size and capped read into olview's own results, and words the
 * message for a file over the cap.
 */
#include "olview/input.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace olview {

bool InputSize(const std::string& path, unsigned long long* size) {
  std::error_code ec;
  auto bytes = std::filesystem::file_size(platform::NativePath(path.c_str()), ec);
  if (ec) return false;
  *size = bytes;
  return true;
}

ReadResult ReadInput(const std::string& path, unsigned long long max_bytes, std::string* bytes,
                     unsigned long long* size) {
  long long held = 0;
  // The cap is passed on signed, so `max_bytes` must fit a long long.
  switch (platform::ReadInputFile(path.c_str(), bytes, &held, static_cast<long long>(max_bytes))) {
    case platform::InputRead::kRead:
      *size = static_cast<unsigned long long>(held);
      return ReadResult::kRead;
    case platform::InputRead::kTooLarge:
      *size = static_cast<unsigned long long>(held);
      return ReadResult::kTooLarge;
    // Both end as kCantOpen with `*size` left unwritten.
    case platform::InputRead::kCantOpen:
    case platform::InputRead::kSpecial:
      break;
  }
  return ReadResult::kCantOpen;
}

std::string TooLargeMessage(const std::string& path, unsigned long long size, unsigned long long max_bytes) {
  // The fixed words take 46 characters and two 64-bit numbers at most 20 each, 87 with the NUL;
  // the path, of any length, is joined outside the buffer.
  char text[128];
  snprintf(text, sizeof text, " holds %llu bytes, more than olview reads (%llu bytes)", size, max_bytes);
  return "ERROR olview: " + path + text;
}

}  // namespace olview
