#include "worldstore/worldstore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"
#include "text/chars.h"
#include "text/lines.h"
#include "text/writer.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"

namespace worldstore {

namespace {

using workfolder::kWorldList;
const char* const kWorldListName = workfolder::FileName(kWorldList);
const char* const kBatchPath = workfolder::kConverterBatch;

// Messages; the first %s is always the tool word.
using workfolder::kCantCreate;
using workfolder::kCantWrite;
using workfolder::kToolCantOpen;
const char kNoPosition[] = "ERROR %s: cant find Position Line!!! File %s, Line %d\n";
const char kNoDirection[] = "ERROR %s: cant find QDirection Line!!!File %s, Line %d\n";
const char kBatchLine[] = "Widener.exe %s\n";
const char kNameTooLong[] =
    "ERROR %s: world file name longer than %d characters, File %s, Line %d: skipped\n";
const char kNameUnsafe[] =
    "ERROR %s: world file name %s is not a bare file name or holds a character the command "
    "processor interprets, File %s, Line %d: skipped\n";
const char kMoreNamesSkipped[] = "ERROR %s: %d more world file names of %s skipped\n";
const char kLineTooLong[] =
    "ERROR %s: line longer than %d characters, File %s, Line %d: file not written\n";
const char kWideCharacter[] =
    "ERROR %s: character U+%04X can't be held as 8-bit text, File %s, Line %d: file not written\n";
const char kPacked[] = "ERROR %s: %s is a %s world file, not text: file not written\n";
const char kUtf8Text[] = "ERROR %s: %s is UTF-8 text, which the programs don't read: file not written\n";
const char kLoneCr[] = "ERROR %s: line end CR without LF, File %s, Line %d: file not written\n";
const char kUidTooLong[] = "ERROR %s: UiD of more than %d digits, File %s, Line %d: file not written\n";
const char kTooManyLines[] = "ERROR %s: more than %d lines, File %s: file not written\n";
const char kOutputFull[] = "ERROR %s: more than %d output lines, File %s: file not written\n";
const char kOutputLineTooLong[] =
    "ERROR %s: output line longer than %d characters, File %s: file not written\n";
const char kNotConverted[] =
    "ERROR %s: %s could not be converted to UTF-16LE: file not written\n";
const char kOntoProtected[] =
    "ERROR %s: %s leads to the world files of %s, File %s: file not written\n";
const char kNotRegularSkipped[] = "ERROR %s: %s is not a regular file: skipped\n";
const char kNotRegularNotWritten[] = "ERROR %s: %s is not a regular file: file not written\n";
const char kTooLargeNotWritten[] =
    "ERROR %s: %s holds %lld bytes, more than the %lld that can be held: file not written\n";
const char kSameFile[] =
    "ERROR %s: %s is the same file as the input, File %s: file not written\n";

// Static pass of the UiD scan: where the closing line of a static object is
// looked for after its UiD line, in this order.
const int kStaticOffsets[] = {6, 7, 5};

const char kStaticHeader[] = "\tStatic (";
const char kVDbId[] = "\t\tVDbId ( 4294967294 )";
const char kDetailLevel[] = "\t\tStaticDetailLevel ( 0 )";
const char kClosing[] = "\t)";
const char kFileNameStart[] = "\t\tFileName ( ";
const char kFileNameEnd[] = " )";
/// A detail level line, as the host simulator indents it inside the world
/// block.
const char kLevelLine[] = "\tTr_Watermark ( %d )";
const char kLevelToken[] = "tr_watermark";

using text::IsDigit;

// The file begins with the UTF-16LE byte order mark FF FE.
bool HasByteOrderMark(const std::string& bytes) {
  return bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

using text::IsBlank;

// A line of blanks and tabs alone, or empty.
bool IsBlankLine(const char* slot) {
  while (IsBlank(*slot)) ++slot;
  return *slot == '\0';
}

// Column `column` of `slot` holds `a` or `b`.
bool Holds(const char* slot, int column, char a, char b) {
  return slot[column] == a || slot[column] == b;
}
bool Holds(const char* slot, int column, char a) { return slot[column] == a; }

/// Copies the `n` bytes of a line in moves of a fixed size, the last one
/// overlapping the one before: lines are short, and a copy of a size known
/// only at run time costs more than the line.
void CopyLine(char* to, const char* from, size_t n) {
  if (n >= 16) {
    for (size_t k = 0; k + 16 < n; k += 16) std::memcpy(to + k, from + k, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (size_t k = 0; k < n; ++k) to[k] = from[k];
  }
}

}  // namespace

bool DetailLevel(const char* line, int* level) {
  const char* p = line;
  while (IsBlank(*p)) ++p;
  for (const char* t = kLevelToken; *t; ++t, ++p) {
    if (text::Fold(*p) != *t) return false;
  }
  while (IsBlank(*p)) ++p;
  if (*p++ != '(') return false;
  while (IsBlank(*p)) ++p;
  if (!IsDigit(*p)) return false;
  int value = 0;
  // A level of more than nine digits is taken as 1,000,000,000.
  for (; IsDigit(*p); ++p) value = value >= 100000000 ? 1000000000 : value * 10 + (*p - '0');
  if (level) *level = value;
  return true;
}

const char* PackedForm(const std::string& bytes) {
  if (bytes.compare(0, 8, "SIMISA@F") == 0) return "compressed";
  // The letter after "JINX0" and the file's kind: t for text, b for binary.
  if (bytes.size() >= 24 && bytes.compare(0, 21, "SIMISA@@@@@@@@@@JINX0") == 0 && bytes[23] == 'b')
    return "binary";
  return nullptr;
}

bool HasUtf8Mark(const std::string& bytes) { return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0; }

int UidValue(const char* slot, UidRule rule) {
  const int kFirst = 8, kDigits = kUidDigits;
  int value = 0;
  for (int column = kFirst; column < kFirst + kDigits; ++column) {
    if (IsDigit(slot[column])) value = value * 10 + (slot[column] - '0');
    else if (rule == UidRule::kLeadingDigits) break;
  }
  return value;
}

bool UidTooLong(const char* slot, UidRule rule) {
  const int kFirst = 8, kLast = 13;
  // The slot holds the line's NUL after a digit in column 13.
  if (!IsDigit(slot[kLast]) || !IsDigit(slot[kLast + 1])) return false;
  if (rule == UidRule::kDigitsInColumns) return true;
  for (int column = kFirst; column < kLast; ++column) {
    if (!IsDigit(slot[column])) return false;
  }
  return true;
}

bool IsSafeWorldFileName(const char* name, size_t length) {
  static const char kRefused[] = "/\\: &|<>^%!\"";
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || std::memchr(kRefused, c, sizeof kRefused - 1)) return false;
    if (c == '.' && i + 1 < length && name[i + 1] == '.') return false;
  }
  return true;
}


bool RunConverterBatch(const char*) {
  platform::RunCommand(kBatchPath);
  return true;
}

void ReportCantOpen(const char* tool_word, const char* name, mainflow::Run* run) {
  run->ErrorTo(stderr, kToolCantOpen, tool_word, name);
}

void WorldStore::ReportFileError(const char* format, const char* path) const {
  if (format == kToolCantOpen) run_->ErrorTo(stderr, format, settings_.tool_word, path);
  else run_->WriteFailure(stderr, format, settings_.tool_word, path);
  run_->Pause();
}

WorldStore::WorldStore(const Settings& settings, mainflow::Run* run)
    : settings_(settings), run_(run ? run : &own_run_) {}

void WorldStore::Report(const char* format, const char* path) const {
  run_->Error(format, settings_.tool_word, path);
  run_->Pause();
}

std::string WorldStore::input_path(int record) const {
  return std::string(settings_.input_prefix) + world_file_name(record);
}

std::string WorldStore::output_path(int record) const {
  return std::string(settings_.output_prefix) + world_file_name(record);
}

const char* WorldStore::Slot(int line) const {
  if (line < 0 || line >= line_count_) return nullptr;
  return &world_[static_cast<size_t>(line) * kLineSlot];
}

bool WorldStore::IsLine(int line, LineKind kind) const {
  const char* s = Slot(line);
  if (!s) return false;
  switch (kind) {
    case LineKind::kUid:
      return Holds(s, 2, 'U', 'u') && Holds(s, 3, 'i') && Holds(s, 4, 'D', 'd');
    case LineKind::kStaticHeader:
      return Holds(s, 1, 'S', 's') && Holds(s, 2, 't');
    case LineKind::kClosing:
      return Holds(s, 1, ')');
    case LineKind::kFileName:
      return Holds(s, 2, 'F', 'f') && Holds(s, 3, 'i') && Holds(s, 4, 'l') && Holds(s, 5, 'e');
    case LineKind::kPosition:
      return Holds(s, 2, 'P') && Holds(s, 3, 'o');
    case LineKind::kDirection:
      return Holds(s, 2, 'Q') && Holds(s, 3, 'D');
    case LineKind::kDirectionSecondForm:
      return Holds(s, 2, 'M') && Holds(s, 3, 'a');
  }
  return false;
}

// --- Read world list ---

bool WorldListReader::Take(char c) {
  bool ended = false;
  if (inside_ && c == '\r') {
    name_.swap(word_);
    word_.clear();
    inside_ = false;
    ended = true;
  } else if (!inside_ && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
    word_.clear();
  } else {
    word_ += c;
    if (!inside_ && c == 'w') {
      inside_ = true;
      name_line_ = line_;
    }
  }
  if (c == '\n') ++line_;
  return ended;
}

std::vector<ListedName> WorldListNames(const std::string& bytes) {
  std::vector<ListedName> names;
  WorldListReader reader;
  for (char c : bytes) {
    if (reader.Take(c)) names.push_back({reader.name(), reader.line()});
  }
  return names;
}

bool WorldStore::ReadWorldList() {
  names_.clear();
  name_starts_.clear();
  // Read byte by byte: the list is never held whole, only the names.
  const std::string refused = platform::InputRefusal(kWorldList);
  if (!refused.empty()) {
    run_->Error("ERROR %s: %s\n", settings_.tool_word, refused.c_str());
    return false;
  }
  FILE* in = platform::OpenFile(kWorldList, "rb");
  if (!in) {
    ReportCantOpen(settings_.tool_word, kWorldListName, run_);
    return false;
  }
  WorldListReader reader;
  int skipped = 0;
  for (int c; (c = getc(in)) != EOF;) {
    if (reader.Take(static_cast<char>(c)) && !AddRecord(reader.name(), reader.line(), skipped < kToldOneByOne))
      ++skipped;
  }
  fclose(in);
  if (skipped > kToldOneByOne) {
    run_->Error(kMoreNamesSkipped, settings_.tool_word, skipped - kToldOneByOne, kWorldList);
    run_->Pause();
  }
  for (int r = 0; r < record_count(); ++r) run_->Print("%s%s\n", settings_.input_prefix, world_file_name(r));
  return true;
}

bool WorldStore::AddRecord(const std::string& name, int line, bool tell) {
  const char* tool = settings_.tool_word;
  size_t longest_prefix = std::max(std::strlen(settings_.input_prefix), std::strlen(settings_.output_prefix));
  size_t longest_name = kPathField - 1 - std::min<size_t>(longest_prefix, kPathField - 1);
  if (name.size() > longest_name) {
    if (tell) {
      run_->Error(kNameTooLong, tool, static_cast<int>(longest_name), kWorldList, line);
      run_->Pause();
    }
    return false;
  }
  if (!IsSafeWorldFileName(name.data(), name.size())) {
    if (tell) {
      run_->Error(kNameUnsafe, tool, name.c_str(), kWorldList, line);
      run_->Pause();
    }
    return false;
  }
  name_starts_.push_back(static_cast<unsigned>(names_.size()));
  names_ += name;
  names_ += '\0';
  return true;
}

// --- Load world file ---

bool WorldStore::LoadWorldFile(int record) {
  if (LoadInput(record)) return true;
  DropEarlierOutput(record);
  return false;
}

bool WorldStore::LoadInput(int record) {
  record_ = record;
  input_ = input_path(record);
  line_count_ = 0;
  output_.clear();
  made_text_.clear();
  made_.clear();
  levels_.clear();
  insertion_line_ = 0;
  next_uid_ = 1;
  long_uid_line_ = -1;
  blocks_ = 0;
  fits_ = true;
  closing_[0] = '\0';
  const char* tool = settings_.tool_word;
  const char* path = input_.c_str();
  long long size = 0;
  switch (platform::ReadInputFile(path, &file_, &size)) {
    case platform::InputRead::kRead:
      break;
    case platform::InputRead::kCantOpen:
      ReportFileError(kToolCantOpen, path);
      return false;
    case platform::InputRead::kSpecial:
      Report(kNotRegularSkipped, path);
      return false;
    case platform::InputRead::kTooLarge:
      run_->Error(kTooLargeNotWritten, tool, path, size, platform::kMaxInputBytes);
      run_->Pause();
      return false;
  }
  if (const char* form = PackedForm(file_)) {
    run_->Error(kPacked, tool, path, form);
    run_->Pause();
    return false;
  }
  if (HasUtf8Mark(file_)) {
    run_->Error(kUtf8Text, tool, path);
    run_->Pause();
    return false;
  }
  // A byte order mark is dropped; an 8-bit file keeps every byte. The rest
  // loses its NUL and CR bytes and keeps each LF as the NUL that ends its
  // line.
  size_t mark = HasByteOrderMark(file_) ? 2 : 0;
  if (mark > 0 && !AllCharactersFit(mark)) return false;
  if (!LineEndsFit(mark)) return false;
  line_ends_.clear();
  const size_t kept = text::DropNulAndCr(&file_[0] + mark, file_.size() - mark, &line_ends_);
  if (line_ends_.size() > static_cast<size_t>(kMaxWorldLines)) {
    run_->Error(kTooManyLines, tool, kMaxWorldLines, path);
    run_->Pause();
    return false;
  }
  if (!FillSlots(&file_[0] + mark, kept)) return false;
  run_->Print(workfolder::kLoaded, path, line_count_);
  run_->Loaded(world_file_name(record));
  return true;
}

bool WorldStore::AllCharactersFit(size_t mark) {
  // Written back, a character above U+00FF would lose its high byte (and
  // might end a line there): the file is refused instead.
  const char* text = &file_[0] + mark;
  const size_t size = file_.size() - mark;
  // A second byte order mark stays as two bytes of 8-bit text, for which
  // the converter takes the file as converted already.
  const size_t from = size >= 2 && text[0] == '\xFF' && text[1] == '\xFE' ? 2 : 0;
  const size_t at = from + text::FindWideCharacter(text + from, size - from);
  if (at == size) return true;
  int line = 0;
  for (size_t i = 0; i < at; i += 2) line += text[i] == '\n' && text[i + 1] == '\0';
  const unsigned character = static_cast<unsigned char>(text[at]) | static_cast<unsigned char>(text[at + 1]) << 8;
  run_->Error(kWideCharacter, settings_.tool_word, character, input_.c_str(), line);
  run_->Pause();
  return false;
}

bool WorldStore::LineEndsFit(size_t mark) {
  const char* text = &file_[0] + mark;
  const size_t size = file_.size() - mark;
  const size_t at = text::FindLoneCr(text, size, mark > 0);
  if (at == size) return true;
  // Every LF before it ends a line, in UTF-16LE text too: its characters
  // all fit 8-bit text.
  const int line = static_cast<int>(std::count(text, text + at, '\n'));
  run_->Error(kLoneCr, settings_.tool_word, input_.c_str(), line);
  run_->Pause();
  return false;
}

bool WorldStore::FillSlots(const char* text, size_t kept) {
  const size_t lines = line_ends_.size();
  if (world_extent_.size() < lines) {
    // New slots hold nothing but the fill.
    world_.resize(lines * kLineSlot, settings_.fill);
    world_extent_.resize(lines, 0);
  }
  size_t start = 0;
  for (size_t i = 0; i <= lines; ++i) {
    // Line i, or the text after the last LF.
    bool ended = i < lines;
    size_t length = (ended ? line_ends_[i] : kept) - start;
    if (length > kLineSlot - 1) {
      run_->Error(kLineTooLong, settings_.tool_word, kLineSlot - 1, input_.c_str(), line_count_);
      run_->Pause();
      line_count_ = 0;
      levels_.clear();
      return false;
    }
    if (!ended) {
      std::memcpy(closing_, text + start, length);
      closing_[length] = '\0';
      break;
    }
    // The text, its NUL, then the fill to the end of the slot: only where
    // a longer line of an earlier file stood is the fill put back.
    const int line = line_count_++;
    char* slot = WorldSlot(line);
    CopyLine(slot, text + start, length);
    slot[length] = '\0';
    unsigned char& extent = world_extent_[static_cast<size_t>(line)];
    if (extent > length + 1) std::memset(slot + length + 1, settings_.fill, extent - (length + 1));
    extent = static_cast<unsigned char>(length + 1);
    int level = 0;
    if (DetailLevel(slot, &level)) levels_.push_back({line, level});
    start += length + 1;
  }
  return true;
}

int WorldStore::LevelAt(int line) const {
  // The level lines stand in line order.
  auto after = std::upper_bound(levels_.begin(), levels_.end(), line,
                                [](int at, const LevelLine& l) { return at < l.line; });
  return after == levels_.begin() ? 0 : (after - 1)->level;
}

// --- Scan UiDs ---

void WorldStore::ScanUids() {
  const UidRule rule = settings_.uid_rule;
  int highest = 0;
  insertion_line_ = 0;
  // The first pass notes the UiD lines, which the second one goes through.
  uid_lines_.clear();
  long_uid_line_ = -1;
  for (int i = 0; i < line_count_; ++i) {
    if (!IsLine(i, LineKind::kUid)) continue;
    uid_lines_.push_back(i);
    if (long_uid_line_ < 0 && UidTooLong(Slot(i), rule)) long_uid_line_ = i;
    if (!IsLine(i - 1, LineKind::kStaticHeader)) continue;
    int value = UidValue(Slot(i), rule);
    if (value <= highest) continue;
    highest = value;
    for (int offset : kStaticOffsets) {
      if (IsLine(i + offset, LineKind::kClosing)) {
        insertion_line_ = i + offset + 1;
        break;
      }
    }
  }
  const bool none_found = insertion_line_ == 0;
  for (int i : uid_lines_) {
    int value = UidValue(Slot(i), rule);
    if (value <= highest) continue;
    highest = value;
    if (!none_found) continue;
    for (int offset : settings_.general_offsets) {
      if (IsLine(i + offset, LineKind::kClosing)) {
        insertion_line_ = i + offset + 1;
        break;
      }
    }
  }
  if (insertion_line_ == 0) insertion_line_ = WorldBlockEnd();
  run_->Print(workfolder::kHighestUid, highest, insertion_line_);
  next_uid_ = highest + 1;
}

int WorldStore::WorldBlockEnd() const {
  for (int i = line_count_ - 1; i >= 0; --i) {
    if (Slot(i)[0] == ')') return i;
  }
  return line_count_;
}

// --- Output assembly ---

bool WorldStore::HasRoom(int lines) {
  if (!fits_) return false;
  if (output_count() + lines <= kMaxOutputLines) return true;
  run_->Error(kOutputFull, settings_.tool_word, kMaxOutputLines, input_.c_str());
  run_->Pause();
  fits_ = false;
  return false;
}

void WorldStore::PutLine(const char* text) {
  size_t length = std::min(std::strlen(text), static_cast<size_t>(kLineSlot - 1));
  output_.push_back(~static_cast<int>(made_.size()));
  made_.push_back({made_text_.size(), length});
  made_text_.append(text, length);
  made_text_ += '\0';
}

void WorldStore::PutLevelLine(int level) {
  char line[kLineSlot];
  snprintf(line, sizeof line, kLevelLine, level);
  PutLine(line);
  output_level_ = level;
}

const char* WorldStore::OutputText(OutputLine line, size_t* length) const {
  if (line >= 0) {
    *length = world_extent_[static_cast<size_t>(line)] - 1u;
    return &world_[static_cast<size_t>(line) * kLineSlot];
  }
  const MadeLine& made = made_[static_cast<size_t>(~line)];
  *length = made.length;
  return &made_text_[made.start];
}

void WorldStore::CopyHead() {
  output_.clear();
  if (!HasRoom(insertion_line_)) return;
  for (int i = 0; i < insertion_line_; ++i) PutWorldLine(i);
  insertion_level_ = LevelAt(insertion_line_ - 1);
  output_level_ = insertion_level_;
}

int WorldStore::BlockStart(int source_line) const {
  const bool level_line = !levels_.empty() && LevelAt(source_line) != output_level_;
  return output_count() + (level_line ? 1 : 0);
}

void WorldStore::PutFoundLine(int source_line, const std::vector<LineTry>& tries, const char* missing) {
  for (const LineTry& t : tries) {
    if (IsLine(source_line + t.offset, t.kind)) return PutWorldLine(source_line + t.offset);
  }
  run_->Error(missing, settings_.tool_word, input_.c_str(), source_line);
  run_->Pause();
  PutLine("");
}

bool WorldStore::UidFits() {
  if (long_uid_line_ < 0 && next_uid_ <= kMaxUid) return true;
  // The line of the UiD read short, or where the new object would go.
  const int line = long_uid_line_ >= 0 ? long_uid_line_ : insertion_line_;
  run_->Error(kUidTooLong, settings_.tool_word, kUidDigits, input_.c_str(), line);
  run_->Pause();
  fits_ = false;
  return false;
}

void WorldStore::AppendObjectBlock(const char* shape, int source_line) {
  if (!HasRoom(kBlockLines + 1) || !UidFits()) return;
  char uid[kLineSlot], file_name[kLineSlot];
  snprintf(uid, sizeof uid, "\t\tUiD ( %d )", next_uid_);
  int length = snprintf(file_name, sizeof file_name, "%s%s%s", kFileNameStart, shape, kFileNameEnd);
  if (length >= kLineSlot) {
    run_->Error(kOutputLineTooLong, settings_.tool_word, kLineSlot - 1, input_.c_str());
    run_->Pause();
    fits_ = false;
    return;
  }
  // Read at the detail level of its source object.
  if (BlockStart(source_line) > output_count()) PutLevelLine(LevelAt(source_line));
  PutLine(kStaticHeader);
  PutLine(uid);
  PutLine(file_name);
  PutFoundLine(source_line, settings_.position_tries, kNoPosition);
  PutFoundLine(source_line, settings_.direction_tries, kNoDirection);
  PutLine(kVDbId);
  PutLine(kDetailLevel);
  PutLine(kClosing);
  ++next_uid_;
  ++blocks_;
}

void WorldStore::CopyTail() {
  if (!fits_) return;
  // The level of the insertion line again, for the lines after the blocks,
  // unless only the end of the world block follows or the next line sets a
  // level of its own.
  int first = insertion_line_;
  while (first < line_count_ && IsBlankLine(Slot(first))) ++first;
  if (output_level_ != insertion_level_ && first < line_count_ && Slot(first)[0] != ')' &&
      !DetailLevel(Slot(first), nullptr)) {
    if (!HasRoom(1)) return;
    PutLevelLine(insertion_level_);
  }
  const int tail = line_count_ - std::min(insertion_line_, line_count_);
  if (!HasRoom(tail)) return;
  // The warning is the old store's, for an output that fits it.
  const bool warn = output_count() + tail <= settings_.output_lines;
  for (int i = insertion_line_; i < line_count_; ++i) {
    if (warn && output_count() > settings_.warning_threshold) {
      run_->Error(settings_.output_warning, input_.c_str());
      run_->Pause();
    }
    PutWorldLine(i);
  }
}

// --- Write and hand off ---

bool WorldStore::IsProtected(const std::string& at) const {
  platform::FileId id;
  return platform::IdentifyFile(at.c_str(), &id) &&
         std::binary_search(protected_ids_.begin(), protected_ids_.end(), id);
}

bool WorldStore::IntoProtectedFolder(const char* path) {
  if (!settings_.protected_folder) return false;
  if (!protected_known_) {
    protected_known_ = true;
    platform::FileId id;
    if (platform::IdentifyFile(settings_.protected_folder, &id)) protected_ids_.push_back(id);
  }
  // The same folder for file after file, so it is looked up once.
  std::string folder = std::filesystem::path(platform::NativePath(path)).parent_path().string();
  if (folder.empty()) folder = ".";
  if (!folder_known_ || folder != output_folder_) {
    output_folder_ = folder;
    output_folder_protected_ = IsProtected(folder);
    folder_known_ = true;
  }
  return output_folder_protected_;
}

void WorldStore::KnowProtectedFiles(const char* path) {
  if (protected_files_known_) return;
  namespace fs = std::filesystem;
  IntoProtectedFolder(path);  // the folder's own identity first
  protected_files_known_ = true;
  platform::FileId id;
  std::error_code ec;
  const std::string folder = platform::NativePath(settings_.protected_folder);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (platform::IdentifyFile(it->path().string().c_str(), &id)) protected_ids_.push_back(id);
  }
  std::sort(protected_ids_.begin(), protected_ids_.end());  // the folder's among them
}

