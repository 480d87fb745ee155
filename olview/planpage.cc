// The plan page: one inline SVG of the whole route seen from above, in
// whole-number ticks of a fixed length so that the page stays small, and
// the tables around it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "olview/planpage.h"

namespace olview {
namespace {

/// The plan's size in px at its first view as the page is written (the
/// browser fits it to the window), and the greatest zoom the
/// script allows: at least kLeastZoom, and enough to show one unit as
/// kFinestScale px (a wire 0.5 off its track then stands 2.5 px off). Lines
/// are simplified within half a px of that zoom.
const double kPlanWidth = 1200;
// The first view's scale is the smaller of 1200 / width and 900 / height in world units, so a
// square route is bound by its height.
const double kPlanMostHeight = 900;
const double kLeastZoom = 64;
const double kFinestScale = 5;
/// The finest tick: coordinates are never rounded finer than this.
const double kFinestTick = 0.001;
/// A path element's data is split at about this many characters.
const size_t kPathChunk = 60000;

/// Track by what it got: wire, no wire although it should have, or no
/// wire known since its world_neu file was not read; and track that gets
/// none (unlisted shapes).
const char kUnlistedColour[] = "#ced4da";
const char kWiredColour[] = "#2f9e44";
const char kWiredDynColour[] = "#1098ad";
const char kUnwiredColour[] = "#ae3ec9";
const char kNotReadColour[] = "#495057";
const char kFaultColour[] = "#e03131";
const char kMarkerColour[] = "#adb5bd";

// Strokes are non-scaling because the plan's coordinates are ticks: without that, a stroke width
// of 4 would mean 4 ticks and vanish at the first view. The labels and the overlay lie over the
// plan and take no pointer events, so that wheel and drag still reach the plan beneath them.
const char kStyle[] =
    "body { font-family: sans-serif; margin: 16px; color: #212529; }\n"
    "h1 { font-size: 1.4em; margin: 0 0 4px 0; }\n"
    "h2 { font-size: 1.1em; margin: 16px 0 4px 0; }\n"
    "p, li, td, th { font-size: 0.9em; }\n"
    "table.summary td, table.summary th, table.list td, table.list th { text-align: left; "
    "padding: 1px 12px 1px 0; vertical-align: top; }\n"
    "table.list td.n, table.list th.n { text-align: right; }\n"
    ".bad { color: #c92a2a; }\n"
    ".swatch { display: inline-block; width: 28px; height: 0; border-top: 3px solid; "
    "vertical-align: middle; margin-right: 4px; }\n"
    ".frame { position: relative; border: 1px solid #ced4da; }\n"
    ".frame svg.plan { display: block; width: 100%; height: 85vh; min-height: 300px; background: #fff; "
    "cursor: grab; }\n"
    ".frame svg.labels { position: absolute; left: 0; top: 0; width: 100%; height: 100%; overflow: hidden; "
    "pointer-events: none; }\n"
    ".frame svg.plan path { fill: none; vector-effect: non-scaling-stroke; stroke-linejoin: round; "
    "stroke-linecap: round; }\n"
    ".frame svg.plan circle { fill: none; vector-effect: non-scaling-stroke; }\n"
    ".frame svg.overlay { position: absolute; left: 8px; bottom: 8px; pointer-events: none; }\n"
    "code { font-family: monospace; }\n";

/// The plan fills its frame (its box takes the frame's shape about the
/// same middle). Zoom about the pointer with the wheel, pan by dragging,
/// back to the whole plan by a double click; the scale bar, the rings and
/// the tile numbers follow: a tile's numbers stand in its upper left
/// corner, in px, where the tile holds them whole.
const char kScript[] =
    "(function () {\n"
    "  var svg = document.getElementById('plan'), bar = document.getElementById('bar');\n"
    "  var label = document.getElementById('bar-label');\n"
    "  var numbers = document.getElementById('tile-numbers').getElementsByTagName('text');\n"
    "  var rings = svg.getElementsByTagName('circle');\n"
    "  var drawn = svg.getAttribute('viewBox').split(' ').map(Number);\n"
    "  var tick = Number(svg.getAttribute('data-tick')), most = Number(svg.getAttribute('data-zoom'));\n"
    "  function fitted(b) {\n"
    "    var w = svg.clientWidth, h = svg.clientHeight, bw = b[2], bh = b[3];\n"
    "    if (!w || !h) return b.slice();\n"
    "    if (bw * h < bh * w) bw = bh * w / h; else bh = bw * h / w;\n"
    "    return [b[0] + (b[2] - bw) / 2, b[1] + (b[3] - bh) / 2, bw, bh];\n"
    "  }\n"
    "  var whole = fitted(drawn), box = whole.slice();\n"
    "  function show() {\n"
    "    svg.setAttribute('viewBox', box.join(' '));\n"
    "    var ticksPerPx = box[2] / svg.clientWidth, unitsPerPx = ticksPerPx * tick, want = 150 * unitsPerPx;\n"
    "    var p = Math.pow(10, Math.floor(Math.log10(want))), len = p;\n"
    "    if (5 * p <= want) len = 5 * p; else if (2 * p <= want) len = 2 * p;\n"
    "    bar.setAttribute('x2', 10 + len / unitsPerPx);\n"
    "    label.textContent = len + ' units';\n"
    "    var tile = 2048 / unitsPerPx;\n"
    "    for (var i = 0; i < numbers.length; ++i) {\n"
    "      var t = numbers[i];\n"
    "      if (tile < Number(t.getAttribute('data-w')) + 6 || tile < 18) { t.setAttribute('display', 'none'); continue; }\n"
    "      t.setAttribute('x', ((Number(t.getAttribute('data-x')) - box[0]) / ticksPerPx + 3).toFixed(1));\n"
    "      t.setAttribute('y', ((Number(t.getAttribute('data-y')) - box[1]) / ticksPerPx + 13).toFixed(1));\n"
    "      t.removeAttribute('display');\n"
    "    }\n"
    "    for (var j = 0; j < rings.length; ++j) rings[j].setAttribute('r', 9 * ticksPerPx);\n"
    "  }\n"
    "  function at(e) {\n"
    "    var r = svg.getBoundingClientRect();\n"
    "    return [box[0] + (e.clientX - r.left) / r.width * box[2], box[1] + (e.clientY - r.top) / r.height * box[3]];\n"
    "  }\n"
    "  svg.addEventListener('wheel', function (e) {\n"
    "    e.preventDefault();\n"
    "    var f = e.deltaY < 0 ? 1 / 1.25 : 1.25, p = at(e);\n"
    "    if (box[2] * f < whole[2] / most || box[2] * f > whole[2] * 4) return;\n"
    "    box = [p[0] - (p[0] - box[0]) * f, p[1] - (p[1] - box[1]) * f, box[2] * f, box[3] * f];\n"
    "    show();\n"
    "  }, {passive: false});\n"
    "  var drag = null;\n"
    "  svg.addEventListener('mousedown', function (e) { drag = [e.clientX, e.clientY, box[0], box[1]]; });\n"
    "  window.addEventListener('mouseup', function () { drag = null; });\n"
    "  window.addEventListener('mousemove', function (e) {\n"
    "    if (!drag) return;\n"
    "    var r = svg.getBoundingClientRect();\n"
    "    box[0] = drag[2] - (e.clientX - drag[0]) / r.width * box[2];\n"
    "    box[1] = drag[3] - (e.clientY - drag[1]) / r.height * box[3];\n"
    "    show();\n"
    "  });\n"
    "  svg.addEventListener('dblclick', function () { box = whole.slice(); show(); });\n"
    "  window.addEventListener('resize', function () { whole = fitted(drawn); box = fitted(box); show(); });\n"
    "  show();\n"
    "})();\n";

// The bounds, in world units, of what FrameOf puts on the page. The four edges mean nothing while
// `empty` is true.
struct Box {
  bool empty = true;
  double min_x = 0, max_x = 0, min_z = 0, max_z = 0;
  void Add(const PlanPoint& p, double r = 0) {
    if (!Drawable(p)) return;
    // Written as a negation so that NaN fails the test too. A reach that is NaN or beyond the
    // limit counts as 0, and the object then adds its bare origin instead of blowing up the frame.
    if (!(r <= kMostCoordinate)) r = 0;
    // The first point sets all four edges, since the initial zeros would otherwise pull the
    // world's origin into a route that lies far from it.
    if (empty) {
      min_x = max_x = p.x;
      min_z = max_z = p.z;
      empty = false;
    }
    // A point (100, 200) with r = 30 widens the box to x 70..130 and z 170..230.
    min_x = std::min(min_x, p.x - r);
    max_x = std::max(max_x, p.x + r);
    min_z = std::min(min_z, p.z - r);
    max_z = std::max(max_z, p.z + r);
  }
};

/// The greatest distance of a point of the lines from their frame's origin.
double Reach(const std::vector<std::vector<PlanPoint>>& lines) {
  // Turning an object about its origin keeps this distance, so FrameOf can pad the origin by it
  // whatever the heading. Points that can't be drawn are passed over; lines without a drawable
  // point give 0.
  double reach = 0;
  for (const auto& line : lines)
    for (const PlanPoint& p : line)
      if (Drawable(p)) reach = std::max(reach, std::hypot(p.x, p.z));
  return reach;
}

/// Douglas-Peucker: the points of a line that keep it within a
/// tolerance; its buffers are kept from one line to the next.
class Simplifier {
 public:
  /// The points of `line` that keep it within `tolerance`, valid until
  /// the next call.
  const std::vector<PlanPoint>& Simplified(const std::vector<PlanPoint>& line, double tolerance) {
    // Nothing can be dropped from two points or fewer. The result is then the caller's own vector
    // and not out_, so it lives as long as the argument does.
    if (line.size() <= 2) return line;
    keep_.assign(line.size(), 0);
    keep_.front() = keep_.back() = 1;
    // Spans still to be examined, as pairs of point indices. An explicit stack takes the place of
    // recursion, so a long line can't exhaust the call stack.
    stack_.assign(1, {0, line.size() - 1});
    while (!stack_.empty()) {
      auto [first, last] = stack_.back();
      stack_.pop_back();
      // Starts below zero so that a span without inner points leaves it at -1, which does not
      // exceed the tolerance and ends that branch.
      double farthest = -1;
      size_t at = first;
      for (size_t i = first + 1; i < last; ++i) {
        double d = DistanceToChord(line[i], line[first], line[last]);
        if (d > farthest) {
          farthest = d;
          at = i;
        }
      }
      // With points 0 to 4, tolerance 1 and point 2 farthest at distance 3, point 2 is kept and
      // the spans 0-2 and 2-4 are examined next. Both are shorter than the span they come from, so
      // the loop ends. A point exactly at the tolerance is dropped.
      if (farthest > tolerance) {
        keep_[at] = 1;
        stack_.push_back({first, at});
        stack_.push_back({at, last});
      }
    }
    // The stack visits the later half of a span first, so the result is gathered from the flags in
    // index order and not as the points are found.
    out_.clear();
    for (size_t i = 0; i < line.size(); ++i)
      if (keep_[i]) out_.push_back(line[i]);
    return out_;
  }

