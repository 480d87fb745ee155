/*
 * Builds one HTML page that shows overhead line wire records as inline SVG drawings with a
 * summary, a list of bad lines and a legend. PreviewPage drives it: the helpers append to one
 * output string in page order, so the order of calls is the order of the markup, and a tag opened
 * by one call may be closed by a later one. For a panel, FiguresOf measures the record, ScaleFor
 * turns the bounding box into a PanelScale, and the drawing helpers map points through that scale.
 * True lines are paired with records by index. Text from the input goes through AppendText or
 * AppendPathText, while fixed labels are inserted as they stand.
 */
#include "olview/page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "text/cp1252.h"
#include "workfolder/names.h"

namespace olview {

// The longest value, -9223372036854775808, takes 20 characters, so 24 are enough and the
// conversion's error code needs no check. to_chars writes no terminating zero, which is why the
// end pointer bounds the append.
void AppendWhole(std::string* out, long long value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out->append(digits, result.ptr);
}

namespace {

/// Room for what WriteTwoDecimals writes.
const int kTwoDecimalsRoom = 24;

/// Writes `value` with two decimals at `at` as printf("%.2f") does when
/// its magnitude is below 1e12, and returns the end; null otherwise. The
/// value is m 2^e exactly, so its hundredths are rounded in whole numbers:
/// to the nearest, a tie to the even one.
char* WriteTwoDecimals(char* at, double value) {
  // Written as a negated "less than" so that NaN, which compares false with everything, also
  // returns null along with the infinities and the large values.
  if (!(std::fabs(value) < 1e12)) return nullptr;
  std::uint64_t bits = 0;
  // Copying the bytes is the defined way to see the bits of a double; reading it through a cast
  // pointer would break the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // A normal number has a leading 1 bit that isn't stored, so it is added here. With a biased
  // exponent of 0 there is no such bit, and the exponent counts as 1 in the next line.
  const std::uint64_t m = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
  // 1075 is the exponent bias 1023 plus the 52 fraction bits, since m is taken as a whole number.
  // For 0.125, biased is 1020, so m is 2^52 and e is -55.
  const int e = (biased == 0 ? 1 : biased) - 1075;
  // Below 1e12 (under 2^40), e is negative and m 100 < 2^60.
  std::uint64_t hundredths = 0;
  // Keeps the shift at 63 or less, as shifting a 64-bit number by 64 is undefined. The magnitude
  // limit above keeps e at -13 or less, so the shift is at least 13 and shift - 1 below is valid
  // too.
  if (e > -64) {
    const int shift = -e;
    const std::uint64_t scaled = m * 100;
    hundredths = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // 0.125 gives 12.5 hundredths: rest equals half and 12 is even, so it stays 12 and prints
    // 0.12. 0.375 gives 37.5, and the odd 37 goes up to 38.
    if (rest > half || (rest == half && (hundredths & 1))) ++hundredths;
  }  // else below 2^-11: no hundredth.
  // Taken from the sign bit and not from a comparison with 0, so that -0.001 and negative zero
  // come out as -0.00, as printf writes them.
  if (bits >> 63) *at++ = '-';
  // The whole part has at most 13 digits, because a value just under 1e12 can round up to it. With
  // sign, point and two decimals that makes 17 characters, within kTwoDecimalsRoom. Hundredths of
  // 1205 give 12 here, then 0 and 5 from the two lines that follow the point.
  at = std::to_chars(at, at + 24, hundredths / 100).ptr;
  *at++ = '.';
  *at++ = static_cast<char>('0' + hundredths / 10 % 10);
  *at++ = static_cast<char>('0' + hundredths % 10);
  // No terminating zero is written; callers work with the returned end.
  return at;
}

}  // namespace

// Tries the whole-number path first and falls back to the general conversions when it returns
// null. The result has the same digits on each path, so callers needn't care which one ran.
void AppendTwoDecimals(std::string* out, double value) {
  char digits[64];
  if (const char* end = WriteTwoDecimals(digits, value)) {
    out->append(digits, static_cast<size_t>(end - digits));
    return;
  }
  // to_chars rounds exactly as printf does; a value it can't write in the
  // room (far beyond any panel) is left to printf.
  auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
  // On failure the contents of the buffer are not used. That happens when the number needs more
  // than 64 characters, and Appendf then formats it again from the value.
  if (result.ec == std::errc()) out->append(digits, result.ptr);
  else Appendf(out, "%.2f", value);
}

// Writes Windows-1252 text as HTML, usable between tags and inside double-quoted attributes. The
// output is pure ASCII: bytes from 0x80 on become numeric references, so the page's declared UTF-8
// encoding holds whatever bytes come in. The byte 0xE4, for example, is written as the reference
// for U+00E4.
void AppendText(std::string* out, const std::string& text) {
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Tab is the one control character kept. Line feed, carriage return and 0x7F become the
    // replacement character, so a caller that wants a line break must add it itself, as
    // PreviewPage does for the head lines.
    if (c == '<') *out += "&lt;";
    else if (c == '>') *out += "&gt;";
    else if (c == '&') *out += "&amp;";
    else if (c == '"') *out += "&quot;";
    else if (c == '\t' || (c >= 0x20 && c < 0x7F)) *out += ch;
    else if (c < 0x80) *out += "&#xFFFD;";
    else {
      // A byte the code page leaves unassigned stands for a control
      // character, which a page can't show.
      unsigned code = static_cast<unsigned>(text::Windows1252ToUnicode(c));
      // Codes 0x80 to 0x9F are control characters in Unicode; printable results of the code page
      // start at 0xA0.
      if (code < 0xA0) code = 0xFFFD;
      Appendf(out, "&#x%X;", code);
    }
  }
}

