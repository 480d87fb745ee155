// Everything that differs between the platforms the programs run on: file
// paths, text-mode output, the command processor and starting programs.
// The POSIX and Windows sources (platform-posix.cc, platform-win32.cc)
// implement this header; platform.cc holds what both share.
#ifndef OLCHAIN_PLATFORM_PLATFORM_H_
#define OLCHAIN_PLATFORM_PLATFORM_H_

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// Rewrites a path as the programs spell it, in which "/", "\", "//" and
/// "\\" all separate folders, with `separator` between folders.
std::string NormalizeSeparators(const char* path, char separator);

/// The path in the form this platform's file functions take.
std::string NativePath(const char* path);

/// fopen() of a path as the programs spell it; `mode` as for fopen. A
/// folder is never opened, on any platform.
FILE* OpenFile(const char* path, const char* mode);

/// Reads the whole file `path` (as the programs spell it) into `bytes`,
/// replacing what they held. False when it can't be opened or read.
bool ReadWholeFile(const char* path, std::string* bytes);

/// Reads what is left of `in` into `bytes`, replacing what they held.
/// False when a read failed.
bool ReadRest(FILE* in, std::string* bytes);

/// The bytes of a file, held for reading. Where the platform can (Linux),
/// the file is mapped into memory, so that its bytes are neither copied
/// nor take fresh memory; elsewhere it is read whole.
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  /// Holds the file `path` (as the programs spell it; a folder is never
  /// opened). False when it can't be opened or read.
  bool Open(const char* path);
  const char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
  void* mapped_ = nullptr;  ///< the mapping, when there is one
  std::string read_;        ///< the bytes read, when there is none
};

/// Memory for a large buffer, `size` bytes, or nullptr when there is none.
/// Where the system offers huge pages (Linux), a buffer of at least one
/// huge page (2 MiB) is taken in them: there the first touch of every fresh
/// 4 KiB page costs more than most work done on it. A smaller buffer is
/// not, since its huge page would be touched whole, and on a virtual
/// machine that hands free memory back to its host a fresh huge page can
/// cost as much as its 512 small ones. Freed by FreeLarge with the same
/// size.
void* AllocateLarge(size_t size);
void FreeLarge(void* memory, size_t size);

/// An allocator for containers of large buffers (see AllocateLarge). Its
/// containers leave new elements of a plain type uninitialised, so that
/// resizing a buffer that is filled next costs nothing.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(size_t n) {
    void* memory = n > static_cast<size_t>(-1) / sizeof(T) ? nullptr : AllocateLarge(n * sizeof(T));
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* memory, size_t n) { FreeLarge(memory, n * sizeof(T)); }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(at)) U;
    } else {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const { return true; }
  template <typename U>
  bool operator!=(const LargeAllocator<U>&) const { return false; }
};

/// Offsets of line ends in a text.
using LineEnds = std::vector<size_t, LargeAllocator<size_t>>;

/// Reads text as the programs read it: the `size` bytes at `from` lose
/// their NUL and CR bytes, and every LF becomes the NUL that ends its line.
/// The bytes left are written to `to`, which has room for `size` bytes and
/// may be `from` itself. Returns how many are left; `line_ends` gets the
/// offset of every such NUL among them, in order.
size_t DropNulAndCr(const char* from, size_t size, char* to, LineEnds* line_ends);
/// The same in place: the bytes left stand at the start of `text`.
size_t DropNulAndCr(char* text, size_t size, LineEnds* line_ends);

/// Replaces the file `to` by the file `from` in one step, so that `to` is
/// either the old file or the whole new one. False when that failed.
bool ReplaceFile(const char* from, const char* to);

/// Removes the file `path` (as the programs spell it); a folder is never
/// removed.
void RemoveFile(const char* path);

/// True when `a` and `b` (as the programs spell them) both exist and are one
/// and the same file, however they reach it (links, other names): the
/// files' identities are compared, not their names.
bool SameFile(const char* a, const char* b);

/// The size in bytes of the file `path` (as the programs spell it); -1 when
/// it can't be told.
long long FileSize(const char* path);

/// The file that `path` names: when its last part is a symbolic link, the
/// path of the file the link leads to (through every further link);
/// otherwise `path` itself. In the platform's own form (NativePath).
std::string LinkTarget(const char* path);

/// Makes a write beyond the file size limit fail like any other write
/// instead of ending the program, so that the program reports it. Every
/// program calls this first; nothing to do where no such limit exists.
void IgnoreFileSizeSignal();

/// The text that vprintf() would print for `format` and `args`.
std::string VFormat(const char* format, va_list args);

/// Appends to `text` what printf() would print for `format` and the rest.
void Appendf(std::string* text, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/// Appends `format` to `text` with every "%f" in it replaced by the next of
/// `values` as printf("%f") writes it (six decimals, rounded exactly), but
/// without printf's cost. No other conversion is understood; `values` holds
/// one number for each "%f".
void AppendFixed(std::string* text, const char* format, std::initializer_list<double> values);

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

/// Runs `command` through the command processor and waits for it to end;
/// the result is not looked at. Output buffered by this process is flushed
/// first, so that messages keep their order.
void RunCommand(const char* command);

/// What RunProcess() starts and where its standard streams go.
struct ProcessLaunch {
  /// argv[0] is the program file; the rest are its arguments.
  std::vector<std::string> argv;
  /// Working folder of the new process; empty for the current one.
  std::string cwd;
  /// Files for the standard streams; empty for the caller's own.
  std::string stdin_path;
  std::string stdout_path;
  bool stdout_append = false;
  std::string stderr_path;
  /// Runs the program on the processor that starts it, where the system
  /// lets a program choose: a short program that the caller waits for
  /// starts and ends sooner there than on a processor that must first be
  /// woken. For the programs that batch files start, one after the other.
  bool on_this_processor = false;
};

/// Starts a program, waits for it and returns its exit code; -1 when it
/// could not be started.
int RunProcess(const ProcessLaunch& launch);

/// Finds a program by the name a command line gives it. A name with a
/// folder is taken as it stands; otherwise the working folder is tried
/// first, then every folder of the search path. A name that ends in ".exe"
/// also finds the program file without that ending. Empty when not found.
std::string FindProgram(const std::string& name);

/// The folder that holds the running program's file.
std::string ProgramDir();

/// Puts `dir` in front of the search path of this process and so of every
/// program it starts.
void PrependSearchPath(const std::string& dir);

/// The ending of program files on this platform ("" or ".exe").
const char* ExecutableSuffix();

/// The null device as a file name ("/dev/null", "NUL"): read, it ends at
/// once.
const char* NullDevice();

/// The character that the Windows-1252 byte `byte` stands for; the five
/// bytes that code page leaves unassigned stand for the control characters
/// of the same value.
char32_t Windows1252ToUnicode(unsigned char byte);

/// Windows-1252 text as UTF-8.
std::string Windows1252ToUtf8(const char* data, size_t size);

/// Writes `size` bytes to `stream` (stdout or stderr) so that its console
/// shows them right. What the programs print (`from_programs`) is
/// Windows-1252; other text is in this platform's own narrow encoding. A
/// console of another encoding gets the text converted: a terminal whose
/// locale is UTF-8 on POSIX, any console on Windows (as wide characters).
/// A stream that is no console gets the bytes unchanged.
void WriteConsoleText(FILE* stream, const char* data, size_t size, bool from_programs);

/// True when `a` and `b` name the same file or folder (the same one on
/// disk, whatever the names); false when either can't be looked at.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace platform

#endif  // OLCHAIN_PLATFORM_PLATFORM_H_
