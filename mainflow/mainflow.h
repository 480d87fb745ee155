// What a program's main flow is given by its caller and gives back: how it
// pauses after an error and has a world file converted, and what it did
// (its errors, the outputs it wrote, the files not converted). The
// programs' own `main` runs a flow with the defaults; olchain runs the
// flows one after another in its own process and decides by what each
// returns.
#ifndef OLCHAIN_MAINFLOW_MAINFLOW_H_
#define OLCHAIN_MAINFLOW_MAINFLOW_H_

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace mainflow {

/// The first ERROR lines that an outcome keeps.
const size_t kErrorsKept = 20;

/// A world file that a flow wrote whole and had converted.
struct WorldFileWritten {
  /// Its name, without its folder, as the world list gives it.
  std::string name;
  /// The objects the flow added to it.
  int objects_added = 0;
};

/// What one run of a main flow did, as its caller needs to know it.
struct Outcome {
  /// ERROR messages printed, and the first kErrorsKept of them (without
  /// their line end).
  int error_lines = 0;
  std::vector<std::string> first_errors;
  /// Other failure messages: a file that can't be opened for reading, a
  /// converter that failed.
  int failure_lines = 0;
  /// Outputs that could not be created or written whole.
  int write_failures = 0;
  /// The outputs written whole, by the paths the program names them.
  std::vector<std::string> written;
  /// World files loaded, and the names of those whose conversion failed.
  int world_files_loaded = 0;
  std::vector<std::string> not_converted;
  /// The world files written whole and converted, in the order written.
  std::vector<WorldFileWritten> world_files_written;
  /// True when the flow could not use its input and ended before it read
  /// or wrote anything.
  bool refused = false;
};

/// "pause" through the command processor, which waits for a key.
void PauseThroughCommandProcessor();

/// A run of a main flow: what its caller gives it, and its outcome.
struct Run {
  /// Waits after an error message.
  std::function<void()> pause = PauseThroughCommandProcessor;
  /// Has a world file that "widener.bat" names converted in place; false
  /// when it was not converted. Empty: "widener.bat" through the command
  /// processor.
  std::function<bool(const char* path)> convert;
  /// Turns `text`, the 8-bit text of the world file `path` that
  /// "widener.bat" names, into the bytes that its conversion leaves, as the
  /// converter would; false, after the converter's messages, when the
  /// converter would leave the file as it is. Given, a world file is written
  /// converted at once, and `convert` is not used.
  std::function<bool(const char* path, std::string* text)> widen;
  /// Told the world file name (without its folder) of every world file
  /// loaded; may be empty.
  std::function<void(const char* name)> loaded;
  /// Shows what the flow prints on `stream` (stdout or stderr); empty: the
  /// bytes go to the stream as they are.
  std::function<void(FILE* stream, const char* data, size_t size)> show;
  Outcome outcome;

  void Pause() { pause(); }
  /// Prints a message on standard output.
  void Print(const char* format, ...)
#ifdef __GNUC__
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  /// Prints `size` bytes of text on standard output.
  void Write(const char* data, size_t size) { Show(stdout, data, size); }
  void Show(FILE* stream, const char* data, size_t size);
  /// Prints an ERROR message on standard output and counts it.
  void Error(const char* format, ...)
#ifdef __GNUC__
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  /// The same on `stream`.
  void ErrorTo(FILE* stream, const char* format, ...)
#ifdef __GNUC__
      __attribute__((format(printf, 3, 4)))
#endif
      ;
  /// Counts an ERROR message printed elsewhere (already formatted).
  void CountError(const std::string& text);
  /// Prints a message on standard error that a file can't be opened for
  /// reading, and counts it.
  void CantOpen(const char* format, ...)
#ifdef __GNUC__
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  /// Prints the ERROR message that an output can't be created or written
  /// on `stream`, and counts it.
  void WriteFailure(FILE* stream, const char* format, ...)
#ifdef __GNUC__
      __attribute__((format(printf, 3, 4)))
#endif
      ;
  /// Counts a failure message printed (the converter's).
  void CountFailure() { ++outcome.failure_lines; }
  /// Notes an output written whole.
  void Wrote(const char* path) { outcome.written.push_back(path); }
  /// Notes a world file loaded.
  void Loaded(const char* name);
  /// Notes that the flow can't use its input and ends here.
  void Refused() { outcome.refused = true; }
  /// Notes a world file whose conversion failed.
  void NotConverted(const char* name) { outcome.not_converted.push_back(name); }
  /// Notes a world file written whole and converted, with the objects added.
  void WroteWorldFile(const char* name, int objects_added) {
    outcome.world_files_written.push_back({name, objects_added});
  }

 private:
  /// Formats a message, shows it on `stream` and returns it.
  std::string ShowFormatted(FILE* stream, const char* format, va_list args);
};

}  // namespace mainflow

#endif  // OLCHAIN_MAINFLOW_MAINFLOW_H_