namespace {

/// The length of the UTF-8 sequence of a character beyond ASCII at `at`,
/// and its code in `*code`; 0 when the bytes there are no such sequence.
size_t Utf8Sequence(const unsigned char* at, size_t left, unsigned* code) {
  // Needs at least one readable byte at `at`. Lead bytes 0x80 to 0xC1 get length 0, being either
  // continuation bytes or the start of an overlong form. Bytes from 0xF5 on would fall through to
  // length 3 here, so the next line turns them away by value.
  size_t length = at[0] >= 0xF0 && at[0] < 0xF5 ? 4 : at[0] >= 0xE0 ? 3 : at[0] >= 0xC2 ? 2 : 0;
  if (at[0] >= 0xF5 || length == 0 || length > left) return 0;
  // The mask keeps the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3 and 0x07 for
  // 4. For C3 A4 this gives 3, and the loop makes it 3 * 64 + 0x24 = 0xE4.
  unsigned value = at[0] & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((at[i] & 0xC0) != 0x80) return 0;
    value = value << 6 | (at[i] & 0x3F);
  }
  // No longer form than needed, no surrogate, nothing beyond U+10FFFF.
  static const unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // kLeast is indexed by length. E0 80 80 decodes to 0, below the 0x800 that three bytes must
  // reach, so it is refused. `*code` is written only once these tests have passed.
  if (value < kLeast[length] || (value >= 0xD800 && value < 0xE000) || value > 0x10FFFF) return 0;
  *code = value;
  return length;
}

}  // namespace

// Title and style are inserted without escaping, so they must already be fit for HTML. The body
// and html elements stay open; PreviewPage closes them at its end.
void AppendPageStart(std::string* out, const char* title, const char* style) {
  *out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  *out += title;
  *out += "</title>\n<style>\n";
  *out += style;
  *out += "</style>\n</head>\n<body>\n<h1>";
  *out += title;
  *out += "</h1>\n";
}

// Reads the path as UTF-8 where its bytes form valid sequences and passes the rest to AppendText,
// which takes them as Windows-1252. Both C3 A4 and a lone E4 followed by an ASCII letter therefore
// come out as U+00E4.
void AppendPathText(std::string* out, const std::string& path) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(path.data());
  for (size_t i = 0; i < path.size();) {
    unsigned code = 0;
    // ASCII bytes skip the decoder, which expects a lead byte beyond ASCII, and reach AppendText
    // one at a time for escaping.
    const size_t length = bytes[i] >= 0x80 ? Utf8Sequence(bytes + i, path.size() - i, &code) : 0;
    if (length > 0 && code >= 0xA0) {
      Appendf(out, "&#x%X;", code);
      i += length;
    } else {
      AppendText(out, path.substr(i, length > 0 ? length : 1));
      // Moves on by at least one byte even when no sequence was found, so the loop ends on any
      // input.
      i += length > 0 ? length : 1;
    }
  }
}

