// olview: draws the overhead line data file "files//ol.txt" of a working
// folder (the current one, or the one its argument names) as one
// self-contained HTML page, "files//ol_preview.html", with one panel per
// wire record, and the route plan, "files//ol_plan.html": the track of
// world_original and the wire objects of world_neu in world coordinates.
// Exit status 0 when both pages were written, 1 when not, 2 for a usage
// error.
#include <cstdio>
#include <string>
#include <vector>

#include "olview/olview.h"
#include "platform/platform.h"

namespace {

const char kUsage[] = "Usage: olview [folder]\n";
/// What --help adds to the usage line.
const char kHelp[] =
    "Draws files/ol.txt of the working folder (the current one, or folder) as\n"
    "files/ol_preview.html, one panel per wire record, and the route plan,\n"
    "files/ol_plan.html: the track of world_original and the wire objects of\n"
    "world_neu, with their gaps and faults.\n"
    "  --help     this text\n"
    "  --version  the version of olview\n"
    "  --         ends the options: a folder whose name begins with - follows\n"
    "Exit status: 0 both pages written, 1 not every page written, 2 usage error.\n";
const int kDone = 0, kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
  // A file size limit then makes a write fail, which is told, rather than
  // ending olview with a page cut short.
  platform::IgnoreFileSizeSignal();
  const std::vector<std::string> args = platform::Arguments(argc, argv);
  // "--" ends the options: the name of a folder that begins with "-" may
  // follow it.
  const bool after_dashes = args.size() == 3 && args[1] == "--";
  const std::string arg = args.size() == 2 ? args[1] : after_dashes ? args[2] : "";
  if (!after_dashes && (arg == "--help" || arg == "-h")) {
    printf("%s%s", kUsage, kHelp);
    return kDone;
  }
  if (!after_dashes && arg == "--version") {
    printf("olview %s\n", OLCHAIN_VERSION);
    return kDone;
  }
  // Any other word that begins with "-" is an option olview does not know.
  if (!after_dashes && (args.size() > 2 || (arg.size() > 1 && arg[0] == '-'))) {
    fprintf(stderr, "%s", kUsage);
    return kUsageError;
  }
  return olview::DrawPages(arg).exit_code;
}