bool WorldStore::OntoProtected(const char* path, bool there, const char* input) {
  if (!settings_.protected_folder) return false;
  // The identities of the folder's files only once an output is there
  // already: under Windows each look-up opens the file.
  if (there) KnowProtectedFiles(path);
  const bool onto = IntoProtectedFolder(path) || (there && IsProtected(path));
  if (onto) {
    run_->Error(kOntoProtected, settings_.tool_word, path, settings_.protected_folder, input);
    run_->Pause();
  }
  return onto;
}

void WorldStore::DropEarlierOutput(int record) {
  const std::string output = output_path(record);
  const char* path = output.c_str();
  // Only a regular file, or a link to one, goes (the link itself); never
  // the input, never what leads into the protected folder or onto its
  // files.
  if (platform::KindOf(path) != platform::PathKind::kRegular) return;
  if (platform::SameFile(path, input_path(record))) return;
  if (settings_.protected_folder) {
    KnowProtectedFiles(path);
    if (IntoProtectedFolder(path) || IsProtected(path)) return;
  }
  platform::RemoveFile(path);
}

/// An output file open while the text for it is made, which may run out of
/// memory: unless kept, it is closed and removed when it goes out of scope,
/// so that neither an empty file nor an open file is left behind.
struct WorldStore::OpenedOutput {
  FILE* file = nullptr;
  const char* path = nullptr;
  ~OpenedOutput() { Drop(); }
  /// Closes and removes the file.
  void Drop() {
    if (!file) return;
    fclose(file);
    file = nullptr;
    platform::RemoveFile(path);
  }
  /// Hands the open file over to the caller, who closes it.
  FILE* Keep() {
    FILE* kept = file;
    file = nullptr;
    return kept;
  }
};