 private:
  // One flag per point of the current line: 1 if the point stays.
  std::vector<char> keep_;
  std::vector<std::pair<size_t, size_t>> stack_;
  std::vector<PlanPoint> out_;
};

/// Room for a whole number as WriteWhole writes it.
const int kWholeRoom = 24;

/// Writes `value` at `at` as printf("%lld") does; returns the end.
char* WriteWhole(char* at, long long value) { return std::to_chars(at, at + kWholeRoom, value).ptr; }

/// std::llround: the nearest whole number, a half away from zero. Below
/// 2^52 the part after the point is taken exactly, without a call.
long long Nearest(double value) {
  // The negated test also sends NaN and the infinities to llround, which keeps them away from the
  // cast below.
  if (!(std::fabs(value) < 4503599627370496.0)) return std::llround(value);
  // The cast cuts toward zero, so `rest` has the sign of the value and lies strictly between -1
  // and 1.
  const long long whole = static_cast<long long>(value);
  const double rest = value - static_cast<double>(whole);
  // 2.5 gives whole 2 and rest 0.5, hence 3; -2.5 gives -2 and -0.5, hence -3; 2.4 stays 2.
  return whole + (rest >= 0.5) - (rest <= -0.5);
}

/// One group of paths drawn alike: subpaths in relative form, split into
/// path elements of about kPathChunk characters.
class PathGroup {
 public:
  // Keeps the pointer and the reference, so the output string and the frame must outlive the
  // group. Text gathers in d_ and reaches the output at a Flush, which the caller has to make
  // before it writes the closing tag of the group.
  PathGroup(std::string* out, const PlanFrame& ticks) : out_(out), ticks_(ticks) {}
  /// Adds a polyline of world points; returns the points written.
  long long Line(const std::vector<PlanPoint>& points) {
    long long written = 0;
    // The last written position in ticks. Steps are taken between rounded positions and not from
    // rounded differences, so rounding errors do not add up along a long line.
    long long px = 0, py = 0;
    bool started = false;
    // The points' text is put together in a block, which is added to the
    // path whenever it may not hold one more point.
    char* const block = block_;
    char* at = block;
    for (const PlanPoint& p : points) {
      if (!Drawable(p)) continue;
      long long x = ticks_.X(p.x), y = ticks_.Y(p.z);
      // Neighbouring points that round to the same tick would add steps of "0 0", so they are
      // dropped and not counted.
      if (started && x == px && y == py) continue;
      // One more point needs at most two numbers of kWholeRoom characters and two separators, 50
      // bytes. The check has to come before the first write, as the writes below have no bounds
      // test of their own.
      if (block + sizeof block_ - at < 2 * kWholeRoom + 2) {
        d_.append(block, static_cast<size_t>(at - block));
        at = block;
      }
      // The first point is absolute, the rest are steps, and 'l' is written once because further
      // pairs repeat the command. Ticks (100, 200), (103, 200), (103, 195) become "M100 200l3 0 0
      // -5".
      if (!started) {
        *at++ = 'M';
        at = WriteWhole(at, x);
        *at++ = ' ';
        at = WriteWhole(at, y);
        started = true;
      } else {
        *at++ = written == 1 ? 'l' : ' ';
        at = WriteWhole(at, x - px);
        *at++ = ' ';
        at = WriteWhole(at, y - py);
      }
      px = x;
      py = y;
      ++written;
    }
    // Adds what is left in the block; the loop above empties it just when it runs short of room.
    d_.append(block, static_cast<size_t>(at - block));
    if (written == 1) d_ += "h0";  // a single point still shows as a dot
    // Tested after a whole line, so a line is not cut between two elements and an element may run
    // past kPathChunk. The next line starts with its own absolute M and needs nothing from the
    // element before it.
    if (d_.size() > kPathChunk) Flush();
    return written;
  }
  /// A dot at the point: a line of no length, its round end as wide as
  /// the group's stroke at every zoom.
  void Marker(const PlanPoint& p) {
    if (!Drawable(p)) return;
    d_ += 'M';
    AppendWhole(&d_, ticks_.X(p.x));
    d_ += ' ';
    AppendWhole(&d_, ticks_.Y(p.z));
    d_ += "h0";
    if (d_.size() > kPathChunk) Flush();
  }
  // Writes the gathered subpaths as one path element. With nothing gathered it writes nothing, so
  // a group without lines leaves no empty element and a repeated call does no harm to the output.
  void Flush() {
    if (d_.empty()) return;
    *out_ += "<path d=\"";
    *out_ += d_;
    *out_ += "\"/>\n";
    d_.clear();
  }

