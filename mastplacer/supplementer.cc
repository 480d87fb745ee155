#include "mastplacer/supplementer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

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
const char kMorePairsSkipped[] = "ERROR %s: %d more pairs of %s skipped\n";
const char kControlCharacter[] =
    "ERROR %s: shape name holds a control character, File %s, Line %d: pair skipped\n";

using text::IsBlank;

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

// The pairs that can match a FileName line, by the text at its compare
// column: a pair matches only where the slot holds its shape name there,
// letter case aside, so only where it holds the first `key_length`
// characters of it, `key_length` being the length of the shortest name.
// Each list keeps the pairs in their order.
struct PairsByStart {
  size_t key_length = 0;
  std::unordered_map<std::string, std::vector<int>> lists;
  std::vector<int> none;

  explicit PairsByStart(const std::vector<SupplementPair>& pairs) {
    if (pairs.empty()) return;
    key_length = std::strlen(pairs[0].find);
    for (const SupplementPair& pair : pairs) key_length = std::min(key_length, std::strlen(pair.find));
    for (int i = 0; i < static_cast<int>(pairs.size()); ++i) lists[Key(pairs[i].find)].push_back(i);
  }
  std::string Key(const char* text) const {
    std::string key(text, key_length);
    for (char& c : key) c = text::Fold(c);
    return key;
  }
  const std::vector<int>& At(const char* slot, long long column) const {
    // A name that reaches beyond the slot matches nowhere; the empty name
    // matches everywhere.
    if (column < 0 || column + static_cast<long long>(key_length) > worldstore::kLineSlot)
      return key_length == 0 ? lists.begin()->second : none;
    auto found = lists.find(Key(slot + column));
    return found == lists.end() ? none : found->second;
  }
};

// Supplement: compares every pair with every FileName line of the loaded
// file and appends a block for each match.
void Supplement(worldstore::WorldStore& store, const std::vector<SupplementPair>& pairs,
                const PairsByStart& candidates, int name_offset, mainflow::Run* run) {
  if (pairs.empty()) return;
  for (int line = 0; line < store.line_count(); ++line) {
    if (!store.IsLine(line, worldstore::LineKind::kFileName)) continue;
    const char* slot = store.Slot(line);
    const long long column = CompareColumn(slot, name_offset);
    for (int i : candidates.At(slot, column)) {
      const SupplementPair& pair = pairs[i];
      if (!ShapeMatchesAt(slot, column, pair.find)) continue;
      run->Print(kMatchMessage, pair.find, line);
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
  s.output_lines = 80000;
  s.protected_folder = workfolder::kOriginalFolder;
  s.warning_threshold = 79990;
  s.output_warning = "ERROR Mast Placer: output too big!!! File %s\n";
  return s;
}

void ReadSupplementPairs(FILE* in, const char* tool_word, std::vector<SupplementPair>* pairs,
                         mainflow::Run* run) {
  mainflow::Run own_run;
  if (!run) run = &own_run;
  enum class State { kBeforeFirst, kInFirst, kBetween, kInSecond };
  SupplementPair pair;
  Field find{pair.find}, add{pair.add};
  Field* field = &find;  // the field the write position belongs to
  State state = State::kBeforeFirst;
  bool record = false, find_fits = true;
  int line = 0, record_line = 0, refused = 0;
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
          const bool too_long = !add.End() || !find_fits;
          if (!too_long && !find.HoldsControl() && !add.HoldsControl()) {
            pairs->push_back(pair);
          } else if (refused++ < worldstore::kToldOneByOne) {
            if (too_long) run->Error(kNameTooLong, tool_word, kShapeField - 1, kSupplementList, line);
            else run->Error(kControlCharacter, tool_word, kSupplementList, record_line);
            run->Pause();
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
  if (refused > worldstore::kToldOneByOne) {
    run->Error(kMorePairsSkipped, tool_word, refused - worldstore::kToldOneByOne, kSupplementList);
    run->Pause();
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

void RunShapeSupplementer(const worldstore::Settings& settings, int name_offset, mainflow::Run* run) {
  mainflow::Run own_run;
  if (!run) run = &own_run;
  worldstore::WorldStore store(settings, run);
  std::vector<SupplementPair> pairs;

  if (!store.ReadWorldList()) return;
  const std::string refused = platform::InputRefusal(kSupplementList);
  if (!refused.empty()) {
    run->Error("ERROR %s: %s\n", settings.tool_word, refused.c_str());
    return;
  }
  FILE* list = platform::OpenFile(kSupplementList, "rb");
  if (!list) {
    worldstore::ReportCantOpen(settings.tool_word, kSupplementListName, run);
    return;
  }
  ReadSupplementPairs(list, settings.tool_word, &pairs, run);
  fclose(list);
  for (const SupplementPair& pair : pairs) run->Print(kPairMessage, pair.find, pair.add);
  const PairsByStart candidates(pairs);

  for (int record = 0; record < store.record_count(); ++record) {
    if (!store.LoadWorldFile(record)) continue;
    store.ScanUids();
    store.CopyHead();
    Supplement(store, pairs, candidates, name_offset, run);
    store.CopyTail();
    store.WriteAndHandOff(record);
  }
}

void RunMastplacer(mainflow::Run* run) {
  // The shape to find is compared from the first character of the name.
  const int kNameOffset = 1;
  RunShapeSupplementer(MastplacerSettings(), kNameOffset, run);
}

}  // namespace supplementer