FILE* WorldStore::CreateIfFree(const char* path) {
  if (IntoProtectedFolder(path) || platform::IsSpecialFile(kBatchPath)) return nullptr;
  return platform::CreateNewFile(path);
}

bool WorldStore::Refused(const char* path, const std::string& input) {
  // Only an output that is there already can be the input, a file of the
  // protected folder or no regular file.
  const platform::PathKind kind = platform::KindOf(path);
  // An output folder that leads to the input folder (through a link, say)
  // would put the new file over the file it is made from.
  if (kind != platform::PathKind::kNone && platform::SameFile(path, input)) {
    run_->Error(kSameFile, settings_.tool_word, path, input.c_str());
    run_->Pause();
    return true;
  }
  if (OntoProtected(path, kind != platform::PathKind::kNone, input.c_str())) return true;
  if (kind == platform::PathKind::kSpecial) {
    Report(kNotRegularNotWritten, path);
    return true;
  }
  if (platform::IsSpecialFile(kBatchPath)) {
    Report(kNotRegularNotWritten, kBatchPath);
    return true;
  }
  // A folder can't be opened as the file (OpenFile() refuses it too).
  if (kind == platform::PathKind::kFolder) {
    ReportFileError(kCantCreate, path);
    return true;
  }
  return false;
}

