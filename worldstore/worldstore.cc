#include "worldstore/worldstore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
const char kTooManyNames[] = "ERROR %s: more than %d world files, File %s, Line %d: %s skipped\n";
const char kLineTooLong[] =
    "ERROR %s: line longer than %d characters, File %s, Line %d: file not written\n";
const char kTooManyLines[] = "ERROR %s: more than %d lines, File %s: file not written\n";
const char kOutputFull[] = "ERROR %s: more than %d output lines, File %s: file not written\n";
const char kOutputLineTooLong[] =
    "ERROR %s: output line longer than %d characters, File %s: file not written\n";
const char kNotConverted[] =
    "ERROR %s: %s could not be converted to UTF-16LE: file not written\n";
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

using text::IsDigit;

// The file begins with the UTF-16LE byte order mark FF FE.
bool HasByteOrderMark(const std::string& bytes) {
  return bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

// Column `column` of `slot` holds `a` or `b`.
bool Holds(const char* slot, int column, char a, char b) {
  return slot[column] == a || slot[column] == b;
}
bool Holds(const char* slot, int column, char a) { return slot[column] == a; }

}  // namespace

int UidValue(const char* slot, UidRule rule) {
  const int kFirst = 8, kDigits = 6;
  int value = 0;
  for (int column = kFirst; column < kFirst + kDigits; ++column) {
    if (IsDigit(slot[column])) value = value * 10 + (slot[column] - '0');
    else if (rule == UidRule::kLeadingDigits) break;
  }
  return value;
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

void Pause() { platform::RunCommand("pause"); }

bool RunConverterBatch(const char*) {
  platform::RunCommand(kBatchPath);
  return true;
}

void ReportCantOpen(const char* tool_word, const char* name) {
  fprintf(stderr, kToolCantOpen, tool_word, name);
}

void WorldStore::ReportFileError(const char* format, const char* path) const {
  fprintf(stderr, format, settings_.tool_word, path);
  Pause();
}

WorldStore::WorldStore(const Settings& settings)
    : settings_(settings),
      records_(static_cast<size_t>(settings.path_records)),
      world_(static_cast<size_t>(settings.world_lines) * kLineSlot, settings.fill),
      world_extent_(static_cast<size_t>(settings.world_lines), 0),
      output_(static_cast<size_t>(settings.output_lines) * kLineSlot),
      output_length_(static_cast<size_t>(settings.output_lines), 0) {}

const char* WorldStore::world_file_name(int record) const {
  return records_[record].input + std::strlen(settings_.input_prefix);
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

bool WorldStore::ReadWorldList() {
  record_count_ = 0;
  FILE* in = platform::OpenFile(kWorldList, "rb");
  if (!in) {
    ReportCantOpen(settings_.tool_word, kWorldListName);
    return false;
  }
  // A name runs from a lowercase 'w' outside a name to the next CR; every
  // other byte on the way, a 'w' included, belongs to it. Bytes beyond the
  // buffer are only counted, which makes the name too long.
  char name[kPathField];
  size_t length = 0;
  bool inside = false;
  int line = 0, name_line = 0;
  for (int c; (c = getc(in)) != EOF;) {
    if (!inside) {
      if (c == 'w') {
        inside = true;
        name[0] = 'w';
        length = 1;
        name_line = line;
      }
    } else if (c == '\r') {
      AddRecord(name, length, name_line);
      inside = false;
    } else {
      if (length < sizeof name) name[length] = static_cast<char>(c);
      ++length;
    }
    if (c == '\n') ++line;
  }
  fclose(in);
  for (int r = 0; r < record_count_; ++r) printf("%s\n", records_[r].input);
  return true;
}

void WorldStore::AddRecord(const char* name, size_t length, int line) {
  const char* tool = settings_.tool_word;
  size_t longest_prefix = std::max(std::strlen(settings_.input_prefix), std::strlen(settings_.output_prefix));
  size_t longest_name = kPathField - 1 - std::min<size_t>(longest_prefix, kPathField - 1);
  if (length > longest_name) {
    printf(kNameTooLong, tool, static_cast<int>(longest_name), kWorldList, line);
    Pause();
    return;
  }
  char text[kPathField];
  std::memcpy(text, name, length);
  text[length] = '\0';
  if (!IsSafeWorldFileName(name, length)) {
    printf(kNameUnsafe, tool, text, kWorldList, line);
    Pause();
    return;
  }
  if (record_count_ == settings_.path_records) {
    printf(kTooManyNames, tool, settings_.path_records, kWorldList, line, text);
    Pause();
    return;
  }
  PathRecord& record = records_[record_count_++];
  snprintf(record.input, sizeof record.input, "%s%s", settings_.input_prefix, text);
  snprintf(record.output, sizeof record.output, "%s%s", settings_.output_prefix, text);
}

// --- Load world file ---

bool WorldStore::LoadWorldFile(int record) {
  record_ = record;
  line_count_ = 0;
  output_count_ = 0;
  insertion_line_ = 0;
  next_uid_ = 1;
  fits_ = true;
  closing_[0] = '\0';
  const char* tool = settings_.tool_word;
  const char* path = records_[record].input;
  if (!platform::ReadWholeFile(path, &file_)) {
    ReportFileError(kToolCantOpen, path);
    return false;
  }
  // A byte order mark is dropped; an 8-bit file keeps every byte. The rest
  // loses its NUL and CR bytes and keeps each LF as the NUL that ends its
  // line.
  size_t mark = HasByteOrderMark(file_) ? 2 : 0;
  const char* const text = &file_[0] + mark;
  line_ends_.clear();
  const size_t kept = text::DropNulAndCr(&file_[0] + mark, file_.size() - mark, &line_ends_);
  size_t start = 0;
  for (size_t i = 0; i <= line_ends_.size(); ++i) {
    // Line i, or the text after the last LF.
    bool ended = i < line_ends_.size();
    size_t length = (ended ? line_ends_[i] : kept) - start;
    if (length > kLineSlot - 1) {
      printf(kLineTooLong, tool, kLineSlot - 1, path, line_count_);
      Pause();
      line_count_ = 0;
      return false;
    }
    if (!ended) {
      std::memcpy(closing_, text + start, length);
      closing_[length] = '\0';
      break;
    }
    if (line_count_ == settings_.world_lines) {
      printf(kTooManyLines, tool, settings_.world_lines, path);
      Pause();
      line_count_ = 0;
      return false;
    }
    // The text, its NUL, then the fill to the end of the slot: only where
    // a longer line of an earlier file stood is the fill put back.
    const int line = line_count_++;
    char* slot = WorldSlot(line);
    std::memcpy(slot, text + start, length);
    slot[length] = '\0';
    unsigned char& extent = world_extent_[static_cast<size_t>(line)];
    if (extent > length + 1) std::memset(slot + length + 1, settings_.fill, extent - (length + 1));
    extent = static_cast<unsigned char>(length + 1);
    start += length + 1;
  }
  printf(workfolder::kLoaded, path, line_count_);
  return true;
}

// --- Scan UiDs ---

void WorldStore::ScanUids() {
  const UidRule rule = settings_.uid_rule;
  int highest = 0;
  insertion_line_ = 0;
  for (int i = 0; i < line_count_; ++i) {
    if (!IsLine(i, LineKind::kUid) || !IsLine(i - 1, LineKind::kStaticHeader)) continue;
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
  for (int i = 0; i < line_count_; ++i) {
    if (!IsLine(i, LineKind::kUid)) continue;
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
  printf(workfolder::kHighestUid, highest, insertion_line_);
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
  if (output_count_ + lines <= settings_.output_lines) return true;
  printf(kOutputFull, settings_.tool_word, settings_.output_lines, records_[record_].input);
  Pause();
  fits_ = false;
  return false;
}

void WorldStore::PutLine(const char* text) {
  const int line = output_count_++;
  char* slot = OutputSlot(line);
  size_t length = std::min(std::strlen(text), static_cast<size_t>(kLineSlot - 1));
  std::memcpy(slot, text, length);
  slot[length] = '\0';
  output_length_[static_cast<size_t>(line)] = static_cast<unsigned char>(length);
}

void WorldStore::PutWorldLine(int line) {
  const size_t length = world_extent_[static_cast<size_t>(line)] - 1u;
  const int out = output_count_++;
  std::memcpy(OutputSlot(out), Slot(line), length + 1);
  output_length_[static_cast<size_t>(out)] = static_cast<unsigned char>(length);
}

void WorldStore::CopyHead() {
  output_count_ = 0;
  for (int i = 0; i < insertion_line_; ++i) {
    if (!HasRoom(1)) return;
    PutWorldLine(i);
  }
}

void WorldStore::PutFoundLine(int source_line, const std::vector<LineTry>& tries, const char* missing) {
  for (const LineTry& t : tries) {
    if (IsLine(source_line + t.offset, t.kind)) return PutWorldLine(source_line + t.offset);
  }
  printf(missing, settings_.tool_word, records_[record_].input, source_line);
  Pause();
  PutLine("");
}

void WorldStore::AppendObjectBlock(const char* shape, int source_line) {
  if (!HasRoom(kBlockLines)) return;
  char uid[kLineSlot], file_name[kLineSlot];
  snprintf(uid, sizeof uid, "\t\tUiD ( %d )", next_uid_);
  int length = snprintf(file_name, sizeof file_name, "%s%s%s", kFileNameStart, shape, kFileNameEnd);
  if (length >= kLineSlot) {
    printf(kOutputLineTooLong, settings_.tool_word, kLineSlot - 1, records_[record_].input);
    Pause();
    fits_ = false;
    return;
  }
  PutLine(kStaticHeader);
  PutLine(uid);
  PutLine(file_name);
  PutFoundLine(source_line, settings_.position_tries, kNoPosition);
  PutFoundLine(source_line, settings_.direction_tries, kNoDirection);
  PutLine(kVDbId);
  PutLine(kDetailLevel);
  PutLine(kClosing);
  ++next_uid_;
}

void WorldStore::CopyTail() {
  for (int i = insertion_line_; i < line_count_; ++i) {
    if (!fits_) return;
    if (output_count_ > settings_.warning_threshold) {
      printf(settings_.output_warning, records_[record_].input);
      Pause();
    }
    if (!HasRoom(1)) return;
    PutWorldLine(i);
  }
}

// --- Write and hand off ---

bool WorldStore::WriteAndHandOff(int record) {
  if (!fits_) return false;
  const char* path = records_[record].output;
  // An output folder that leads to the input folder (through a link, say)
  // would put the new file over the file it is made from.
  if (platform::SameFile(path, records_[record].input)) {
    printf(kSameFile, settings_.tool_word, path, records_[record].input);
    Pause();
    return false;
  }
  text::TextWriter out;
  if (!out.Open(path)) {
    ReportFileError(kCantCreate, path);
    return false;
  }
  for (int i = 0; i < output_count_; ++i) {
    out.WriteLine(OutputSlot(i), output_length_[static_cast<size_t>(i)]);
  }
  out.Write(closing_);
  if (!out.Close()) {
    remove(platform::NativePath(path).c_str());
    ReportFileError(kCantWrite, path);
    return false;
  }
  const long long written = platform::FileSize(path);
  // A world file that can't be handed to the converter would stay 8-bit
  // text, which no reader of the output folder takes: it is removed.
  text::TextWriter batch;
  if (!batch.OpenOver(kBatchPath)) {
    platform::RemoveFile(path);
    ReportFileError(kCantCreate, kBatchPath);
    return false;
  }
  batch.Printf(kBatchLine, path);
  if (!batch.CloseOrRemove()) {
    platform::RemoveFile(path);
    ReportFileError(kCantWrite, kBatchPath);
    return false;
  }
  // The converter writes the mark and two bytes for every byte; a file of
  // any other size was not converted (the converter said why).
  const bool converted = settings_.convert(path);
  if (!converted || platform::FileSize(path) != 2 + 2 * written) {
    platform::RemoveFile(path);
    printf(kNotConverted, settings_.tool_word, path);
    Pause();
    return false;
  }
  return true;
}

}  // namespace worldstore
