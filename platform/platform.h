// The operating system as the programs see it: files and paths, starting
// programs, the command processor and the console. The Linux and Windows
// sources (platform-linux.cc, platform-win32.cc) implement this header,
// the command processor stand-in of Linux is cmdproc-linux.cc, and
// platform.cc holds what both share. Text helpers are in text/.
#ifndef OLCHAIN_PLATFORM_PLATFORM_H_
#define OLCHAIN_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

/// Rewrites a path as the programs spell it, in which "/", "\", "//" and
/// "\\" all separate folders, with `separator` between folders.
std::string NormalizeSeparators(const char* path, char separator);

/// The path in the form this platform's file functions take.
std::string NativePath(const char* path);

/// `path`, as the programs spell it, as a path of the standard library.
/// Every narrow path the platform functions take or give is UTF-8 (as
/// olchain and olview hold every path, so that a folder may have any name
/// the system allows); on Windows one that is not UTF-8 is read in the ANSI
/// code page, as the C runtime reads a narrow path, so that the programs'
/// own names mean what they always did. Its text again: u8string().
std::filesystem::path SystemPath(const char* path);

/// fopen() of a path of the standard library (_wfopen() on Windows).
FILE* OpenSystemPath(const std::filesystem::path& path, const char* mode);

/// Creates the file `path` (as the programs spell it) and opens it for
/// writing in binary, but only when nothing of that name is there (no file,
/// folder or link); null otherwise, or when it can't be created. The name is
/// looked up once, where a look-up and then fopen() take two: under Windows
/// a look-up of a name that a folder lacks may search the whole folder.
FILE* CreateNewFile(const char* path);

/// The program's command-line arguments, argv[0] first, in UTF-8 (on
/// Windows read from the wide command line, so that no character of a
/// name is lost to the ANSI code page).
std::vector<std::string> Arguments(int argc, char** argv);

/// fopen() of a path as the programs spell it; `mode` as for fopen. A
/// folder is never opened, on any platform (errno is EISDIR then).
FILE* OpenFile(const char* path, const char* mode);

/// Reads the whole file `path` (as the programs spell it) into `bytes`,
/// replacing what they held. False when it can't be opened or read.
bool ReadWholeFile(const char* path, std::string* bytes);

/// Reads what is left of `in` into `bytes`, replacing what they held.
/// False when a read failed.
bool ReadRest(FILE* in, std::string* bytes);

/// Replaces the file `to` by the file `from` in one step, so that `to` is
/// either the old file or the whole new one. False when that failed.
bool ReplaceFile(const char* from, const char* to);

/// Removes the file `path` (as the programs spell it); a folder is never
/// removed.
void RemoveFile(const char* path);

/// True when `a` and `b` (as the programs spell them) both exist and are one
/// and the same file or folder, however they reach it (links, other names):
/// the identities are compared, not the names. False when either can't be
/// looked at.
bool SameFile(const std::string& a, const std::string& b);

/// The size in bytes of the file `path` (as the programs spell it); -1 when
/// it can't be told.
long long FileSize(const char* path);

/// The largest input file a program reads: room for it several times over
/// within the 2 GB of memory of a 32-bit process.
constexpr long long kMaxInputBytes = 64LL << 20;

/// What `path` (as the programs spell it) leads to, directly or through
/// links: nothing, a regular file, a folder, or something else (a device, a
/// FIFO, a socket).
enum class PathKind { kNone, kRegular, kFolder, kSpecial };
PathKind KindOf(const char* path);

/// True when `path` leads to something that is neither a regular file nor a
/// folder (KindOf() is kSpecial). The programs never open such a name: a
/// read of one may never end, and a file written there replaces the node.
bool IsSpecialFile(const char* path);

/// What ReadInputFile() found.
enum class InputRead { kRead, kCantOpen, kSpecial, kTooLarge };

