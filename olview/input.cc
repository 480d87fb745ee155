#include "olview/input.h"

#include <algorithm>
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
  // A FIFO or a device is no file to draw: its reader may wait for ever.
  if (platform::IsSpecialFile(path.c_str())) return ReadResult::kCantOpen;
  FILE* in = platform::OpenFile(path.c_str(), "rb");
  if (!in) {
    bytes->clear();
    return ReadResult::kCantOpen;
  }
  unsigned long long on_disk = 0;
  if (InputSize(path, &on_disk) && on_disk > max_bytes) {
    fclose(in);
    bytes->clear();
    *size = on_disk;
    return ReadResult::kTooLarge;
  }
  // Read straight into the string: as much as the size on disk says, one
  // byte more to see that the file ended there, and on in steps as long
  // as it grows while read. The bytes of an earlier file are read over,
  // not cleared first: only room beyond them is filled before the read.
  bool too_large = false;
  size_t held = 0;
  size_t room = static_cast<size_t>(on_disk) + 1;
  for (;;) {
    bytes->resize(room);
    size_t n = fread(&(*bytes)[held], 1, room - held, in);
    held += n;
    if (held > max_bytes) {
      too_large = true;
      break;
    }
    if (held < room) break;
    room = static_cast<size_t>(std::min<unsigned long long>(max_bytes + 1, room + (room >> 1) + (1 << 16)));
  }
  bytes->resize(too_large ? 0 : held);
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
