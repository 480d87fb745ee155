#include "olchain/init.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "olchain/chain.h"
#include "platform/platform.h"
#include "text/chars.h"
#include "tsection/shapes.h"
#include "workfolder/names.h"
#include "worldstore/worldstore.h"

namespace olchain {

namespace fs = std::filesystem;

const char kSampleBaseData[] =
    "Oberleitung Basisdaten Beispielstrecke\n"
    "Fahrdraht Hoehe 5.50 Zickzack 0.30\n"
    "Tragseil Hoehe 6.90 Systemhoehe 1.40\n"
    "Drahtstaerke 0.012 0.014\n"
    "Farbe grau 90 95\n"
    "Hoechste Feldlaenge 25\n"
    "Sehnenabweichung 0.4\n"
    "Mastabstand Gleismitte 2.80\n"
    "Drahtsatz 7\n"
    "Bemerkung: nur die ersten neun Zeilen gehen in die Oberleitungsdaten\n";

const char kListingBatch[] =
    "@echo off\n"
    "rem Lists the world files for Tilescan, one name a line.\n"
    "dir /b world_original > world_original\\dateiliste.txt\n";

namespace {

const char kUsage[] =
    "usage: olchain init FOLDER --world ROUTE_WORLD_FOLDER --tsection TSECTION_FILE... "
    "[--base BASE_DATA_FILE] [--force]\n"
    "Makes FOLDER a working folder of the chain for the route whose world files are in\n"
    "ROUTE_WORLD_FOLDER; its track-section files (a route's own one and the files it\n"
    "includes, --tsection once for each further file) become files/mytsection.dat.\n"
    "  --base   the base data file to copy (default: the sample route's)\n"
    "  --force  overwrite files that exist already (an edited gleisliste.txt or\n"
    "           basisdaten_ol.txt is kept as NAME.bak)\n";
const int kMade = 0, kNotMade = 1, kUsageError = 2;
using workfolder::kOriginalFolder;
const char* const kFolders[] = {workfolder::kFilesFolder, kOriginalFolder, workfolder::kNormGleFolder,
                                workfolder::kNeuFolder};
const char* const kShapeListPath = workfolder::kShapeList;
const char* const kBaseDataPath = workfolder::kBaseData;
const std::string kTrackFilePath = workfolder::Shown(workfolder::kTrackSections);
const std::string kCountsPath = workfolder::Shown(workfolder::kShapeCounts);
/// The names of the wire shapes that the chain places begin with it.
const char kWirePrefix[] = "qx_";
/// Ending of a file that init writes while it is being written.
const char kPartSuffix[] = ".part";
/// Names of one cause that init names on the console.
const size_t kNamesShown = 20;

using text::Fold;

std::string Folded(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = Fold(c);
  return out;
}

/// The first word of `line` from `column` on, up to a blank, a quote or a
/// closing bracket.
std::string NameAt(const std::string& line, size_t column) {
  if (column >= line.size()) return "";
  size_t end = line.find_first_of(" \t\")", column);
  return line.substr(column, end == std::string::npos ? std::string::npos : end - column);
}

/// An object's header line: one tab, then its kind.
bool IsHeaderLine(const std::string& line) {
  return line.size() > 1 && line[0] == '\t' && line[1] != '\t' && line[1] != ' ' && line[1] != ')';
}

/// A FileName line, told as the world file tools tell it.
bool IsFileNameLine(const std::string& line) {
  return line.size() > 5 && line[0] == '\t' && line[1] == '\t' && Fold(line[2]) == 'f' &&
         line[3] == 'i' && line[4] == 'l' && line[5] == 'e';
}

/// The name of a FileName line, without quotes: a name in quotes up to the
/// closing quote, blanks and all, so that such a name is seen as it is.
std::string FileNameOf(const std::string& line) {
  if (line.size() <= 13 || line[13] != '"') return NameAt(line, 13);
  size_t end = line.find('"', 14);
  return line.substr(14, end == std::string::npos ? std::string::npos : end - 14);
}

/// The number of a "\t\tSectionIdx ( N )" line; -1 for any other line.
long SectionIdxOf(const std::string& line) {
  static const char kToken[] = "\t\tsectionidx ( ";
  const size_t n = sizeof kToken - 1;
  if (line.size() <= n || Folded(line.substr(0, n)) != kToken) return -1;
  long value = 0;
  size_t at = n;
  for (; at < line.size() && text::IsDigit(line[at]) && value < 100000000; ++at)
    value = value * 10 + (line[at] - '0');
  return at == n ? -1 : value;
}

struct Args {
  std::string folder, world, base;
  std::vector<std::string> tsections;
  bool force = false;
};

/// Reads the arguments; false with the messages in `problems` (empty for
/// an argument it does not know).
bool ParseArgs(const std::vector<std::string>& args, Args* out, std::vector<std::string>* problems) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* value = nullptr;
    if (arg == "--world") value = &out->world;
    else if (arg == "--base") value = &out->base;
    else if (arg == "--tsection") value = &out->tsections.emplace_back();
    if (value) {
      if (i + 1 == args.size() || !value->empty()) return false;
      *value = args[++i];
      if (value->empty()) return false;
    } else if (arg == "--force") {
      out->force = true;
    } else if (arg.empty() || arg[0] == '-' || !out->folder.empty()) {
      return false;
    } else {
      out->folder = arg;
    }
  }
  if (out->folder.empty()) problems->push_back("olchain init: FOLDER is missing: the working folder to make");
  if (out->world.empty())
    problems->push_back("olchain init: --world ROUTE_WORLD_FOLDER is missing: the route's world folder");
  if (out->tsections.empty())
    problems->push_back("olchain init: --tsection TSECTION_FILE is missing: the route's track-section file");
  return problems->empty();
}

