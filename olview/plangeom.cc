#include "olview/plangeom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "text/chars.h"
#include "tsection/walk.h"

namespace olview {
namespace {

const double kTwoPi = 2 * 3.14159265358979323846;

bool Finite(double v) { return std::isfinite(v); }

/// The sign and six digits of a tile number at `at`.
bool ReadTileNumber(std::string_view name, size_t at, int* number) {
  if (at + 7 > name.size() || (name[at] != '-' && name[at] != '+')) return false;
  int value = 0;
  for (size_t i = at + 1; i < at + 7; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + (name[i] - '0');
  }
  *number = name[at] == '-' ? -value : value;
  return true;
}

/// Where a walk stands: position and heading in radians, clockwise from +z.
struct Walk {
  double x = 0, z = 0, h = 0;
};

void AddStraight(Walk* at, double length, TrueTrack* track) {
  TrackPiece piece;
  piece.start = {at->x, at->z};
  at->x += length * sin(at->h);
  at->z += length * cos(at->h);
  piece.end = {at->x, at->z};
  track->push_back(piece);
}

/// An arc of `radius` (greater than 0) turning by `theta`; its circle
/// touches the walk at its start, on the side it turns to.
void AddCurve(Walk* at, double radius, double theta, TrueTrack* track) {
  const double c = cos(at->h), s = sin(at->h);
  const double side = theta >= 0 ? 1 : -1;
  TrackPiece piece;
  piece.arc = true;
  piece.start = {at->x, at->z};
  piece.centre = {at->x + side * radius * c, at->z - side * radius * s};
  piece.radius = radius;
  piece.sweep = theta;
  at->x += side * radius * (c - cos(at->h + theta));
  at->z += side * radius * (sin(at->h + theta) - s);
  at->h += theta;
  piece.end = {at->x, at->z};
  track->push_back(piece);
}

// Plain square roots: hypot() guards against overflow the plan's numbers
// never come near, at several times the cost.
double Length(double dx, double dz) { return std::sqrt(dx * dx + dz * dz); }

double Distance(const PlanPoint& a, const PlanPoint& b) { return Length(a.x - b.x, a.z - b.z); }

double DistanceToSegment(const PlanPoint& p, const PlanPoint& a, const PlanPoint& b) {
  double dx = b.x - a.x, dz = b.z - a.z;
  double length2 = dx * dx + dz * dz;
  double t = 0;
  if (length2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / length2, 0.0, 1.0);
  return Length(p.x - (a.x + t * dx), p.z - (a.z + t * dz));
}

/// Whether the direction from the arc's centre to `p` lies within the arc.
bool WithinSweep(const TrackPiece& arc, const PlanPoint& p) {
  // A positive sweep runs clockwise seen from above: the angle measured
  // counterclockwise in (x, z) falls.
  double turn = -arc.sweep;
  if (std::fabs(turn) >= kTwoPi) return true;
  double sx = arc.start.x - arc.centre.x, sz = arc.start.z - arc.centre.z;
  double vx = p.x - arc.centre.x, vz = p.z - arc.centre.z;
  double cross = sx * vz - sz * vx;
  if (turn < 0) {
    cross = -cross;
    turn = -turn;
  }
  // Where the side of the start alone decides, as the angle below would:
  // ahead of the start within a half turn, and the arc at least that long;
  // behind it, and the arc shorter than a half turn.
  if (cross > 0 && turn >= kTwoPi / 2) return true;
  if (cross < 0 && turn < kTwoPi / 2) return false;
  // Ahead of the start on a shorter arc: the side of its end decides where
  // the point lies clearly off the end's ray (more than 1e-7 radians; the
  // end lies on its ray far closer than that).
  if (cross > 0 && turn > 1e-6) {
    double ex = arc.end.x - arc.centre.x, ez = arc.end.z - arc.centre.z;
    double before_end = vx * ez - vz * ex;
    if (arc.sweep > 0) before_end = -before_end;
    double margin = 1e-14 * (vx * vx + vz * vz) * (ex * ex + ez * ez);
    if (before_end * before_end > margin) return before_end > 0;
  }
  double phi = atan2(sx * vz - sz * vx, sx * vx + sz * vz);
  if (arc.sweep > 0) phi = -phi;
  if (phi < 0) phi += kTwoPi;
  return phi <= turn;
}

PlanPoint Along(const PlanPoint& a, const PlanPoint& b, double t) {
  return {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

double ReadDecimal(const char* text, char** end) {
  static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long digits = 0;
  int count = 0, decimals = 0;
  // Digits beyond the 16th are counted, not added: strtod() reads them.
  auto add = [&](char c) {
    if (count++ < 16) digits = digits * 10 + (c - '0');
  };
  for (; text::IsDigit(*p); ++p) add(*p);
  if (*p == '.') {
    for (++p; text::IsDigit(*p); ++p, ++decimals) add(*p);
  }
  // Exponents, hexadecimal, inf and nan, long digit runs and no digits at
  // all go to strtod().
  const char next = static_cast<char>(*p | 0x20);
  if (count == 0 || count > 15 || next == 'e' || next == 'x' || next == 'i' || next == 'n' || next == 'p')
    return strtod(text, end);
  *end = const_cast<char*>(p);
  double value = static_cast<double>(digits) / kPowers[decimals];
  return negative ? -value : value;
}


bool TileOfWorldFile(std::string_view name, int* tile_x, int* tile_z) {
  // "w", the x number, the z number, ".w": 17 characters.
  if (name.size() != 17 || (name[0] != 'w' && name[0] != 'W')) return false;
  if (name.substr(15) != ".w" && name.substr(15) != ".W") return false;
  return ReadTileNumber(name, 1, tile_x) && ReadTileNumber(name, 8, tile_z);
}

bool Placement::NearAndAlike(const Placement& other, double distance) const {
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(origin_[i] - other.origin_[i]) <= distance)) return false;
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(r_[i][j] - other.r_[i][j]) <= 1e-6)) return false;
  }
  return true;
}