 private:
  // Where finished elements go. AppendWireLayer gives its two groups different strings, so that
  // they can be filled side by side.
  std::string* out_;
  const PlanFrame& ticks_;
  std::string d_;
  // Scratch room for Line, a member so that it is not set up anew for each line; its content means
  // nothing between calls.
  char block_[1024];
};

// The wording shared by the summary and the fault list. A kind without a case here would show as
// an empty name.
const char* FaultName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kGap: return "gap";
    case FaultKind::kNoRecord: return "no record";
    case FaultKind::kNoWireObject: return "no wire object";
    case FaultKind::kFar: return "off its track";
    case FaultKind::kOutsideBlock: return "outside the world block";
    case FaultKind::kNoTrack: return "no track";
    case FaultKind::kTwice: return "placed twice";
  }
  return "";
}

// AppendSummary reads counts.faults[k] under the name of kFaultKinds[k], so the order here must be
// the order in which those counters are indexed.
const FaultKind kFaultKinds[kFaultKindCount] = {FaultKind::kGap,    FaultKind::kNoRecord,     FaultKind::kNoWireObject,
                                                 FaultKind::kFar,    FaultKind::kOutsideBlock, FaultKind::kNoTrack,
                                                 FaultKind::kTwice};

/// A row of the summary that says how much got wire, as olchain says it:
/// "LABEL N of M", the causes of the rest under it.
void AppendCoverage(std::string* out, const char* label, const Coverage& coverage) {
  // With 3 wired of 5 objects the cell reads "3 of 5" in the bad colour and the causes follow as a
  // list; at 5 of 5 it stays plain and without a list.
  Appendf(out, "<tr><th>%s</th><td%s>%d of %d", label, coverage.wired < coverage.objects ? " class=\"bad\"" : "",
          coverage.wired, coverage.objects);
  if (coverage.wired < coverage.objects) {
    *out += "<ul class=\"causes\">";
    // The index is cast to NoWireCause, so the causes must be numbered from 0 without gaps. Causes
    // that count nothing are left out.
    for (int k = 0; k < kNoWireCauseCount; ++k) {
      if (coverage.causes[k])
        Appendf(out, "<li>%s: %d</li>", CauseText(static_cast<NoWireCause>(k)), coverage.causes[k]);
    }
    *out += "</ul>";
  }
  *out += "</td></tr>\n";
}

// A negative number stands for no UiD and shows as a dash; 0 is shown as a number.
std::string UidText(long long uid) { return uid < 0 ? "-" : std::to_string(uid); }

/// The length of a scale bar: 1, 2 or 5 times a power of ten, at most `most`.
double BarLength(double most) {
  // `most` must be above zero for the logarithm. For 700 the power is 100 and 500 fits; for 300,
  // 500 is too long and 200 fits; for 150 it stays 100. kScript picks its length by the same rule,
  // so the two have to change together.
  double length = std::pow(10.0, std::floor(std::log10(most)));
  if (5 * length <= most) return 5 * length;
  if (2 * length <= most) return 2 * length;
  return length;
}

/// One group of the track layer: the track objects, the dynamic tracks or
/// both, of one look.
struct TrackGroup {
  // Becomes the class of the group's element in the page.
  const char* name;
  const char* colour;
  // Stroke width in px, as text; the style sheet keeps it the same at every zoom.
  const char* width;
  TrackLook look;
  // Which kinds of object the group takes in; both may be set.
  bool tracks, dyns;
};

// The order is the painting order: a later group lies over an earlier one. ChooseDrawn also picks
// these rows by index, so a row moved or inserted here means changing the indices there. Dynamic
// track has no row for kUnlisted because LookOf does not give it that look.
const TrackGroup kTrackGroups[] = {
    {"unlisted-track", kUnlistedColour, "2.5", TrackLook::kUnlisted, true, false},
    {"track-wire-not-read", kNotReadColour, "4", TrackLook::kNotRead, true, true},
    {"wired-track", kWiredColour, "4", TrackLook::kWired, true, false},
    {"wired-dynamic-track", kWiredDynColour, "4", TrackLook::kWired, false, true},
    {"unwired-track", kUnwiredColour, "4", TrackLook::kUnwired, true, true},
};

