#include "olchain/echo.h"

#include "platform/platform.h"

#include <chrono>

#include "platform/platform.h"

namespace olchain {

namespace {

/// How long the echo waits before it looks at the capture files again.
const auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

OutputEcho::OutputEcho(text::TextWriter* log, LineHandler on_line) : log_(log), on_line_(std::move(on_line)) {}

OutputEcho::~OutputEcho() { Finish(); }

bool OutputEcho::Start(const std::string& out_capture, const std::string& err_capture) {
  out_.capture = platform::OpenFile(out_capture.c_str(), "rb");
  out_.console = stdout;
  err_.capture = platform::OpenFile(err_capture.c_str(), "rb");
  err_.console = stderr;
  if (!out_.capture || !err_.capture) {
    Close(&out_);
    Close(&err_);
    return false;
  }
  finishing_ = false;
  thread_ = std::thread([this] {
    while (!finishing_) {
      bool any = Pump(&out_);
      if (Pump(&err_)) any = true;
      if (!any) std::this_thread::sleep_for(kPollInterval);
    }
  });
  return true;
}

void OutputEcho::Finish() {
  if (!thread_.joinable()) return;
  finishing_ = true;
  thread_.join();
  // The program has ended: what is left in the files is all there is.
  for (Stream* s : {&out_, &err_}) {
    while (Pump(s)) {
    }
    if (!s->line.empty()) {
      ShowLine(s, s->line.size());
      std::string line = s->line;
      if (line.back() == '\r') line.pop_back();
      on_line_(line);
    }
    Close(s);
  }
}

bool OutputEcho::Pump(Stream* s) {
  char buffer[4096];
  size_t n = fread(buffer, 1, sizeof buffer, s->capture);
  if (n == 0) {
    // The file may grow again. Some C runtimes keep a stream at its end
    // until it is positioned anew, so clearing the end mark is not enough.
    fseek(s->capture, 0, SEEK_CUR);
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (buffer[i] != '\n') {
      s->line += buffer[i];
      continue;
    }
    std::string line = s->line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ShowLine(s, line.size());
    Show(s, "\n", 1);
    s->line.clear();
    s->shown = 0;
    on_line_(line);
  }
  // A line still open (a "pause" prompt, say) is shown at once, but for a
  // CR that may begin its line end.
  size_t end = s->line.size();
  if (end > 0 && s->line.back() == '\r') --end;
  ShowLine(s, end);
  platform::FlushConsole();
  return true;
}

void OutputEcho::ShowLine(Stream* s, size_t end) {
  if (end <= s->shown) return;
  Show(s, s->line.data() + s->shown, end - s->shown);
  s->shown = end;
}

void OutputEcho::Show(Stream* s, const char* data, size_t size) {
  if (size == 0) return;
  // The console gets the programs' text in its own encoding, the log the
  // bytes as they were printed.
  platform::WriteConsoleText(s->console, data, size, true);
  fflush(s->console);
  if (log_) log_->Write(data, size);
}

void OutputEcho::Close(Stream* s) {
  if (s->capture) fclose(s->capture);
  s->capture = nullptr;
  s->line.clear();
  s->shown = 0;
}

}  // namespace olchain
