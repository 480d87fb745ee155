// Shows a running program's output while it runs. The program writes its
// standard output and standard error into two capture files; the echo
// reads them as they grow, copies them onto this program's own streams and
// into the run's log, and hands each complete line on, so that its
// messages can be counted while a "pause" prompt still shows. A line end
// reaches the console as this platform's own (a CR LF of a Windows
// program is not doubled) and the log as CR LF; the console shows the
// programs' Windows-1252 text in its own encoding, the log keeps the bytes.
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

  /// Starts watching the two capture files, which must exist. False when
  /// one can't be opened.
  bool Start(const std::string& out_capture, const std::string& err_capture);
  /// Takes in what the program left in the capture files and stops. Call
  /// it once the program has ended.
  void Finish();

 private:
  struct Stream {
    FILE* capture = nullptr;
    FILE* console = nullptr;
    std::string line;   ///< the line read so far, without its line end
    size_t shown = 0;   ///< how much of it was echoed already
  };

  /// Echoes what `s` holds beyond what was read; true when there was any.
  bool Pump(Stream* s);
  /// Echoes the part of the current line not shown yet, up to `end`.
  void ShowLine(Stream* s, size_t end);
  void Show(Stream* s, const char* data, size_t size);
  void Close(Stream* s);

  text::TextWriter* log_;
  LineHandler on_line_;
  Stream out_, err_;
  std::atomic<bool> finishing_{false};
  std::thread thread_;
};

}  // namespace olchain

#endif  // OLCHAIN_OLCHAIN_ECHO_H_