// Draws one look of track. Lines in an object's own frame go through its placement into the world
// and through PathGroup into ticks. The budget's flags must have been filled by ChooseDrawn before
// this runs.
void AppendTrackGroup(std::string* out, const Plan& plan, const PlanFrame& frame,
                      const std::vector<ShapeLines>& shape_lines, const TrackGroup& kind, PointBudget* budget) {
  Appendf(out, "<g class=\"%s\" stroke=\"%s\" stroke-width=\"%s\">\n", kind.name, kind.colour, kind.width);
  PathGroup group(out, frame);
  std::vector<PlanPoint> local, world;
  for (size_t i = 0; kind.tracks && i < plan.tracks.size(); ++i) {
    const TrackItem& t = plan.tracks[i];
    if (t.place != PlaceState::kPlaced || LookOf(plan, t) != kind.look || !budget->track[i]) continue;
    // shape_lines runs parallel to plan.shapes, so the object's shape index serves for both. A
    // shape's lines are worked out once and placed here for each of its objects.
    for (const std::vector<PlanPoint>& line : shape_lines[t.shape]) {
      world.clear();
      for (const PlanPoint& p : line) world.push_back(t.placement.ToWorld(p));
      // Counts the points really written, which can be fewer than ChooseDrawn reckoned, since
      // points on the same tick merge.
      budget->points += group.Line(world);
    }
  }
  for (size_t i = 0; kind.dyns && i < plan.dyns.size(); ++i) {
    const DynItem& d = plan.dyns[i];
    if (d.place != PlaceState::kPlaced || LookOf(plan, d) != kind.look || !budget->dyn[i]) continue;
    local.clear();
    // The pieces go into one list and become a single polyline. A piece that starts where the last
    // one ended adds no second copy of the joint.
    for (const TrackPiece& piece : d.track) AppendPiecePoints(piece, frame.tolerance, &local);
    world.clear();
    for (const PlanPoint& p : local) world.push_back(d.placement.ToWorld(p));
    budget->points += group.Line(world);
  }
  // Must come before the closing tag, or the last paths would land outside the group and lose its
  // colour and width.
  group.Flush();
  *out += "</g>\n";
}

/// A wire segment's end in the frame of its wire object.
PlanPoint WireLocal(const Point& p, RecordKind kind) {
  // The first number runs ahead and the second across, with its sign turned for records that are
  // not of a track shape: (2, 3) becomes x = 3, z = 2 for a track shape and x = -3, z = 2
  // otherwise.
  return kind == RecordKind::kTrackShape ? PlanPoint{p.second, p.first} : PlanPoint{-p.second, p.first};
}

/// The points of a record's runs of joined segments, each form on its own,
/// before they are simplified.
long long RunPoints(const WireRecord& record) {
  // The cost ChooseDrawn reckons for a wire object. It is an upper estimate, as simplifying can
  // drop points afterwards.
  long long points = 0;
  for (int chords = 0; chords < 2; ++chords) {
    const Point* last = nullptr;
    for (const Segment& s : record.segments) {
      // A segment of the other form is passed over without ending the run, in the same way as
      // AppendWireLayer goes through the record.
      if ((s.form == SegmentForm::kChord) != (chords == 1)) continue;
      // A segment that starts exactly where the last one ended adds its end; otherwise it adds
      // both ends. A-B, B-C, D-E of one form count 2 + 1 + 2 = 5 points.
      points += last && last->first == s.start.first && last->second == s.start.second ? 1 : 2;
      last = &s.end;
    }
  }
  return points;
}

}  // namespace

// Ticks from the left edge of the frame: with min_x = -100 and a tick of 0.1, x = -95 gives 50.
long long PlanFrame::X(double x) const { return Nearest((x - min_x) / tick); }
// Measured down from max_z because SVG's y grows downward while north is up: with max_z = 200 and
// a tick of 0.1, z = 180 gives 200.
long long PlanFrame::Y(double z) const { return Nearest((max_z - z) / tick); }

// Turns each path into one polyline whose chords stand off their arcs by at most `sagitta`.
ShapeLines LinesOf(const std::vector<TrueTrack>& paths, double sagitta) {
  ShapeLines lines;
  for (const TrueTrack& path : paths) {
    std::vector<PlanPoint> points;
    for (const TrackPiece& piece : path) AppendPiecePoints(piece, sagitta, &points);
    // Paths without points are dropped, so an empty result means there is no line to draw.
    // ChooseDrawn and AppendMarkers test for just that to give the object a marker instead.
    if (!points.empty()) lines.push_back(points);
  }
  return lines;
}

// Fits a frame about everything that has a position, then derives scale, zoom, tolerance and tick
// from it, in that order, since each builds on the ones before. A route of 12000 by 9000 units,
// margin included, gets scale 0.1, zoom 64, tolerance 0.5 / 6.4 = 0.078, tick 0.1 and a view of
// 120000 by 90000 ticks.
PlanFrame FrameOf(const Plan& plan) {
  std::vector<double> shape_reach(plan.shapes.size(), 0);
  // Worked out once per shape, as many objects may share one. A sagitta of 1 unit is coarse, but
  // the error stays well inside the margin of at least 20 units added below.
  for (size_t i = 0; i < plan.shapes.size(); ++i) shape_reach[i] = Reach(LinesOf(plan.shapes[i].paths, 1.0));
  Box box;
  for (const TrackItem& t : plan.tracks)
    if (t.place != PlaceState::kNoPosition) box.Add(t.origin, t.place == PlaceState::kPlaced ? shape_reach[t.shape] : 0);
  for (const DynItem& d : plan.dyns)
    if (d.place != PlaceState::kNoPosition) box.Add(d.origin, Reach(LinesOf({d.track}, 1.0)));
  // A wire object adds its origin alone, without the reach of its segments.
  for (const WireItem& w : plan.wires)
    if (w.place != PlaceState::kNoPosition) box.Add(w.origin);
  // A plan without a usable position gets a square of 100 units about the origin, so the page
  // still has a frame to show.
  if (box.empty) box.Add({0, 0}, 50);
  PlanFrame frame;
  // A margin of a twentieth, at least 20 units.
  double margin = std::max(20.0, 0.05 * std::max(box.max_x - box.min_x, box.max_z - box.min_z));
  frame.min_x = box.min_x - margin;
  frame.max_x = box.max_x + margin;
  frame.min_z = box.min_z - margin;
  frame.max_z = box.max_z + margin;
  // Both spans are at least 40, twice the least margin, so the divisions below can't meet a zero
  // even when the route is a single point.
  const double span_x = frame.max_x - frame.min_x, span_z = frame.max_z - frame.min_z;
  frame.scale = std::min(kPlanWidth / span_x, kPlanMostHeight / span_z);
  // At scale 0.1 a zoom of 50 would show a unit as 5 px, so the least zoom of 64 holds; at scale
  // 0.02 it takes about 250.
  frame.max_zoom = std::max(kLeastZoom, std::ceil(kFinestScale / frame.scale));
  // Half a px at the greatest zoom, in world units.
  frame.tolerance = 0.5 / (frame.scale * frame.max_zoom);
  // Rounding to a tick moves a point by half a tick at most: within the
  // tolerance too.
  frame.tick = std::max(kFinestTick, std::pow(10.0, std::floor(std::log10(2 * frame.tolerance))));
  // Ticks per px at the first view: scale 0.1 and tick 0.1 give 100. The tile numbers and the
  // fault rings are sized by it.
  frame.px = 1 / (frame.scale * frame.tick);
  frame.view_w = std::llround(span_x / frame.tick);
  frame.view_h = std::llround(span_z / frame.tick);
  frame.width = static_cast<int>(std::ceil(span_x * frame.scale));
  frame.height = static_cast<int>(std::ceil(span_z * frame.scale));
  return frame;
}

