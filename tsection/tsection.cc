#include "tsection/tsection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "text/chars.h"

namespace tsection {

namespace {

using text::IsDigit;

bool IsNumberChar(char c) { return IsDigit(c) || c == '.' || c == '-'; }

using text::IsLetter;

/// ASCII letters in lower case, every other byte as it is.
using text::Fold;

/// Whether column `column` of `line` holds the letter `lower` in either case.
/// Setting bit 5 turns only the two cases of that letter into it.
bool LetterAt(std::string_view line, size_t column, char lower) {
  return (At(line, column) | 0x20) == lower;
}

std::string FoldedFrom(std::string_view text, size_t from) {
  std::string folded;
  if (from < text.size()) {
    folded.reserve(text.size() - from);
    for (size_t i = from; i < text.size(); ++i) folded += Fold(text[i]);
  }
  return folded;
}

/// The number at the start of a run of digits, "." and "-", as strtod()
/// reads it: the longest leading decimal number, 0 when there is none.
double RunValue(const char* run, size_t length) {
  // A decimal of at most 15 digits is its digits divided by a power of
  // ten, both exact as doubles, so the one division rounds as strtod does.
  static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  const bool negative = length > 0 && run[0] == '-';
  i += negative;
  uint64_t digits = 0;
  int count = 0, decimals = 0;
  for (; i < length && IsDigit(run[i]); ++i, ++count) digits = digits * 10 + static_cast<unsigned>(run[i] - '0');
  if (i < length && run[i] == '.') {
    for (++i; i < length && IsDigit(run[i]); ++i, ++count, ++decimals) {
      digits = digits * 10 + static_cast<unsigned>(run[i] - '0');
    }
  }
  if (count == 0) return 0.0;
  if (count > 15) {
    std::string copy(run, length);
    return strtod(copy.c_str(), nullptr);
  }
  const double value = static_cast<double>(digits) / kPowers[decimals];
  return negative ? -value : value;
}

/// The length of the word "inf", "infinity" or "nan" (either case) that
/// stands alone at `at` of `text`: no letter, digit or point before it, no
/// letter after it, and, as for a number run, some byte after it; 0 when
/// there is none. Its value goes to `value`.
size_t WordAt(std::string_view text, size_t at, double* value) {
  if (at > 0 && (IsLetter(text[at - 1]) || IsDigit(text[at - 1]) || text[at - 1] == '.')) return 0;
  size_t end = at;
  while (end < text.size() && IsLetter(text[end])) ++end;
  if (end == text.size()) return 0;
  const std::string word = FoldedFrom(text.substr(at, end - at), 0);
  if (word == "inf" || word == "infinity") *value = HUGE_VAL;
  else if (word == "nan") *value = std::nan("");
  else return 0;
  return end - at;
}

/// Calls `take` with the value of every number run of `text` that some
/// other byte follows, in order; with `words`, also with that of every
/// word "inf", "infinity" or "nan" that stands alone, or after a lone "-"
/// (negated).
template <typename Take>
void ForEachNumber(std::string_view text, bool words, Take take) {
  for (size_t i = 0; i < text.size();) {
    double word = 0;
    size_t length = 0;
    if (!IsNumberChar(text[i])) {
      if (words && (length = WordAt(text, i, &word)) > 0) {
        take(word);
        i += length;
      } else {
        ++i;
      }
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsNumberChar(text[end])) ++end;
    if (end == text.size()) return;  // still open at the end of the text
    if (words && end == i + 1 && text[i] == '-' && (length = WordAt(text, end, &word)) > 0) {
      take(-word);
      i = end + length;
      continue;
    }
    take(RunValue(text.data() + i, end - i));
    i = end;
  }
}

}  // namespace

void ScanNumbers(std::string_view text, std::vector<double>* numbers) {
  ForEachNumber(text, false, [numbers](double value) { numbers->push_back(value); });
}

int TruncateToInt(double value) {
  if (value != value) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

bool IsShapeLine(std::string_view line) {
  return LetterAt(line, 1, 'f') && LetterAt(line, 2, 'i') && LetterAt(line, 5, 'n') &&
         LetterAt(line, 6, 'a');
}

bool IsPathLine(std::string_view line) {
  return LetterAt(line, 1, 's') && LetterAt(line, 2, 'e') && LetterAt(line, 8, 'i');
}

bool IsSectionHeadLine(std::string_view line) {
  return LetterAt(line, 0, 't') && LetterAt(line, 1, 'r') && LetterAt(line, 5, 's');
}

bool ShapeNameMatches(std::string_view line, std::string_view name) {
  for (size_t k = 0; k < name.size(); ++k) {
    if (Fold(At(line, kShapeNameColumn + k)) != Fold(name[k])) return false;
  }
  return true;
}

int SectionNumberOf(std::string_view line) {
  int number = static_cast<unsigned char>(At(line, kSectionNumberColumn)) - '0';
  for (size_t column = kSectionNumberColumn + 1;
       column < kSectionNumberColumn + kSectionNumberDigits && IsDigit(At(line, column)); ++column) {
    number = number * 10 + (At(line, column) - '0');
  }
  return number;
}

bool ReadPathCount(std::string_view line, int* count) {
  size_t at = kPathCountColumn;
  if (!IsDigit(At(line, at))) {
    at = line.find_first_of("0123456789");
    if (at == std::string_view::npos) return false;
  }
  int n = 0;
  for (; at < line.size() && IsDigit(line[at]); ++at) {
    int digit = line[at] - '0';
    n = n > (INT_MAX - digit) / 10 ? INT_MAX : n * 10 + digit;
  }
  *count = n;
  return true;
}

int PathRecord::SectionCount() const { return TruncateToInt(Number(0)); }

bool PathRecord::CountMatches() const {
  return static_cast<long long>(numbers.size()) == static_cast<long long>(SectionCount()) + 5;
}

double PathRecord::Number(size_t i) const { return i < numbers.size() ? numbers[i] : 0.0; }

std::vector<int> PathRecord::SectionNumbers() const {
  std::vector<int> sections;
  for (size_t i = 5; i < numbers.size() && i - 5 < static_cast<size_t>(std::max(0, SectionCount()));
       ++i) {
    sections.push_back(TruncateToInt(numbers[i]));
  }
  return sections;
}

PathRecord ReadPathRecord(std::string_view line) {
  PathRecord record;
  ScanNumbers(line, &record.numbers);
  return record;
}

SectionData ReadSectionData(std::string_view first, std::string_view second) {
  // Only the count and the first four numbers are looked at.
  double numbers[4] = {};
  size_t count = 0;
  auto take = [&](double value) {
    if (count < 4) numbers[count] = value;
    ++count;
  };
  ForEachNumber(first, true, take);
  ForEachNumber(second, true, take);
  SectionData data;
  data.count = static_cast<int>(count);
  if (count == 2) {
    data.kind = SectionKind::kStraight;
    data.length = numbers[1];
  } else if (count >= 4) {
    data.kind = SectionKind::kCurve;
    data.radius = numbers[2];
    data.angle = numbers[3];
  }
  return data;
}

SectionData SectionDataAt(const LineTable& lines, int head) {
  return ReadSectionData(lines.Line(head + 1), lines.Line(head + 2));
}

void SectionLookups::Build(const LineTable& lines) {
  shapes_.clear();
  path_lines_.clear();
  sections_.clear();
  for (int i = 0; i < lines.count(); ++i) {
    std::string_view line = lines.Line(i);
    // The three kinds differ in their second letter: one look at it tells
    // which of them a line can be.
    switch (Fold(At(line, 1))) {
      case 'f':
        if (IsShapeLine(line)) shapes_.push_back({FoldedFrom(line, kShapeNameColumn), i});
        break;
      case 's':
        if (IsPathLine(line)) path_lines_.push_back(i);
        break;
      case 'r':
        if (IsSectionHeadLine(line)) sections_.push_back({SectionNumberOf(line), i});
        break;
    }
  }
  // Sections mostly stand in the order of their numbers: the run of them
  // that does is kept, the rest sorted on their own and merged in.
  auto ordered = std::is_sorted_until(sections_.begin(), sections_.end());
  std::sort(ordered, sections_.end());
  std::inplace_merge(sections_.begin(), ordered, sections_.end());
  std::sort(shapes_.begin(), shapes_.end(), [](const ShapeKey& a, const ShapeKey& b) {
    return a.name != b.name ? a.name < b.name : a.line < b.line;
  });
  // The names that begin with a given text stand together in sorted order;
  // the tree gives the first line of any such run.
  size_t n = shapes_.size();
  first_line_.assign(2 * n, INT_MAX);
  for (size_t i = 0; i < n; ++i) first_line_[n + i] = shapes_[i].line;
  for (size_t i = n; i-- > 1;) first_line_[i] = std::min(first_line_[2 * i], first_line_[2 * i + 1]);
}

int SectionLookups::FindShape(std::string_view name) const {
  std::string folded = FoldedFrom(name, 0);
  // Compares a stored name, cut to the length of the one sought, with it.
  auto prefix_order = [&folded](const ShapeKey& key) {
    return std::string_view(key.name).substr(0, folded.size()).compare(folded);
  };
  auto lo = std::partition_point(shapes_.begin(), shapes_.end(),
                                 [&](const ShapeKey& key) { return prefix_order(key) < 0; });
  auto hi = std::partition_point(lo, shapes_.end(),
                                 [&](const ShapeKey& key) { return prefix_order(key) == 0; });
  size_t n = shapes_.size();
  int first = INT_MAX;
  for (size_t l = (lo - shapes_.begin()) + n, r = (hi - shapes_.begin()) + n; l < r;
       l >>= 1, r >>= 1) {
    if (l & 1) first = std::min(first, first_line_[l++]);
    if (r & 1) first = std::min(first, first_line_[--r]);
  }
  return first == INT_MAX ? -1 : first;
}

int SectionLookups::NextPathLine(int after) const {
  auto next = std::upper_bound(path_lines_.begin(), path_lines_.end(), after);
  return next == path_lines_.end() ? -1 : *next;
}

int SectionLookups::FindSection(int number) const {
  // The first of the heads with that number stands first in sorted order.
  auto found = std::lower_bound(sections_.begin(), sections_.end(), SectionKey{number, INT_MIN});
  return found == sections_.end() || found->number != number ? -1 : found->line;
}

}  // namespace tsection
