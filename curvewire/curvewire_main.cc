// Curvewire: gives every dynamic track object of the route's world files a
// wire object and writes the dynamic-track wire list.
#include "curvewire/curvewire.h"
#include "platform/platform.h"

int main() {
  platform::IgnoreFileSizeSignal();
  mainflow::Run run;
  curvewire::RunCurvewire(&run);
  return 0;
}