bool Placement::Set(int tile_x, int tile_z, double x, double y, double z, const Quaternion& q) {
  double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!Finite(n) || n == 0 || !Finite(x) || !Finite(y) || !Finite(z)) return false;
  const double a = q.x / n, b = q.y / n, c = q.z / n, d = q.w / n;
  origin_[0] = kTileSize * tile_x + x;
  origin_[1] = y;
  origin_[2] = kTileSize * tile_z + z;
  r_[0][0] = 1 - 2 * (b * b + c * c);
  r_[0][1] = 2 * (a * b - c * d);
  r_[0][2] = 2 * (a * c + b * d);
  r_[1][0] = 2 * (a * b + c * d);
  r_[1][1] = 1 - 2 * (a * a + c * c);
  r_[1][2] = 2 * (b * c - a * d);
  r_[2][0] = 2 * (a * c - b * d);
  r_[2][1] = 2 * (b * c + a * d);
  r_[2][2] = 1 - 2 * (a * a + b * b);
  return true;
}

PlanPoint Placement::FromOther(const Placement& other, const PlanPoint& local) const {
  double world[3];
  for (int i = 0; i < 3; ++i) {
    world[i] = other.origin_[i] + other.r_[0][i] * local.x + other.r_[2][i] * local.z - origin_[i];
  }
  // v = R w.
  return {r_[0][0] * world[0] + r_[0][1] * world[1] + r_[0][2] * world[2],
          r_[2][0] * world[0] + r_[2][1] * world[1] + r_[2][2] * world[2]};
}

double HeadingDegrees(const Quaternion& q) { return -2 * atan2(q.y, q.w) * 180 / (kTwoPi / 2); }

