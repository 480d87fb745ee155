// Tilescan: has "dateiliste.bat" list the route's world files and reduces
// that listing to the world list "files//w_liste.txt".
#include "tilescan/tilescan.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "text/lines.h"
#include "text/writer.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"

namespace {

using workfolder::kListingBatch;
using workfolder::kWorldList;
const char kTool[] = "Tilescan";
const char kWorldListHeading[] = "WorldDateien Liste\n";
/// Length of a world file name, which ends its listing line.
const size_t kWorldNameLength = 17;

/// The world file name that a listing line names, or "" when the line names
/// none: a line whose last character is a lowercase w names the file of its
/// last 17 characters (all of them when it is shorter).
std::string WorldNameOf(const std::string& line) {
  if (line.empty() || line.back() != 'w') return "";
  return line.size() > kWorldNameLength ? line.substr(line.size() - kWorldNameLength) : line;
}

/// Closes the world list; a list cut short would name part of the route:
/// none is left then.
void CloseWorldList(text::TextWriter* list, mainflow::Run* run) {
  if (list->CloseOrRemove()) run->Wrote(kWorldList);
  else run->WriteFailure(stderr, workfolder::kCantWrite, kTool, kWorldList);
}

}  // namespace

namespace tilescan {

void RunTilescan(mainflow::Run* run) {
  platform::RunCommand(kListingBatch);

  // Neither list may be a device or a FIFO: a read of one may never end,
  // and a list written there is lost.
  std::string refused = platform::OutputRefusal(kWorldList);
  if (!refused.empty()) {
    run->ErrorTo(stderr, "ERROR %s: %s\n", kTool, refused.c_str());
    return;
  }
  text::TextWriter list;
  if (!list.Open(kWorldList)) {
    run->WriteFailure(stderr, workfolder::kCantCreate, kTool, kWorldList);
    return;
  }
  list.Write(kWorldListHeading);

  refused = platform::InputRefusal(workfolder::kListing);
  FILE* listing = refused.empty() ? platform::OpenFile(workfolder::kListing, "rb") : nullptr;
  if (!listing) {
    if (refused.empty()) run->CantOpen(workfolder::kCantOpen, workfolder::FileName(workfolder::kListing));
    else run->ErrorTo(stderr, "ERROR %s: %s\n", kTool, refused.c_str());
    CloseWorldList(&list, run);
    return;
  }

  // NUL and CR bytes are dropped, LF ends a line; text after the last LF is
  // not a line.
  for (std::string line; text::ReadLine(listing, &line);) {
    std::string name = WorldNameOf(line);
    if (!name.empty()) {
      list.Write(name.c_str());
      list.Put('\n');
    }
  }
  fclose(listing);
  // A world list cut short would name part of the route: none is left.
  CloseWorldList(&list, run);
}

}  // namespace tilescan
