/*
 * Brings a flow's messages to the caller's `show` hook or to the C streams and counts them in the
 * outcome. The printf-like methods share ShowFormatted(), which returns the text it showed, so
 * that the error methods can hand the same text to CountError(). The counters are plain members
 * without a lock.
 */
#include "mainflow/mainflow.h"

#include "platform/platform.h"
#include "text/numbers.h"

namespace mainflow {

namespace {

std::string Format(const char* format, va_list args) { return text::VFormat(format, args); }

}  // namespace

void Run::Show(FILE* stream, const char* data, size_t size) {
  if (show) return show(stream, data, size);
  // What standard output holds goes first, so that the messages keep their
  // order on a console.
  if (stream != stdout) fflush(stdout);
  fwrite(data, 1, size, stream);
}

void Run::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowFormatted(stdout, format, args);
  va_end(args);
}

void PauseThroughCommandProcessor() { platform::RunCommand("pause"); }

void Run::CountError(const std::string& text) {
  ++outcome.error_lines;
  // The count above goes on past the limit; only the text is dropped.
  if (outcome.first_errors.size() >= kErrorsKept) return;
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  outcome.first_errors.push_back(line);
}

std::string Run::ShowFormatted(FILE* stream, const char* format, va_list args) {
  std::string text = Format(format, args);
  Show(stream, text.data(), text.size());
  return text;
}

void Run::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CountError(ShowFormatted(stdout, format, args));
  va_end(args);
}

void Run::ErrorTo(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CountError(ShowFormatted(stream, format, args));
  va_end(args);
}

// Counts as a failure line, not as an error line, and its text is not kept in the outcome.
void Run::CantOpen(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowFormatted(stderr, format, args);
  va_end(args);
  ++outcome.failure_lines;
}

// Raises both error_lines and write_failures, so a sum of the two would count this message twice.
void Run::WriteFailure(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  CountError(ShowFormatted(stream, format, args));
  va_end(args);
  ++outcome.write_failures;
}

void Run::Loaded(const char* name) {
  // Counted before the hook is called, so a hook that reads the outcome finds this file included.
  ++outcome.world_files_loaded;
  if (loaded) loaded(name);
}

}  // namespace mainflow