bool WorldStore::WriteAndHandOff(int record) {
  if (!fits_) {
    DropEarlierOutput(record);
    return false;
  }
  const std::string output = output_path(record), input = input_path(record);
  const char* path = output.c_str();
  // A free name is taken at once, in one look-up of the name: that shows
  // nothing is there to check. Otherwise the checks look it up.
  OpenedOutput out;
  out.path = path;
  out.file = CreateIfFree(path);
  if (!out.file && Refused(path, input)) return false;
  if (run_->widen) {
    if (!WriteWideAndHandOff(record, path, &out)) return false;
    run_->WroteWorldFile(world_file_name(record), blocks_);
    return true;
  }
  text::TextWriter writer;
  if (out.file ? writer.OpenOn(out.file, path) : writer.Open(path)) {
    out.Keep();
  } else {
    ReportFileError(kCantCreate, path);
    return false;
  }
  for (OutputLine line : output_) {
    size_t length = 0;
    const char* text = OutputText(line, &length);
    writer.WriteLine(text, length);
  }
  writer.Write(closing_);
  if (!writer.Close()) {
    remove(platform::NativePath(path).c_str());
    ReportFileError(kCantWrite, path);
    return false;
  }
  const long long written = platform::FileSize(path);
  // A world file that can't be handed to the converter would stay 8-bit
  // text, which no reader of the output folder takes: it is removed.
  if (!WriteBatch(path)) {
    platform::RemoveFile(path);
    return false;
  }
  // The converter writes the mark and two bytes for every byte; a file of
  // any other size was not converted (the converter said why).
  const Converter& convert = run_->convert ? run_->convert : settings_.convert;
  const bool converted = convert(path);
  if (!converted || platform::FileSize(path) != 2 + 2 * written) {
    NotConverted(record, path);
    return false;
  }
  run_->WroteWorldFile(world_file_name(record), blocks_);
  return true;
}