void AppendSummary(std::string* out, const Plan& plan) {
  const PlanCounts& c = plan.counts;
  *out += "<table class=\"summary\">\n";
  Appendf(out, "<tr><th>world files</th><td>%d</td></tr>\n", static_cast<int>(plan.files.size()));
  // The number drawn as true lines is what remains after the other three groups: of 100 objects
  // with 3 markers, 2 unknown shapes and 1 without a position, 94. It does not take account of
  // objects left out by the point budget.
  Appendf(out,
          "<tr><th>track objects</th><td>%d (%d listed, %d unlisted); %d drawn as their true line, %d as "
          "markers (direction not a QDirection), %d as markers (shape without a path in mytsection.dat), %d without a "
          "position</td></tr>\n",
          c.tracks, c.listed, c.tracks - c.listed, c.tracks - c.markers - c.unknown - c.no_position, c.markers,
          c.unknown, c.no_position);
  Appendf(out, "<tr><th>dynamic tracks</th><td>%d (%d with a wire object)</td></tr>\n", c.dyns, c.dyn_wired);
  AppendCoverage(out, "track objects with wire:", c.track_objects);
  AppendCoverage(out, "dynamic tracks with wire:", c.dyn_tracks);
  Appendf(out, "<tr><th>wire objects placed</th><td>%d (%d for track shapes, %d for dynamic track)</td></tr>\n",
          c.wires, c.wires - c.wire_dyn, c.wire_dyn);
  Appendf(out, "<tr><th>records in ol.txt</th><td>%d</td></tr>\n", plan.records);
  *out += "<tr><th>placement check</th><td id=\"placement-check\">";
  *out += PlacementCheckLine(plan);
  *out += "</td></tr>\n<tr><th>gaps and faults</th><td";
  *out += plan.FaultCount() == 0 ? ">none" : " class=\"bad\">";
  // `shown` counts the kinds already written, so the comma goes before the second and later ones
  // and not after a kind that was skipped for its zero.
  for (size_t k = 0, shown = 0; k < kFaultKindCount && plan.FaultCount() > 0; ++k) {
    if (!c.faults[k]) continue;
    Appendf(out, "%s%s: %d", shown++ ? ", " : "", FaultName(kFaultKinds[k]), c.faults[k]);
  }
  *out += "</td></tr>\n</table>\n";
  // Without the sections no true line is known, and the numbers above would look like a fault of
  // the route itself; hence the notice.
  if (!plan.sections_known) {
    *out += "<p class=\"bad\">The track is drawn as markers only: the working folder lacks files//mytsection.dat "
            "or the track shape list, so no true line of a track shape is known and their wire objects are not "
            "measured.</p>\n";
  }
}

void AppendFarthest(std::string* out, const Plan& plan) {
  // Pointers into plan.wires, so the plan itself keeps its order. A negative distance means that
  // the object was not measured, and it stays out of the table.
  std::vector<const WireItem*> measured;
  for (const WireItem& w : plan.wires)
    if (w.distance >= 0) measured.push_back(&w);
  if (measured.empty()) return;
  // Largest first, with infinite distances at the top. Equal distances keep the plan's order, so
  // the same plan gives the same table.
  std::stable_sort(measured.begin(), measured.end(),
                   [](const WireItem* a, const WireItem* b) { return a->distance > b->distance; });
  Appendf(out,
          "<details><summary>the %d wire objects farthest from their track</summary>\n<table class=\"list\">\n"
          "<tr><th>world file</th><th class=\"n\">UiD</th><th>shape</th><th class=\"n\">distance</th></tr>\n",
          static_cast<int>(std::min<size_t>(measured.size(), kWorstShown)));
  for (size_t i = 0; i < measured.size() && i < static_cast<size_t>(kWorstShown); ++i) {
    const WireItem& w = *measured[i];
    *out += w.distance > kFarDistance ? "<tr class=\"bad\"><td>" : "<tr><td>";
    AppendText(out, plan.files[w.file]);
    Appendf(out, "</td><td class=\"n\">%s</td><td>", UidText(w.uid).c_str());
    AppendText(out, w.shape);
    // An infinite distance means there was no track to measure against; it gets words because a
    // printed "inf" would tell the reader little.
    if (std::isinf(w.distance)) *out += "</td><td class=\"n\">no track</td></tr>\n";
    else Appendf(out, "</td><td class=\"n\">%.3f</td></tr>\n", w.distance);
  }
  *out += "</table></details>\n";
}

void AppendTileGrid(std::string* out, const PlanFrame& frame) {
  // The tile grid: edges 1024 units on either side of each tile's centre.
  long long first_x = static_cast<long long>(std::floor((frame.min_x + kTileSize / 2) / kTileSize));
  // Edge i lies at i * 2048 - 1024. For a frame from -3000 to 5000 the indices run from -1 to 3,
  // that is from -3072 to 5120, so the edges enclose the frame.
  long long last_x = static_cast<long long>(std::ceil((frame.max_x + kTileSize / 2) / kTileSize));
  long long first_z = static_cast<long long>(std::floor((frame.min_z + kTileSize / 2) / kTileSize));
  long long last_z = static_cast<long long>(std::ceil((frame.max_z + kTileSize / 2) / kTileSize));
  // Thins out the grid of a very wide route: 1000 tiles across give a step of 5 and 201 lines,
  // while below 400 tiles the step stays 1.
  long long step = std::max(1LL, std::max(last_x - first_x, last_z - first_z) / 200);
  *out += "<g class=\"tiles\" stroke=\"#dee2e6\" stroke-width=\"1\">\n";
  PathGroup grid(out, frame);
  for (long long i = first_x; i <= last_x; i += step) {
    double x = i * kTileSize - kTileSize / 2;
    grid.Line({{x, frame.min_z}, {x, frame.max_z}});
  }
  for (long long i = first_z; i <= last_z; i += step) {
    double z = i * kTileSize - kTileSize / 2;
    grid.Line({{frame.min_x, z}, {frame.max_x, z}});
  }
  grid.Flush();
  *out += "</g>\n";
}

// Works out the labels as they stand at the first view. `left` and `top` are the tile's corner in
// ticks, from which kScript places the label again after a zoom or a drag; `x` and `y` are px.
std::vector<TileLabel> TileLabels(const Plan& plan, const PlanFrame& frame) {
  std::vector<TileLabel> labels;
  std::unordered_set<long long> tiles;
  const double tile_px = kTileSize * frame.scale;
  for (const std::string& name : plan.files) {
    TileLabel label;
    // A file whose name gives no tile gets no label.
    if (!TileOfWorldFile(name, &label.tile_x, &label.tile_z)) continue;
    // Packs both numbers into one key, so that a tile named twice gets one label. Six-digit
    // numbers can't collide, since z stays within 999999 either way: tile (1, -2) gives 3999998.
    if (!tiles.insert(static_cast<long long>(label.tile_x) * 4000000 + label.tile_z).second) continue;
    Appendf(&label.text, "%+d %+d", label.tile_x, label.tile_z);
    // An estimate from the character count, as the text can't be measured here; the script
    // receives it as data-w.
    label.width = kLabelCharWidth * static_cast<int>(label.text.size());
    // The upper left corner is half a tile west and half a tile north of the centre: (-1024, 1024)
    // for tile (0, 0).
    label.left = frame.X(label.tile_x * kTileSize - kTileSize / 2);
    label.top = frame.Y(label.tile_z * kTileSize + kTileSize / 2);
    label.x = label.left / frame.px + kLabelInset;
    label.y = label.top / frame.px + kLabelBaseline;
    // The tile must hold the whole text with an inset on both sides. kScript carries its own
    // numbers for the insets and the least tile size, so a change to these constants has to be
    // made there too.
    label.shown = tile_px >= label.width + 2 * kLabelInset && tile_px >= kLabelLeastTile;
    labels.push_back(label);
  }
  return labels;
}