void AppendPiecePoints(const TrackPiece& piece, double max_sagitta, std::vector<PlanPoint>* points) {
  auto add = [points](const PlanPoint& p) {
    if (points->empty() || points->back().x != p.x || points->back().z != p.z) points->push_back(p);
  };
  add(piece.start);
  if (piece.arc && piece.radius > 0) {
    // Each chord spans at most 2 acos(1 - s / R), so that it stands off the
    // arc by no more than s.
    double ratio = std::min(1.0, max_sagitta / piece.radius);
    double most = 2 * acos(1 - ratio);
    double chords = most > 0 ? std::ceil(std::fabs(piece.sweep) / most) : kMaxArcChords;
    int n = static_cast<int>(std::clamp(chords, 1.0, static_cast<double>(kMaxArcChords)));
    double start = atan2(piece.start.z - piece.centre.z, piece.start.x - piece.centre.x);
    for (int k = 1; k < n; ++k) {
      double phi = start - piece.sweep * k / n;
      add({piece.centre.x + piece.radius * cos(phi), piece.centre.z + piece.radius * sin(phi)});
    }
  }
  add(piece.end);
}

TrueTrack WalkShapePath(const tsection::PathRecord& path, const tsection::SectionFinder& find) {
  TrueTrack track;
  tsection::WalkState start = tsection::PathStart(path);
  Walk at{start.x, start.z, start.h};
  for (int number : path.SectionNumbers()) {
    tsection::SectionData section = find(number);
    if (section.kind == tsection::SectionKind::kStraight) {
      if (Finite(section.length)) AddStraight(&at, section.length, &track);
    } else if (section.kind == tsection::SectionKind::kCurve) {
      double theta = tsection::DegreesToRadians(section.angle);
      if (!Finite(theta)) continue;
      if (section.radius > 0 && Finite(section.radius)) AddCurve(&at, section.radius, theta, &track);
      else at.h += theta;
    }
  }
  return track;
}

bool ReadDynSection(std::string_view line, DynSection* section) {
  const std::string text(line);
  size_t at = text.find("SectionCurve");
  if (at == std::string::npos) return false;
  const char* p = text.c_str() + at + 12;
  auto skip_blanks = [&p] {
    while (*p == ' ' || *p == '\t') ++p;
  };
  auto number = [&p, &skip_blanks](double* value) {
    skip_blanks();
    char* end = nullptr;
    *value = ReadDecimal(p, &end);
    if (end == p) return false;
    p = end;
    return true;
  };
  double kind = 0;
  skip_blanks();
  if (*p++ != '(' || !number(&kind)) return false;
  skip_blanks();
  if (*p++ != ')') return false;
  DynSection read;
  read.curve = kind == 1;
  if (!number(&read.id) || !number(&read.a) || !number(&read.b)) return false;
  *section = read;
  return true;
}

TrueTrack WalkDynTrack(const std::vector<DynSection>& sections, int* unusable) {
  TrueTrack track;
  Walk at;
  for (const DynSection& s : sections) {
    if (s.id == kUnusedSectionId) continue;
    bool finite = Finite(s.a) && Finite(s.b);
    if (!finite && unusable) ++*unusable;
    if (!s.curve) {
      if (finite && s.a > 0) AddStraight(&at, s.a, &track);
    } else if (Finite(s.a)) {
      if (finite && s.b > 0) AddCurve(&at, s.b, s.a, &track);
      else at.h += s.a;
    }
  }
  return track;
}

double DistanceToPiece(const PlanPoint& p, const TrackPiece& piece) {
  if (!piece.arc) return DistanceToSegment(p, piece.start, piece.end);
  if (WithinSweep(piece, p)) return std::fabs(Distance(p, piece.centre) - piece.radius);
  return std::min(Distance(p, piece.start), Distance(p, piece.end));
}

double DistanceToTrack(const PlanPoint& p, const std::vector<TrueTrack>& lines) {
  double nearest = HUGE_VAL;
  for (const TrueTrack& line : lines)
    for (const TrackPiece& piece : line) nearest = std::min(nearest, DistanceToPiece(p, piece));
  return nearest;
}

