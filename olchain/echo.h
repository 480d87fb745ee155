// Shows a running program's output while it runs. The program writes its
// standard output and standard error into one capture file, as
// "> FILE 2>&1" gives, so that its messages keep their order; the echo
// reads the file as it grows, copies it onto standard output and into the
// run's log, and hands each complete line on, so that its messages can be
// counted while a "pause" prompt still shows. A line end reaches the
// console as this platform's own (a CR LF of a Windows program is not
// doubled) and the log as CR LF; the console shows the programs'
// Windows-1252 text in its own encoding, the log keeps the bytes.
#ifndef OLCHAIN_OLCHAIN_ECHO_H_
#define OLCHAIN_OLCHAIN_ECHO_H_

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "text/writer.h"

namespace olchain {

class OutputEcho {
 public:
  /// Gets every complete line, its line end removed, on the echo's thread.
  using LineHandler = std::function<void(const std::string& line)>;

  /// `log` may be null.
  OutputEcho(text::TextWriter* log, LineHandler on_line);
  ~OutputEcho();
  OutputEcho(const OutputEcho&) = delete;
  OutputEcho& operator=(const OutputEcho&) = delete;

  /// Starts watching the capture file, which must exist. False when it
  /// can't be opened.
  bool Start(const std::string& capture);
  /// Takes in what the program left in the capture file and stops. Call it
  /// once the program has ended.
  void Finish();

 private:
  /// Echoes what the capture holds beyond what was read; true when there
  /// was any.
  bool Pump();
  /// Echoes the part of the current line not shown yet, up to `end`.
  void ShowLine(size_t end);
  void Show(const char* data, size_t size);
  void Close();

  text::TextWriter* log_;
  LineHandler on_line_;
  FILE* capture_ = nullptr;
  std::string line_;   ///< the line read so far, without its line end
  size_t shown_ = 0;   ///< how much of it was echoed already
  std::atomic<bool> finishing_{false};
  std::thread thread_;
};

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_ECHO_H_
