#include "tsection/records.h"

#include <algorithm>
#include <system_error>

#include "platform/platform.h"
#include "text/chars.h"
#include "text/lines.h"

namespace tsection {

namespace fs = std::filesystem;

namespace {

/// Includes nested deeper than this are not followed.
const size_t kMaxIncludeDepth = 16;

bool SameLetters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (text::Fold(a[i]) != text::Fold(b[i])) return false;
  return true;
}

using text::IsBlank;

std::string Trim(const std::string& line) {
  size_t start = 0, end = line.size();
  while (start < end && IsBlank(line[start])) ++start;
  while (end > start && IsBlank(line[end - 1])) --end;
  return line.substr(start, end - start);
}

/// The lines of a track-section file, 8-bit or UTF-16LE (its byte order
/// mark dropped): NUL and CR dropped, LF ends a line; text after the last
/// LF is a line too.
std::vector<std::string> Lines(const std::string& bytes) {
  const size_t start = bytes.compare(0, 2, "\xFF\xFE") == 0 ? 2 : 0;
  text::Lines split = text::SplitLines(bytes.data() + start, bytes.size() - start);
  if (!split.rest.empty()) split.lines.push_back(split.rest);
  return split.lines;
}

/// The first word of a trimmed line, up to a blank or a bracket.
std::string FirstWord(const std::string& line) {
  size_t end = line.find_first_of(" \t()");
  return line.substr(0, end);
}

/// The text after "WORD (" and blanks; npos when no bracket follows.
size_t AfterBracket(const std::string& line, size_t word_end) {
  size_t at = word_end;
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at >= line.size() || line[at] != '(') return std::string::npos;
  ++at;
  while (at < line.size() && IsBlank(line[at])) ++at;
  return at;
}

/// A record head "TrackSection ( N" or "TrackShape ( N": its kind
/// ('s' section, 'h' shape), number and where the text after the number
/// begins; 0 when the text is no record head.
char RecordHead(const std::string& line, long* number, size_t* after) {
  std::string word = FirstWord(line);
  char kind = SameLetters(word, "TrackSection") ? 's' : SameLetters(word, "TrackShape") ? 'h' : 0;
  if (!kind) return 0;
  size_t at = AfterBracket(line, word.size());
  if (at == std::string::npos || at >= line.size() || line[at] < '0' || line[at] > '9') return 0;
  long n = 0;
  for (; at < line.size() && text::IsDigit(line[at]); ++at) {
    if (n > 100000000) return 0;
    n = n * 10 + (line[at] - '0');
  }
  *number = n;
  *after = at;
  return kind;
}

/// True for the first word of a block that holds no live data: "_Skip",
/// "comment" or any word that begins with "_" ("_INFO").
bool IsSkipWord(const std::string& word) {
  return (!word.empty() && word[0] == '_') || SameLetters(word, "comment");
}

/// From `at` on, adds the brackets of `line` to `*depth` (those in quotes
/// not counted) and stops right after the bracket that brings it to 0;
/// the end of the line when none does.
size_t PastClosing(const std::string& line, size_t at, int* depth) {
  bool quoted = false;
  for (; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') quoted = !quoted;
    else if (!quoted && c == '(') ++*depth;
    else if (!quoted && c == ')' && --*depth <= 0) return at + 1;
  }
  return at;
}

/// The path of an `include ( "PATH" )` line; false for any other line.
bool IncludePath(const std::string& line, std::string* path) {
  std::string word = FirstWord(line);
  if (!SameLetters(word, "include")) return false;
  size_t at = AfterBracket(line, word.size());
  if (at == std::string::npos || at >= line.size()) return false;
  size_t end;
  if (line[at] == '"') {
    end = line.find('"', ++at);
  } else {
    end = line.find_first_of(" \t)", at);
  }
  if (end == std::string::npos) end = line.size();
  *path = line.substr(at, end - at);
  return !path->empty();
}

void AddText(const std::string& bytes, const fs::path& file, const std::string& included_by,
             std::vector<fs::path>* chain, TrackDatabase* db);

/// Where the reading of a track-section file stands between lines.
struct ReadState {
  /// 's' in a section record, 'h' in a shape record, 0 between records.
  char kind = 0;
  TrackRecord record;
  /// Open brackets of the block being skipped; 0 when none is.
  int skip = 0;
  /// Open brackets of a block inside the record that spans lines.
  int nested = 0;
};