BoxedTrack::BoxedTrack(const std::vector<TrueTrack>& lines) {
  for (const TrueTrack& line : lines)
    for (const TrackPiece& piece : line) pieces_.push_back(BoxOf(piece));
  for (size_t i = 0; i < pieces_.size(); ++i) focus_.push_back(i);
}

void BoxedTrack::Focus(const PlanPoint& a, const PlanPoint& b) {
  focus_.clear();
  const double most = 1 + std::fabs(a.x) + std::fabs(a.z) + std::fabs(b.x) + std::fabs(b.z);
  if (!Finite(most)) {
    for (size_t i = 0; i < pieces_.size(); ++i) focus_.push_back(i);
    return;
  }
  // No point of the segment (as rounded along it) lies farther from its
  // nearest piece than `reach`: the farther end from a piece's start, and
  // how far that start may stand off the piece.
  const double pad = 1e-9 * most;
  double reach = HUGE_VAL;
  for (const Boxed& box : pieces_) {
    if (box.always) continue;
    const PlanPoint& s = box.piece->start;
    reach = std::min(reach, std::max(Length(a.x - s.x, a.z - s.z), Length(b.x - s.x, b.z - s.z)) + box.off_start);
  }
  PlanPoint low = {std::min(a.x, b.x) - pad, std::min(a.z, b.z) - pad};
  PlanPoint high = {std::max(a.x, b.x) + pad, std::max(a.z, b.z) + pad};
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Boxed& box = pieces_[i];
    const double dx = std::max({box.min_x - high.x, low.x - box.max_x, 0.0});
    const double dz = std::max({box.min_z - high.z, low.z - box.max_z, 0.0});
    const double bound = reach + box.slack + 1e-9 * (most + reach);
    if (box.always || !(dx > bound || dz > bound || dx * dx + dz * dz > bound * bound)) focus_.push_back(i);
  }
}

BoxedTrack::Boxed BoxedTrack::BoxOf(const TrackPiece& piece) {
  Boxed box;
  box.piece = &piece;
  PlanPoint corners[6] = {piece.start, piece.end};
  int count = 2;
  if (piece.arc) {
    // The points of its circle farthest along each axis, those the arc
    // passes (all four when its end is not where its sweep leads); a
    // point near the arc's ends counts as passed.
    const double r = piece.radius, sweep = std::fabs(piece.sweep);
    const double start = atan2(piece.start.z - piece.centre.z, piece.start.x - piece.centre.x);
    const double end = start - piece.sweep;
    const PlanPoint led = {piece.centre.x + r * cos(end), piece.centre.z + r * sin(end)};
    const bool whole = sweep >= kTwoPi - 1e-9 || Length(led.x - piece.end.x, led.z - piece.end.z) > 1e-6 * (1 + r);
    for (int k = 0; k < 4; ++k) {
      const double angle = k * kTwoPi / 4;
      double travel = std::fmod(piece.sweep > 0 ? start - angle : angle - start, kTwoPi);
      if (travel < 0) travel += kTwoPi;
      if (whole || travel <= sweep + 1e-9 || travel >= kTwoPi - 1e-9)
        corners[count++] = {piece.centre.x + r * cos(angle), piece.centre.z + r * sin(angle)};
    }
    box.always = !(r > 0) || !Finite(r) || !Finite(piece.sweep);
  }
  box.min_x = box.max_x = corners[0].x;
  box.min_z = box.max_z = corners[0].z;
  double most = 1 + (piece.arc ? std::fabs(piece.radius) : 0);
  for (int i = 0; i < count; ++i) {
    const PlanPoint& c = corners[i];
    box.min_x = std::min(box.min_x, c.x);
    box.max_x = std::max(box.max_x, c.x);
    box.min_z = std::min(box.min_z, c.z);
    box.max_z = std::max(box.max_z, c.z);
    most += std::fabs(c.x) + std::fabs(c.z);
    box.always = box.always || !Finite(c.x) || !Finite(c.z);
  }
  if (piece.arc) box.off_start = std::fabs(Length(piece.start.x - piece.centre.x, piece.start.z - piece.centre.z) - piece.radius);
  box.slack = 1e-9 * (most + box.off_start);
  box.always = box.always || !Finite(box.slack);
  return box;
}

