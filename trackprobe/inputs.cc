#include "trackprobe/inputs.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "text/chars.h"
#include "trackprobe/inorder.h"

namespace trackprobe {

namespace {

using text::IsDigit;

bool IsNumberChar(char c) { return IsDigit(c) || c == '.' || c == '-'; }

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

/// Calls `take` with the value of every number run of `text` that some
/// other byte follows, in order.
template <typename Take>
void ForEachNumber(std::string_view text, Take take) {
  for (size_t i = 0; i < text.size();) {
    if (!IsNumberChar(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsNumberChar(text[end])) ++end;
    if (end == text.size()) return;  // still open at the end of the text
    take(RunValue(text.data() + i, end - i));
    i = end;
  }
}

}  // namespace

void ScanNumbers(std::string_view text, std::vector<double>* numbers) {
  ForEachNumber(text, [numbers](double value) { numbers->push_back(value); });
}

int TruncateToInt(double value) {
  if (value != value) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

std::string WireNamePrefix(int wire_set_number) {
  int tens = wire_set_number / 10;
  int units = wire_set_number - 10 * tens;
  std::string prefix = "qx_ol";
  prefix += static_cast<char>('0' + tens);
  prefix += static_cast<char>('0' + units);
  prefix += '_';
  return prefix;
}

void CopyShapeList(FILE* in, text::TextWriter* out) {
  int last = EOF;
  for (int c; (c = getc(in)) != EOF; last = c) out->Put(static_cast<char>(c));
  if (last != EOF && last != '\r' && last != '\n') out->Put('\n');
}

ShapeEntry MakeShapeEntry(std::string_view name, const std::string& prefix) {
  ShapeEntry entry;
  entry.track_shape_name = std::string(name);
  entry.wire_shape_name = prefix + entry.track_shape_name;
  entry.wire_record_name = prefix + std::string(name.substr(0, name.find('.')));
  return entry;
}

LineTable::Block& LineTable::Last() {
  if (blocks_.empty()) {
    blocks_.emplace_back();
    firsts_.push_back(0);
  }
  return blocks_.back();
}

void LineTable::Note(const text::LineEnds& ends, size_t at) {
  std::vector<uint32_t>& kept = blocks_.back().ends;
  kept.reserve(kept.size() + ends.size());
  for (size_t e : ends) kept.push_back(static_cast<uint32_t>(at + e));
  count_ += static_cast<int>(ends.size());
}

void LineTable::Read(FILE* file) {
  // Room for what is left of the file, where its length can be told. It is
  // read block by block into the text, each block losing its NUL and CR
  // bytes where it lies and keeping each LF as the NUL that ends its line;
  // so the text never takes more memory than it keeps and one block.
  const size_t block = 1 << 16;
  Block& last = Last();
  long at = ftell(file), end = -1;
  if (at >= 0 && fseek(file, 0, SEEK_END) == 0) {
    end = ftell(file);
    if (fseek(file, at, SEEK_SET) != 0) end = -1;
  }
  if (end > at) {
    last.text.reserve(last.text.size() + static_cast<size_t>(end - at) + block);
    // Lines of real files hold more than sixteen bytes on average.
    last.ends.reserve(last.ends.size() + static_cast<size_t>(end - at) / 32);
  }
  // The line ends of a block are noted here first, then kept in four bytes
  // each: half the fresh memory to touch.
  text::LineEnds block_ends;
  size_t kept = last.text.size();
  while (kept <= kMaxText - block) {
    last.text.resize(kept + block);
    const size_t n = fread(last.text.data() + kept, 1, block, file);
    if (n == 0) break;
    block_ends.clear();
    const size_t left = text::DropNulAndCr(last.text.data() + kept, n, &block_ends);
    Note(block_ends, kept);
    kept += left;
  }
  last.text.resize(kept);
}

void LineTable::Take(const char* bytes, size_t size) {
  Block& last = Last();
  const size_t kept = last.text.size();
  size = std::min(size, kMaxText - kept);
  last.text.resize(kept + size);
  // The line ends are noted first in a list that each thread keeps for all
  // the blocks it reads: memory touched before costs less than fresh.
  thread_local text::LineEnds ends;
  ends.clear();
  last.text.resize(kept + text::DropNulAndCr(bytes, size, last.text.data() + kept, &ends));
  Note(ends, kept);
}

void LineTable::Append(LineTable&& next) {
  for (size_t b = 0; b < next.blocks_.size(); ++b) {
    if (next.blocks_[b].text.empty()) continue;
    if (!blocks_.empty() && blocks_.back().text.empty()) {  // nothing read there
      blocks_.pop_back();
      firsts_.pop_back();
    }
    blocks_.push_back(std::move(next.blocks_[b]));
    firsts_.push_back(count_ + next.firsts_[b]);
  }
  count_ += next.count_;
  next = LineTable();
}

std::string_view LineTable::Line(int i) const {
  if (i < 0 || i > count_ || blocks_.empty()) return {};
  // The block that holds line i is the last that begins at or before it.
  const size_t b = blocks_.size() == 1
                       ? 0
                       : static_cast<size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), i) -
                                             firsts_.begin() - 1);
  const Block& block = blocks_[b];
  const size_t k = static_cast<size_t>(i - firsts_[b]);
  size_t start = k == 0 ? 0 : block.ends[k - 1] + 1;
  size_t end = k < block.ends.size() ? block.ends[k] : block.text.size();
  return std::string_view(block.text.data() + start, end - start);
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
  ForEachNumber(first, take);
  ForEachNumber(second, take);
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

void SectionLookups::Build(const LineTable& lines) {
  Start(static_cast<size_t>(lines.count()));
  Add(lines, 0, lines.count());
  Finish();
}

void SectionLookups::Start(size_t lines_expected) {
  shapes_.clear();
  path_lines_.clear();
  sections_.clear();
  unordered_.clear();
  // Sections take a good part of the lines: room for as many as there are
  // lines at once, so that the table hardly ever grows and copies itself.
  sections_.reserve(lines_expected);
}

void SectionLookups::Add(const LineTable& lines, int first, int last) {
  for (int i = first; i < last; ++i) {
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
        if (IsSectionHeadLine(line)) AddSection({SectionNumberOf(line), i});
        break;
    }
  }
}