namespace {

const char kPointColour[] = "#212529";
const char kStartColour[] = "#2b8a3e";
const char kTrueLineColour[] = "#ae3ec9";
/// The track-section file as the page names it.
const char* const kSectionFileName = workfolder::FileName(workfolder::kTrackSections);
/// px per length unit when a record's points all coincide.
const double kPointScale = 10;
/// Spans below this count as none.
const double kNoSpan = 1e-9;

// The class names here must match the ones written into the markup below: summary, bad, swatch,
// panels and panel. Renaming one means changing both places.
const char kStyle[] =
    "body { font-family: sans-serif; margin: 16px; color: #212529; }\n"
    "h1 { font-size: 1.4em; margin: 0 0 4px 0; }\n"
    "h2 { font-size: 1.1em; margin: 0 0 4px 0; word-break: break-all; }\n"
    "p, li, td, th { font-size: 0.9em; }\n"
    "table.summary td, table.summary th { text-align: left; padding: 1px 12px 1px 0; "
    "vertical-align: top; }\n"
    ".bad { color: #c92a2a; }\n"
    ".swatch { display: inline-block; width: 28px; height: 0; border-top: 3px solid; "
    "vertical-align: middle; margin-right: 4px; }\n"
    ".panels { display: flex; flex-wrap: wrap; gap: 16px; margin-top: 12px; }\n"
    "figure.panel { margin: 0; padding: 8px; border: 1px solid #ced4da; width: 540px; }\n"
    "figure.panel svg { display: block; }\n"
    "figure.panel p { margin: 2px 0; }\n"
    "code, pre { font-family: monospace; }\n";

/// How a record's two numbers per point are named and drawn.
struct Frame {
  const char* first;   ///< name of the first number of a point
  const char* second;  ///< name of the second number
  // True puts the first number to the right and the second upward; false swaps them, so that z of
  // a track shape record points up and x to the right.
  bool first_is_horizontal;
  const char* kind;  ///< where the record comes from
  // Already escaped for HTML, since AppendPanel writes it through Appendf without AppendText.
  const char* head;  ///< how its head tells it
};

const Frame kTrackShapeFrame = {"z", "x", false, "from track shapes", "&quot;Filename&quot; + 5 blanks"};
const Frame kDynamicTrackFrame = {"x", "y", true, "from dynamic track", "&quot;Filename&quot; + 8 blanks"};

// Returns one of the two constants by reference, not a copy. AppendAxes tells the frames apart by
// address, so the identity has to survive the calls in between.
const Frame& FrameOf(RecordKind kind) {
  return kind == RecordKind::kTrackShape ? kTrackShapeFrame : kDynamicTrackFrame;
}


/// A bounding box in a record's frame.
struct Box {
  bool empty = true;
  Point min, max;  ///< meaningless while empty

  void Add(const Point& p) {
    // The first point seeds both corners, so no extreme starting values are needed and a box
    // around one point has zero spans.
    if (empty) min = max = p;
    empty = false;
    min.first = std::min(min.first, p.first);
    min.second = std::min(min.second, p.second);
    max.first = std::max(max.first, p.first);
    max.second = std::max(max.second, p.second);
  }
};

/// The figures of one record, in its own frame.
struct RecordFigures {
  int straights = 0;
  int chords = 0;
  double length = 0;            ///< all segments together
  double longest_straight = -1;  ///< -1 when there is none
  Box box;                      ///< of the segments
};

// Doesn't depend on the frame, as swapping the two numbers of both points leaves the distance the
// same. From (0, 0) to (3, 4) it is 5.
double SegmentLength(const Segment& s) {
  return std::hypot(s.end.first - s.start.first, s.end.second - s.start.second);
}

// Goes through the segments once. A record without segments keeps zero counts, a longest straight
// of -1 and an empty box.
RecordFigures FiguresOf(const WireRecord& record) {
  RecordFigures f;
  for (const Segment& s : record.segments) {
    double length = SegmentLength(s);
    f.length += length;
    if (s.form == SegmentForm::kStraight) {
      ++f.straights;
      // Since the start value is -1, even a straight of length 0 replaces it, which lets
      // AppendSummary tell "a very short one" from "none".
      f.longest_straight = std::max(f.longest_straight, length);
    } else {
      ++f.chords;
    }
    f.box.Add(s.start);
    f.box.Add(s.end);
  }
  return f;
}

/// Maps the points of one record into its panel's box.
struct PanelScale {
  double scale = kPointScale;  ///< px per length unit, both axes
  double min_h = 0, max_v = 0;  ///< the box's left and top edge, in length units
  double left = kPlotLeft, top = kPlotTop;  ///< where min_h and max_v land, in px
  bool horizontal_first = false;