bool BoxedTrack::Beyond(const Boxed& box, const PlanPoint& p, double nearest) {
  if (box.always) return false;
  const double dx = std::max({box.min_x - p.x, p.x - box.max_x, 0.0});
  const double dz = std::max({box.min_z - p.z, p.z - box.max_z, 0.0});
  // The rounding of the piece's own distance grows with the point's
  // coordinates too.
  const double bound = nearest + box.slack + 1e-9 * (std::fabs(p.x) + std::fabs(p.z));
  return dx > bound || dz > bound || dx * dx + dz * dz > bound * bound;
}

double BoxedTrack::Distance(const PlanPoint& p) {
  if (pieces_.empty()) return HUGE_VAL;
  if (!Finite(p.x) || !Finite(p.z)) {
    double nearest = HUGE_VAL;
    for (const Boxed& box : pieces_) nearest = std::min(nearest, DistanceToPiece(p, *box.piece));
    return nearest;
  }
  // The smallest distance does not hang on the order the pieces are
  // measured in; the one nearest to the last point is likely nearest again.
  double nearest = std::min(HUGE_VAL, DistanceToPiece(p, *pieces_[last_].piece));
  for (size_t i : focus_) {
    if (i == last_ || Beyond(pieces_[i], p, nearest)) continue;
    double d = DistanceToPiece(p, *pieces_[i].piece);
    if (d < nearest) {
      nearest = d;
      last_ = i;
    }
  }
  return nearest;
}

double DistanceToPolyline(const PlanPoint& p, const std::vector<PlanPoint>& line) {
  if (line.empty()) return HUGE_VAL;
  double nearest = Distance(p, line.front());
  for (size_t i = 1; i < line.size(); ++i) nearest = std::min(nearest, DistanceToSegment(p, line[i - 1], line[i]));
  return nearest;
}

double DistanceToChord(const PlanPoint& p, const PlanPoint& a, const PlanPoint& b) {
  return std::min(Distance(p, a), DistanceToSegment(p, a, b));
}

double LargestDistance(const PlanPoint& a, const PlanPoint& b, const std::vector<TrueTrack>& lines) {
  BoxedTrack track(lines);
  return LargestDistance(a, b, &track);
}

double LargestDistance(const PlanPoint& a, const PlanPoint& b, BoxedTrack* track) {
  const double length = Distance(a, b);
  const double steps = Finite(length) ? std::ceil(length / kMeasureSpacing) : 2;
  const int n = static_cast<int>(std::clamp(steps, 2.0, 1e5));
  auto at = [&](double t) { return track->Distance(Along(a, b, t)); };
  track->Focus(a, b);
  int best = 0;
  double largest = -1;
  for (int i = 0; i <= n; ++i) {
    double d = at(static_cast<double>(i) / n);
    if (d > largest) {
      largest = d;
      best = i;
    }
  }
  // The distance may peak between two measured points (where the nearest
  // piece changes): a golden section search on both sides of the largest.
  const double g = 0.6180339887498949;
  double lo = std::max(0, best - 1) / static_cast<double>(n);
  double hi = std::min(n, best + 1) / static_cast<double>(n);
  // Only the pieces that may be nearest to the stretch searched: Along()
  // moves steadily with t, so every point measured lies within it.
  track->Focus(Along(a, b, lo), Along(a, b, hi));
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = at(x1), f2 = at(x2);
  for (int i = 0; i < 40; ++i) {
    if (f1 > f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = at(x2);
    }
  }
  return std::max({largest, f1, f2});
}

}  // namespace olview
