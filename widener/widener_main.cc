// Widener: turns the 8-bit text file named on its command line into UTF-16LE
// text with a byte order mark.
#include <cstdio>

#include "platform/platform.h"
#include "widener/widener.h"

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();
  if (argc != 2) {
    printf("Usage: widener <file>\nFile overwritten after conversion to Unicode text\n");
    return 0;
  }
  mainflow::Run run;
  widener::Convert(argv[1], &run);
  return 0;
}
