// Widener: turns one 8-bit text file into UTF-16LE text with a byte order
// mark. The converted text is written to a new file beside the original,
// which it replaces only once all of it is written, so a failure never
// leaves a damaged file behind.
#include "widener/widener.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "workfolder/messages.h"

namespace {

/// Ending of the new file while it is being written.
const char kPartSuffix[] = ".widening";

bool Fail(mainflow::Run* run) {
  run->Print("%s", workfolder::kWidenerFailed);
  run->CountFailure();
  return false;
}

/// Bytes of converted text written at once (an even number); half as many
/// are read at once. Small blocks, used again and again, keep the program
/// from touching more fresh memory than the text needs.
const size_t kBlock = 1 << 16;

/// Reads up to `size` bytes, fewer only at the end of the file. False when
/// the read failed.
bool ReadBlock(FILE* in, unsigned char* block, size_t size, size_t* got) {
  *got = fread(block, 1, size, in);
  return *got == size || !ferror(in);
}

/// Writes the byte order mark and every byte of `in` from `first` on,
/// `length` bytes in all, widened to one little-endian code unit, block by
/// block. `first` holds the first `got` of them, already read. Sets
/// `*read_failed` and returns false when a read fails or the file ends
/// short; false too at the first write that fails.
bool WriteWide(FILE* in, unsigned char* first, size_t got, long length, FILE* out,
               bool* read_failed) {
  // The high byte of every code unit is 0x00, so of a block only the low
  // bytes are ever set; it starts with the mark.
  std::vector<unsigned char> block_bytes(kBlock, 0);
  unsigned char* const block = block_bytes.data();
  block[0] = 0xFF;
  block[1] = 0xFE;
  size_t used = 2;
  unsigned char* text = first;
  for (long left = length;;) {
    for (size_t i = 0; i < got; ++i) block[used + 2 * i] = text[i];
    used += 2 * got;
    left -= static_cast<long>(got);
    if (used > kBlock - 2 || left == 0) {
      if (fwrite(block, 1, used, out) != used) return false;
      block[1] = 0x00;  // from the second block on, the high byte of a unit
      used = 0;
    }
    if (left == 0) return true;
    size_t want = std::min((kBlock - used) / 2, static_cast<size_t>(left));
    if (!ReadBlock(in, text, want, &got) || got == 0) {
      *read_failed = true;
      return false;
    }
  }
}

/// Gives the new file `part` the permissions of the file `file` it
/// replaces. Mostly it has them from its creation already; a change of
/// them is a write to the file system's journal, made only where needed.
void KeepPermissions(const std::string& file, const std::string& part) {
  std::error_code ec, part_ec;
  const std::string native_part = platform::NativePath(part.c_str());
  auto permissions = std::filesystem::status(file, ec).permissions();
  if (!ec && std::filesystem::status(native_part, part_ec).permissions() != permissions) {
    std::filesystem::permissions(native_part, permissions, ec);
  }
}

/// Writes the text of `in`, `length` bytes of which the first `got` are
/// in `text`, widened into a new file beside `file`, which the new file
/// then replaces; closes `in`. False after the message that says why, and
/// `file` is left as it was. `path` is the name given, for the messages.
bool WriteInPlace(FILE* in, const std::string& path, const std::string& file, unsigned char* text, size_t got,
                  long length, mainflow::Run* run) {
  const std::string part = file + kPartSuffix;
  FILE* out = platform::OpenFile(part.c_str(), "wb");
  if (!out) {
    run->Print("Failed to open %s for writing\n", path.c_str());
    fclose(in);
    return Fail(run);
  }
  setvbuf(out, nullptr, _IONBF, 0);  // the blocks go to the file as they are
  bool read_failed = false;
  bool written = WriteWide(in, text, got, length, out, &read_failed);
  fclose(in);
  written = fclose(out) == 0 && written;
  if (read_failed) {
    remove(platform::NativePath(part.c_str()).c_str());
    run->Print("Error reading file %s\n", path.c_str());
    return Fail(run);
  }
  if (written) {
    KeepPermissions(file, part);
    written = platform::ReplaceFile(part.c_str(), file.c_str());
  }
  if (!written) {
    remove(platform::NativePath(part.c_str()).c_str());
    run->Print("*** Error while writing to %s - File left unchanged! ***", path.c_str());
    return Fail(run);
  }
  return true;
}

}  // namespace

namespace widener {

bool Widen(const char* path, std::string* text, mainflow::Run* run) {
  if (text->size() >= 2 && (*text)[0] == '\xFF' && (*text)[1] == '\xFE') {
    run->Print("%s is already a Unicode text file!", path);
    return Fail(run);
  }
  // Widened in place from the end on, 16 bytes at a time: the code units
  // of a run lie past the run itself and past every run before it, so each
  // run is read before anything is written over it.
  const size_t length = text->size();
  text->resize(2 + 2 * length);
  char* const bytes = &(*text)[0];
  size_t end = length;
  for (; end % 16 != 0; --end) {
    bytes[2 * end] = bytes[end - 1];
    bytes[2 * end + 1] = '\0';
  }
  const __m128i zero = _mm_setzero_si128();
  for (; end > 0; end -= 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + end - 16));
    char* units = bytes + 2 + 2 * (end - 16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units), _mm_unpacklo_epi8(chars, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 16), _mm_unpackhi_epi8(chars, zero));
  }
  bytes[0] = '\xFF';
  bytes[1] = '\xFE';
  return true;
}

bool Convert(const char* given_path, mainflow::Run* run) {
  const std::string path = given_path;
  // A link is kept: the file it leads to is converted, and the new file is
  // written beside that one.
  const std::string file = platform::LinkTarget(path.c_str());

  // A device or a FIFO is no text file: reading one may never end, and the
  // new file would replace the node.
  if (platform::IsSpecialFile(file.c_str())) {
    run->Print("%s is not a regular file\n", path.c_str());
    return Fail(run);
  }
  FILE* in = platform::OpenFile(file.c_str(), "rb");
  if (!in) {
    run->Print("Failed to open source file %s\n", path.c_str());
    return Fail(run);
  }
  long length = -1;
  if (fseek(in, 0, SEEK_END) == 0) length = ftell(in);
  if (length < 0 || fseek(in, 0, SEEK_SET) != 0) {
    run->Print("Seek failed - file: %s\n", path.c_str());
    fclose(in);
    return Fail(run);
  }
  // The file is read block by block; of a file that grows meanwhile only
  // the bytes it held at first are converted.
  std::vector<unsigned char> text_bytes(kBlock / 2);
  unsigned char* const text = text_bytes.data();
  size_t got = 0;
  // The first block holds the byte order mark too.
  if (!ReadBlock(in, text, std::min((kBlock - 2) / 2, static_cast<size_t>(length)), &got) ||
      (length > 0 && got == 0)) {
    run->Print("Error reading file %s\n", path.c_str());
    fclose(in);
    return Fail(run);
  }
  if (length >= 2 && text[0] == 0xFF && text[1] == 0xFE) {
    run->Print("%s is already a Unicode text file!", path.c_str());
    fclose(in);
    return Fail(run);
  }
  return WriteInPlace(in, path, file, text, got, length, run);
}

}  // namespace widener