// The numbers stand in an SVG of their own, measured in px, so that zooming the plan does not
// scale the text. Labels too wide for their tile are written as well, but hidden, because the
// script can reveal them once the tile has grown.
void AppendTileLabels(std::string* out, const Plan& plan, const PlanFrame& frame) {
  *out += "<svg id=\"tile-numbers\" class=\"labels\" xmlns=\"http://www.w3.org/2000/svg\" "
          "font-family=\"sans-serif\" font-size=\"11\" fill=\"#868e96\">\n";
  for (const TileLabel& label : TileLabels(plan, frame)) {
    Appendf(out, "<text x=\"%.1f\" y=\"%.1f\" data-x=\"%lld\" data-y=\"%lld\" data-w=\"%d\"%s>%s</text>\n",
            label.x, label.y, label.left, label.top, label.width, label.shown ? "" : " display=\"none\"",
            label.text.c_str());
  }
  *out += "</svg>\n";
}

// The order of the tests decides. An object with wire of known geometry is kWired even if its
// shape is unlisted, and an unlisted shape is kUnlisted even if its world_neu file was not read.
// Wire without geometry falls through to the later looks.
TrackLook LookOf(const Plan& plan, const TrackItem& track) {
  if (track.wired && track.with_geometry) return TrackLook::kWired;
  if (!plan.shapes[track.shape].listed) return TrackLook::kUnlisted;
  return plan.wire_read[track.file] ? TrackLook::kUnwired : TrackLook::kNotRead;
}

// Dynamic track has no shape to be listed or unlisted, so that look does not occur here.
TrackLook LookOf(const Plan& plan, const DynItem& dyn) {
  if (dyn.wired && dyn.with_geometry) return TrackLook::kWired;
  return plan.wire_read[dyn.file] ? TrackLook::kUnwired : TrackLook::kNotRead;
}

// Decides before drawing which objects fit into the point budget, and leaves a flag for each that
// the drawing functions read. The order of the calls to `take` is the order of precedence: wire,
// unwired track, wired track, track markers, and last the track not read and the unlisted track.
void ChooseDrawn(const Plan& plan, const PlanFrame& frame, const std::vector<ShapeLines>& shape_lines,
                 PointBudget* budget) {
  budget->track.assign(plan.tracks.size(), 0);
  budget->dyn.assign(plan.dyns.size(), 0);
  budget->wire.assign(plan.wires.size(), 0);
  long long counted = 0;
  auto take = [&](char* drawn, long long points) {
    // Checked before the object is added, so that objects are taken whole and the last may
    // overshoot: with a limit of 100 and 95 counted, an object of 20 is still drawn, and the next
    // one is left out.
    if (counted >= budget->max_points) {
      ++budget->objects_left_out;
      return;
    }
    *drawn = 1;
    counted += points;
  };
  for (size_t i = 0; i < plan.wires.size(); ++i) {
    const WireItem& w = plan.wires[i];
    if (w.record >= 0 && w.place == PlaceState::kPlaced) take(&budget->wire[i], RunPoints(plan.data->records[w.record]));
  }
  // The points of a shape are summed once and charged for each object that uses it.
  std::vector<long long> shape_points(plan.shapes.size(), 0);
  for (size_t i = 0; i < plan.shapes.size(); ++i)
    for (const std::vector<PlanPoint>& line : shape_lines[i]) shape_points[i] += static_cast<long long>(line.size());
  std::vector<PlanPoint> local;
  auto tracks_of = [&](const TrackGroup& kind) {
    for (size_t i = 0; kind.tracks && i < plan.tracks.size(); ++i) {
      const TrackItem& t = plan.tracks[i];
      if (t.place == PlaceState::kPlaced && LookOf(plan, t) == kind.look) take(&budget->track[i], shape_points[t.shape]);
    }
    for (size_t i = 0; kind.dyns && i < plan.dyns.size(); ++i) {
      const DynItem& d = plan.dyns[i];
      if (d.place != PlaceState::kPlaced || LookOf(plan, d) != kind.look) continue;
      local.clear();
      // Built with the same tolerance as in AppendTrackGroup, so the estimate matches the line
      // drawn later, before points on one tick merge.
      for (const TrackPiece& piece : d.track) AppendPiecePoints(piece, frame.tolerance, &local);
      take(&budget->dyn[i], static_cast<long long>(local.size()));
    }
  };
  // Indices into kTrackGroups: unwired track, then wired track, then wired dynamic track.
  for (int group : {4, 2, 3}) tracks_of(kTrackGroups[group]);
  for (size_t i = 0; i < plan.tracks.size(); ++i) {
    const TrackItem& t = plan.tracks[i];
    // The tracks that AppendMarkers will draw as a dot: those with a position but no true line. A
    // dot costs one point.
    if (t.place != PlaceState::kNoPosition && !(t.place == PlaceState::kPlaced && !shape_lines[t.shape].empty()))
      take(&budget->track[i], 1);
  }
  // Track whose wire file was not read, then unlisted track: the first to be dropped when the
  // budget runs short.
  for (int group : {1, 0}) tracks_of(kTrackGroups[group]);
}

// SVG paints in document order, so wire lies over track and markers lie over both. ChooseDrawn
// must have filled the budget first.
void AppendDrawing(std::string* out, const Plan& plan, const PlanFrame& frame,
                   const std::vector<ShapeLines>& shape_lines, PointBudget* budget) {
  for (const TrackGroup& kind : kTrackGroups) AppendTrackGroup(out, plan, frame, shape_lines, kind, budget);
  AppendWireLayer(out, plan, frame, budget);
  AppendMarkers(out, plan, frame, shape_lines, budget);
}

