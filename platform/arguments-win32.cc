// The command-line arguments on Windows, read from the wide command line. A
// file of its own: only olchain and olview need it, and with it the system
// library that splits a command line, which no other program loads.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "platform/platform-win32.h"
#include "platform/platform.h"

namespace platform {

std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8(wide[i], wcslen(wide[i])));
  LocalFree(wide);
  return args;
}

}  // namespace platform
