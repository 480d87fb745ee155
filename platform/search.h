// What the Linux and Windows sources give platform.cc to find a program
// by the name a command line gives it (FindProgram); not for use outside
// platform/.
#ifndef OLCHAIN_PLATFORM_SEARCH_H_
#define OLCHAIN_PLATFORM_SEARCH_H_

#include <string>
#include <vector>

namespace platform {

/// How this platform finds a program file.
struct ProgramSearch {
  /// Separates the folders of the search path (':' or ';').
  char list_separator;
  /// Separates a folder from a name in a path ('/' or '\\').
  char folder_separator;
  /// A name that holds one of these characters is taken as it stands.
  const char* folder_marks;
  /// An empty entry of the search path is the working folder (POSIX), or
  /// else is passed over.
  bool empty_entry_is_here;
};

/// This platform's way (platform-linux.cc, platform-win32.cc).
const ProgramSearch& ThisProgramSearch();

/// The names a program file may have for the name `native` (in the
/// platform's own form), the name itself first.
std::vector<std::string> ProgramFileNames(const std::string& native);

/// The search path of this process (PATH), in UTF-8; empty when none.
std::string SearchPathText();

/// True when `path` is a file that can be run as a program.
bool IsProgramFile(const std::string& path);

}  // namespace platform

#endif  // OLCHAIN_PLATFORM_SEARCH_H_
