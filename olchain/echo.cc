#include "olchain/echo.h"

#include <chrono>

#include "platform/platform.h"

namespace olchain {

namespace {

/// How long the echo waits before it looks at the capture file again.
const auto kPollInterval = std::chrono::milliseconds(20);

}  // namespace

OutputEcho::OutputEcho(text::TextWriter* log, LineHandler on_line) : log_(log), on_line_(std::move(on_line)) {}

OutputEcho::~OutputEcho() { Finish(); }

bool OutputEcho::Start(const std::string& capture) {
  capture_ = platform::OpenFile(capture.c_str(), "rb");
  if (!capture_) return false;
  finishing_ = false;
  thread_ = std::thread([this] {
    while (!finishing_) {
      if (!Pump()) std::this_thread::sleep_for(kPollInterval);
    }
  });
  return true;
}

void OutputEcho::Finish() {
  if (!thread_.joinable()) return;
  finishing_ = true;
  thread_.join();
  // The program has ended: what is left in the file is all there is.
  while (Pump()) {
  }
  if (!line_.empty()) {
    ShowLine(line_.size());
    std::string line = line_;
    if (line.back() == '\r') line.pop_back();
    on_line_(line);
  }
  Close();
}

bool OutputEcho::Pump() {
  char buffer[4096];
  size_t n = fread(buffer, 1, sizeof buffer, capture_);
  if (n == 0) {
    // The file may grow again. Some C runtimes keep a stream at its end
    // until it is positioned anew, so clearing the end mark is not enough.
    fseek(capture_, 0, SEEK_CUR);
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (buffer[i] != '\n') {
      line_ += buffer[i];
      continue;
    }
    std::string line = line_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ShowLine(line.size());
    Show("\n", 1);
    line_.clear();
    shown_ = 0;
    on_line_(line);
  }
  // A line still open (a "pause" prompt, say) is shown at once, but for a
  // CR that may begin its line end.
  size_t end = line_.size();
  if (end > 0 && line_.back() == '\r') --end;
  ShowLine(end);
  platform::FlushConsole();
  return true;
}

void OutputEcho::ShowLine(size_t end) {
  if (end <= shown_) return;
  Show(line_.data() + shown_, end - shown_);
  shown_ = end;
}

void OutputEcho::Show(const char* data, size_t size) {
  if (size == 0) return;
  // The console gets the programs' text in its own encoding, the log the
  // bytes as they were printed.
  platform::WriteConsoleText(stdout, data, size, true);
  fflush(stdout);
  if (log_) log_->Write(data, size);
}

void OutputEcho::Close() {
  if (capture_) fclose(capture_);
  capture_ = nullptr;
  line_.clear();
  shown_ = 0;
}

}  // namespace olchain