void AppendWireLayer(std::string* out, const Plan& plan, const PlanFrame& frame, PointBudget* budget) {
  // Straights and chords in two groups, each run of joined segments one
  // line; a wire object is drawn whole or left out whole.
  std::string chord_out;
  // Both groups fill during the same pass over the wires, but one element has to be closed before
  // the next opens. The chords therefore gather in a string of their own, which is appended after
  // the straights.
  PathGroup groups[2] = {PathGroup(out, frame), PathGroup(&chord_out, frame)};
  Appendf(out, "<g class=\"wire-straight\" stroke=\"%s\" stroke-width=\"1.5\">\n", kStraightColour);
  Appendf(&chord_out, "<g class=\"wire-chord\" stroke=\"%s\" stroke-width=\"1.5\">\n", kChordColour);
  std::vector<PlanPoint> run;
  Simplifier simplifier;
  for (size_t i = 0; i < plan.wires.size(); ++i) {
    const WireItem& w = plan.wires[i];
    // The flag matters just for placed objects with a record; ChooseDrawn charges no others in its
    // wire pass.
    if (w.record < 0 || w.place != PlaceState::kPlaced || !budget->wire[i]) continue;
    const WireRecord& record = plan.data->records[w.record];
    for (int chords = 0; chords < 2; ++chords) {
      run.clear();
      for (const Segment& s : record.segments) {
        if ((s.form == SegmentForm::kChord) != (chords == 1)) continue;
        PlanPoint a = w.placement.ToWorld(WireLocal(s.start, record.kind));
        PlanPoint b = w.placement.ToWorld(WireLocal(s.end, record.kind));
        // Exact comparison is enough here, because equal local ends go through the same placement
        // and come out equal. A segment that starts elsewhere closes the run, and the finished
        // line is simplified as a whole.
        if (!run.empty() && (run.back().x != a.x || run.back().z != a.z)) {
          budget->points += groups[chords].Line(simplifier.Simplified(run, frame.tolerance));
          run.clear();
        }
        // The start is stored when a run begins; after that the ends suffice, so A-B, B-C becomes
        // A, B, C.
        if (run.empty()) run.push_back(a);
        run.push_back(b);
      }
      // The last run has no following segment to close it, so it is written here.
      if (!run.empty()) budget->points += groups[chords].Line(simplifier.Simplified(run, frame.tolerance));
    }
  }
  // Must come before the closing tags: the first group writes straight into `out`, the second into
  // chord_out.
  for (PathGroup& group : groups) group.Flush();
  *out += "</g>\n";
  *out += chord_out;
  *out += "</g>\n";
}

void AppendMarkers(std::string* out, const Plan& plan, const PlanFrame& frame,
                   const std::vector<ShapeLines>& shape_lines, PointBudget* budget) {
  Appendf(out, "<g class=\"markers\" stroke=\"%s\" stroke-width=\"3\">\n", kMarkerColour);
  PathGroup group(out, frame);
  for (size_t i = 0; i < plan.tracks.size(); ++i) {
    const TrackItem& t = plan.tracks[i];
    // The same test as in ChooseDrawn. If the two differed, an object could be charged to the
    // budget and then not appear, or be drawn twice.
    bool drawn = t.place == PlaceState::kPlaced && !shape_lines[t.shape].empty();
    if (t.place == PlaceState::kNoPosition || drawn || !budget->track[i]) continue;
    group.Marker(t.origin);
    ++budget->points;
  }
  // Markers of dynamic track and of wire objects are not subject to the budget's flags, as
  // ChooseDrawn reckons just those of track objects.
  for (const DynItem& d : plan.dyns) {
    if (d.place != PlaceState::kMarker) continue;
    group.Marker(d.origin);
    ++budget->points;
  }
  for (const WireItem& w : plan.wires) {
    if (w.place != PlaceState::kMarker) continue;
    group.Marker(w.origin);
    ++budget->points;
  }
  group.Flush();
  *out += "</g>\n";
}

// Rings have a radius of 9 px at the first view, written in ticks: at 100 ticks per px that is
// 900. The script resets the radius after each zoom so that it stays 9 px.
void AppendFaultRings(std::string* out, const Plan& plan, const PlanFrame& frame, int max_faults) {
  Appendf(out, "<g class=\"faults\" stroke=\"%s\" stroke-width=\"2\">\n", kFaultColour);
  int ringed = 0;
  for (const Fault& f : plan.faults) {
    // Faults without a usable position are passed over and do not use up the limit;
    // AppendFaultList can still name them.
    if (!f.placed || !Drawable(f.at) || ringed >= max_faults) continue;
    Appendf(out, "<circle cx=\"%lld\" cy=\"%lld\" r=\"%lld\"/>\n", frame.X(f.at.x), frame.Y(f.at.z),
            std::llround(9 * frame.px));
    ++ringed;
  }
  *out += "</g>\n";
}

void AppendOverlayAndLegend(std::string* out, const PlanFrame& frame) {
  // Scale bar and north arrow, over the plan's lower left corner.
  double length = BarLength(150 / frame.scale);
  // At scale 0.1 the bar may cover 150 px or 1500 units, so it gets 1000 units and ends at x = 10
  // + 100 = 110. The closing div ends the frame that PlanPage opened, so this call has to follow
  // the plan and its labels.
  Appendf(out,
          "<svg class=\"overlay\" xmlns=\"http://www.w3.org/2000/svg\" width=\"220\" height=\"90\" "
          "font-family=\"sans-serif\" font-size=\"12\">\n"
          "<g stroke=\"#212529\" fill=\"#212529\">\n"
          "<line x1=\"18\" y1=\"44\" x2=\"18\" y2=\"12\" stroke-width=\"2\"/>\n"
          "<polygon points=\"18,4 13,16 23,16\" stroke=\"none\"/>\n"
          "<text x=\"27\" y=\"18\" stroke=\"none\">N</text>\n"
          "<line id=\"bar\" x1=\"10\" y1=\"70\" x2=\"%.1f\" y2=\"70\" stroke-width=\"3\"/>\n"
          "<text id=\"bar-label\" x=\"10\" y=\"86\" stroke=\"none\">%g units</text>\n"
          "</g>\n</svg>\n</div>\n",
          10 + length * frame.scale, length);
  // The colours are passed in the order of the swatches in the text; moving a swatch means moving
  // its argument.
  Appendf(out,
          "<p><span class=\"swatch\" style=\"border-color: %s\"></span>track with its wire object &#160; "
          "<span class=\"swatch\" style=\"border-color: %s\"></span>dynamic track with its wire object &#160; "
          "<span class=\"swatch\" style=\"border-color: %s\"></span>listed track and dynamic track without a "
          "wire object &#160; <span class=\"swatch\" style=\"border-color: %s\"></span>track of unlisted shapes "
          "&#160; <span class=\"swatch\" style=\"border-color: %s\"></span>track whose world_neu file was not read "
          "&#160; <span class=\"swatch\" style=\"border-color: %s\"></span>wire &quot;draht&quot; (a piece of a "
          "straight) &#160; <span class=\"swatch\" style=\"border-color: %s\"></span>wire &quot;Draht&quot; (a "
          "chord, and every segment of dynamic track) &#160; grey dots: objects drawn as markers &#160; "
          "<span style=\"color: %s\">red rings</span>: gaps and faults. X (east) to the right, Z (north) up, "
          "1 unit = %.4g px at a width of %d px; the grid shows the tiles (2048 units), with their numbers where "
          "a tile has room for them. Wheel: zoom, drag: move, double click: the whole plan.</p>\n",
          kWiredColour, kWiredDynColour, kUnwiredColour, kUnlistedColour, kNotReadColour, kStraightColour,
          kChordColour, kFaultColour, frame.scale, frame.width);
}

