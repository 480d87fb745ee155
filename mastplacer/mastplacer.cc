// Mastplacer: adds, beside every object of a shape named in the supplement
// list, a static object of the paired shape at the same place and heading,
// in every world file of the world list.
#include "mastplacer/supplementer.h"
#include "platform/platform.h"

namespace {

/// The shape to find is compared from the first character of the name.
const int kNameOffset = 1;

}  // namespace

int main() {
  platform::IgnoreFileSizeSignal();
  supplementer::RunShapeSupplementer(supplementer::MastplacerSettings(), kNameOffset);
  return 0;
}
