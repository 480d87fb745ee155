// Reading an input file whole, within a cap on its size, so that a file too
// large to hold is told plainly instead of exhausting the memory of a
// 32-bit process.
#ifndef OLCHAIN_OLVIEW_INPUT_H_
#define OLCHAIN_OLVIEW_INPUT_H_

#include <cstddef>
#include <string>

namespace olview {

/// The largest input file olview reads: room for it several times over
/// (its records, the pages) within the 2 GB of a 32-bit process.
const unsigned long long kMaxInputBytes = 128ULL << 20;

enum class ReadResult { kRead, kCantOpen, kTooLarge };

/// Reads the file at `path` (as the programs spell it) into `bytes` when it
/// holds at most `max_bytes`; never more than `max_bytes` + 1 bytes are held.
/// A FIFO or a device is not opened: kCantOpen.
/// `size` gets the file's size (when too large: its size on disk, or the
/// bytes read when that is not known).
ReadResult ReadInput(const std::string& path, unsigned long long max_bytes, std::string* bytes,
                     unsigned long long* size);

/// The size of the file at `path`; false when it can't be told.
bool InputSize(const std::string& path, unsigned long long* size);

/// "ERROR olview: FILE holds N bytes, more than olview reads (M bytes)".
std::string TooLargeMessage(const std::string& path, unsigned long long size, unsigned long long max_bytes);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_INPUT_H_
