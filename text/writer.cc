#include "text/writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "text/numbers.h"

namespace text {

namespace {

/// Bytes a TextWriter collects before it hands them to its stream.
const size_t kWriteBlock = 1 << 16;

}  // namespace

TextWriter::~TextWriter() {
  if (file_) Close();
}

void TextWriter::Ready(const char* path) {
  failed_ = false;
  path_ = path;
  written_ = 0;
  cut_path_.clear();
  used_ = 0;
  if (!buffer_) buffer_.reset(new char[kWriteBlock]);
}

bool TextWriter::Take(FILE* file) {
  file_ = file;
  // The stream's own buffer would only copy the blocks once more.
  if (file_) setvbuf(file_, nullptr, _IONBF, 0);
  return file_ != nullptr;
}

bool TextWriter::OpenWith(const char* path, const char* mode) {
  if (file_) Close();
  Ready(path);
  return Take(platform::OpenFile(path, mode));
}

bool TextWriter::Open(const char* path) { return OpenWith(path, "wb"); }

bool TextWriter::OpenOn(FILE* file, const char* path) {
  if (file_) Close();
  Ready(path);
  return Take(file);
}

bool TextWriter::OpenOver(const char* path) {
  if (!OpenWith(path, "r+b")) return OpenWith(path, "wb");
  cut_path_ = platform::NativePath(path);
  return true;
}

void TextWriter::Flush() {
  if (used_ == 0) return;
  if (fwrite(buffer_.get(), 1, used_, file_) != used_) failed_ = true;
  written_ += used_;
  used_ = 0;
}

void TextWriter::Put(char c) {
  if (!file_) return;
  if (kWriteBlock - used_ < 2) Flush();
  if (c == '\n') buffer_[used_++] = '\r';
  buffer_[used_++] = c;
}

void TextWriter::Write(const char* text) { Write(text, std::strlen(text)); }

void TextWriter::Write(const char* data, size_t size) {
  if (!file_) return;
  // Runs without a line feed are copied whole, as far as the buffer has
  // room; each '\n' goes in as CR LF.
  const char* const end = data + size;
  while (data < end) {
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(end - data)));
    const char* run_end = lf ? lf : end;
    while (data < run_end) {
      if (used_ == kWriteBlock) Flush();
      const size_t n = std::min(kWriteBlock - used_, static_cast<size_t>(run_end - data));
      std::memcpy(buffer_.get() + used_, data, n);
      used_ += n;
      data += n;
    }
    if (lf) {
      if (kWriteBlock - used_ < 2) Flush();
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      data = lf + 1;
    }
  }
}

void TextWriter::WriteLine(const char* data, size_t size) {
  if (!file_) return;
  // A line without a line feed of its own that fits the buffer, as nearly
  // every line does, goes in with one copy.
  if (size + 2 <= kWriteBlock - used_ && !std::memchr(data, '\n', size)) {
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    return;
  }
  Write(data, size);
  Put('\n');
}

void TextWriter::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  Write(text.data(), text.size());
}

bool TextWriter::Close() {
  if (!file_) return false;
  Flush();
  bool ok = fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  if (ok && !cut_path_.empty()) {
    // What is left of the old text after the new goes.
    std::error_code ec;
    const std::filesystem::path cut = platform::SystemPath(cut_path_.c_str());
    std::uintmax_t size = std::filesystem::file_size(cut, ec);
    if (!ec && size > written_) std::filesystem::resize_file(cut, written_, ec);
    ok = !ec;
  }
  return ok;
}

bool TextWriter::CloseOrRemove() {
  if (!file_) return false;
  if (Close()) return true;
  platform::RemoveFile(path_.c_str());
  return false;
}

}  // namespace text
