// Tilescan: has "dateiliste.bat" list the route's world files and reduces
// that listing to the world list.
#include "platform/platform.h"
#include "tilescan/tilescan.h"

int main() {
  platform::IgnoreFileSizeSignal();
  mainflow::Run run;
  tilescan::RunTilescan(&run);
  return 0;
}
