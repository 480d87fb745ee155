/*
 * Turns a path record into line segments on the x-z plane. WalkPath() sets out from the record's
 * start state, gets each section's data from the caller's finder and lets the straight or curve
 * walk append its pieces. Each walk returns the state where it ended, and the next section starts
 * there. The piece counts decide how finely a section is cut.
 */
#include "tsection/walk.h"

#include <cmath>

namespace tsection {

double DegreesToRadians(double degrees) { return degrees / 180 * kPi; }

// Finds the smallest count whose pieces are no longer than the limit: length 60 with limit 25
// gives 3. A zero, negative or NaN length gives 1.
long long StraightPieceCount(double length, double span_limit) {
  long long j = 1;
  while (j <= kMaxPieces && j * span_limit < length) ++j;
  return j;
}

// Adds chords until the sagitta of one is at most half the limit. Radius 100, 10 degrees and limit
// 0.4 start at 0.38, above 0.2; two chords give 0.095, so the result is 2.
long long CurvePieceCount(double radius, double theta, double chord_deviation_limit) {
  long long n = 1;
  double sagitta = radius * (1 - cos(theta * 0.5));
  while (n <= kMaxPieces && sagitta > chord_deviation_limit * 0.5) {
    ++n;
    sagitta = radius * (1 - cos(theta / (2 * n)));
  }
  return n;
}

WalkState PathStart(const PathRecord& path) {
  WalkState start;
  start.x = path.Number(1);
  start.z = path.Number(3);
  start.h = DegreesToRadians(path.Number(4));
  return start;
}

WalkState WalkStraight(const WalkState& at, double length, double span_limit,
                       std::vector<Segment>* out) {
  long long j = StraightPieceCount(length, span_limit);
  double x = at.x, z = at.z;
  // Heading 0 points along +z and a quarter turn along +x, so sine goes with x.
  double xe = x + length * sin(at.h);
  double ze = z + length * cos(at.h);
  double dx = (xe - x) / j;
  double dz = (ze - z) / j;
  // Every point from the section start, so that pieces meet exactly.
  for (long long m = 0; m < j; ++m) {
    out->push_back({false, z + m * dz, x + m * dx, z + (m + 1) * dz, x + (m + 1) * dx});
  }
  WalkState end = at;
  end.x = xe;
  end.z = ze;
  return end;
}

WalkState WalkCurve(const WalkState& at, double radius, double angle_degrees,
                    double chord_deviation_limit, std::vector<Segment>* out) {
  double theta = DegreesToRadians(angle_degrees);
  long long n = CurvePieceCount(radius, theta, chord_deviation_limit);
  WalkState end = at;
  end.h = at.h + theta;
  // Without a positive radius the heading still turns, but the position stays and nothing is
  // drawn. A NaN radius passes this test and is left to WalkPath() to discard.
  if (radius <= 0) return end;

  const double x = at.x, z = at.z, h = at.h;
  const double cos0 = cos(h), sin0 = sin(h);
  // The circle touches the path at (x, z): to its right for a positive
  // angle, to its left for a negative one.
  auto point_x = [&](double a) {
    return theta >= 0 ? x + radius * (cos0 - cos(h + a)) : x - radius * (cos0 - cos(h + a));
  };
  auto point_z = [&](double a) {
    return theta >= 0 ? z + radius * (sin(h + a) - sin0) : z - radius * (sin(h + a) - sin0);
  };
  // A chord starts where the one before it ended: the same angle, so the
  // same point, computed once.
  const double a0 = theta * (0.0 / n);
  double x1 = point_x(a0), z1 = point_z(a0);
  for (long long p = 0; p < n; ++p) {
    // The last fraction is n / n, exactly 1, so the final chord ends at the full angle.
    const double a2 = theta * (static_cast<double>(p + 1) / n);
    const double x2 = point_x(a2), z2 = point_z(a2);
    out->push_back({true, z1, x1, z2, x2});
    x1 = x2;
    z1 = z2;
  }
  end.x = x1;
  end.z = z1;
  return end;
}

bool IsFinite(const WalkState& state) {
  return std::isfinite(state.x) && std::isfinite(state.z) && std::isfinite(state.h);
}

WalkState WalkPath(const PathRecord& path, const WireLimits& limits, const SectionFinder& find,
                   std::vector<Segment>* out, const UnusableSection& unusable) {
  WalkState at = PathStart(path);
  for (int number : path.SectionNumbers()) {
    SectionData section = find(number);
    if (section.kind == SectionKind::kNone) continue;
    // `out` may already hold segments; only those from here on belong to this section.
    const size_t first = out->size();
    WalkState end = section.kind == SectionKind::kStraight
                        ? WalkStraight(at, section.length, limits.span_limit, out)
                        : WalkCurve(at, section.radius, section.angle, limits.chord_deviation_limit, out);
    bool finite = IsFinite(end);
    for (size_t i = first; finite && i < out->size(); ++i) {
      const Segment& s = (*out)[i];
      finite = std::isfinite(s.z1) && std::isfinite(s.x1) && std::isfinite(s.z2) && std::isfinite(s.x2);
    }
    if (!finite) {
      // Drops the whole section and leaves `at` unchanged, so the next one starts where the last
      // usable one ended and no NaN spreads.
      out->resize(first);
      if (unusable) unusable(number);
      continue;
    }
    at = end;
  }
  return at;
}

}  // namespace tsection
