// Console text held back and written in large pieces: on a Windows console
// each write costs far more than the characters it shows, and the programs
// print line after line.
#ifndef OLCHAIN_PLATFORM_CONSOLEBATCH_H_
#define OLCHAIN_PLATFORM_CONSOLEBATCH_H_

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

class ConsoleBatch {
 public:
  /// Writes `size` characters to the console `target` at once.
  using Writer = std::function<void(void* target, const wchar_t* text, size_t size)>;
  /// Milliseconds from any fixed time; only differences are used.
  using Clock = std::function<unsigned()>;

  /// Characters held at most, and how long the first of them waits at most
  /// for more to come.
  static constexpr size_t kHeldChars = 16384;
  static constexpr unsigned kHeldMs = 100;

  ConsoleBatch(Writer write, Clock clock) : write_(std::move(write)), clock_(std::move(clock)) {}

  /// Adds `text` for `target`. What is held for another target is written
  /// first; all that is held is written once it is kHeldChars or more, or
  /// when the first of it came kHeldMs or more ago.
  void Add(void* target, const std::wstring& text);
  /// Writes what is held.
  void Flush();

 private:
  Writer write_;
  Clock clock_;
  void* target_ = nullptr;
  std::wstring held_;
  unsigned first_ms_ = 0;
};

}  // namespace platform

#endif  // OLCHAIN_PLATFORM_CONSOLEBATCH_H_
