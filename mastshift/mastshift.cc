// Mastshift: Mastplacer with a name offset asked for at the start, from
// which character of the shape file name on the shape to find is compared,
// and with smaller stores, an LF fill of the line slots and its own UiD rule.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "mastplacer/supplementer.h"
#include "platform/platform.h"
#include "text/chars.h"

namespace {

const char kPrompt[] = "please enter the offset for the filenames to search:\n";

worldstore::Settings MastshiftSettings() {
  worldstore::Settings s = supplementer::MastplacerSettings();
  s.world_lines = 30000;
  s.output_lines = 50000;
  s.warning_threshold = 49000;
  s.fill = '\n';
  s.uid_rule = worldstore::UidRule::kDigitsInColumns;
  return s;
}

bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
using text::IsDigit;

/// Reads one decimal integer as "%d" does: white space skipped, an optional
/// sign, digits. 0 when no number can be read; a number beyond the range of
/// int is taken as the nearest int.
int ReadNameOffset(FILE* in) {
  int c = getc(in);
  while (IsSpace(c)) c = getc(in);
  bool negative = c == '-';
  if (c == '-' || c == '+') c = getc(in);
  if (!IsDigit(c)) return 0;
  const long long kLimit = std::numeric_limits<int>::max() + 1LL;
  long long value = 0;
  for (; IsDigit(c); c = getc(in)) value = std::min(kLimit, value * 10 + (c - '0'));
  if (c != EOF) ungetc(c, in);
  if (negative) value = -value;
  return static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
}

}  // namespace

int main() {
  platform::IgnoreFileSizeSignal();
  printf("%s", kPrompt);
  fflush(stdout);
  int name_offset = ReadNameOffset(stdin);
  supplementer::RunShapeSupplementer(MastshiftSettings(), name_offset);
  return 0;
}