// Writes up to `max_faults` faults and, counted separately, as many lines of what was left out.
// Headings and closing notes still give the full numbers: with 1200 faults and a limit of 1000 the
// note says 200 more.
void AppendFaultList(std::string* out, const Plan& plan, int max_faults) {
  Appendf(out, "<h2>Gaps and faults: %d</h2>\n", plan.FaultCount());
  if (!plan.faults.empty()) {
    *out += "<table class=\"list bad\">\n<tr><th>what</th><th>world file</th><th class=\"n\">UiD</th>"
            "<th>shape or record</th><th>detail</th></tr>\n";
    int shown = 0;
    for (const Fault& f : plan.faults) {
      if (shown++ >= max_faults) break;
      Appendf(out, "<tr><td>%s</td><td>", FaultName(f.kind));
      AppendText(out, f.file);
      Appendf(out, "</td><td class=\"n\">%s</td><td>", UidText(f.uid).c_str());
      AppendText(out, f.shape);
      *out += "</td><td>";
      AppendText(out, f.detail);
      *out += "</td></tr>\n";
    }
    *out += "</table>\n";
    if (plan.FaultCount() > max_faults)
      Appendf(out, "<p class=\"bad\">and %d more</p>\n", plan.FaultCount() - max_faults);
  }
  if (plan.left_out.empty()) return;
  *out += "<h2>Left out</h2>\n<ul class=\"bad\">\n";
  int shown = 0;
  for (const std::string& line : plan.left_out) {
    if (shown++ >= max_faults) break;
    *out += "<li>";
    AppendText(out, line);
    *out += "</li>\n";
  }
  if (static_cast<int>(plan.left_out.size()) > max_faults)
    Appendf(out, "<li>and %d more</li>\n", static_cast<int>(plan.left_out.size()) - max_faults);
  *out += "</ul>\n";
}

void AppendShapeTable(std::string* out, const Plan& plan) {
  // Sorts pointers and not the rows, because the track objects refer to plan.shapes by index.
  std::vector<const ShapeRow*> rows;
  for (const ShapeRow& row : plan.shapes) rows.push_back(&row);
  // Listed shapes come first, then those with more objects; ties keep the plan's order.
  std::stable_sort(rows.begin(), rows.end(), [](const ShapeRow* a, const ShapeRow* b) {
    if (a->listed != b->listed) return a->listed;
    return a->objects > b->objects;
  });
  Appendf(out,
          "<h2>Track shapes: %d</h2>\n<table class=\"list\" id=\"shapes\">\n<tr><th>track shape</th><th>listed</th>"
          "<th>in mytsection.dat</th><th class=\"n\">objects</th><th class=\"n\">with wire</th>"
          "<th class=\"n\">without</th></tr>\n",
          static_cast<int>(rows.size()));
  for (const ShapeRow* row : rows) {
    // Missing wire is marked for listed shapes alone, as unlisted ones are not expected to have
    // it.
    bool gap = row->listed && row->wired < row->objects;
    *out += gap ? "<tr class=\"bad\"><td>" : "<tr><td>";
    AppendText(out, row->name);
    if (!row->stands_for.empty()) {
      *out += " (by its SectionIdx: ";
      AppendText(out, row->stands_for);
      *out += ")";
    }
    if (row->road) *out += " (a road)";
    // Without the section data `known` says nothing about the shape, hence the question mark
    // instead of a "no".
    Appendf(out,
            "</td><td>%s</td><td>%s</td><td class=\"n\">%d</td><td class=\"n\">%d</td><td class=\"n\">%d</td></tr>\n",
            row->listed ? "yes" : "no", !plan.sections_known ? "?" : row->known ? "yes" : "no", row->objects,
            row->wired, row->objects - row->wired);
  }
  *out += "</table>\n";
}

std::string PlanPage(const Plan& plan, const PageSource& source, const PlanLimits& limits) {
  // The frame comes first because its tolerance sets how finely the shapes' arcs are cut into
  // chords.
  const PlanFrame frame = FrameOf(plan);
  std::vector<ShapeLines> shape_lines;
  // One entry per row of plan.shapes, also when it is empty, since the objects' shape indices are
  // used on this list.
  for (const ShapeRow& row : plan.shapes) shape_lines.push_back(LinesOf(row.paths, frame.tolerance));

  std::string out;
  AppendPageStart(&out, "Route plan", kStyle);
  out += "<p>The working folder <code>";
  AppendPathText(&out, source.folder);
  Appendf(&out,
          "</code>: track of <code>world_original</code>, wire objects of <code>world_neu</code>, their records "
          "in <code>files//ol.txt</code>. The records one by one: <a href=\"%s\">%s</a></p>\n",
          kPreviewPageName, kPreviewPageName);

  PointBudget budget;
  budget.max_points = limits.max_points;
  // The viewBox is in ticks. data-tick lets the script turn ticks back into units for the scale
  // bar, and data-zoom is the limit it applies to zooming in.
  Appendf(&out,
          "<div class=\"frame\">\n<svg id=\"plan\" class=\"plan\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" "
          "height=\"%d\" preserveAspectRatio=\"xMidYMid meet\" viewBox=\"0 0 %lld %lld\" data-tick=\"%g\" data-zoom=\"%g\" font-family=\"sans-serif\">\n",
          frame.width, frame.height, frame.view_w, frame.view_h, frame.tick, frame.max_zoom);
  AppendTileGrid(&out, frame);
  // Must run before AppendDrawing, which draws just the objects flagged here.
  ChooseDrawn(plan, frame, shape_lines, &budget);
  AppendDrawing(&out, plan, frame, shape_lines, &budget);
  AppendFaultRings(&out, plan, frame, limits.max_faults);
  out += "</svg>\n";
  AppendTileLabels(&out, plan, frame);
  AppendOverlayAndLegend(&out, frame);
  // Comes after the drawing, because budget.points is summed as the lines are written.
  if (budget.objects_left_out) {
    Appendf(&out,
            "<p class=\"bad\" id=\"plan-left-out\">%d objects are not drawn: the plan holds %lld points, as many "
            "as a page that opens quickly can; the tables count every object.</p>\n",
            budget.objects_left_out, budget.points);
  }
  AppendSummary(&out, plan);
  AppendFarthest(&out, plan);
  AppendFaultList(&out, plan, limits.max_faults);
  AppendShapeTable(&out, plan);
  // The script looks up the plan, the bar and the tile numbers by id as soon as it runs, so it has
  // to stand after them in the page.
  out += "<script>\n";
  out += kScript;
  out += "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace olview
