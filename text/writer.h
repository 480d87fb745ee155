// Text files as the programs write them: CR LF line ends on every platform.
#ifndef OLCHAIN_TEXT_WRITER_H_
#define OLCHAIN_TEXT_WRITER_H_

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace text {

/// A file written in text mode: every '\n' reaches the disk as CR LF on
/// every platform. It writes through a binary stream, so the bytes on disk
/// never depend on what a platform's text streams do, and collects the text
/// in a buffer of its own that goes to the stream in large blocks.
class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  /// Creates or truncates `path`. False when it can't be created.
  bool Open(const char* path);
  /// As Open(), on `file`, which was just created for `path` and is open
  /// for writing in binary; the writer closes it.
  bool OpenOn(FILE* file, const char* path);
  /// As Open(), for a small file written anew again and again (a batch
  /// file): the text goes over the old bytes and Close() cuts the file to
  /// it. A file emptied on opening is written out to disk at once by some
  /// file systems; one written over is not.
  bool OpenOver(const char* path);
  bool is_open() const { return file_ != nullptr; }

  /// Writes one character, '\n' as CR LF.
  void Put(char c);
  /// Writes the text up to its NUL, every character as Put() does.
  void Write(const char* text);
  /// Writes `size` bytes, every one as Put() does.
  void Write(const char* data, size_t size);
  /// Writes `size` bytes and a line end, as Write() and Put('\n') do.
  void WriteLine(const char* data, size_t size);
  /// Writes printf-formatted text, every character as Put() does.
  void Printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  /// Writes what the buffer holds, then closes the file. False when the
  /// file was not open or any write or the close failed.
  bool Close();
  /// Closes the file as Close() does and, when a write or the close failed,
  /// removes it, so that no part of a file is left behind.
  bool CloseOrRemove();

 private:
  /// Hands the buffer to the stream and empties it.
  void Flush();

  /// Opens `path` with `mode` and readies the buffer.
  bool OpenWith(const char* path, const char* mode);
  /// Readies the buffer for a file of `path`, before the file is opened,
  /// so that running out of memory leaves no file open.
  void Ready(const char* path);
  /// Writes to `file` from now on; false when it is null.
  bool Take(FILE* file);

  FILE* file_ = nullptr;
  bool failed_ = false;
  /// The file opened, which CloseOrRemove() removes.
  std::string path_;
  /// The text collected, `used_` bytes of a block.
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  /// Bytes handed to the file so far.
  size_t written_ = 0;
  /// The file that Close() cuts to `written_`; empty when none.
  std::string cut_path_;
};

}  // namespace text

#endif  // OLCHAIN_TEXT_WRITER_H_
