/*
 * Checks that AppendFixed writes doubles exactly as printf("%f") does. A table fixes the rounding
 * of chosen values, and a long list of computed and random ones is compared with snprintf.
 */
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(AppendFixed, WritesTheNumbersAsPrintfDoes) {
  // The last row's literal is 2^53 + 1, which no double can hold, so the value is already even
  // before it is printed.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.000000"},
      {-0.0, "-0.000000"},
      {-0.0000004, "-0.000000"},       // rounds to zero, keeps its sign
      {0.0000005, "0.000000"},         // the double lies just below halfway
      {0.00000051, "0.000001"},
      {0.0078125, "0.007812"},         // 1/128: exactly halfway, to even
      {0.0234375, "0.023438"},         // 3/128: exactly halfway, to even
      {-2.5, "-2.500000"},
      {123.4567891, "123.456789"},
      {999999.9999996, "1000000.000000"},
      {1e21, "1000000000000000000000.000000"},
      {9007199254740993.0, "9007199254740992.000000"},
  };
  for (const Case& c : cases) {
    std::string text = "<";
    text::AppendFixed(&text, "%f>", {c.value});
    EXPECT_EQ("<"s + c.text + ">", text) << c.text;
  }
  std::string line;
  // A "%" without an "f" after it is copied as it stands, even as the last character.
  text::AppendFixed(&line, "a %f  %f\n%", {1.5, -2.0});
  EXPECT_EQ("a 1.500000  -2.000000\n%", line);
}

TEST(AppendFixed, MatchesPrintfOverManyNumbers) {
  // Halfway cases (odd multiples of 2^-k), numbers of every magnitude and
  // random bit patterns, each against the C library's own "%f".
  std::vector<double> values = {DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 1e308, 1e-308,
                                0.5, 1.5, 2.5, 1e-6, 5e-7, 4.9999999e-7, 1e15, 1e16, 1e17};
  for (int k = 1; k <= 30; ++k) {
    // With k = 7 these lie exactly halfway at six decimals, as 1/128 = 0.0078125 does. Adding 1000
    // stays exact, since ten bits before the point and thirty after fit a double.
    for (int j = 1; j < 64; j += 2) values.push_back(std::ldexp(j, -k) + (k > 20 ? 1000 : 0));
  }
  for (int e = -30; e <= 30; ++e) values.push_back(std::pow(10.0, e));
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> figures(-1e5, 1e5);
  for (int i = 0; i < 20000; ++i) values.push_back(figures(random));
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double value;
    // Random bits can also give infinities and NaN, which AppendFixed passes to snprintf.
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  for (double value : {0.1, 1.0, 100.0}) {
    for (int i = 0; i < 2000; ++i) values.push_back(std::nextafter(value, 0.0) * (i + 1) / 7);
  }
  for (double value : values) {
    for (double v : {value, -value}) {
      // The longest text is that of -DBL_MAX: sign, 309 digits, point, six decimals and the NUL,
      // 318 bytes.
      char expected[400];
      snprintf(expected, sizeof expected, "%f", v);
      std::string text;
      text::AppendFixed(&text, "%f", {v});
      // Texts are compared, not numbers, so NaN and the sign of zero are checked too.
      ASSERT_EQ(expected, text);
    }
  }
}

}  // namespace
