// The preview page of the overhead line data: one self-contained HTML page
// with one inline SVG panel per wire record.
#ifndef OLCHAIN_OLVIEW_PAGE_H_
#define OLCHAIN_OLVIEW_PAGE_H_

#include <string>
#include <vector>

#include "olview/oldata.h"
#include "olview/trueline.h"
#include "text/numbers.h"
#include "workfolder/names.h"

namespace olview {

/// Bad lines listed on the page and on standard error; the rest are counted.
const int kBadLinesShown = 50;

/// The colours of straight wire pieces and of chords, on both pages.
const char kStraightColour[] = "#1864ab";
const char kChordColour[] = "#e8590c";

/// Where the page's data came from, as the page names it.
struct PageSource {
  std::string folder;  ///< the working folder as given, "." for the current one
  std::string file;    ///< the file read, as the programs spell it
};

/// Each panel's drawing, in px of its SVG: the record is drawn in a box of
/// kPlotWidth x kPlotHeight whose top left corner is (kPlotLeft, kPlotTop),
/// with x to the right and z (track shapes) or y (dynamic track) upward.
/// One length unit is the same number of px on both axes: the largest that
/// fits the record's bounding box into the box, where it is centred.
const int kPanelWidth = 540;
const int kPanelHeight = 420;
const int kPlotLeft = 20;
const int kPlotTop = 20;
const int kPlotWidth = 500;
const int kPlotHeight = 320;

/// The true lines drawn thinly under the wire, and what the page says of
/// them. Without a track-section file the page is the wire alone.
struct TrueLines {
  TrackShapeFiles files = TrackShapeFiles::kNoSectionFile;
  std::vector<TrueLine> records;  ///< one per record of the data when files is kBoth
};

/// Caps that keep the page small enough to open: the first records get
/// their panels until either is reached, and the page counts the rest.
struct PreviewLimits {
  int max_panels = 3000;
  long long max_segments = 300000;  ///< segments drawn in all panels together
};

/// The route plan's page beside the preview, as a link names it.
inline constexpr const char* kPlanPageName = workfolder::FileName(workfolder::kPlanPage);
inline constexpr const char* kPreviewPageName = workfolder::FileName(workfolder::kPreviewPage);

/// The whole page, lines ended by '\n'. The page is plain ASCII: other
/// bytes of the data, which is Windows-1252 text, become character
/// references, so the SVG parts are well-formed XML. A record's panel is
/// scaled to hold its segments and its true line.
std::string PreviewPage(const OverheadLineData& data, const PageSource& source,
                        const TrueLines& true_lines = {}, const PreviewLimits& limits = {});

/// Appends Windows-1252 text as HTML and XML text: markup characters as
/// entities, bytes beyond ASCII as character references, and control
/// characters, which XML forbids, as U+FFFD.
void AppendText(std::string* out, const std::string& text);

/// Appends a path as AppendText() does, but a character of it that is in
/// UTF-8 (as olchain and olview hold a path) as one character reference;
/// other bytes as Windows-1252.
void AppendPathText(std::string* out, const std::string& path);

/// Appends the opening of a page: its head with `title` and `style`, the
/// start of its body and `title` as its heading.
void AppendPageStart(std::string* out, const char* title, const char* style);

/// Appends printf-formatted text.
using text::Appendf;

/// Appends `value` as printf("%lld") writes it.
void AppendWhole(std::string* out, long long value);

/// Appends `value` as printf("%.2f") writes it (rounded exactly).
void AppendTwoDecimals(std::string* out, double value);

/// "line N: REASON: TEXT", the words in which a bad line is reported.
std::string DescribeBadLine(const BadLine& bad);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_PAGE_H_
