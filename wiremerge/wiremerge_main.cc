// Wiremerge: writes the overhead line data file "files//ol.txt".
#include "platform/platform.h"
#include "wiremerge/wiremerge.h"

int main() {
  platform::IgnoreFileSizeSignal();
  mainflow::Run run;
  wiremerge::RunWiremerge(&run);
  return 0;
}