/// Reads a track-section file; one that is no regular file or too large
/// is named in `db->refused`.
platform::InputRead Read(const std::string& path, std::string* bytes, TrackDatabase* db) {
  long long size = 0;
  platform::InputRead read = platform::ReadInputFile(path.c_str(), bytes, &size);
  if (read == platform::InputRead::kSpecial || read == platform::InputRead::kTooLarge)
    db->refused.push_back(platform::InputRefusal(path.c_str()));
  return read;
}

/// True when `path` is one of the files read so far.
bool ReadAlready(const std::string& path, const TrackDatabase& db) {
  for (const TrackFileCount& read : db.files)
    if (platform::SameFile(read.path, path)) return true;
  return false;
}

/// Reads the file that `file` includes, unless it is one of the files that
/// include `file` (`chain`) or was read already.
void FollowInclude(const std::string& include, const fs::path& file, std::vector<fs::path>* chain,
                   TrackDatabase* db) {
  fs::path found = FindAnyCase(file.parent_path(), include).lexically_normal();
  std::string bytes;
  std::error_code ec;
  bool loop = false;
  for (const fs::path& outer : *chain) loop = loop || (!found.empty() && fs::equivalent(outer, found, ec));
  if (loop) {
    db->missing.push_back(include + " (named in " + file.u8string() + ": it includes itself)");
  } else if (chain->size() >= kMaxIncludeDepth) {
    db->missing.push_back(include + " (named in " + file.u8string() + ": includes nested more than " +
                          std::to_string(kMaxIncludeDepth) + " deep are not followed)");
  } else if (found.empty()) {
    db->missing.push_back(include + " (named in " + file.u8string() + ")");
  } else if (ReadAlready(found.u8string(), *db)) {
    db->again.push_back(found.u8string() + " (named in " + file.u8string() + ")");
  } else {
    platform::InputRead read = Read(found.u8string(), &bytes, db);
    if (read == platform::InputRead::kRead) AddText(bytes, found, file.u8string(), chain, db);
    else if (read == platform::InputRead::kCantOpen) db->missing.push_back(include + " (named in " + file.u8string() + ")");
  }
}

void PutLine(const std::string& line, bool utf16, std::string* out) {
  std::string text = line + "\r\n";
  if (!utf16) {
    *out += text;
    return;
  }
  for (char c : text) {
    *out += c;
    *out += '\0';
  }
}

bool IsLine(const std::string& line, const char* word) { return SameLetters(FirstWord(line), word); }

/// The text of a "WORD ( TEXT )" line up to the bracket that closes the
/// one after WORD, without the blanks around it; "" when no bracket follows.
std::string Inner(const std::string& line) {
  size_t at = AfterBracket(line, FirstWord(line).size());
  if (at == std::string::npos) return "";
  int depth = 1;
  size_t end = PastClosing(line, at, &depth);
  if (depth <= 0) --end;
  return Trim(line.substr(at, end - at));
}

/// Plain numbers longer than this are left as written.
const size_t kMaxPlainNumber = 64;

/// `word` in plain decimal form (digits, "." and "-" only) when it is a
/// number with an exponent or a plus sign ("1e-05" gives "0.00001"); any
/// other word as it is.
std::string PlainNumber(const std::string& word) {
  if (word.find_first_not_of("0123456789.-") == std::string::npos) return word;
  size_t at = 0;
  std::string sign, digits;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) sign = word[at++] == '-' ? "-" : "";
  long point = -1;
  for (; at < word.size() && (text::IsDigit(word[at]) || word[at] == '.'); ++at) {
    if (word[at] != '.') digits += word[at];
    else if (point >= 0) return word;
    else point = static_cast<long>(digits.size());
  }
  if (digits.empty()) return word;
  if (point < 0) point = static_cast<long>(digits.size());
  if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
    bool minus = ++at < word.size() && word[at] == '-';
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
    long exponent = 0;
    size_t start = at;
    for (; at < word.size() && text::IsDigit(word[at]); ++at) {
      exponent = exponent * 10 + (word[at] - '0');
      if (exponent > static_cast<long>(kMaxPlainNumber)) return word;
    }
    if (at == start) return word;
    point += minus ? -exponent : exponent;
  }
  if (at != word.size()) return word;
  if (point < 0) {
    digits.insert(0, static_cast<size_t>(-point), '0');
    point = 0;
  }
  if (static_cast<size_t>(point) > digits.size()) digits.append(point - digits.size(), '0');
  std::string whole = digits.substr(0, point), fraction = digits.substr(point);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  fraction.erase(fraction.find_last_not_of('0') + 1);
  std::string plain = sign + (whole.empty() ? "0" : whole) + (fraction.empty() ? "" : "." + fraction);
  return plain.size() > kMaxPlainNumber ? word : plain;
}

