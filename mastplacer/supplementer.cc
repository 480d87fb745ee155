#include "mastplacer/supplementer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "text/chars.h"
#include "workfolder/names.h"

namespace supplementer {

namespace {

using workfolder::kSupplementList;
const char* const kSupplementListName = workfolder::FileName(kSupplementList);

const char kPairMessage[] = "Shape %s mit Shape %s ergaentzen\n";
const char kMatchMessage[] = "file zu ergaentzen %s auf Zeile %d\n";
const char kNameTooLong[] =
    "ERROR %s: shape name longer than %d characters, File %s, Line %d: pair skipped\n";
const char kTooManyPairs[] = "ERROR %s: more than %d pairs, File %s, Line %d: pair skipped\n";
const char kControlCharacter[] =
    "ERROR %s: shape name holds a control character, File %s, Line %d: pair skipped\n";

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

char OtherCase(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

// A field of a pair being read. Characters beyond the field are counted but
// not kept, which makes the name too long.
struct Field {
  char* text;
  int length = 0;
  void Store(int c) {
    if (length < kShapeField - 1) text[length] = static_cast<char>(c);
    ++length;
  }
  // Ends the text at the write position; false when it is too long.
  bool End() {
    bool fits = length < kShapeField;
    text[fits ? length : kShapeField - 1] = '\0';
    return fits;
  }
  // True when a kept character is a control character (a line end or a
  // NUL, say), which would break the line that names the shape.
  bool HoldsControl() const {
    for (int i = 0; i < length && i < kShapeField - 1; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
  }
};

/// Up to eight characters from `text` on, letters folded, as one number
/// (the first character in the lowest byte); `count` of them, the rest 0.
uint64_t FoldedHead(const char* text, size_t count) {
  uint64_t head = 0;
  for (size_t k = 0; k < count && k < 8; ++k) {
    head |= static_cast<uint64_t>(static_cast<unsigned char>(text::Fold(text[k]))) << (8 * k);
  }
  return head;
}

// The pairs that can match a FileName line. A pair whose shape has four
// characters or more matches only where the four at the line's compare
// column are its own first four, letters folded: such pairs are listed by
// those four (in 256 lists, by a hash of them), the shorter shapes in one
// list that every line looks at. The first eight characters of every
// shape, folded, tell most of the pairs looked at from a match in one step.
// A line's matches are taken in the order of the pairs.
class Candidates {
 public:
  explicit Candidates(const std::vector<SupplementPair>& pairs) : pairs_(pairs) {
    for (int i = 0; i < static_cast<int>(pairs.size()); ++i) {
      const size_t length = std::strlen(pairs[i].find);
      head_.push_back(FoldedHead(pairs[i].find, length));
      mask_.push_back(length >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1);
      if (length >= 4) lists_[Hash(head_.back())].push_back(i);
      else short_.push_back(i);
      if (length == 0) outside_.push_back(i);
    }
  }

  /// The pairs that match the FileName line `slot` at `column`, in order.
  void Match(const char* slot, long long column, std::vector<int>* matches) const {
    matches->clear();
    if (column < 0 || column >= worldstore::kLineSlot) {
      *matches = outside_;  // an empty shape matches anywhere
      return;
    }
    const uint64_t head = FoldedHead(slot + column, static_cast<size_t>(worldstore::kLineSlot - column));
    auto take = [&](const std::vector<int>& list) {
      for (int i : list) {
        if (((head ^ head_[i]) & mask_[i]) != 0) continue;
        if (ShapeMatchesAt(slot, column, pairs_[i].find)) matches->push_back(i);
      }
    };
    take(short_);
    const size_t short_matches = matches->size();
    take(lists_[Hash(head)]);
    if (short_matches > 0 && short_matches < matches->size()) {
      std::sort(matches->begin(), matches->end());
    }
  }

 private:
  static unsigned Hash(uint64_t head) {
    return static_cast<uint32_t>(static_cast<uint32_t>(head) * 0x9E3779B1u) >> 24;
  }

  const std::vector<SupplementPair>& pairs_;
  std::vector<uint64_t> head_, mask_;
  std::vector<int> lists_[256];
  std::vector<int> short_;    ///< shapes of fewer than four characters
  std::vector<int> outside_;  ///< empty shapes
};

// Supplement: compares every pair with every FileName line of the loaded
// file and appends a block for each match.
void Supplement(worldstore::WorldStore& store, const std::vector<SupplementPair>& pairs,
                const Candidates& candidates, int name_offset) {
  if (pairs.empty()) return;
  std::vector<int> matches;
  for (int line = 0; line < store.line_count(); ++line) {
    if (!store.IsLine(line, worldstore::LineKind::kFileName)) continue;
    const char* slot = store.Slot(line);
    candidates.Match(slot, CompareColumn(slot, name_offset), &matches);
    for (int i : matches) {
      const SupplementPair& pair = pairs[i];
      printf(kMatchMessage, pair.find, line);
      store.AppendObjectBlock(pair.add, line);
    }
  }
}

}  // namespace

worldstore::Settings MastplacerSettings() {
  worldstore::Settings s;
  s.tool_word = "Mast Placer";
  s.input_prefix = workfolder::kOriginalPrefix;
  s.output_prefix = workfolder::kNormGlePrefix;
  s.path_records = 1000;
  s.world_lines = 50000;
  s.output_lines = 80000;
  s.warning_threshold = 79990;
  s.output_warning = "ERROR Mast Placer: output too big!!! File %s\n";
  return s;
}

void ReadSupplementPairs(FILE* in, const char* tool_word, std::vector<SupplementPair>* pairs) {
  enum class State { kBeforeFirst, kInFirst, kBetween, kInSecond };
  SupplementPair pair;
  Field find{pair.find}, add{pair.add};
  Field* field = &find;  // the field the write position belongs to
  State state = State::kBeforeFirst;
  bool record = false, find_fits = true;
  int line = 0, record_line = 0;
  for (int c; (c = getc(in)) != EOF;) {
    if (c == '?') {
      record = true;
      record_line = line;
      field->length = 0;
    } else if (record) {
      switch (state) {
        case State::kBeforeFirst:
          if (IsBlank(c)) break;
          find.Store(c);
          state = State::kInFirst;
          break;
        case State::kInFirst:
          if (!IsBlank(c)) {
            find.Store(c);
            break;
          }
          find_fits = find.End();
          field = &add;
          add.length = 0;
          state = State::kBetween;
          break;
        case State::kBetween:
          if (IsBlank(c)) break;
          add.Store(c);
          state = State::kInSecond;
          break;
        case State::kInSecond:
          if (c != '\r') {
            if (!IsBlank(c)) add.Store(c);
            break;
          }
          if (!add.End() || !find_fits) {
            printf(kNameTooLong, tool_word, kShapeField - 1, kSupplementList, line);
            worldstore::Pause();
          } else if (find.HoldsControl() || add.HoldsControl()) {
            printf(kControlCharacter, tool_word, kSupplementList, record_line);
            worldstore::Pause();
          } else if (pairs->size() == static_cast<size_t>(kMaxPairs)) {
            printf(kTooManyPairs, tool_word, kMaxPairs, kSupplementList, line);
            worldstore::Pause();
          } else {
            pairs->push_back(pair);
          }
          field = &find;
          find.length = 0;
          state = State::kBeforeFirst;
          record = false;
          break;
      }
    }
    if (c == '\n') ++line;
  }
}

long long CompareColumn(const char* slot, int name_offset) {
  return 12LL + name_offset + (slot[13] == '"' ? 1 : 0);
}

bool ShapeMatchesAt(const char* slot, long long column, const char* shape) {
  for (long long k = 0; shape[k]; ++k) {
    long long at = column + k;
    if (at < 0 || at >= worldstore::kLineSlot) return false;
    char p = shape[k], q = slot[at];
    if (q != p && q != OtherCase(p)) return false;
  }
  return true;
}

void RunShapeSupplementer(const worldstore::Settings& settings, int name_offset) {
  worldstore::WorldStore store(settings);
  std::vector<SupplementPair> pairs;
  pairs.reserve(kMaxPairs);

  if (!store.ReadWorldList()) return;
  FILE* list = platform::OpenFile(kSupplementList, "rb");
  if (!list) {
    worldstore::ReportCantOpen(settings.tool_word, kSupplementListName);
    return;
  }
  ReadSupplementPairs(list, settings.tool_word, &pairs);
  fclose(list);
  for (const SupplementPair& pair : pairs) printf(kPairMessage, pair.find, pair.add);
  const Candidates candidates(pairs);

  for (int record = 0; record < store.record_count(); ++record) {
    if (!store.LoadWorldFile(record)) continue;
    store.ScanUids();
    store.CopyHead();
    Supplement(store, pairs, candidates, name_offset);
    store.CopyTail();
    store.WriteAndHandOff(record);
  }
}

}  // namespace supplementer