  // X and Y pick the point's number for their axis by the frame. SVG's y grows downward, so Y
  // measures from the upper edge: with max_v 5, scale 10 and a vertical value of 3, the point lies
  // 20 px below `top`.
  double X(const Point& p) const { return left + ((horizontal_first ? p.first : p.second) - min_h) * scale; }
  double Y(const Point& p) const { return top + (max_v - (horizontal_first ? p.second : p.first)) * scale; }
};

// Fits the box into the plot area with one scale for both axes, so angles and proportions are
// kept, and centres it.
PanelScale ScaleFor(const Box& box, const Frame& frame) {
  PanelScale s;
  s.horizontal_first = frame.first_is_horizontal;
  double min_h = frame.first_is_horizontal ? box.min.first : box.min.second;
  double max_h = frame.first_is_horizontal ? box.max.first : box.max.second;
  double min_v = frame.first_is_horizontal ? box.min.second : box.min.first;
  double max_v = frame.first_is_horizontal ? box.max.second : box.max.first;
  double span_h = max_h - min_h, span_v = max_v - min_v;
  // The smaller ratio makes both spans fit. With a plot of, say, 400 by 300 px and spans of 20 by
  // 30, the ratios are 20 and 10, so the scale is 10. A span that counts as none is left out,
  // which avoids dividing by almost zero; if both are, the default kPointScale stays.
  if (span_h > kNoSpan && span_v > kNoSpan) s.scale = std::min(kPlotWidth / span_h, kPlotHeight / span_v);
  else if (span_h > kNoSpan) s.scale = kPlotWidth / span_h;
  else if (span_v > kNoSpan) s.scale = kPlotHeight / span_v;
  s.min_h = min_h;
  s.max_v = max_v;
  // Half of the unused room goes before the drawing: spans of 20 by 30 at scale 10 fill 200 of 400
  // px across, leaving 100 px on the left. A line with no span in one direction lands in the
  // middle of it.
  s.left = kPlotLeft + (kPlotWidth - span_h * s.scale) / 2;
  s.top = kPlotTop + (kPlotHeight - span_v * s.scale) / 2;
  return s;
}

/// The length of the scale bar: 1, 2 or 5 times a power of ten, at most a
/// quarter of the box's width.
double ScaleBarLength(double scale) {
  // The longest bar allowed, in length units. The scale must be above zero, which ScaleFor
  // provides for a filled box: its ratios divide positive sizes by positive spans.
  double most = kPlotWidth / 4.0 / scale;
  // The greatest power of ten not above `most`, so ten times it would be too long and 5, 2 and 1
  // are the multiples left to try, largest first. For a `most` of 7.3 the power is 1 and the bar
  // 5; for 0.3 the power is 0.1, 0.5 is too long and the bar is 0.2.
  double length = std::pow(10.0, std::floor(std::log10(most)));
  if (5 * length <= most) return 5 * length;
  if (2 * length <= most) return 2 * length;
  return length;
}

// Writes one group for the segments of one form, skipping the others. The group is written even if
// it holds no line.
void AppendLines(std::string* out, const WireRecord& record, SegmentForm form, const char* name,
                 const char* colour, const PanelScale& s) {
  *out += "<g class=\"";
  *out += name;
  *out += "\" stroke=\"";
  *out += colour;
  *out += "\" stroke-width=\"2\" stroke-linecap=\"round\">\n";
  for (const Segment& seg : record.segments) {
    if (seg.form != form) continue;
    *out += "<line x1=\"";
    AppendTwoDecimals(out, s.X(seg.start));
    *out += "\" y1=\"";
    AppendTwoDecimals(out, s.Y(seg.start));
    *out += "\" x2=\"";
    AppendTwoDecimals(out, s.X(seg.end));
    *out += "\" y2=\"";
    AppendTwoDecimals(out, s.Y(seg.end));
    *out += "\"/>\n";
  }
  *out += "</g>\n";
}

/// The true line's paths, thin, to be drawn under the wire.
void AppendTrueLine(std::string* out, const TrueLine& line, const PanelScale& s) {
  Appendf(out, "<g class=\"true-line\" fill=\"none\" stroke=\"%s\" stroke-width=\"1\" stroke-linejoin=\"round\">\n",
          kTrueLineColour);
  for (const std::vector<Point>& path : line.paths) {
    *out += "<polyline points=\"";
    // The points' text is put together in a block, added to the page
    // whenever it may not hold one more point.
    char block[1024];
    char* at = block;
    for (size_t i = 0; i < path.size(); ++i) {
      // The test counts two numbers, the comma between them and the blank before them. It must
      // come before anything of the point is written, because WriteTwoDecimals doesn't check its
      // room.
      if (block + sizeof block - at < 2 * kTwoDecimalsRoom + 2) {
        out->append(block, static_cast<size_t>(at - block));
        at = block;
      }
      // The blank moves `at` on at once, so it is kept even if the numbers that follow have to
      // take the fallback.
      if (i) *at++ = ' ';
      char* end = WriteTwoDecimals(at, s.X(path[i]));
      if (end) {
        *end++ = ',';
        end = WriteTwoDecimals(end, s.Y(path[i]));
      }
      // `at` moves on only when both numbers were written. If the second one fails, the first is
      // dropped with it and the fallback writes the whole point again, so no number appears twice.
      if (end) {
        at = end;
        continue;
      }
      // Far beyond any panel: as AppendTwoDecimals writes it.
      out->append(block, static_cast<size_t>(at - block));
      // What the block held has just been added to the page, so it starts again empty; otherwise
      // the final append would repeat those points.
      at = block;
      AppendTwoDecimals(out, s.X(path[i]));
      *out += ',';
      AppendTwoDecimals(out, s.Y(path[i]));
    }
    out->append(block, static_cast<size_t>(at - block));
    *out += "\"/>\n";
  }
  *out += "</g>\n";
}

void AppendDot(std::string* out, double x, double y) {
  *out += "<circle cx=\"";
  AppendTwoDecimals(out, x);
  *out += "\" cy=\"";
  AppendTwoDecimals(out, y);
  *out += "\" r=\"2.5\"/>\n";
}

/// A dot at every end point of a segment; a point shared by a segment and
/// the next one gets one dot.
void AppendPoints(std::string* out, const WireRecord& record, const PanelScale& s) {
  Appendf(out, "<g class=\"points\" fill=\"%s\">\n", kPointColour);
  const Point* previous_end = nullptr;
  for (const Segment& seg : record.segments) {
    // Compares the coordinates exactly, and only with the segment just before. A chain of three
    // joined segments gets four dots, while a segment after a gap gets two of its own.
    if (!previous_end || previous_end->first != seg.start.first || previous_end->second != seg.start.second) {
      AppendDot(out, s.X(seg.start), s.Y(seg.start));
    }
    AppendDot(out, s.X(seg.end), s.Y(seg.end));
    previous_end = &seg.end;
  }
  *out += "</g>\n";
}

/// The arrows that name the axes, in the lower right corner.
void FormatAxes(std::string* out, const Frame& frame) {
  const int x = kPanelWidth - 60, y = kPanelHeight - 14;
  const char* horizontal = frame.first_is_horizontal ? frame.first : frame.second;
  const char* vertical = frame.first_is_horizontal ? frame.second : frame.first;
  Appendf(out,
          "<g class=\"axes\" stroke=\"#495057\" fill=\"#495057\" font-size=\"13\">\n"
          "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n"
          "<polygon points=\"%d,%d %d,%d %d,%d\"/>\n"
          "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n"
          "<polygon points=\"%d,%d %d,%d %d,%d\"/>\n"
          "<text x=\"%d\" y=\"%d\" stroke=\"none\">%s</text>\n"
          "<text x=\"%d\" y=\"%d\" stroke=\"none\">%s</text>\n"
          "</g>\n",
          x, y, x + 36, y,                      // horizontal shaft
          x + 40, y, x + 32, y - 4, x + 32, y + 4,  // its head
          x, y, x, y - 36,                      // vertical shaft
          x, y - 40, x - 4, y - 32, x + 4, y - 32,  // its head
          x + 44, y + 4, horizontal, x + 6, y - 32, vertical);
}

/// The same for every panel of a frame: formatted once.
void AppendAxes(std::string* out, const Frame& frame) {
  // Built on the first call and kept for the program's life; the language makes this
  // initialisation happen once even with several threads. The choice below compares the address of
  // `frame`, so pass the reference from FrameOf: a copy of kTrackShapeFrame would get the dynamic
  // track's axes.
  static const std::string kTrackShapeAxes = [] {
    std::string text;
    FormatAxes(&text, kTrackShapeFrame);
    return text;
  }();
  static const std::string kDynamicTrackAxes = [] {
    std::string text;
    FormatAxes(&text, kDynamicTrackFrame);
    return text;
  }();
  *out += &frame == &kTrackShapeFrame ? kTrackShapeAxes : kDynamicTrackAxes;
}

void AppendScaleBar(std::string* out, double scale) {
  double length = ScaleBarLength(scale);
  double px = length * scale;
  const int x = kPlotLeft, y = kPlotTop + kPlotHeight + 30;
  // The bar's right end can fall between pixels, so it is printed as %.2f while the fixed
  // positions are %d; the argument list must keep the same types in the same order. %g writes
  // lengths such as 0.2 or 50 without trailing zeros.
  Appendf(out,
          "<g class=\"scale\" stroke=\"#212529\" stroke-width=\"2\">\n"
          "<line x1=\"%d\" y1=\"%d\" x2=\"%.2f\" y2=\"%d\"/>\n"
          "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n"
          "<line x1=\"%.2f\" y1=\"%d\" x2=\"%.2f\" y2=\"%d\"/>\n"
          "<text x=\"%d\" y=\"%d\" stroke=\"none\" font-size=\"13\">%g units</text>\n"
          "</g>\n",
          x, y, x + px, y, x, y - 5, x, y + 5, x + px, y - 5, x + px, y + 5, x, y + 22, length);
}

/// `true_line` is null when none is drawn.
void AppendPanelSvg(std::string* out, const WireRecord& record, const Frame& frame, const PanelScale& s,
                    const TrueLine* true_line) {
  Appendf(out,
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
          "font-family=\"sans-serif\">\n",
          kPanelWidth, kPanelHeight, kPanelWidth, kPanelHeight);
  *out += "<title>";
  AppendText(out, record.name);
  *out += "</title>\n";
  Appendf(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#f8f9fa\" stroke=\"#dee2e6\"/>\n",
          kPlotLeft, kPlotTop, kPlotWidth, kPlotHeight);
  // SVG paints later elements over earlier ones. The order is therefore true line, straights,
  // chords, dots and last the ring on the first point; moving a call changes what covers what.
  if (true_line) AppendTrueLine(out, *true_line, s);
  if (record.segments.empty()) {
    Appendf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" fill=\"#868e96\">no segments</text>\n",
            kPlotLeft + kPlotWidth / 2, kPlotTop + kPlotHeight / 2);
  } else {
    AppendLines(out, record, SegmentForm::kStraight, "straight", kStraightColour, s);
    AppendLines(out, record, SegmentForm::kChord, "chord", kChordColour, s);
    AppendPoints(out, record, s);
    const Point& start = record.segments.front().start;
    Appendf(out,
            "<circle class=\"start\" cx=\"%.2f\" cy=\"%.2f\" r=\"6\" fill=\"none\" stroke=\"%s\" "
            "stroke-width=\"2\"/>\n",
            s.X(start), s.Y(start), kStartColour);
  }
  // Without segments or a true line nothing has set a meaningful scale, so no bar is shown.
  if (!record.segments.empty() || true_line) AppendScaleBar(out, s.scale);
  AppendAxes(out, frame);
  *out += "</svg>\n";
}