/// The world files of a route's world folder, sorted by name, into
/// `names`; false with the system's reason in `reason` when the folder
/// can't be listed.
bool WorldFileNames(const fs::path& world, std::vector<std::string>* names, std::string* reason) {
  std::error_code ec;
  bool first = true;
  for (fs::directory_iterator it(world, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().u8string();
    // The C runtime of MinGW lists another folder, without an error, for a
    // path too long: its first name is then not in this one.
    std::error_code here_ec;
    if (first && !fs::exists(fs::symlink_status(world / it->path().filename(), here_ec))) {
      *reason = "the system lists files that are not in it, as for a path too long";
      return false;
    }
    first = false;
    // An entry that can't be looked at (a broken link) is no world file,
    // and the listing goes on past it.
    std::error_code entry_ec;
    if (name.size() > 2 && Folded(name.substr(name.size() - 2)) == ".w" && it->is_regular_file(entry_ec))
      names->push_back(name);
  }
  if (ec) {
    *reason = ec.message();
    // Some systems end their texts with a line end or a full stop.
    while (!reason->empty() && std::string(" \t\r\n.").find(reason->back()) != std::string::npos) reason->pop_back();
    return false;
  }
  std::sort(names->begin(), names->end());
  return true;
}

/// False after naming the world files of `names` whose names differ only
/// in the case of their letters: a Windows folder holds one of them only,
/// so that one copy would replace the other there.
bool NoNamesAlike(const std::string& world, const std::vector<std::string>& names) {
  std::map<std::string, std::vector<std::string>> by_name;
  for (const std::string& name : names) by_name[Folded(name)].push_back(name);
  std::string alike;
  for (const auto& [folded, spellings] : by_name) {
    if (spellings.size() < 2) continue;
    for (const std::string& name : spellings) alike += "  " + name + "\n";
  }
  if (alike.empty()) return true;
  platform::PrintText(stderr,
                      "olchain init: %s holds world files whose names differ only in the case of their letters, "
                      "which a Windows folder can't hold side by side: rename one of each\n%s",
                      world.c_str(), alike.c_str());
  return false;
}

/// `text` with every LF as CR LF, as a text file is written.
std::string TextBytes(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

/// Writes `bytes` to a new file beside `path`, NAME.part, so that no file
/// cut short ever stands under the name itself. The name of the part; empty
/// when the write failed, and what was written is removed.
std::string WritePart(const fs::path& path, const std::string& bytes) {
  const std::string part = path.u8string() + kPartSuffix;
  FILE* out = platform::CreateNewFile(part.c_str());
  if (!out) {
    // A part that a run stopped on its way left behind goes first.
    platform::RemoveFile(part.c_str());
    out = platform::CreateNewFile(part.c_str());
  }
  if (!out) return "";
  bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // The flush is checked on its own: MinGW's fclose() returns 0 even when
  // its last flush failed.
  written = fflush(out) == 0 && !ferror(out) && written;
  written = fclose(out) == 0 && written;
  if (written) return part;
  platform::RemoveFile(part.c_str());
  return "";
}

/// Puts the written `part` in the place of `path` in one step; removes it
/// when that failed.
bool PutInPlace(const std::string& part, const fs::path& path) {
  if (platform::ReplaceFile(part.c_str(), path.u8string().c_str())) return true;
  platform::RemoveFile(part.c_str());
  return false;
}

/// Writes `bytes` as the file `path`: either the whole new file stands
/// there afterwards, or what stood there before.
bool WriteBytes(const fs::path& path, const std::string& bytes) {
  const std::string part = WritePart(path, bytes);
  return !part.empty() && PutInPlace(part, path);
}

bool Before(const ListedShape& a, const ListedShape& b) {
  return a.objects != b.objects ? a.objects > b.objects : Folded(a.name) < Folded(b.name);
}

/// Shape records by their name in lower case; of two records of one name
/// the one of the lower number, which Trackprobe finds first.
std::map<std::string, const tsection::TrackRecord*> ShapesByName(const tsection::TrackDatabase& db) {
  std::map<std::string, const tsection::TrackRecord*> names;
  for (const auto& entry : db.shapes) {
    std::string name = tsection::RecordShapeName(entry.second);
    if (!name.empty()) names.emplace(Folded(name), &entry.second);
  }
  return names;
}

/// A shape record of the name `name` with the lines of `shape`.
tsection::TrackRecord RenamedRecord(const tsection::TrackRecord& shape, const std::string& name, long number) {
  tsection::TrackRecord record;
  record.number = number;
  record.lines.push_back("FileName ( " + name + " )");
  for (const std::string& line : shape.lines)
    if (Folded(line).compare(0, 8, "filename") != 0) record.lines.push_back(line);
  return record;
}

}  // namespace

std::string CommandLineFolder(const std::string& folder) {
  return folder.find_first_of(" \t&|<>()^;") == std::string::npos ? folder : "\"" + folder + "\"";
}

void ScanWorldFile(const std::string& world_file, WorldScan* scan) {
  bool track_object = false;
  std::string name;
  long section_idx = -1;
  auto finish = [&] {
    if (track_object && !name.empty()) {
      ShapeUse& use = scan->uses[Folded(name)];
      if (use.name.empty()) use.name = name;
      if (use.section_idx < 0) use.section_idx = section_idx;
      ++use.objects;
    }
    name.clear();
    section_idx = -1;
  };
  size_t skip = world_file.compare(0, 2, "\xFF\xFE") == 0 ? 2 : 0;
  for (const std::string& line : TextLines(world_file, skip)) {
    if (IsHeaderLine(line)) {
      finish();
      std::string kind = Folded(NameAt(line, 1));
      track_object = kind == "trackobj";
      if (track_object) ++scan->track_objects;
      if (kind == "dyntrack") ++scan->dynamic_tracks;
    } else if (track_object && IsFileNameLine(line)) {
      if (name.empty()) name = FileNameOf(line);
    } else if (track_object && SectionIdxOf(line) >= 0) {
      if (section_idx < 0) section_idx = SectionIdxOf(line);
    }
  }
  finish();
}

const char* CauseText(Cause cause) {
  switch (cause) {
    case Cause::kListed: return "listed";
    case Cause::kRoad: return "a road";
    case Cause::kNotInTrackFiles: return "not in the track-section files";
    case Cause::kWithFolder: return "named with a folder";
    case Cause::kWithBlank: return "named with a blank";
    case Cause::kNoGeometry: return "a shape without wire geometry";
  }
  return "";
}

ShapeList MakeShapeList(const ShapeUses& uses, const tsection::TrackDatabase& db) {
  ShapeList list;
  std::map<std::string, const tsection::TrackRecord*> by_name = ShapesByName(db);
  for (const auto& [key, use] : uses) {
    ListedShape shape;
    shape.name = use.name;
    shape.objects = use.objects;
    const tsection::TrackRecord* record = nullptr;
    auto named = by_name.find(key);
    auto numbered = db.shapes.find(use.section_idx);
    if (text::HoldsFolder(use.name)) {
      shape.cause = Cause::kWithFolder;
    } else if (text::HoldsBlank(use.name)) {
      shape.cause = Cause::kWithBlank;
    } else if (named != by_name.end()) {
      record = named->second;
      shape.name = tsection::RecordShapeName(*record);
    } else if (use.section_idx >= 0 && numbered != db.shapes.end()) {
      record = &numbered->second;
      shape.stands_for = tsection::RecordShapeName(*record);
      shape.stands_for_number = record->number;
    } else {
      shape.cause = Cause::kNotInTrackFiles;
    }
    if (record && tsection::IsRoadShape(*record)) shape.cause = Cause::kRoad;
    else if (record && !tsection::HasPaths(*record)) shape.cause = Cause::kNoGeometry;
    (shape.cause == Cause::kListed ? list.listed : list.left_out).push_back(shape);
  }
  std::stable_sort(list.listed.begin(), list.listed.end(), Before);
  std::stable_sort(list.left_out.begin(), list.left_out.end(), Before);
  long next = db.shapes.empty() ? 0 : db.shapes.rbegin()->first + 1;
  for (const ListedShape& shape : list.listed) {
    if (shape.stands_for_number >= 0)
      list.extra_records.push_back(RenamedRecord(db.shapes.at(shape.stands_for_number), shape.name, next++));
  }
  return list;
}

std::string CountsText(const ShapeList& list) {
  std::string text;
  auto stands_for = [](const ListedShape& shape) {
    return "stands for " + shape.stands_for + " (TrackShape " + std::to_string(shape.stands_for_number) + ")";
  };
  for (const ListedShape& shape : list.listed) {
    text += std::to_string(shape.objects) + "\t" + shape.name;
    if (shape.stands_for_number >= 0) text += "\t" + stands_for(shape);
    text += "\n";
  }
  for (const ListedShape& shape : list.left_out) {
    text += std::to_string(shape.objects) + "\t" + shape.name + "\tleft out: " + CauseText(shape.cause);
    if (shape.stands_for_number >= 0) text += ", " + stands_for(shape);
    text += "\n";
  }
  return text;
}

namespace {

/// A world file as lines: where each starts (with the end of the file
/// after the last) and its 8-bit text without NUL, CR and LF.
struct WorldLines {
  std::vector<size_t> starts;
  std::vector<std::string> texts;
};

WorldLines SplitWorldLines(const std::string& bytes, bool utf16) {
  WorldLines lines;
  std::string text;
  const size_t step = utf16 ? 2 : 1;
  size_t start = 0;
  for (size_t i = utf16 ? 2 : 0; i < bytes.size(); i += step) {
    char c = bytes[i];
    if (c != '\0' && c != '\r' && c != '\n') text += c;
    bool line_end = c == '\n' && (!utf16 || (i + 1 < bytes.size() && bytes[i + 1] == '\0'));
    if (line_end || i + step >= bytes.size()) {
      lines.starts.push_back(start);
      lines.texts.push_back(text);
      text.clear();
      start = std::min(bytes.size(), i + step);
    }
  }
  lines.starts.push_back(bytes.size());
  return lines;
}

/// The level of a detail level line ("\tTr_Watermark ( n )"), read as the
/// chain's world store reads it; -1 for any other line.
int LevelOf(const std::string& line) {
  int level = 0;
  return worldstore::DetailLevel(line.c_str(), &level) ? level : -1;
}

/// The line after the closing line of the object that the chain added at
/// line `i` (a Static block of a wire shape); 0 when there is none.
size_t ChainObjectEnd(const std::vector<std::string>& texts, size_t i) {
  if (!IsHeaderLine(texts[i]) || Folded(NameAt(texts[i], 1)) != "static") return 0;
  size_t end = i + 1;
  bool added = false;
  for (; end < texts.size() && texts[end] != "\t)" && !IsHeaderLine(texts[end]); ++end)
    if (IsFileNameLine(texts[end]) && FileNameOf(texts[end]).compare(0, 3, kWirePrefix) == 0) added = true;
  return added && end < texts.size() && texts[end] == "\t)" ? end + 1 : 0;
}

/// Marks in `drop` the objects that the chain added in the run of its
/// objects and detail level lines from line `i` on, and the level lines
/// that only it needed: the store writes them before its objects and
/// after them, to restore `level`, the level in effect before the run.
/// Returns the line after the run (`i` when no run starts there); `level`
/// gets the level in effect after it.
size_t DropRun(const std::vector<std::string>& texts, size_t i, int* level, std::vector<bool>* drop,
               int* removed) {
  size_t at = i;
  std::vector<size_t> level_lines;
  int objects = 0;
  for (;;) {
    if (at < texts.size() && LevelOf(texts[at]) >= 0) {
      level_lines.push_back(at++);
    } else if (size_t end = at < texts.size() ? ChainObjectEnd(texts, at) : 0) {
      for (size_t k = at; k < end; ++k) (*drop)[k] = true;
      ++objects;
      at = end;
    } else {
      break;
    }
  }
  // Level lines that no object of the chain follows are the route's own.
  if (objects == 0) {
    if (!level_lines.empty()) *level = LevelOf(texts[level_lines.back()]);
    return level_lines.empty() ? i : level_lines.back() + 1;
  }
  *removed += objects;
  int last = level_lines.empty() ? *level : LevelOf(texts[level_lines.back()]);
  bool keep_last = last != *level && !(at < texts.size() && texts[at] == ")");
  // The store writes a level line only where the level changes: one that
  // repeats the level in effect is the route's own.
  int in_effect = *level;
  for (size_t k = 0; k < level_lines.size(); ++k) {
    const int line_level = LevelOf(texts[level_lines[k]]);
    const bool repeat = line_level == in_effect;
    in_effect = line_level;
    if (!repeat && !(keep_last && k + 1 == level_lines.size())) (*drop)[level_lines[k]] = true;
  }
  *level = last;
  return at;
}

}  // namespace

void DropChainObjects(const std::string& bytes, std::string* out, int* removed) {
  *removed = 0;
  const bool utf16 = bytes.compare(0, 2, "\xFF\xFE") == 0;
  // Most files hold no wire shape name at all: those are taken as they are.
  if (bytes.find(utf16 ? std::string("q\0x\0_\0", 6) : std::string(kWirePrefix)) == std::string::npos) {
    if (out) *out = bytes;
    return;
  }
  WorldLines lines = SplitWorldLines(bytes, utf16);
  std::vector<bool> drop(lines.texts.size(), false);
  int level = 0;
  for (size_t i = 0; i < lines.texts.size();) {
    size_t next = DropRun(lines.texts, i, &level, &drop, removed);
    i = next > i ? next : i + 1;
  }
  if (!out) return;
  // The first line holds the byte order mark, which stays.
  if (utf16) *out = bytes.substr(0, 2);
  for (size_t k = 0; k < lines.texts.size(); ++k) {
    size_t from = k == 0 && utf16 ? 2 : lines.starts[k];
    if (!drop[k]) out->append(bytes, from, lines.starts[k + 1] - from);
  }
}

namespace {

/// What init reads before it writes anything.
struct Route {
  std::vector<std::string> world_files;
  WorldScan scan;
  int chain_objects = 0;
  /// The world files that the chain can't read, each with its form
  /// ("compressed").
  std::vector<std::string> packed;
  tsection::TrackDatabase db;
  ShapeList list;
  std::string base;
};

/// The form of a world file that the chain can't read: "compressed",
/// "binary" or "UTF-8" (text with the UTF-8 byte order mark); nullptr for
/// the text it reads.
const char* UnreadableForm(const std::string& bytes) {
  if (const char* form = worldstore::PackedForm(bytes)) return form;
  return worldstore::HasUtf8Mark(bytes) ? "UTF-8" : nullptr;
}

/// Reads an input of init whole; false after a message naming `what` and
/// `path` when it can't be read, is no regular file or is too large.
bool ReadInput(const std::string& path, const char* what, std::string* bytes) {
  long long size = 0;
  platform::InputRead read = platform::ReadInputFile(path.c_str(), bytes, &size);
  if (read == platform::InputRead::kRead) return true;
  if (read == platform::InputRead::kCantOpen)
    platform::PrintText(stderr, "olchain init: can't read %s%s\n", what, path.c_str());
  else
    platform::PrintText(stderr, "olchain init: %s\n", platform::InputRefusal(path.c_str()).c_str());
  return false;
}

/// Reads the world folder, the track-section files and the base data
/// file; false after a message when one can't be used.
bool ReadRoute(const Args& a, Route* route) {
  std::error_code ec;
  // Every path is held in UTF-8, whatever the platform's own encoding.
  const fs::path world = fs::u8path(a.world);
  if (!fs::is_directory(world, ec)) {
    platform::PrintText(stderr, "olchain init: the route's world folder %s does not exist\n", a.world.c_str());
    return false;
  }
  std::string reason;
  if (!WorldFileNames(world, &route->world_files, &reason)) {
    platform::PrintText(stderr, "olchain init: can't read the route's world folder %s: %s\n", a.world.c_str(),
                        reason.c_str());
    return false;
  }
  if (route->world_files.empty()) {
    platform::PrintText(stderr, "olchain init: %s holds no world files (*.w)\n", a.world.c_str());
    return false;
  }
  if (!NoNamesAlike(a.world, route->world_files)) return false;
  for (const std::string& tsection : a.tsections) {
    if (!tsection::ReadTrackFile(tsection, &route->db)) {
      platform::PrintText(stderr, "olchain init: can't read the track-section file %s\n", tsection.c_str());
      return false;
    }
  }
  for (const std::string& refusal : route->db.refused)
    platform::PrintText(stderr, "olchain init: %s\n", refusal.c_str());
  if (!route->db.refused.empty()) return false;
  route->base = TextBytes(kSampleBaseData);
  if (!a.base.empty() && !ReadInput(a.base, "the base data file ", &route->base)) return false;
  for (const std::string& name : route->world_files) {
    std::string bytes;
    if (!ReadInput((world / fs::u8path(name)).u8string(), "", &bytes)) return false;
    if (const char* form = UnreadableForm(bytes)) route->packed.push_back(name + " (" + form + ")");
    else ScanWorldFile(bytes, &route->scan);
  }
  route->list = MakeShapeList(route->scan.uses, route->db);
  return true;
}

/// Objects and names of one cause among the names left out.
struct CauseTally {
  int names = 0, objects = 0;
};

void SayCauses(FILE* out, const ShapeList& list) {
  for (Cause cause :
       {Cause::kRoad, Cause::kNotInTrackFiles, Cause::kWithFolder, Cause::kWithBlank, Cause::kNoGeometry}) {
    CauseTally tally;
    std::vector<std::string> names;
    for (const ListedShape& shape : list.left_out) {
      if (shape.cause != cause) continue;
      ++tally.names;
      tally.objects += shape.objects;
      names.push_back(shape.name + " (" + Counted(shape.objects, "object") + ")");
    }
    if (tally.names == 0) continue;
    platform::PrintText(out, "  %s: %s, %s\n", CauseText(cause), Counted(tally.names, "name").c_str(),
            Counted(tally.objects, "object").c_str());
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) platform::PrintText(out, "    %s\n", names[i].c_str());
    if (names.size() > kNamesShown)
      platform::PrintText(out, "    and %d more\n", static_cast<int>(names.size() - kNamesShown));
  }
}

void SayMissingIncludes(FILE* out, const tsection::TrackDatabase& db) {
  for (const std::string& missing : db.missing) platform::PrintText(out, "olchain init: can't find the include %s\n", missing.c_str());
}

void SayReadOnce(FILE* out, const tsection::TrackDatabase& db) {
  for (const std::string& again : db.again)
    platform::PrintText(out, "olchain init: read once only, as it was read already: %s\n", again.c_str());
}

/// Names the world files that the chain can't read, as they are no text.
void SayPacked(FILE* out, const Route& route) {
  if (route.packed.empty()) return;
  platform::PrintText(out, "olchain init: not text, so neither counted nor wired (save them as text to wire them): %s\n",
                      Counted(static_cast<int>(route.packed.size()), "world file").c_str());
  for (size_t i = 0; i < route.packed.size() && i < kNamesShown; ++i)
    platform::PrintText(out, "    %s\n", route.packed[i].c_str());
  if (route.packed.size() > kNamesShown)
    platform::PrintText(out, "    and %d more\n", static_cast<int>(route.packed.size() - kNamesShown));
}

/// True when the route has something to wire; else says why.
bool SomethingToWire(const Args& a, const Route& route) {
  if (!route.list.listed.empty() || route.scan.dynamic_tracks > 0) return true;
  platform::PrintText(stderr, "olchain init: nothing to wire: ");
  if (route.scan.track_objects == 0) {
    platform::PrintText(stderr, "the world files of %s hold no track object (TrackObj) and no dynamic track (Dyntrack)\n",
            a.world.c_str());
  } else if (route.db.shapes.empty()) {
    platform::PrintText(stderr, "the track-section files hold no track shape (no TrackShapes records):\n");
    for (const tsection::TrackFileCount& file : route.db.files) platform::PrintText(stderr, "  %s\n", file.path.c_str());
  } else {
    platform::PrintText(stderr, "none of the %s that the %s place is track of the track-section files:\n",
            Counted(static_cast<int>(route.list.left_out.size()), "shape name").c_str(),
            Counted(route.scan.track_objects, "track object").c_str());
    SayCauses(stderr, route.list);
  }
  SayPacked(stderr, route);
  SayMissingIncludes(stderr, route.db);
  platform::PrintText(stderr, "olchain init: nothing was made\n");
  return false;
}

/// The files init makes, as they are written.
struct Output {
  std::string path;
  std::string bytes;
  /// An edit of the route builder's that --force keeps as NAME.bak.
  bool keep_edit;
};

std::vector<Output> Outputs(const Route& route) {
  std::string shape_list;
  for (const ListedShape& shape : route.list.listed) shape_list += shape.name + "\n";
  return {
      {kTrackFilePath, tsection::MergedTrackFile(route.db, route.list.extra_records), false},
      {workfolder::kListingBatch, TextBytes(kListingBatch), false},
      {kBaseDataPath, route.base, true},
      {kShapeListPath, TextBytes(shape_list), true},
      {kCountsPath, TextBytes(CountsText(route.list)), false},
  };
}

/// False after a message when a copy that init writes would be its own
/// source: the route's world folder is world_original of `folder`, or one
/// of its files is a file there under another name (a link).
bool CopiesApartFromTheRoute(const Args& a, const Route& route) {
  const fs::path world = fs::u8path(a.world), to = fs::u8path(a.folder) / kOriginalFolder;
  const std::string shown = a.folder + "/" + kOriginalFolder;
  std::vector<std::string> same;
  if (platform::SameFile(world.u8string(), to.u8string())) {
    platform::PrintText(stderr, "olchain init: the route's world folder %s is %s, where init writes its copies\n",
                        a.world.c_str(), shown.c_str());
  } else {
    for (const std::string& name : route.world_files)
      if (platform::SameFile((world / fs::u8path(name)).u8string(), (to / fs::u8path(name)).u8string()))
        same.push_back(name);
    if (same.empty()) return true;
    platform::PrintText(stderr, "olchain init: these world files of %s are the files of %s that init writes:\n",
                        a.world.c_str(), shown.c_str());
    for (size_t i = 0; i < same.size() && i < kNamesListed; ++i) platform::PrintText(stderr, "  %s\n", same[i].c_str());
    if (same.size() > kNamesListed)
      platform::PrintText(stderr, "  and %d more\n", static_cast<int>(same.size() - kNamesListed));
  }
  platform::PrintText(stderr, "olchain init: nothing was changed; --world takes the route's own world folder, "
                              "not world_original of the working folder\n");
  return false;
}

/// False after naming the files in `folder` that init would write over.
bool NothingInTheWay(const Args& a, const Route& route, const std::vector<Output>& outputs) {
  // Not even --force writes into what is no regular file.
  std::vector<std::string> paths;
  for (const Output& output : outputs) paths.push_back(output.path);
  for (const std::string& name : route.world_files) paths.push_back(std::string(kOriginalFolder) + "/" + name);
  bool refused = false;
  for (const std::string& path : paths) {
    std::string refusal = platform::OutputRefusal((fs::u8path(a.folder) / fs::u8path(path)).u8string().c_str());
    if (!refusal.empty()) platform::PrintText(stderr, "olchain init: %s\n", refusal.c_str());
    refused = refused || !refusal.empty();
  }
  if (refused || !CopiesApartFromTheRoute(a, route)) return false;
  if (a.force) return true;
  std::error_code ec;
  std::vector<std::string> existing;
  for (const Output& output : outputs)
    if (fs::exists(fs::symlink_status(fs::u8path(a.folder) / fs::u8path(output.path), ec))) existing.push_back(output.path);
  for (const std::string& name : route.world_files) {
    std::string file = std::string(kOriginalFolder) + "/" + name;
    if (fs::exists(fs::symlink_status(fs::u8path(a.folder) / fs::u8path(file), ec))) existing.push_back(file);
  }
  std::sort(existing.begin(), existing.end());
  if (existing.empty()) return true;
  platform::PrintText(stderr, "olchain init: %s holds these files already:\n", a.folder.c_str());
  for (size_t i = 0; i < existing.size() && i < kNamesListed; ++i) platform::PrintText(stderr, "  %s\n", existing[i].c_str());
  if (existing.size() > kNamesListed)
    platform::PrintText(stderr, "  and %d more\n", static_cast<int>(existing.size() - kNamesListed));
  platform::PrintText(stderr, "olchain init: nothing was changed; --force overwrites them\n");
  return false;
}

/// A name NAME.bak, or NAME.bak2 and on, that is free.
fs::path FreeBackupName(const fs::path& path) {
  std::error_code ec;
  fs::path backup = fs::u8path(path.u8string() + ".bak");
  for (int n = 2; fs::exists(fs::symlink_status(backup, ec)); ++n) backup = fs::u8path(path.u8string() + ".bak" + std::to_string(n));
  return backup;
}

/// Writes every output; an edit of the route builder's that would be lost
/// is renamed NAME.bak, once the new file is written whole beside it, and
/// named in `kept`.
bool WriteOutputs(const fs::path& folder, const std::vector<Output>& outputs, std::vector<std::string>* kept) {
  for (const Output& output : outputs) {
    fs::path path = folder / fs::u8path(output.path);
    const std::string part = WritePart(path, output.bytes);
    if (part.empty()) {
      platform::PrintText(stderr, "olchain init: can't write %s\n", path.u8string().c_str());
      return false;
    }
    std::string old;
    long long size = 0;
    if (output.keep_edit && platform::ReadInputFile(path.u8string().c_str(), &old, &size) == platform::InputRead::kRead &&
        old != output.bytes) {
      fs::path backup = FreeBackupName(path);
      std::error_code ec;
      fs::rename(path, backup, ec);
      if (ec) {
        platform::RemoveFile(part.c_str());
        platform::PrintText(stderr, "olchain init: can't keep %s as %s\n", path.u8string().c_str(), backup.u8string().c_str());
        return false;
      }
      kept->push_back(output.path + " as " + backup.filename().u8string());
    }
    if (!PutInPlace(part, path)) {
      platform::PrintText(stderr, "olchain init: can't write %s\n", path.u8string().c_str());
      return false;
    }
  }
  return true;
}

void SayKept(FILE* out, const std::vector<std::string>& kept) {
  for (const std::string& backup : kept) platform::PrintText(out, "olchain init: kept your edited %s\n", backup.c_str());
}

/// Copies the world files into world_original, without the objects that
/// the chain added in an earlier run; counts those.
bool CopyWorldFiles(const Args& a, Route* route) {
  const fs::path world = fs::u8path(a.world), to = fs::u8path(a.folder) / kOriginalFolder;
  for (const std::string& name : route->world_files) {
    std::string bytes, copy;
    int removed = 0;
    long long size = 0;
    bool read = platform::ReadInputFile((world / fs::u8path(name)).u8string().c_str(), &bytes, &size) ==
                platform::InputRead::kRead;
    // A file that the chain can't read is copied as it is.
    if (read && UnreadableForm(bytes)) copy = bytes;
    else if (read) DropChainObjects(bytes, &copy, &removed);
    if (!read || !WriteBytes(to / fs::u8path(name), copy)) {
      platform::PrintText(stderr, "olchain init: can't copy %s into %s\n", (world / fs::u8path(name)).u8string().c_str(), to.u8string().c_str());
      return false;
    }
    route->chain_objects += removed;
  }
  return true;
}

void SayTrackFiles(const tsection::TrackDatabase& db, const ShapeList& list) {
  platform::PrintText(stdout, "  %-22s %s and %s, merged from:\n", kTrackFilePath.c_str(),
         Counted(static_cast<int>(db.shapes.size() + list.extra_records.size()), "track shape").c_str(),
         Counted(static_cast<int>(db.sections.size()), "section").c_str());
  for (const tsection::TrackFileCount& file : db.files) {
    platform::PrintText(stdout, "    %s%s: %s, %s\n", file.path.c_str(),
           file.included_by.empty() ? "" : (" (included by " + file.included_by + ")").c_str(),
           Counted(file.shapes, "shape").c_str(), Counted(file.sections, "section").c_str());
  }
  if (!list.extra_records.empty())
    platform::PrintText(stdout, "    and %s that track objects name by their SectionIdx\n",
           Counted(static_cast<int>(list.extra_records.size()), "shape").c_str());
}

void SayMade(const Args& a, const Route& route, const std::vector<std::string>& kept) {
  platform::PrintText(stdout, "olchain init: made the working folder %s\n", a.folder.c_str());
  platform::PrintText(stdout, "  world_original/        %s, copied from %s\n",
         Counted(static_cast<int>(route.world_files.size()), "world file").c_str(), a.world.c_str());
  if (route.chain_objects > 0)
    platform::PrintText(stdout, "                         without the %s that the chain added in an earlier run "
           "(the route's own files are unchanged)\n",
           Counted(route.chain_objects, "wire object").c_str());
  platform::PrintText(stdout, "  world_norm_gle/, world_neu/ (for the chain's outputs)\n");
  SayTrackFiles(route.db, route.list);
  platform::PrintText(stdout, "  dateiliste.bat         lists world_original for Tilescan\n");
  if (!a.base.empty())
    platform::PrintText(stdout, "  basisdaten_ol.txt      copied from %s\n", a.base.c_str());
  else
    platform::PrintText(stdout, "  basisdaten_ol.txt      the sample route's: check its 9th, 10th and 12th numbers "
           "(span limit, chord deviation limit, wire set number)\n");
  int listed_objects = 0;
  for (const ListedShape& shape : route.list.listed) listed_objects += shape.objects;
  platform::PrintText(stdout, "  gleisliste.txt         %s that the route's track objects place, most used first (%s)\n",
         Counted(static_cast<int>(route.list.listed.size()), "track shape").c_str(),
         Counted(listed_objects, "object").c_str());
  platform::PrintText(stdout, "  %s  the number of objects of each, and every name left out with its cause\n", kCountsPath.c_str());
  SayKept(stdout, kept);
  platform::PrintText(stdout, "olchain init: the world files hold %s and %s\n",
         Counted(route.scan.track_objects, "track object").c_str(),
         Counted(route.scan.dynamic_tracks, "dynamic track").c_str());
  SayPacked(stdout, route);
  if (!route.list.left_out.empty()) {
    platform::PrintText(stdout, "olchain init: left out of gleisliste.txt:\n");
    fflush(stdout);
    SayCauses(stdout, route.list);
  }
  SayMissingIncludes(stdout, route.db);
  SayReadOnce(stdout, route.db);
  if (route.list.listed.size() > tsection::kMaxShapes)
    platform::PrintText(stdout, "olchain init: Trackprobe takes the first %d track shapes of gleisliste.txt\n",
           static_cast<int>(tsection::kMaxShapes));
  platform::PrintText(stdout, "olchain init: check gleisliste.txt (delete a track shape that must not carry wire), then run:\n"
         "  olchain %s\n",
         CommandLineFolder(a.folder).c_str());
}

}  // namespace

