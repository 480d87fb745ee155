// Trackprobe: turns the listed track shapes into wire geometry.
#include "platform/platform.h"
#include "trackprobe/trackprobe.h"

int main() {
  platform::IgnoreFileSizeSignal();
  mainflow::Run run;
  trackprobe::RunTrackprobe(&run);
  return 0;
}
