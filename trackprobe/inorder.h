// Work spread over a few threads whose results are handed on in order.
#ifndef OLCHAIN_TRACKPROBE_INORDER_H_
#define OLCHAIN_TRACKPROBE_INORDER_H_

#include <cstddef>
#include <functional>

namespace trackprobe {

/// How ForEachInOrder() spreads its work.
struct InOrderSettings {
  size_t helpers = 5;  ///< threads beside the calling one, at most
  size_t ahead = 64;   ///< items made, at most, beyond the last one handed on
  /// A helper for every so many items: starting one costs about what
  /// making a few dozen small items does (some 0.1 ms).
  size_t items_per_helper = 32;
};

/// Calls make(k) for every k below `count`, on the calling thread and on
/// helper threads, and hand_on(k) on the calling thread for k = 0, 1, ...
/// in order, each after make(k) has returned. No make(k) starts before
/// item k - ahead is handed on, so that few results are held at once.
/// make() must not touch what another make() or hand_on() changes. Where
/// no helper thread can be started, the calling thread does all of it.
void ForEachInOrder(size_t count, const std::function<void(size_t)>& make,
                    const std::function<void(size_t)>& hand_on, const InOrderSettings& settings = {});

}  // namespace trackprobe

#endif  // OLCHAIN_TRACKPROBE_INORDER_H_