/// A SectionIdx, SectionSize or SectionCurve line with each number in
/// plain decimal form, since Trackprobe reads "1e-05" as two numbers; any
/// other line as it is.
std::string PlainNumbers(const std::string& line) {
  if (!IsLine(line, "SectionIdx") && !IsLine(line, "SectionSize") && !IsLine(line, "SectionCurve")) return line;
  std::string out;
  for (size_t at = 0; at < line.size();) {
    size_t end = line.find_first_of(" \t()", at);
    if (end == at) {
      out += line[at++];
      continue;
    }
    if (end == std::string::npos) end = line.size();
    out += PlainNumber(line.substr(at, end - at));
    at = end;
  }
  return out;
}

}  // namespace

fs::path FindAnyCase(const fs::path& folder, const std::string& relative) {
  std::string generic = relative;
  for (char& c : generic)
    if (c == '\\') c = '/';
  fs::path given(generic);
  fs::path at = given.is_absolute() ? given.root_path() : folder;
  std::error_code ec;
  for (const fs::path& part : given.relative_path()) {
    std::string name = part.u8string();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      at = at / "..";
      continue;
    }
    // The name as the folder spells it: the same, else in other letters.
    fs::path match;
    for (fs::directory_iterator it(at.empty() ? fs::u8path(".") : at, ec), end; !ec && it != end; it.increment(ec)) {
      std::string entry = it->path().filename().u8string();
      if (entry == name || (match.empty() && SameLetters(entry, name))) match = it->path().filename();
      if (entry == name) break;
    }
    if (match.empty()) return {};
    at /= match;
  }
  return fs::is_regular_file(at, ec) ? at : fs::path();
}

bool ReadTrackFile(const std::string& path, TrackDatabase* db) {
  if (ReadAlready(path, *db)) {
    db->again.push_back(path);
    return true;
  }
  std::string bytes;
  platform::InputRead read = Read(path, &bytes, db);
  if (read == platform::InputRead::kCantOpen) return false;
  if (read == platform::InputRead::kRead) AddTrackText(bytes, fs::u8path(path), db);
  return true;
}

void AddTrackText(const std::string& bytes, const fs::path& file, TrackDatabase* db) {
  std::vector<fs::path> chain;
  AddText(bytes, file, "", &chain, db);
}

namespace {

/// The record in `state` is complete: a later one of its number replaces it.
void EndRecord(size_t entry, ReadState* state, TrackDatabase* db) {
  if (state->kind == 's') {
    db->sections[state->record.number] = state->record;
    ++db->files[entry].sections;
  } else {
    db->shapes[state->record.number] = state->record;
    ++db->files[entry].shapes;
  }
  state->kind = 0;
}

/// Reads one line of `file`: between records an include or a record head,
/// in a record each "WORD ( ... )" as a line of its own (a block that
/// spans lines taken line by line); skipped blocks are dropped whole.
void ReadLine(const std::string& line, const fs::path& file, std::vector<fs::path>* chain, size_t entry,
              ReadState* state, TrackDatabase* db) {
  size_t at = 0;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size()) return;
    if (state->skip > 0) {
      at = PastClosing(line, at, &state->skip);
      continue;
    }
    if (state->kind && state->nested > 0) {
      size_t end = PastClosing(line, at, &state->nested);
      state->record.lines.push_back(Trim(line.substr(at, end - at)));
      at = end;
      continue;
    }
    if (state->kind && line[at] == ')') {
      EndRecord(entry, state, db);
      ++at;
      continue;
    }
    std::string rest = line.substr(at);
    std::string word = FirstWord(rest);
    bool block = AfterBracket(rest, word.size()) != std::string::npos;
    if (block && IsSkipWord(word)) {
      at = PastClosing(line, at + word.size(), &state->skip);
      continue;
    }
    if (!state->kind) {
      std::string include;
      size_t after = 0;
      if (IncludePath(rest, &include)) {
        chain->push_back(file);
        FollowInclude(include, file, chain, db);
        chain->pop_back();
        return;
      }
      state->record = TrackRecord();
      state->kind = RecordHead(rest, &state->record.number, &after);
      if (!state->kind) return;
      at += after;
    } else if (block) {
      int depth = 0;
      size_t end = PastClosing(line, at + word.size(), &depth);
      state->record.lines.push_back(Trim(line.substr(at, end - at)));
      state->nested = depth;
      at = end;
    } else {
      state->record.lines.push_back(word);
      at += word.size();
    }
  }
}