void SectionLookups::AddSection(SectionKey key) {
  // Sections mostly stand in the order of their numbers: those that don't
  // are sorted on their own and merged in.
  if (sections_.empty() || !(key < sections_.back())) sections_.push_back(key);
  else unordered_.push_back(key);
}

void SectionLookups::Append(SectionLookups&& part, int first_line) {
  for (ShapeKey& key : part.shapes_) shapes_.push_back({std::move(key.name), key.line + first_line});
  for (int line : part.path_lines_) path_lines_.push_back(line + first_line);
  for (const SectionKey& key : part.sections_) AddSection({key.number, key.line + first_line});
  for (const SectionKey& key : part.unordered_) AddSection({key.number, key.line + first_line});
  part = SectionLookups();
}

void SectionLookups::Finish() {
  if (!unordered_.empty()) {
    std::sort(unordered_.begin(), unordered_.end());
    const size_t ordered = sections_.size();
    sections_.insert(sections_.end(), unordered_.begin(), unordered_.end());
    std::inplace_merge(sections_.begin(), sections_.begin() + ordered, sections_.end());
    unordered_.clear();
  }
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

void ReadSections(const char* bytes, size_t size, LineTable* lines, SectionLookups* lookups,
                  size_t block) {
  // Each block ends after an LF, and after the NUL of a UTF-16LE LF, so
  // that no line spans two blocks and each begins on a character.
  std::vector<size_t> ends;
  for (size_t at = 0; at < size;) {
    size_t end = size;
    if (size - at > block) {
      const size_t from = at + std::max<size_t>(block, 1) - 1;
      const void* lf = std::memchr(bytes + from, '\n', size - from);
      if (lf) end = static_cast<size_t>(static_cast<const char*>(lf) - bytes) + 1;
      if (end < size && end % 2 == 1 && bytes[end] == '\0') ++end;
    }
    ends.push_back(end);
    at = end;
  }
  struct Piece {
    LineTable lines;
    SectionLookups lookups;
  };
  std::vector<Piece> pieces(ends.size());
  lookups->Start(size / 32);
  InOrderSettings settings;
  // A block takes about a twentieth of a millisecond, most of it the first
  // touch of the memory its text goes to, which threads take side by side:
  // a helper for every four blocks.
  settings.items_per_helper = 4;
  ForEachInOrder(
      pieces.size(),
      [&](size_t k) {
        const size_t from = k == 0 ? 0 : ends[k - 1];
        Piece& piece = pieces[k];
        piece.lines.Take(bytes + from, ends[k] - from);
        piece.lookups.Start((ends[k] - from) / 32);
        piece.lookups.Add(piece.lines, 0, piece.lines.count());
      },
      [&](size_t k) {
        const int first = lines->count();
        lines->Append(std::move(pieces[k].lines));
        lookups->Append(std::move(pieces[k].lookups), first);
      },
      settings);
  lookups->Finish();
}

}  // namespace trackprobe
