// Test tool: hands its one argument to the command processor, so that tests
// can run the command processor of the platform as the programs do.
#include <cstdio>

#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  platform::IgnoreFileSizeSignal();
  printf("before\n");
  platform::RunCommand(argv[1]);
  printf("after\n");
  return 0;
}
