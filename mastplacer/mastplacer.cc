// Mastplacer: adds, beside every object of a shape named in the supplement
// list, a static object of the paired shape at the same place and heading,
// in every world file of the world list.
#include "mastplacer/supplementer.h"
#include "platform/platform.h"

int main() {
  platform::IgnoreFileSizeSignal();
  mainflow::Run run;
  supplementer::RunMastplacer(&run);
  return 0;
}
