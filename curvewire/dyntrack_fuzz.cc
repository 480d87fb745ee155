// Fuzz target of a dynamic track object's section lines: the input's first
// five lines are the five section lines, held in line slots as the world
// file text store holds them. Their numbers, wire path and segment lines
// are checked: room for numbers kept, chord counts bounded, finite section
// values of sane size giving finite points, one segment line per segment.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "curvewire/dyntrack.h"
#include "curvewire/wirelist.h"
#include "testsupport/fuzzing.h"

namespace {

using fuzzing::Check;
using namespace curvewire;

const int kSlot = 120;
/// Section values up to this size can't overflow on the way through the
/// geometry's few sums and products.
const double kSane = 1e100;

bool Sane(double v) { return std::isfinite(v) && std::fabs(v) < kSane; }
bool Finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes = fuzzing::Bytes(data, size);
  // Five slots: up to 119 characters of each line, NUL, then NUL fill.
  std::vector<std::vector<char>> slots(5, std::vector<char>(kSlot, '\0'));
  size_t at = 0;
  for (auto& slot : slots) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = at < bytes.size() ? bytes.substr(at, end - at) : "";
    std::memcpy(slot.data(), line.data(), std::min(line.size(), static_cast<size_t>(kSlot - 1)));
    at = end + 1;
  }
  IsDynTrackHeader(slots[0].data());

  SectionNumbers numbers;
  for (const auto& slot : slots) ScanSectionLine(slot.data(), &numbers);
  Check(numbers.count >= 0 && numbers.count <= kMaxSectionNumbers, "room for 20 section numbers");
  for (int i = numbers.count; i < kMaxSectionNumbers; ++i) {
    Check(numbers.value[i] == 0, "numbers the lines don't supply are 0");
  }

  std::vector<WireSegment> segments;
  bool within = WireSegments(numbers, &segments);
  Check(segments.size() <= 3 + 2 * static_cast<size_t>(kMaxChords), "no more than the most chords");
  bool sane = true;
  for (double v : numbers.value) sane = sane && Sane(v);
  // A1 and R1, A2 and R2.
  for (int i : {6, 14}) {
    int chords = ChordCount(numbers.value[i], numbers.value[i + 1]);
    Check(chords >= 1 && chords <= kMaxChords + 1, "a chord count stops one past the most");
  }
  if (!within) Check(segments.size() <= 3 + static_cast<size_t>(kMaxChords), "a curve beyond the most gives no chord");

  std::string records;
  std::string name = WireShapeName("w-000100+000200.w", static_cast<int>(segments.size() % 1000));
  WriteRecordHead(WireRecordName(name), &records);
  size_t head = records.size();
  for (const WireSegment& segment : segments) {
    if (sane) Check(Finite(segment.start) && Finite(segment.end), "sane section values give finite points");
    size_t before = records.size();
    WriteSegmentLine(segment, &records);
    std::string line = records.substr(before);
    Check(line.rfind("Draht ", 0) == 0 && line.size() > 2 && line.compare(line.size() - 2, 2, "\n\n") == 0 &&
              line.find('\n') == line.size() - 2,
          "a segment line is one line and an empty one");
    if (Finite(segment.start) && Finite(segment.end)) {
      Check(!fuzzing::HoldsNonFiniteWord(line), "a finite point is written as a number");
    }
  }
  Check(records.rfind("?\n\nFilename        qx_w_000100_000200_", 0) == 0 && records[head - 1] == '\n',
        "the record head");
  return 0;
}
