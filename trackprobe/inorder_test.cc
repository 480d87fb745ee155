#include "trackprobe/inorder.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace trackprobe {
namespace {

/// Runs ForEachInOrder over `count` items and checks what every run must
/// hold: each item made once, handed on once, in order, on the calling
/// thread, after it was made, and never made too far ahead.
void CheckRun(size_t count, const InOrderSettings& settings) {
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::atomic<int>> made(count);
  std::atomic<size_t> handed_on{0};
  std::atomic<bool> too_far{false};
  std::vector<size_t> order;
  std::vector<int> values(count, -1);
  ForEachInOrder(
      count,
      [&](size_t k) {
        if (k >= handed_on.load() + settings.ahead) too_far = true;
        values[k] = static_cast<int>(k * k % 1000);
        ++made[k];
      },
      [&](size_t k) {
        EXPECT_EQ(caller, std::this_thread::get_id());
        EXPECT_EQ(1, made[k].load()) << k;
        EXPECT_EQ(static_cast<int>(k * k % 1000), values[k]);  // its make() is seen whole
        order.push_back(k);
        handed_on = k + 1;
      },
      settings);
  EXPECT_FALSE(too_far);
  ASSERT_EQ(count, order.size());
  for (size_t k = 0; k < count; ++k) {
    EXPECT_EQ(k, order[k]);
    EXPECT_EQ(1, made[k].load());
  }
}

TEST(InOrder, EveryItemOnceInOrder) {
  struct Case {
    size_t count;
    InOrderSettings settings;
  } cases[] = {
      {0, {}},         {1, {}},        {7, {}},      {5000, {}},
      {5000, {3, 1}},  // helpers, each item handed on before the next is made
      {5000, {3, 2}},  {5000, {0, 64}},  // the calling thread alone
      {200, {15, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " items, " << c.settings.helpers << " helpers, "
                                    << c.settings.ahead << " ahead");
    CheckRun(c.count, c.settings);
  }
}

TEST(InOrder, MakesOnHelperThreadsWhenThereAreMany) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: no helper is started";
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<size_t> elsewhere{0};
  // Items that take a while, so that the calling thread can't make them all
  // before a helper starts.
  std::vector<double> sums(2000);
  ForEachInOrder(
      sums.size(),
      [&](size_t k) {
        double sum = 0;
        for (int i = 1; i < 20000; ++i) sum += 1.0 / (i + k);
        sums[k] = sum;
        if (std::this_thread::get_id() != caller) ++elsewhere;
      },
      [](size_t) {});
  EXPECT_GT(elsewhere.load(), 0u);
}

}  // namespace
}  // namespace trackprobe
