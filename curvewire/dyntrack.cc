#include "curvewire/dyntrack.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "text/chars.h"

namespace curvewire {

namespace {

// Which section numbers the geometry takes.
enum SectionNumber { kL1 = 2, kA1 = 6, kR1 = 7, kL2 = 10, kA2 = 14, kR2 = 15, kL3 = 18 };

using text::IsDigit;

size_t Digits(const char* text, size_t i, size_t end) {
  while (i < end && IsDigit(text[i])) ++i;
  return i;
}

using text::IsLetter;

// The end of the word `word` (lower case) at `i`, in any case, when it
// stands there and no letter follows it; `i` otherwise.
size_t WordEnd(const char* text, size_t i, size_t end, const char* word) {
  size_t k = 0;
  for (; word[k]; ++k) {
    if (i + k >= end || (text[i + k] | 0x20) != word[k]) return i;
  }
  return i + k < end && IsLetter(text[i + k]) ? i : i + k;
}

// The end of a word that the decimal conversion reads as a number that is
// not finite: "nan", "inf" or "infinity" in any case, not part of a longer
// word; `i` when none stands there.
size_t NonFiniteEnd(const char* text, size_t i, size_t end) {
  for (const char* word : {"infinity", "inf", "nan"}) {
    size_t word_end = WordEnd(text, i, end, word);
    if (word_end > i) return word_end;
  }
  return i;
}

// The end of the number that starts at `start`, or `start` when none does.
size_t NumberEnd(const char* text, size_t start, size_t end) {
  size_t i = start;
  if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
  if (start == 0 || !IsLetter(text[start - 1])) {
    size_t word_end = NonFiniteEnd(text, i, end);
    if (word_end > i) return word_end;
  }
  size_t int_end = Digits(text, i, end);
  bool digits = int_end > i;
  i = int_end;
  if (i < end && text[i] == '.') {
    size_t frac_end = Digits(text, i + 1, end);
    if (digits || frac_end > i + 1) {
      digits = true;
      i = frac_end;
    }
  }
  if (!digits) return start;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < end && (text[j] == '+' || text[j] == '-')) ++j;
    size_t exp_end = Digits(text, j, end);
    if (exp_end > j) i = exp_end;
  }
  return i;
}

}  // namespace

bool IsDynTrackHeader(const char* line) {
  return line[0] != '\0' && line[1] == 'D' && line[2] == 'y' && line[3] == 'n' && line[4] == 't';
}

void ScanSectionLine(const char* line, SectionNumbers* numbers) {
  size_t end = 0;
  while (end < static_cast<size_t>(kSectionLineColumns) && line[end] != '\0') ++end;
  size_t i = 0;
  int in_line = 0;  // numbers of this line so far
  bool unused = false;
  while (i < end) {
    size_t number_end = NumberEnd(line, i, end);
    if (number_end == i) {
      ++i;
      continue;
    }
    std::string text(line + i, number_end - i);
    double value = strtod(text.c_str(), nullptr);
    if (in_line == 1) unused = value == kUnusedSectionId;
    else if (in_line > 1 && unused) value = 0;
    ++in_line;
    if (numbers->count < kMaxSectionNumbers) numbers->value[numbers->count++] = value;
    i = number_end;
  }
}

int ChordCount(double angle, double radius) {
  if (!std::isfinite(angle) || !std::isfinite(radius)) return 1;
  int n = 1;
  while (n <= kMaxChords && radius * (1 - cos(angle / (2 * n))) > kMaxSagitta) ++n;
  return n;
}

bool WireSegments(const SectionNumbers& numbers, std::vector<WireSegment>* segments) {
  segments->clear();
  bool within = true;
  const double* v = numbers.value;
  const double L1 = v[kL1], A1 = v[kA1], R1 = v[kR1];
  const double L2 = v[kL2], A2 = v[kA2], R2 = v[kR2], L3 = v[kL3];
  // A curve of negative angle turns the other way: its radius counts signed.
  const double sR1 = A1 < 0 ? -R1 : R1;
  const double sR2 = A2 < 0 ? -R2 : R2;

  if (L1 > 0) segments->push_back({{0, 0}, {L1, 0}});

  auto P1 = [&](double a) { return Point{L1 + sR1 * sin(a), sR1 * (cos(a) - 1)}; };
  if (R1 > 0) {
    const int N1 = ChordCount(A1, R1);
    if (N1 > kMaxChords) {
      within = false;
    } else {
      for (int k = 0; k < N1; ++k) segments->push_back({P1(A1 * k / N1), P1(A1 * (k + 1) / N1)});
    }
  }

  const double X1 = L1 + sR1 * sin(A1);
  const double Y1 = sR1 * (cos(A1) - 1);
  if (L2 > 0) segments->push_back({{X1, Y1}, {X1 + L2 * cos(A1), Y1 - L2 * sin(A1)}});

  const double X2 = X1 + L2 * cos(A1);
  const double Y2 = Y1 - L2 * sin(A1);
  auto P2 = [&](double b) {
    return Point{X2 + sR2 * (sin(b) - sin(A1)), Y2 - sR2 * (cos(A1) - cos(b))};
  };
  if (R2 > 0) {
    const int N2 = ChordCount(A2, R2);
    if (N2 > kMaxChords) {
      within = false;
    } else {
      for (int k = 0; k < N2; ++k)
        segments->push_back({P2(A1 + A2 * k / N2), P2(A1 + A2 * (k + 1) / N2)});
    }
  }

  const double B = A1 + A2;
  const double X3 = X2 + sR2 * (sin(B) - sin(A1));
  const double Y3 = Y2 - sR2 * (cos(A1) - cos(B));
  if (L3 > 0) segments->push_back({{X3, Y3}, {X3 + L3 * cos(B), Y3 - L3 * sin(B)}});
  return within;
}

bool CutAtNonFinite(const SectionNumbers& numbers, std::vector<WireSegment>* segments) {
  bool finite = true;
  for (int taken : {kL1, kA1, kR1, kL2, kA2, kR2, kL3}) finite = finite && std::isfinite(numbers.value[taken]);
  for (size_t i = 0; i < segments->size(); ++i) {
    const WireSegment& s = (*segments)[i];
    if (std::isfinite(s.start.x) && std::isfinite(s.start.y) && std::isfinite(s.end.x) &&
        std::isfinite(s.end.y))
      continue;
    segments->resize(i);
    return false;
  }
  return finite;
}

}  // namespace curvewire