/// What a panel says of its record's true line, the deviation also in px
/// of the panel's `scale`.
void AppendTrueLineNote(std::string* out, const TrueLine& line, double scale) {
  *out += "<p class=\"true-line-note\">true line: ";
  switch (line.state) {
    // Adds no words of its own; AppendPanel calls this function only for records from track
    // shapes.
    case TrueLineState::kNotTrackShape:
      break;
    case TrueLineState::kNoListEntry:
      *out += "not drawn, no line of the track shape list gives this record name";
      break;
    case TrueLineState::kShapeNotFound:
      *out += "not drawn, track shape ";
      AppendText(out, line.track_shape_name);
      Appendf(out, " is not in %s", kSectionFileName);
      break;
    case TrueLineState::kNoPaths:
      *out += "not drawn, track shape ";
      AppendText(out, line.track_shape_name);
      Appendf(out, " (line %d of %s) has no path to walk", line.shape_line, kSectionFileName);
      break;
    case TrueLineState::kDrawn:
      *out += "track shape ";
      AppendText(out, line.track_shape_name);
      Appendf(out, ", line %d of %s, %d path%s; ", line.shape_line, kSectionFileName,
              static_cast<int>(line.paths.size()), line.paths.size() == 1 ? "" : "s");
      // A negative deviation marks that there was no wire to measure. Otherwise the pixel figure
      // depends on this panel's scale: a deviation of 0.05 at 20 px per unit reads as 1.00 px.
      if (line.deviation < 0) *out += "no wire to measure the chord deviation against";
      else Appendf(out, "chord deviation %.3f (%.2f px here)", line.deviation, line.deviation * scale);
      for (size_t i = 0; i < line.missing_sections.size(); ++i) {
        // The first number brings the introductory words, the later ones a comma, so sections 12
        // and 15 end the note with "passed over: 12, 15" and an empty list adds nothing.
        Appendf(out, "%s%d", i ? ", " : "; sections not found, passed over: ", line.missing_sections[i]);
      }
      break;
  }
  *out += "</p>\n";
}

