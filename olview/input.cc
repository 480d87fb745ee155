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
  FILE* in = platform::OpenFile(path.c_str(), "rb");
  if (!in) return ReadResult::kCantOpen;
  bytes->clear();
  unsigned long long on_disk = 0;
  if (InputSize(path, &on_disk) && on_disk > max_bytes) {
    fclose(in);
    *size = on_disk;
    return ReadResult::kTooLarge;
  }
  char buffer[1 << 16];
  bool too_large = false;
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) {
    if (bytes->size() + n > max_bytes) {
      too_large = true;
      break;
    }
    bytes->append(buffer, n);
  }
  bool failed = ferror(in) != 0;
  fclose(in);
  if (too_large) {
    *size = InputSize(path, &on_disk) && on_disk > max_bytes ? on_disk : max_bytes + 1;
    bytes->clear();
    return ReadResult::kTooLarge;
  }
  *size = bytes->size();
  return failed ? ReadResult::kCantOpen : ReadResult::kRead;
}

std::string TooLargeMessage(const std::string& path, unsigned long long size, unsigned long long max_bytes) {
  char text[128];
  snprintf(text, sizeof text, " holds %llu bytes, more than olview reads (%llu bytes)", size, max_bytes);
  return "ERROR olview: " + path + text;
}

}  // namespace olview