void AddText(const std::string& bytes, const fs::path& file, const std::string& included_by,
             std::vector<fs::path>* chain, TrackDatabase* db) {
  std::vector<std::string> lines = Lines(bytes);
  if (db->files.empty()) db->utf16 = bytes.compare(0, 2, "\xFF\xFE") == 0;
  if (db->header.empty() && !lines.empty() && lines[0].compare(0, 6, "SIMISA") == 0) db->header = Trim(lines[0]);
  size_t entry = db->files.size();
  db->files.push_back({file.u8string(), included_by, 0, 0});
  ReadState state;
  for (const std::string& line : lines) ReadLine(line, file, chain, entry, &state, db);
}

}  // namespace

std::string RecordShapeName(const TrackRecord& shape) {
  for (const std::string& line : shape.lines) {
    if (!IsLine(line, "FileName")) continue;
    std::string name = Inner(line);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return name;
  }
  return "";
}

bool IsRoadShape(const TrackRecord& shape) {
  for (const std::string& line : shape.lines)
    if (IsLine(line, "RoadShape")) return true;
  return false;
}

bool HasPaths(const TrackRecord& shape) {
  for (const std::string& line : shape.lines)
    if (IsLine(line, "SectionIdx")) return true;
  return false;
}

std::string MergedTrackFile(const TrackDatabase& db, const std::vector<TrackRecord>& extra_shapes) {
  std::string out;
  if (db.utf16) out = "\xFF\xFE";
  if (!db.header.empty()) {
    PutLine(db.header, db.utf16, &out);
    PutLine("", db.utf16, &out);
  }
  PutLine("TrackSections ( " + std::to_string(db.sections.size()), db.utf16, &out);
  for (const auto& [number, section] : db.sections) {
    PutLine("TrackSection ( " + std::to_string(number), db.utf16, &out);
    // Trackprobe reads a section's data from the two lines after its head.
    for (const char* word : {"SectionSize", "SectionCurve", ""})
      for (const std::string& line : section.lines)
        if (*word ? IsLine(line, word) : !IsLine(line, "SectionSize") && !IsLine(line, "SectionCurve"))
          PutLine("\t" + PlainNumbers(line), db.utf16, &out);
    PutLine(")", db.utf16, &out);
  }
  PutLine(")", db.utf16, &out);
  std::vector<const TrackRecord*> shapes;
  for (const auto& entry : db.shapes) shapes.push_back(&entry.second);
  for (const TrackRecord& extra : extra_shapes) shapes.push_back(&extra);
  PutLine("TrackShapes ( " + std::to_string(shapes.size()), db.utf16, &out);
  for (const TrackRecord* shape : shapes) {
    PutLine("TrackShape ( " + std::to_string(shape->number), db.utf16, &out);
    // Trackprobe reads the name from column 12 and the path count from the
    // line right after it.
    std::string name = RecordShapeName(*shape);
    if (!name.empty())
      PutLine("\tFileName ( " + (name.find(' ') == std::string::npos ? name : "\"" + name + "\"") + " )",
              db.utf16, &out);
    for (const std::string& line : shape->lines)
      if (IsLine(line, "NumPaths")) PutLine("\tNumPaths ( " + Inner(line) + " )", db.utf16, &out);
    for (const std::string& line : shape->lines)
      if (!IsLine(line, "FileName") && !IsLine(line, "NumPaths")) PutLine("\t" + PlainNumbers(line), db.utf16, &out);
    PutLine(")", db.utf16, &out);
  }
  PutLine(")", db.utf16, &out);
  return out;
}

}  // namespace tsection