bool WorldStore::WriteBatch(const char* path) {
  text::TextWriter batch;
  if (!batch.OpenOver(kBatchPath)) {
    ReportFileError(kCantCreate, kBatchPath);
    return false;
  }
  batch.Printf(kBatchLine, path);
  if (!batch.CloseOrRemove()) {
    ReportFileError(kCantWrite, kBatchPath);
    return false;
  }
  return true;
}

void WorldStore::NotConverted(int record, const char* path) {
  platform::RemoveFile(path);
  run_->NotConverted(world_file_name(record));
  run_->Error(kNotConverted, settings_.tool_word, path);
  run_->Pause();
}

bool WorldStore::WriteWideAndHandOff(int record, const char* path, OpenedOutput* out) {
  // The file as the 8-bit text that the converter would read: every line
  // with CR LF, then the closing text.
  std::string& text = text_;
  const size_t closing = std::strlen(closing_);
  size_t size = closing;
  for (OutputLine line : output_) {
    size_t length = 0;
    OutputText(line, &length);
    size += length + 2;
  }
  text.resize(size);
  char* at = &text[0];
  for (OutputLine line : output_) {
    size_t length = 0;
    const char* line_text = OutputText(line, &length);
    CopyLine(at, line_text, length);
    at += length;
    *at++ = '\r';
    *at++ = '\n';
  }
  std::memcpy(at, closing_, closing);
  // Opened first, as the converter's run creates the file before the
  // hand-off: a file that can't be created is told before "widener.bat"
  // is written. WriteAndHandOff() found no folder of its name.
  if (!out->file) out->file = platform::OpenSystemPath(platform::SystemPath(path), "wb");
  if (!out->file) {
    ReportFileError(kCantCreate, path);
    return false;
  }
  // The hand-off names the file as before; the file is never left 8-bit.
  if (!WriteBatch(path)) return false;
  if (!run_->widen(path, &text)) {
    out->Drop();
    NotConverted(record, path);
    return false;
  }
  FILE* file = out->Keep();
  bool whole = fwrite(text.data(), 1, text.size(), file) == text.size();
  if (fclose(file) != 0 || !whole) {
    platform::RemoveFile(path);
    ReportFileError(kCantWrite, path);
    return false;
  }
  return true;
}

}  // namespace worldstore
