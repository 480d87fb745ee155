// Helpers for the fuzz targets: a scratch working folder for the targets
// that run a program's main flow on files, in-memory input streams, and the
// checks every target makes of what a program wrote.
#ifndef OLCHAIN_TESTSUPPORT_FUZZING_H_
#define OLCHAIN_TESTSUPPORT_FUZZING_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

/// Stops the run with `what` on standard error when `holds` is false, so
/// that the fuzzer records the input as a crash.
void Check(bool holds, const char* what);

/// The fuzzer's input as bytes.
inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// A stream that reads `bytes` (which must outlive it), as fopen(..., "rb")
/// would read a file holding them.
FILE* MemoryFile(const std::string& bytes);

/// Makes a fresh temporary folder the working folder of this process, with
/// the subfolders `folders`, once per process; it is removed when the
/// process ends normally. Standard input then reads nothing, so that
/// "pause" goes on at once, and the search path is the folder of a plain
/// build of Widener alone, so that the converter hand-off runs it.
/// Paths given to the fuzzer (corpus folders, artifact prefix) must
/// therefore be absolute.
void EnterScratchFolder(const std::vector<std::string>& folders);

/// Writes `bytes` to `path` in the working folder, replacing it.
void WriteFile(const char* path, const std::string& bytes);
/// The bytes of `path`; empty when it does not exist.
std::string ReadFile(const char* path);
/// Removes `path` when it exists.
void RemoveFile(const char* path);

/// The lines of a file written in text mode. Every line must end in CR LF
/// and hold no other CR or LF (checked); the text after the last line end
/// is the last element when it is not empty.
std::vector<std::string> CrlfLines(const std::string& bytes, const char* file);

/// The 8-bit text of a file that the converter turned into UTF-16LE with
/// its mark; any other file as it is.
std::string Narrow(const std::string& bytes);

/// Checks a world file written by the text store from the loaded file
/// `input` (its byte order mark dropped, then NUL and CR), as the converter
/// left it (UTF-16LE with its mark, or 8-bit text when it was not
/// converted): CR LF line ends only, no line beyond its slot, and exactly
/// the loaded lines and `blocks` object blocks of eight lines each, then
/// the text that followed the input's last LF.
void CheckWrittenWorldFile(const std::string& input, const std::string& output, int blocks);

/// True when `text` holds "nan" or "inf" in any case: how printf() writes a
/// number that is not finite.
bool HoldsNonFiniteWord(std::string_view text);

}  // namespace fuzzing

#endif  // OLCHAIN_TESTSUPPORT_FUZZING_H_
