// olview: draws the overhead line data file "files//ol.txt" of a working
// folder (the current one, or the one its argument names) as one
// self-contained HTML page, "files//ol_preview.html", with one panel per
// wire record. Bad lines are listed on the page and on standard error.
// When the folder holds the track-section file and the track shape list,
// the true line of each record from track shapes is drawn under its wire.
// Exit status 0 when the page was written, 1 when not, 2 for a usage error.
#include <cstdio>
#include <string>
#include <vector>

#include "olview/oldata.h"
#include "olview/page.h"
#include "olview/trueline.h"
#include "platform/platform.h"

namespace {

const char kUsage[] = "Usage: olview [folder]\n";
/// Exit status: the page was written, it was not, the arguments are wrong.
const int kWritten = 0, kNotWritten = 1, kUsageError = 2;
const char kDataPath[] = "files//ol.txt";
const char kDataName[] = "ol.txt";
const char kPagePath[] = "files//ol_preview.html";
const char kSectionPath[] = "files//mytsection.dat";
/// The copy of the track shape list that Trackprobe reads, then the list.
const char kListCopyPath[] = "files//gleisliste.txt";
const char kListPath[] = "gleisliste.txt";
/// Ending of the new page while it is being written.
const char kPartSuffix[] = ".part";

/// `path` inside `folder`; `path` itself for the current folder.
std::string InFolder(const std::string& folder, const char* path) {
  return folder.empty() ? path : folder + "//" + path;
}

/// Writes `page` beside `path` and puts it in place once it is complete,
/// so a failure leaves the older page as it was.
bool WritePage(const std::string& path, const std::string& page) {
  const std::string part = path + kPartSuffix;
  platform::TextWriter out;
  if (!out.Open(part.c_str())) return false;
  out.Write(page.data(), page.size());
  if (out.Close() && platform::ReplaceFile(part.c_str(), path.c_str())) return true;
  remove(platform::NativePath(part.c_str()).c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    fprintf(stderr, "%s", kUsage);
    return kUsageError;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    printf("olview %s\n", OLCHAIN_VERSION);
    return kWritten;
  }
  const std::string folder = argc == 2 ? argv[1] : "";

  std::string bytes;
  if (!platform::ReadWholeFile(InFolder(folder, kDataPath).c_str(), &bytes)) {
    fprintf(stderr, "Cant't open %s\n", kDataName);
    return kNotWritten;
  }
  olview::OverheadLineData data = olview::ParseOverheadLineData(bytes);

  int bad_lines = static_cast<int>(data.bad_lines.size());
  for (int i = 0; i < bad_lines && i < olview::kBadLinesShown; ++i) {
    fprintf(stderr, "ERROR olview: %s %s\n", kDataName, olview::DescribeBadLine(data.bad_lines[i]).c_str());
  }
  if (bad_lines > olview::kBadLinesShown) {
    fprintf(stderr, "ERROR olview: %s: %d more bad lines\n", kDataName, bad_lines - olview::kBadLinesShown);
  }

  olview::TrackShapes shapes;
  olview::TrueLines true_lines;
  true_lines.files = olview::LoadTrackShapes(InFolder(folder, kSectionPath),
                                             {InFolder(folder, kListCopyPath), InFolder(folder, kListPath)}, &shapes);
  if (true_lines.files == olview::TrackShapeFiles::kBoth) {
    for (const olview::WireRecord& record : data.records) true_lines.records.push_back(olview::WalkTrueLine(shapes, record));
  }

  const std::string page_path = InFolder(folder, kPagePath);
  std::string page = olview::PreviewPage(data, {folder.empty() ? "." : folder, kDataPath}, true_lines);
  if (!WritePage(page_path, page)) {
    fprintf(stderr, "ERROR olview: can't write %s\n", page_path.c_str());
    return kNotWritten;
  }
  return kWritten;
}