/// `true_line` is null when the page knows no true lines.
void AppendPanel(std::string* out, const WireRecord& record, int index, const TrueLine* true_line) {
  const Frame& frame = FrameOf(record.kind);
  RecordFigures f = FiguresOf(record);
  // Two pointers with two uses: `drawn` is set only for a true line that has paths to show and
  // goes to the drawing, while `true_line` also carries the other states, whose reasons the note
  // at the end spells out.
  const TrueLine* drawn = true_line && true_line->state == TrueLineState::kDrawn ? true_line : nullptr;
  // A copy, widened by the true line so that both fit the plot. f.box stays as it is, because the
  // bounding box printed under the drawing is that of the wire alone.
  Box box = f.box;
  if (drawn) {
    for (const std::vector<Point>& path : drawn->paths)
      for (const Point& p : path) box.Add(p);
  }
  PanelScale s = ScaleFor(box, frame);
  // The number in the id is the record's index in the data; the links in AppendSummary are built
  // from the same index.
  Appendf(out, "<figure class=\"panel\" id=\"record-%d\">\n<h2>", index);
  AppendText(out, record.name);
  Appendf(out, "</h2>\n<p>%s (%s), line %d; frame: %s then %s</p>\n", frame.kind, frame.head, record.line,
          frame.first, frame.second);
  AppendPanelSvg(out, record, frame, s, drawn);
  Appendf(out, "<p>segments: %d (%d draht, %d Draht); total length %.3f</p>\n",
          static_cast<int>(record.segments.size()), f.straights, f.chords, f.length);
  if (record.segments.empty()) {
    *out += "<p>bounding box: none</p>\n";
  } else {
    Appendf(out, "<p>bounding box: %s %.3f to %.3f, %s %.3f to %.3f; 1 unit = %.4g px</p>\n", frame.first,
            f.box.min.first, f.box.max.first, frame.second, f.box.min.second, f.box.max.second, s.scale);
  }
  if (true_line && record.kind == RecordKind::kTrackShape) AppendTrueLineNote(out, *true_line, s.scale);
  *out += "</figure>\n";
}

