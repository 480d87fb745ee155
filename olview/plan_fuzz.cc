// Fuzz target of the route plan: a world file of world_original, its
// world_neu file, "files//ol.txt" and, when there are more parts, the
// track-section file and the track shape list, given as one input in parts
// split at the line "@@@", made into the plan and its page. The page is
// plain ASCII, its picture well-formed, and every number it holds finite;
// no tick count runs beyond what a 64-bit integer holds.
#include <cstdint>
#include <cstdio>
#include <string>

#include "olview/oldata.h"
#include "olview/plan.h"
#include "olview/worldfile.h"
#include "testsupport/fuzzing.h"
#include "text/lines.h"

namespace {

using fuzzing::Check;
using namespace olview;

/// The part of `bytes` before the next "@@@\n" from `*at`, `*at` moved past it.
std::string NextPart(const std::string& bytes, size_t* at) {
  size_t end = bytes.find("@@@\n", *at);
  std::string part = bytes.substr(*at, end == std::string::npos ? std::string::npos : end - *at);
  *at = end == std::string::npos ? bytes.size() : end + 4;
  return part;
}

/// The numbers of every attribute value are finite and, in the picture's
/// viewBox, whole and not negative.
void CheckPage(const std::string& page) {
  for (char c : page) Check(c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F), "the page is plain ASCII");
  for (size_t at = page.find("=\""); at != std::string::npos; at = page.find("=\"", at + 2)) {
    size_t end = page.find('"', at + 2);
    std::string value = page.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
    bool numeric = !value.empty() && (value[0] == '-' || value[0] == 'n' || value[0] == 'i' ||
                                      (value[0] >= '0' && value[0] <= '9'));
    if (!numeric) continue;
    Check(!fuzzing::HoldsNonFiniteWord(value), "every number drawn is finite");
    Check(value.find("9223372036854775808") == std::string::npos, "no tick count overflows");
  }
  size_t box = page.find("viewBox=\"0 0 ");
  Check(box != std::string::npos, "the picture has its viewBox");
  Check(page[box + 13] != '-', "the viewBox is not negative");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzzing::Bytes(data, size);
  size_t at = 0;
  WorldInput world;
  world.name = "w-000001+000002.w";
  world.original_state = world.neu_state = FileState::kRead;
  world.original = ParseWorldFile(NextPart(bytes, &at));
  world.neu = ParseWorldFile(NextPart(bytes, &at));
  const OverheadLineData ol = ParseOverheadLineData(NextPart(bytes, &at));
  TrackShapes shapes;
  TrackShapeFiles files = TrackShapeFiles::kNoSectionFile;
  if (at < bytes.size()) {
    const std::string sections = NextPart(bytes, &at);
    FILE* in = fuzzing::MemoryFile(sections);
    Check(in != nullptr && shapes.sections.Read(in), "the track-section text is read");
    fclose(in);
    const std::string list = NextPart(bytes, &at);
    text::Lines lines = text::SplitLines(list.data(), list.size());
    shapes.names = lines.lines;
    if (!lines.rest.empty()) shapes.names.push_back(lines.rest);
    shapes.lookups.Build(shapes.sections);
    files = TrackShapeFiles::kBoth;
  }
  Plan plan = BuildPlan({world}, ol, shapes, files);
  PlanLimits limits;
  limits.max_points = 20000;
  CheckPage(PlanPage(plan, {".", "files//ol.txt"}, limits));
  return 0;
}
