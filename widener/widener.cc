// Widener: turns one 8-bit text file into UTF-16LE text with a byte order
// mark. The converted text is written to a new file beside the original,
// which it replaces only once all of it is written, so a failure never
// leaves a damaged file behind.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace {

const char kUsage[] = "Usage: widener <file>\nFile overwritten after conversion to Unicode text\n";
const char kFailed[] = "widener FAILED\n";
/// Ending of the new file while it is being written.
const char kPartSuffix[] = ".widening";

int Fail() {
  printf("%s", kFailed);
  return 0;
}

/// Bytes of converted text written at once (an even number).
const size_t kBlock = 1 << 16;

/// Writes the byte order mark and every byte of `text` widened to one
/// little-endian code unit, in blocks. False at the first write that fails.
bool WriteWide(FILE* out, const unsigned char* text, long length) {
  // The high byte of every code unit is 0x00, so of a block only the low
  // bytes are ever set; it starts with the mark.
  static unsigned char block[kBlock];
  block[0] = 0xFF;
  block[1] = 0xFE;
  size_t used = 2;
  for (long at = 0;;) {
    size_t n = std::min((kBlock - used) / 2, static_cast<size_t>(length - at));
    unsigned char* units = block + used;
    for (size_t i = 0; i < n; ++i) units[2 * i] = text[at + i];
    used += 2 * n;
    at += static_cast<long>(n);
    if (fwrite(block, 1, used, out) != used) return false;
    if (at == length) return true;
    block[1] = 0x00;  // from the second block on, the high byte of a unit
    used = 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  if (argc != 2) {
    printf("%s", kUsage);
    return 0;
  }
  const std::string path = argv[1];
  // A link is kept: the file it leads to is converted, and the new file is
  // written beside that one.
  const std::string file = platform::LinkTarget(path.c_str());

  FILE* in = platform::OpenFile(file.c_str(), "rb");
  if (!in) {
    printf("Failed to open source file %s\n", path.c_str());
    return Fail();
  }
  long length = -1;
  if (fseek(in, 0, SEEK_END) == 0) length = ftell(in);
  if (length < 0 || fseek(in, 0, SEEK_SET) != 0) {
    printf("Seek failed - file: %s\n", path.c_str());
    fclose(in);
    return Fail();
  }
  unsigned char* text = static_cast<unsigned char*>(malloc(length > 0 ? length : 1));
  if (!text) {
    printf("Failed to allocate buffer for %s\n", path.c_str());
    fclose(in);
    return Fail();
  }
  if (fread(text, 1, length, in) != static_cast<size_t>(length)) {
    printf("Error reading file %s\n", path.c_str());
    free(text);
    fclose(in);
    return Fail();
  }
  fclose(in);

  if (length >= 2 && text[0] == 0xFF && text[1] == 0xFE) {
    printf("%s is already a Unicode text file!", path.c_str());
    free(text);
    return Fail();
  }

  const std::string part = file + kPartSuffix;
  FILE* out = platform::OpenFile(part.c_str(), "wb");
  if (!out) {
    printf("Failed to open %s for writing\n", path.c_str());
    free(text);
    return Fail();
  }
  setvbuf(out, nullptr, _IONBF, 0);  // the blocks go to the file as they are
  bool written = WriteWide(out, text, length);
  written = fclose(out) == 0 && written;
  free(text);
  if (written) {
    // The new file keeps the permissions of the one it replaces.
    std::error_code ec;
    auto permissions = std::filesystem::status(file, ec).permissions();
    if (!ec) std::filesystem::permissions(platform::NativePath(part.c_str()), permissions, ec);
    written = platform::ReplaceFile(part.c_str(), file.c_str());
  }
  if (!written) {
    remove(platform::NativePath(part.c_str()).c_str());
    printf("*** Error while writing to %s - File left unchanged! ***", path.c_str());
    return Fail();
  }
  return 0;
}