/// The summary row of the largest chord deviation over the records drawn
/// with their true line.
void AppendDeviationRow(std::string* out, const OverheadLineData& data, const TrueLines& true_lines) {
  int track_shapes = 0, drawn = 0;
  // Starts below zero so that a deviation of exactly 0 still counts as a result. With the strict
  // comparison below, the first of several equal records is the one named.
  double largest = -1;
  const WireRecord* largest_in = nullptr;
  // Entry i of the true lines belongs to record i. Stopping at the shorter list keeps both lookups
  // within range.
  for (size_t i = 0; i < data.records.size() && i < true_lines.records.size(); ++i) {
    const TrueLine& line = true_lines.records[i];
    if (data.records[i].kind == RecordKind::kTrackShape) ++track_shapes;
    if (line.state != TrueLineState::kDrawn) continue;
    ++drawn;
    if (line.deviation > largest) {
      largest = line.deviation;
      largest_in = &data.records[i];
    }
  }
  *out += "<tr><th>largest chord deviation</th><td>";
  if (largest_in) {
    Appendf(out, "%.3f in ", largest);
    AppendText(out, largest_in->name);
  } else {
    *out += "none";
  }
  Appendf(out, "; true line drawn for %d of %d records from track shapes</td></tr>\n", drawn, track_shapes);
}

void AppendSummary(std::string* out, const OverheadLineData& data, const TrueLines& true_lines) {
  int track_shapes = 0, straights = 0, chords = 0;
  double longest = -1;
  const WireRecord* longest_in = nullptr;
  for (const WireRecord& record : data.records) {
    if (record.kind == RecordKind::kTrackShape) ++track_shapes;
    // The figures are worked out again here over the whole file, as the summary also covers
    // records that get no panel.
    RecordFigures f = FiguresOf(record);
    straights += f.straights;
    chords += f.chords;
    // A record without straights brings -1, which is not greater than the start value, so
    // longest_in stays null if no record has one and the row says "none".
    if (f.longest_straight > longest) {
      longest = f.longest_straight;
      longest_in = &record;
    }
  }
  int records = static_cast<int>(data.records.size());
  *out += "<table class=\"summary\">\n";
  Appendf(out, "<tr><th>records</th><td>%d (%d from track shapes, %d from dynamic track)</td></tr>\n", records,
          track_shapes, records - track_shapes);
  Appendf(out, "<tr><th>segments</th><td>%d (%d draht, %d Draht)</td></tr>\n", straights + chords, straights,
          chords);
  *out += "<tr><th>longest straight piece</th><td>";
  if (longest_in) {
    Appendf(out, "%.3f in ", longest);
    AppendText(out, longest_in->name);
  } else {
    *out += "none";
  }
  *out += "</td></tr>\n";
  if (true_lines.files == TrackShapeFiles::kBoth) AppendDeviationRow(out, data, true_lines);
  *out += "<tr><th>records without segments</th><td>";
  int listed = 0, more = 0;
  for (size_t i = 0; i < data.records.size(); ++i) {
    if (!data.records[i].segments.empty()) continue;
    // Past the cap the loop goes on just to count, so the row can end with the number of names it
    // doesn't list.
    if (listed == kBadLinesShown) {
      ++more;
      continue;
    }
    // The comma is put before each link but the first, judged by `listed`, as `i` also counts the
    // skipped records.
    Appendf(out, "%s<a href=\"#record-%d\">", listed ? ", " : "", static_cast<int>(i));
    AppendText(out, data.records[i].name);
    *out += "</a>";
    ++listed;
  }
  if (!listed) *out += "none";
  if (more) Appendf(out, " and %d more", more);
  Appendf(out, "</td></tr>\n<tr><th>bad lines</th><td>%d</td></tr>\n</table>\n",
          static_cast<int>(data.bad_lines.size()));
}

void AppendBadLines(std::string* out, const std::vector<BadLine>& bad_lines) {
  // No bad lines, no block at all; the count of 0 still stands in the summary.
  if (bad_lines.empty()) return;
  *out += "<div class=\"bad\">\n<p>These lines were not drawn (line numbers count from 0):</p>\n<ul>\n";
  // The list is cut at kBadLinesShown, and the remainder is told as one number after it.
  int shown = std::min(static_cast<int>(bad_lines.size()), kBadLinesShown);
  for (int i = 0; i < shown; ++i) {
    *out += "<li><code>";
    // DescribeBadLine returns plain text, so the escaping has to happen here.
    AppendText(out, DescribeBadLine(bad_lines[i]));
    *out += "</code></li>\n";
  }
  if (shown < static_cast<int>(bad_lines.size())) {
    Appendf(out, "<li>and %d more</li>\n", static_cast<int>(bad_lines.size()) - shown);
  }
  *out += "</ul>\n</div>\n";
}

