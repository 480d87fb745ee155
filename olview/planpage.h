// The steps that write the plan page, each a part of the page: the frame
// of the picture (extent and scale), the counts of the summary, the layers
// of the picture (tiles, track, wire, markers, rings) and the tables.
#ifndef OLCHAIN_OLVIEW_PLANPAGE_H_
#define OLCHAIN_OLVIEW_PLANPAGE_H_

#include <string>
#include <vector>

#include "olview/plan.h"

namespace olview {

/// The lines of one shape, path by path, in its own frame.
using ShapeLines = std::vector<std::vector<PlanPoint>>;

/// Every path of `paths` as points whose chords stand off its arcs by at
/// most `sagitta`; empty paths are left out.
ShapeLines LinesOf(const std::vector<TrueTrack>& paths, double sagitta);

/// The plan's extent and scale, and the ticks its SVG counts in.
struct PlanFrame {
  double min_x = 0, max_x = 0, min_z = 0, max_z = 0;  ///< the extent, margin included
  double scale = 1;      ///< px per unit at the first view
  double max_zoom = 1;   ///< the greatest zoom the script allows
  double tolerance = 1;  ///< lines are simplified within this many units
  double tick = 1;       ///< units per tick of the SVG
  double px = 1;         ///< ticks per px at the first view
  long long view_w = 0, view_h = 0;  ///< the viewBox, in ticks
  int width = 0, height = 0;         ///< the first view, in px
  /// World coordinates to whole ticks, y downward.
  long long X(double x) const;
  long long Y(double z) const;
};

/// The frame that holds every placed object of the plan with a margin.
PlanFrame FrameOf(const Plan& plan);

/// A tile's numbers over the plan, at a fixed size in px: 11 px high,
/// kLabelCharWidth px a character at most, their baseline kLabelBaseline
/// px below the tile's upper edge and kLabelInset px from its left edge.
/// They are shown where their tile holds them whole, so they always stand
/// in the tile they name and never on each other.
const int kLabelCharWidth = 7;
const int kLabelInset = 3;
const int kLabelBaseline = 13;
const int kLabelLeastTile = 18;

struct TileLabel {
  int tile_x = 0, tile_z = 0;
  std::string text;  ///< "+12 -3"
  int width = 0;     ///< px at most
  long long left = 0, top = 0;  ///< the tile's upper left corner, in ticks
  double x = 0, y = 0;          ///< the text's start at the first view, in px
  bool shown = false;           ///< its tile holds it whole at the first view
};

/// One label for every tile of the plan's world files, in their order.
std::vector<TileLabel> TileLabels(const Plan& plan, const PlanFrame& frame);

/// How a track object or a dynamic track is drawn: by what it got.
enum class TrackLook {
  kUnlisted,  ///< a track object of a shape that gets no wire
  kWired,     ///< it carries a wire object
  kUnwired,   ///< it should carry one and does not
  kNotRead,   ///< its world_neu file was not read: its wire is not known
};
TrackLook LookOf(const Plan& plan, const TrackItem& track);
TrackLook LookOf(const Plan& plan, const DynItem& dyn);

/// The points the picture may still take, and the objects left out.
struct PointBudget {
  long long points = 0;  ///< written
  long long max_points = 0;
  int objects_left_out = 0;
  /// Per object of the plan: drawn or not, as ChooseDrawn chose.
  std::vector<char> track, dyn, wire;
};

/// Chooses the objects the picture draws, in the order the points serve
/// them: the wire, the track that lacks it, the track that has it, the
/// markers, then the rest; each while the points counted before it (as
/// many as its lines hold before they are simplified) stay below
/// `budget->max_points`. The others are counted as left out.
void ChooseDrawn(const Plan& plan, const PlanFrame& frame, const std::vector<ShapeLines>& shape_lines,
                 PointBudget* budget);

/// The parts of the page, in the order they are written.
void AppendSummary(std::string* out, const Plan& plan);
void AppendFarthest(std::string* out, const Plan& plan);
void AppendTileGrid(std::string* out, const PlanFrame& frame);
void AppendTileLabels(std::string* out, const Plan& plan, const PlanFrame& frame);
/// The chosen track, wire and markers, painted in that order.
void AppendDrawing(std::string* out, const Plan& plan, const PlanFrame& frame,
                   const std::vector<ShapeLines>& shape_lines, PointBudget* budget);
void AppendWireLayer(std::string* out, const Plan& plan, const PlanFrame& frame, PointBudget* budget);
void AppendMarkers(std::string* out, const Plan& plan, const PlanFrame& frame,
                   const std::vector<ShapeLines>& shape_lines, PointBudget* budget);
void AppendFaultRings(std::string* out, const Plan& plan, const PlanFrame& frame, int max_faults);
void AppendOverlayAndLegend(std::string* out, const PlanFrame& frame);
void AppendFaultList(std::string* out, const Plan& plan, int max_faults);
void AppendShapeTable(std::string* out, const Plan& plan);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_PLANPAGE_H_