/// Reads the file `path` (as the programs spell it) whole into `bytes` when
/// it is a regular file, or a link to one, of at most kMaxInputBytes; no
/// more than that is ever held. `size` gets the file's size (when it is too
/// large: its size on disk, or the bytes read before the cap). A special
/// file (IsSpecialFile) is not opened; a folder can't be opened.
/// `max_bytes` puts another cap in the place of kMaxInputBytes.
InputRead ReadInputFile(const char* path, std::string* bytes, long long* size,
                        long long max_bytes = kMaxInputBytes);

/// Why the input `path` (as the programs spell it) is not read, in the
/// words of the programs' messages: "<path> is not a regular file" (see
/// IsSpecialFile) or "<path> holds N bytes, more than the M that can be
/// held" (kMaxInputBytes); empty when it may be opened (a missing file
/// included, which opening it tells).
std::string InputRefusal(const char* path);

/// The same for an output: "<path> is not a regular file" when something
/// other than a file or a folder stands there; empty otherwise.
std::string OutputRefusal(const char* path);

/// A file's identity, the same for every name and link that leads to it.
struct FileId {
  unsigned long long volume = 0;
  unsigned long long index = 0;
  bool operator<(const FileId& o) const { return volume != o.volume ? volume < o.volume : index < o.index; }
  bool operator==(const FileId& o) const { return volume == o.volume && index == o.index; }
};

/// The identity of the file or folder that `path` (as the programs spell
/// it) leads to, through any links; false when nothing is there or it can't
/// be told.
bool IdentifyFile(const char* path, FileId* id);

/// The file that `path` names: when its last part is a symbolic link, the
/// path of the file the link leads to (through every further link);
/// otherwise `path` itself. In the platform's own form (NativePath), in
/// UTF-8.
std::string LinkTarget(const char* path);

/// Makes a write beyond the file size limit fail like any other write
/// instead of ending the program, so that the program reports it. Every
/// program calls this first; nothing to do where no such limit exists.
void IgnoreFileSizeSignal();

/// Waits for one key, as "pause" does: a single key press on a console,
/// otherwise one byte of standard input; the end of input goes on at once.
void WaitForKey();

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
  /// Standard error goes to the end of its file (with stdout_append, both
  /// streams may share one file, as "> FILE 2>&1" gives).
  bool stderr_append = false;
  /// Starts the program on the processor of the calling thread, and keeps
  /// that thread there until the program ends (Linux only; elsewhere
  /// nothing changes): a short program that the caller waits for starts
  /// and ends sooner there than on a processor that must first be woken.
  /// The program itself gets the caller's processor set as soon as it
  /// runs, so nothing stays kept to one processor, even a program that
  /// outlives its caller. For the programs that batch files start, one
  /// after the other.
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

/// Standard input comes from the null device from now on, for this process
/// and every program it starts: a "pause" goes on at once. False when the
/// device can't be opened.
bool InputFromNullDevice();

/// Writes `size` bytes to `stream` (stdout or stderr) so that its console
/// shows them right. What the programs print (`from_programs`) is
/// Windows-1252; other text is in this platform's own narrow encoding. A
/// console of another encoding gets the text converted: a terminal whose
/// locale is UTF-8 on POSIX, any console on Windows (as wide characters).
/// A stream that is no console gets the bytes unchanged, in one write
/// where it is another device (NUL), which the C runtime of Windows would
/// write to a byte at a time.
/// A Windows console gets standard output's text in large pieces, as each
/// write to it is slow: the text is held back until FlushConsole(), an
/// error message, a wait for a key, a program started, the exit, or more
/// text after a tenth of a second (ConsoleBatch). So text for the console
/// goes through here, or after FlushConsole().
void WriteConsoleText(FILE* stream, const char* data, size_t size, bool from_programs);

/// Writes out the console text held back, then the C streams of standard
/// output and error.
void FlushConsole();

/// printf() to `stream` of text in this platform's own narrow encoding
/// (UTF-8, as the paths are), shown as WriteConsoleText() shows it.
void PrintText(FILE* stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

}  // namespace platform

#endif  // OLCHAIN_PLATFORM_PLATFORM_H_