// The first two paragraphs are the same for every page; the last part depends on which files were
// found, and any state other than the two tested ends in the description of the true line.
void AppendLegend(std::string* out, TrackShapeFiles files) {
  Appendf(out,
          "<p><span class=\"swatch\" style=\"border-color: %s\"></span>&quot;draht&quot;: a piece of a "
          "straight &#160; <span class=\"swatch\" style=\"border-color: %s\"></span>&quot;Draht&quot;: a "
          "chord of a curve (dynamic track records use &quot;Draht&quot; for all their segments) &#160; "
          "dots: segment end points, ring: the record's first point</p>\n",
          kStraightColour, kChordColour);
  *out +=
      "<p>A record from track shapes has &quot;Filename&quot; and 5 blanks before its name, and its "
      "segment lines give z then x. A record from dynamic track has &quot;Filename&quot; and 8 blanks, "
      "and its segment lines give x then y, in the dynamic track object's own frame. Each panel draws "
      "its record in that frame, x to the right and z or y upward, with one scale on both axes; lengths "
      "are in the file's length unit.</p>\n";
  if (files == TrackShapeFiles::kNoSectionFile) {
    *out += "<p>Only the wire is drawn: the true track line is not.</p>\n";
  } else if (files == TrackShapeFiles::kNoList) {
    *out +=
        "<p>Only the wire is drawn: the true track line is not, since the working folder holds "
        "files//mytsection.dat but no track shape list (files//gleisliste.txt or gleisliste.txt).</p>\n";
  } else {
    Appendf(out,
            "<p><span class=\"swatch\" style=\"border-color: %s; border-top-width: 1px\"></span>thin line: "
            "the true track line of a record from track shapes, drawn under the wire. Its track shape is the "
            "line of the track shape list whose wire record name is the record's name; the shape is found in "
            "files//mytsection.dat and each of its paths walked section by section as Trackprobe walks them, "
            "curves in chords that stand off the true arcs by at most %g. Where the wire runs within a pixel "
            "or two of it, the wire hides it. Records from dynamic track have no true line here.</p>\n"
            "<p>Chord deviation: how far the wire stands off the true line, measured as the greatest distance "
            "from a point of the record's true line to the nearest wire segment of the same record, over the "
            "points of the true line as drawn: each path's start, the end of each straight section and the "
            "chord ends along each curve.</p>\n",
            kTrueLineColour, kTrueLineChordLimit / 2);
  }
}

}  // namespace

// The result is not escaped for HTML. The line's own text is joined on and never used as a format
// string, so percent signs in it do no harm.
std::string DescribeBadLine(const BadLine& bad) {
  std::string out;
  Appendf(&out, "line %d: %s: ", bad.line, bad.reason);
  return out + bad.text;
}

// Writes the whole page into one string. Summary, bad lines and legend cover the complete data;
// the limits apply to the panels alone.
std::string PreviewPage(const OverheadLineData& data, const PageSource& source, const TrueLines& true_lines,
                        const PreviewLimits& limits) {
  std::string out;
  AppendPageStart(&out, "Overhead line preview", kStyle);
  out += "<p><code>";
  AppendText(&out, source.file);
  out += "</code> of the working folder <code>";
  // The folder goes through AppendPathText, which understands UTF-8, unlike the file name above,
  // whose bytes are taken as Windows-1252.
  AppendPathText(&out, source.folder);
  Appendf(&out, "</code>; the route plan: <a href=\"%s\">%s</a></p>\n", kPlanPageName, kPlanPageName);
  AppendSummary(&out, data, true_lines);
  AppendBadLines(&out, data.bad_lines);
  AppendLegend(&out, true_lines.files);
  out += "<details>\n<summary>base data (the head lines of the file)</summary>\n<pre>";
  for (const std::string& line : data.head) {
    AppendText(&out, line);
    out += "\n";
  }
  out += "</pre>\n</details>\n";
  // The first records up to the caps; a page of every record of a huge
  // file would be too large to open.
  size_t drawn = 0;
  long long segments = 0;
  // Takes records from the front and stops at the first that would pass a limit. With max_segments
  // 100 and records of 60, 30, 20 and 5 segments, two panels are drawn: the third would make 110,
  // and the fourth is left out although it would fit. If the first record alone exceeds the limit,
  // none is drawn.
  while (drawn < data.records.size() && static_cast<long long>(drawn) < limits.max_panels &&
         segments + static_cast<long long>(data.records[drawn].segments.size()) <= limits.max_segments) {
    segments += static_cast<long long>(data.records[drawn].segments.size());
    ++drawn;
  }
  // This test also guards the use of data.records[drawn] below, which gives the line number of the
  // first record left out.
  if (drawn < data.records.size()) {
    Appendf(&out,
            "<p class=\"bad\" id=\"left-out\">Panels are drawn for the first %d records (%lld segments); the "
            "other %d records (from line %d of the file on) are left out, so that the page stays small enough "
            "to open. The route plan still draws every record.</p>\n",
            static_cast<int>(drawn), segments, static_cast<int>(data.records.size() - drawn),
            data.records[drawn].line);
  }
  out += "<div class=\"panels\">\n";
  const bool known = true_lines.files == TrackShapeFiles::kBoth;
  for (size_t i = 0; i < drawn; ++i) {
    // Null tells AppendPanel that nothing is known about true lines, so it writes no note. That is
    // the case when one of the two files is missing or the list has no entry for this index.
    const TrueLine* line = known && i < true_lines.records.size() ? &true_lines.records[i] : nullptr;
    AppendPanel(&out, data.records[i], static_cast<int>(i), line);
  }
  out += "</div>\n</body>\n</html>\n";
  return out;
}

}  // namespace olview
