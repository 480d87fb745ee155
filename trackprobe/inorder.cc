#include "trackprobe/inorder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace trackprobe {

void ForEachInOrder(size_t count, const std::function<void(size_t)>& make,
                    const std::function<void(size_t)>& hand_on, const InOrderSettings& settings) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> made(count, 0);
  size_t next = 0;       // the next item to make
  size_t handed_on = 0;  // items handed on
  bool waiting = false;  // whether the calling thread waits for an item
  const size_t ahead = std::max<size_t>(settings.ahead, 1);
  auto can_take = [&] { return next < count && next < handed_on + ahead; };

  // Everything below runs with the lock held but make() and hand_on().
  auto help = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return next >= count || can_take(); });
      if (next >= count) return;
      const size_t k = next++;
      lock.unlock();
      make(k);
      lock.lock();
      made[k] = 1;
      if (waiting) changed.notify_all();
    }
  };
  const unsigned cores = std::thread::hardware_concurrency();
  const size_t wanted = std::min<size_t>(
      {settings.helpers, cores > 1 ? cores - 1 : 0, count / std::max<size_t>(settings.items_per_helper, 1)});
  std::vector<std::thread> helpers;
  for (size_t i = 0; i < wanted; ++i) {
    try {
      helpers.emplace_back(help);
    } catch (const std::system_error&) {
      break;  // the threads there are do it all
    }
  }

  std::unique_lock<std::mutex> lock(mutex);
  while (handed_on < count) {
    const size_t k = handed_on;
    if (made[k]) {
      lock.unlock();
      hand_on(k);
      lock.lock();
      ++handed_on;
      changed.notify_all();
    } else if (can_take()) {
      const size_t mine = next++;
      lock.unlock();
      make(mine);
      lock.lock();
      made[mine] = 1;
    } else {
      // Item k is being made by a helper, which wakes this thread.
      waiting = true;
      changed.wait(lock, [&] { return made[k] != 0; });
      waiting = false;
    }
  }
  lock.unlock();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace trackprobe
