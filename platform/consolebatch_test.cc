#include "platform/consolebatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Written {
  void* target;
  std::wstring text;
  bool operator==(const Written& o) const { return target == o.target && text == o.text; }
};

TEST(ConsoleBatch, HoldsTextUntilATargetChangeItsSizeItsAgeOrAFlush) {
  std::vector<Written> written;
  unsigned now = 0;
  platform::ConsoleBatch batch([&](void* target, const wchar_t* text, size_t size) { written.push_back({target, std::wstring(text, size)}); },
                               [&] { return now; });
  int out = 0, err = 0;
  batch.Add(&out, L"a\n");
  batch.Add(&out, L"b\n");
  EXPECT_TRUE(written.empty());
  batch.Add(&err, L"E\n");  // the other stream: what is held goes first
  EXPECT_EQ((std::vector<Written>{{&out, L"a\nb\n"}}), written);
  batch.Flush();
  EXPECT_EQ((Written{&err, L"E\n"}), written.back());
  batch.Flush();  // nothing held: nothing written
  EXPECT_EQ(2u, written.size());

  // Text that waited long enough goes with the next.
  written.clear();
  now = 1000;
  batch.Add(&out, L"c");
  now += platform::ConsoleBatch::kHeldMs - 1;
  batch.Add(&out, L"d");
  EXPECT_TRUE(written.empty());
  now += 1;
  batch.Add(&out, L"e");
  EXPECT_EQ((std::vector<Written>{{&out, L"cde"}}), written);

  // The clock turning over in between changes nothing.
  written.clear();
  now = 0xFFFFFFF0u;
  batch.Add(&out, L"f");
  now += 0x20;
  batch.Add(&out, L"g");
  EXPECT_TRUE(written.empty());
  now += platform::ConsoleBatch::kHeldMs;
  batch.Add(&out, L"h");
  EXPECT_EQ((std::vector<Written>{{&out, L"fgh"}}), written);

  // So much text goes at once.
  written.clear();
  batch.Add(&out, std::wstring(platform::ConsoleBatch::kHeldChars - 1, L'x'));
  EXPECT_TRUE(written.empty());
  batch.Add(&out, L"y");
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ(std::wstring(platform::ConsoleBatch::kHeldChars - 1, L'x') + L"y", written[0].text);
}

}  // namespace
