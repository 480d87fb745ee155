// Fuzz target of olview's reading of "files//ol.txt" and of the page drawn
// from what it read: every line is base data, passed over, a record head, a
// segment line of its record or a bad line; every number drawn is finite.
#include <cmath>
#include <cstdint>
#include <string>

#include "olview/oldata.h"
#include "olview/page.h"
#include "testsupport/fuzzing.h"

namespace {

using fuzzing::Check;
using namespace olview;

bool HoldsLineEnd(const std::string& text) {
  return text.find_first_of(std::string("\0\r\n", 3)) != std::string::npos;
}

bool Finite(const Point& p) { return std::isfinite(p.first) && std::isfinite(p.second); }

void CheckData(const std::string& bytes, const OverheadLineData& data) {
  int lines = 0;
  for (char c : bytes) lines += c == '\n';
  if (!bytes.empty() && bytes.back() != '\n') ++lines;  // the text after the last LF
  Check(data.head.size() <= static_cast<size_t>(kHeadLines), "at most nine lines of base data");
  for (const std::string& line : data.head) Check(!HoldsLineEnd(line), "a base data line holds no NUL, CR or LF");
  int last = kHeadLines - 1;
  for (const WireRecord& record : data.records) {
    Check(record.line > last && record.line < lines, "records in line order, within the file");
    Check(!record.name.empty() && !HoldsLineEnd(record.name), "a record name is one line, never empty");
    last = record.line;
    for (const Segment& segment : record.segments) {
      Check(segment.line > last && segment.line < lines, "segments in line order, after their head");
      Check(Finite(segment.start) && Finite(segment.end), "every segment number is finite");
      last = segment.line;
    }
  }
  last = kHeadLines - 1;
  for (const BadLine& bad : data.bad_lines) {
    Check(bad.line > last && bad.line < lines, "bad lines in line order, within the file");
    Check(!HoldsLineEnd(bad.text) && bad.reason != nullptr, "a bad line is one line with its reason");
    last = bad.line;
  }
}

/// No attribute value of the page begins with a number that is not finite,
/// and no list of points holds one.
void CheckPage(const std::string& page) {
  for (char c : page) {
    Check(static_cast<unsigned char>(c) < 0x80, "the page is plain ASCII");
  }
  for (size_t at = page.find("=\""); at != std::string::npos; at = page.find("=\"", at + 2)) {
    size_t end = page.find('"', at + 2);
    std::string value = page.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
    bool numeric = !value.empty() && (value[0] == '-' || value[0] == 'n' || value[0] == 'i' ||
                                      (value[0] >= '0' && value[0] <= '9'));
    if (numeric) Check(!fuzzing::HoldsNonFiniteWord(value), "every number drawn is finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes = fuzzing::Bytes(data, size);
  OverheadLineData parsed = ParseOverheadLineData(bytes);
  CheckData(bytes, parsed);
  CheckPage(PreviewPage(parsed, {".", "files//ol.txt"}));
  return 0;
}
