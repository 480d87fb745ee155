// Mastshift: Mastplacer with a name offset asked for at the start.
#include "mastshift/mastshift.h"
#include "platform/platform.h"

int main() {
  platform::IgnoreFileSizeSignal();
  mainflow::Run run;
  mastshift::RunMastshift(&run);
  return 0;
}
