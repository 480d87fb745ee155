// Dynamic track objects: how their header line is recognised, the numbers
// of their five track sections, and the wire path over them.
#ifndef OLCHAIN_CURVEWIRE_DYNTRACK_H_
#define OLCHAIN_CURVEWIRE_DYNTRACK_H_

#include <vector>

namespace curvewire {

/// Lines after the header line that hold the five sections, in the order
/// straight, curve, straight, curve, straight.
constexpr int kSectionLineOffsets[5] = {4, 7, 10, 13, 16};
/// Room for section numbers: four per section line.
constexpr int kMaxSectionNumbers = 20;
/// Columns of a section line that are read.
constexpr int kSectionLineColumns = 120;
/// Greatest distance of a chord from its curve.
constexpr double kMaxSagitta = 0.5;
/// The section id, the second number of a section line, that marks a
/// section slot the track does not use.
constexpr double kUnusedSectionId = 4294967295.0;
/// Most chords one curve is divided into; the count stops one past it, so
/// that a huge radius can't keep it counting for ever.
constexpr int kMaxChords = 100000;

/// The numbers of a dynamic track object's five section lines, in the order
/// of the lines and, within a line, from left to right. Numbers the lines
/// don't supply are 0; numbers beyond the room are not kept.
struct SectionNumbers {
  double value[kMaxSectionNumbers] = {};
  int count = 0;
};

/// A point of the wire path in the object's own frame: x along the direction
/// in which the object starts, y across it.
struct Point {
  double x;
  double y;
};

/// One straight piece of wire, from start to end.
struct WireSegment {
  Point start;
  Point end;
};

/// True when `line` opens a dynamic track object: "Dynt" in columns 1 to 4.
bool IsDynTrackHeader(const char* line);

/// Appends the numbers of one section line to `numbers`. A number is what
/// the standard decimal conversion reads: an optional sign, digits with an
/// optional point (or a point and digits), an optional exponent; the
/// longest such text is one number. So are "nan", "inf" and "infinity" in
/// any case, signed or not, where no letter stands before or after them:
/// numbers that are not finite, which the path then leaves out
/// (CutAtNonFinite). Everything else is passed over. In the
/// line of an unused slot (its second number is kUnusedSectionId) every
/// number after the second reads as 0, so that the slot yields no wire and
/// turns nothing, and the numbers still count.
void ScanSectionLine(const char* line, SectionNumbers* numbers);

/// The least n from 1 on for which a chord spanning angle / n stands off the
/// curve of `radius` by no more than kMaxSagitta; kMaxChords + 1 when that
/// is more than kMaxChords. 1 for an angle or radius that is not finite,
/// whose chord is then not finite either.
int ChordCount(double angle, double radius);

/// The wire path over the five sections, in order: first straight, chords
/// of the first curve, middle straight, chords of the second curve, last
/// straight. A curve turns toward -y for an angle of 0 or more and toward
/// +y for a negative one. `segments` is cleared first. A curve that needs
/// more than kMaxChords chords yields none but still turns the pieces after
/// it; false when that happened.
bool WireSegments(const SectionNumbers& numbers, std::vector<WireSegment>* segments);

/// Cuts the wire path `segments` of `numbers` before its first segment that
/// holds a number that is infinite or not a number: that piece and every
/// later one go, since each later piece starts where the one before ended.
/// False when a piece was cut or a number the path takes is not finite.
bool CutAtNonFinite(const SectionNumbers& numbers, std::vector<WireSegment>* segments);

}  // namespace curvewire

#endif  // OLCHAIN_CURVEWIRE_DYNTRACK_H_
