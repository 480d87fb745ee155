// olview's flow: draws the overhead line data file "files//ol.txt" of a
// working folder as "files//ol_preview.html", one panel per wire record,
// and the route plan "files//ol_plan.html". Bad lines are listed on the
// page and on standard error. When the folder holds the track-section file
// and the track shape list, the true line of each record from track shapes
// is drawn under its wire.
#include "olview/olview.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "olview/input.h"
#include "olview/oldata.h"
#include "olview/page.h"
#include "olview/plan.h"
#include "olview/trueline.h"
#include "platform/platform.h"
#include "text/numbers.h"
#include "text/writer.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"

namespace olview {

namespace {

const char kTool[] = "olview";
const int kWritten = 0, kNotWritten = 1;
const char* const kDataPath = workfolder::kOverheadLineData;
const char* const kDataName = workfolder::FileName(workfolder::kOverheadLineData);
const char* const kPagePath = workfolder::kPreviewPage;
const char* const kPlanPath = workfolder::kPlanPage;
using workfolder::kNeuFolder;
using workfolder::kOriginalFolder;
const char* const kSectionPath = workfolder::kTrackSections;
/// The copy of the track shape list that Trackprobe reads, then the list.
const char* const kListCopyPath = workfolder::kShapeListCopy;
const char* const kListPath = workfolder::kShapeList;
/// Ending of the new page while it is being written.
const char kPartSuffix[] = ".part";

/// Hands the message of `format` to `tell`, else to standard error.
void Say(const Tell& tell, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
void Say(const Tell& tell, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = text::VFormat(format, args);
  va_end(args);
  if (tell) tell(text);
  else platform::WriteConsoleText(stderr, text.data(), text.size(), false);
}

/// `path` inside `folder`; `path` itself for the current folder.
std::string InFolder(const std::string& folder, const char* path) {
  return folder.empty() ? path : folder + "//" + path;
}

/// Writes `page` beside `path` and puts it in place once it is complete,
/// so a failure leaves the older page as it was.
bool WritePage(const std::string& path, const std::string& page) {
  const std::string part = path + kPartSuffix;
  text::TextWriter out;
  if (!out.Open(part.c_str())) return false;
  out.Write(page.data(), page.size());
  if (out.Close() && platform::ReplaceFile(part.c_str(), path.c_str())) return true;
  platform::RemoveFile(part.c_str());
  return false;
}

/// The names of the world files ("*.w") of both world folders, sorted.
std::vector<std::string> WorldFileNames(const std::string& folder) {
  std::set<std::string> names;
  for (const char* sub : {kOriginalFolder, kNeuFolder}) {
    std::error_code ec;
    std::filesystem::directory_iterator it(platform::SystemPath(InFolder(folder, sub).c_str()), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      // The ending is looked at first, so that only the names of world
      // files are turned into text.
      const std::filesystem::path ending = it->path().extension();
      if (ending == ".w" || ending == ".W") names.insert(it->path().filename().u8string());
    }
  }
  return {names.begin(), names.end()};
}

/// Reads one world file for the plan into `bytes`, which is kept from one
/// file to the next and holds the text the file's objects point into; a
/// file too large is told.
olview::FileState ReadWorldFile(const std::string& path, std::string* bytes, olview::WorldFile* file,
                                const Tell& tell) {
  unsigned long long size = 0;
  olview::ReadResult read = olview::ReadInput(path, olview::kMaxInputBytes, bytes, &size);
  if (read == olview::ReadResult::kCantOpen) return olview::FileState::kMissing;
  if (read == olview::ReadResult::kTooLarge) {
    Say(tell, "%s\n", olview::TooLargeMessage(path, size, olview::kMaxInputBytes).c_str());
    return olview::FileState::kTooLarge;
  }
  *file = olview::ParseWorldText(bytes);
  return olview::FileState::kRead;
}

/// The plan of the folder's world files, read one at a time: the plan
/// keeps what it draws, not the files.
olview::Plan ReadPlan(const std::string& folder, const olview::OverheadLineData& data,
                      const olview::TrackShapes& shapes, olview::TrackShapeFiles files, const Tell& tell) {
  olview::PlanBuilder builder(data, shapes, files);
  // The texts of both files of a world file stay while it is added.
  std::string original_bytes, neu_bytes;
  for (const std::string& name : WorldFileNames(folder)) {
    olview::WorldInput world;
    world.name = name;
    world.original_state =
        ReadWorldFile(InFolder(folder, kOriginalFolder) + "//" + name, &original_bytes, &world.original, tell);
    world.neu_state = ReadWorldFile(InFolder(folder, kNeuFolder) + "//" + name, &neu_bytes, &world.neu, tell);
    builder.Add(world);
  }
  return builder.Finish();
}

/// Prints the bad lines of the data, the first kBadLinesShown of them.
void TellBadLines(const olview::OverheadLineData& data, const Tell& tell) {
  int bad_lines = static_cast<int>(data.bad_lines.size());
  for (int i = 0; i < bad_lines && i < olview::kBadLinesShown; ++i) {
    Say(tell, "ERROR olview: %s %s\n", kDataName, olview::DescribeBadLine(data.bad_lines[i]).c_str());
  }
  if (bad_lines > olview::kBadLinesShown) {
    Say(tell, "ERROR olview: %s: %d more bad lines\n", kDataName, bad_lines - olview::kBadLinesShown);
  }
}

int Draw(const std::string& folder, const Tell& tell, std::string* placement_check) {
  std::string bytes;
  unsigned long long size = 0;
  const std::string data_path = InFolder(folder, kDataPath);
  olview::ReadResult read = olview::ReadInput(data_path, olview::kMaxInputBytes, &bytes, &size);
  if (read == olview::ReadResult::kCantOpen) {
    Say(tell, workfolder::kCantOpen, kDataName);
    return kNotWritten;
  }
  if (read == olview::ReadResult::kTooLarge) {
    Say(tell, "%s; no page is written\n", olview::TooLargeMessage(data_path, size, olview::kMaxInputBytes).c_str());
    return kNotWritten;
  }
  olview::OverheadLineData data = olview::ParseOverheadLineData(bytes);
  bytes = std::string();

  TellBadLines(data, tell);

  olview::TrackShapes shapes;
  olview::TrueLines true_lines;
  const std::string section_path = InFolder(folder, kSectionPath);
  if (olview::InputSize(section_path, &size) && size > olview::kMaxInputBytes) {
    Say(tell, "%s; the track is drawn without it\n",
            olview::TooLargeMessage(section_path, size, olview::kMaxInputBytes).c_str());
  } else {
    true_lines.files = olview::LoadTrackShapes(section_path, {InFolder(folder, kListCopyPath), InFolder(folder, kListPath)},
                                               &shapes);
  }
  if (true_lines.files == olview::TrackShapeFiles::kBoth) {
    for (const olview::WireRecord& record : data.records) true_lines.records.push_back(olview::WalkTrueLine(shapes, record));
  }

  int exit_code = kWritten;
  const olview::PageSource source = {folder.empty() ? "." : folder, kDataPath};
  const std::string page_path = InFolder(folder, kPagePath);
  if (!WritePage(page_path, olview::PreviewPage(data, source, true_lines))) {
    Say(tell, workfolder::kCantWrite, kTool, page_path.c_str());
    exit_code = kNotWritten;
  }
  const olview::TrackShapeFiles files = true_lines.files;
  true_lines = olview::TrueLines();

  olview::Plan plan = ReadPlan(folder, data, shapes, files, tell);
  const std::string plan_path = InFolder(folder, kPlanPath);
  if (WritePage(plan_path, olview::PlanPage(plan, source))) {
    *placement_check = olview::PlacementCheckLine(plan);
  } else {
    Say(tell, workfolder::kCantWrite, kTool, plan_path.c_str());
    exit_code = kNotWritten;
  }
  return exit_code;
}

}  // namespace

DrawnPages DrawPages(const std::string& folder, const Tell& tell) {
  DrawnPages drawn;
  // The inputs are capped so that this does not happen; should the memory
  // still run out, the run ends with a message rather than an abort.
  try {
    drawn.exit_code = Draw(folder, tell, &drawn.placement_check);
  } catch (const std::bad_alloc&) {
    Say(tell, "ERROR olview: out of memory; no page or not every page is written\n");
    drawn = DrawnPages();
  }
  return drawn;
}

}  // namespace olview