int RunInit(const std::vector<std::string>& args) {
  Args a;
  std::vector<std::string> problems;
  if (!ParseArgs(args, &a, &problems)) {
    for (const std::string& problem : problems) platform::PrintText(stderr, "%s\n", problem.c_str());
    fputs(kUsage, stderr);
    return kUsageError;
  }
  Route route;
  if (!ReadRoute(a, &route) || !SomethingToWire(a, route)) return kNotMade;
  std::vector<Output> outputs = Outputs(route);
  if (!NothingInTheWay(a, route, outputs)) return kNotMade;
  std::error_code ec;
  for (const char* sub : kFolders) {
    fs::create_directories(fs::u8path(a.folder) / sub, ec);
    if (!fs::is_directory(fs::u8path(a.folder) / sub, ec)) {
      platform::PrintText(stderr, "olchain init: can't create the folder %s\n", (fs::u8path(a.folder) / sub).u8string().c_str());
      return kNotMade;
    }
  }
  std::vector<std::string> kept;
  if (!CopyWorldFiles(a, &route) || !WriteOutputs(fs::u8path(a.folder), outputs, &kept)) {
    // An edit already renamed stays where the message says.
    SayKept(stderr, kept);
    return kNotMade;
  }
  SayMade(a, route, kept);
  return kMade;
}

}  // namespace olchain
