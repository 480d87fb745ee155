#include "olchain/init.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "olchain/chain.h"
#include "platform/platform.h"
#include "text/chars.h"
#include "text/writer.h"
#include "tsection/shapes.h"
#include "tsection/tsection.h"
#include "workfolder/names.h"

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
    "usage: olchain init FOLDER --world ROUTE_WORLD_FOLDER --tsection TSECTION_FILE "
    "[--base BASE_DATA_FILE] [--force]\n"
    "Makes FOLDER a working folder of the chain for the route whose world files are in\n"
    "ROUTE_WORLD_FOLDER, with a copy of the track-section file TSECTION_FILE.\n"
    "  --base   the base data file to copy (default: the sample route's)\n"
    "  --force  overwrite files that exist already\n";
const int kMade = 0, kNotMade = 1, kUsageError = 2;
using workfolder::kOriginalFolder;
using workfolder::Shown;
const char* const kFolders[] = {workfolder::kFilesFolder, kOriginalFolder, workfolder::kNormGleFolder,
                                workfolder::kNeuFolder};
const char* const kShapeListPath = workfolder::kShapeList;
const std::string kSectionCopyPath = Shown(workfolder::kTrackSections);
const char kCountsPath[] = "files/gleisliste-counts.txt";
/// Shapes not in the track-section file that init names on the console.
const size_t kUnlistedShown = 20;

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

struct Args {
  std::string folder, world, tsection, base;
  bool force = false;
};

bool ParseArgs(const std::vector<std::string>& args, Args* out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* value = nullptr;
    if (arg == "--world") value = &out->world;
    else if (arg == "--tsection") value = &out->tsection;
    else if (arg == "--base") value = &out->base;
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
  return !out->folder.empty() && !out->world.empty() && !out->tsection.empty();
}

/// The world files of a route's world folder, sorted by name.
std::vector<std::string> WorldFileNames(const fs::path& world) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(world, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() > 2 && Folded(name.substr(name.size() - 2)) == ".w" && it->is_regular_file(ec))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteText(const fs::path& path, const std::string& text) {
  text::TextWriter out;
  if (!out.Open(path.string().c_str())) return false;
  out.Write(text.data(), text.size());
  return out.Close();
}

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  FILE* out = platform::OpenFile(path.string().c_str(), "wb");
  if (!out) return false;
  bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return fclose(out) == 0 && written;
}

/// A byte for byte copy (the standard library's copy can't overwrite on
/// every platform).
bool CopyFile(const fs::path& from, const fs::path& to) {
  std::string bytes;
  return platform::ReadWholeFile(from.string().c_str(), &bytes) && WriteBytes(to, bytes);
}

}  // namespace

void CountTrackObjects(const std::string& world_file, ShapeUses* uses) {
  bool in_track_object = false;
  // The first two bytes dropped, as the world file tools drop them.
  for (const std::string& line : TextLines(world_file, 2)) {
    if (IsHeaderLine(line)) {
      in_track_object = Folded(NameAt(line, 1)) == "trackobj";
    } else if (in_track_object && IsFileNameLine(line)) {
      size_t column = line.size() > 13 && line[13] == '"' ? 14 : 13;
      std::string name = NameAt(line, column);
      if (name.empty()) continue;
      ShapeUse& use = (*uses)[Folded(name)];
      if (use.name.empty()) use.name = name;
      ++use.objects;
    }
  }
}

std::map<std::string, std::string> SectionShapeNames(const std::string& tsection) {
  std::map<std::string, std::string> names;
  for (const std::string& line : TextLines(tsection, 0)) {
    if (!tsection::IsShapeLine(line)) continue;
    // Trackprobe compares a name from this column on, so a quoted name is
    // none it would find.
    std::string name = NameAt(line, tsection::kShapeNameColumn);
    if (!name.empty()) names.emplace(Folded(name), name);
  }
  return names;
}

std::vector<ShapeUse> TrackShapeList(const ShapeUses& uses,
                                     const std::map<std::string, std::string>& section_names,
                                     std::vector<ShapeUse>* unlisted) {
  std::vector<ShapeUse> listed;
  for (const auto& [key, use] : uses) {
    auto found = section_names.find(key);
    if (found == section_names.end()) unlisted->push_back(use);
    else listed.push_back({found->second, use.objects});
  }
  auto order = [](const ShapeUse& a, const ShapeUse& b) {
    return a.objects != b.objects ? a.objects > b.objects : Folded(a.name) < Folded(b.name);
  };
  std::stable_sort(listed.begin(), listed.end(), order);
  std::stable_sort(unlisted->begin(), unlisted->end(), order);
  return listed;
}

int RunInit(const std::vector<std::string>& args) {
  Args a;
  if (!ParseArgs(args, &a)) {
    fputs(kUsage, stderr);
    return kUsageError;
  }
  std::error_code ec;
  const fs::path folder = a.folder, world = a.world;
  if (!fs::is_directory(world, ec)) {
    fprintf(stderr, "olchain init: the route's world folder %s does not exist\n", a.world.c_str());
    return kNotMade;
  }
  std::vector<std::string> world_files = WorldFileNames(world);
  if (world_files.empty()) {
    fprintf(stderr, "olchain init: %s holds no world files (*.w)\n", a.world.c_str());
    return kNotMade;
  }
  std::string tsection;
  if (!platform::ReadWholeFile(a.tsection.c_str(), &tsection)) {
    fprintf(stderr, "olchain init: can't read the track-section file %s\n", a.tsection.c_str());
    return kNotMade;
  }
  std::string base = kSampleBaseData;
  if (!a.base.empty() && !platform::ReadWholeFile(a.base.c_str(), &base)) {
    fprintf(stderr, "olchain init: can't read the base data file %s\n", a.base.c_str());
    return kNotMade;
  }

  // Every file init makes; none is written over unless asked.
  std::vector<std::string> made = {workfolder::kListingBatch, workfolder::kBaseData, kShapeListPath,
                                   kSectionCopyPath, kCountsPath};
  for (const std::string& name : world_files) made.push_back(std::string(kOriginalFolder) + "/" + name);
  std::vector<std::string> existing;
  for (const std::string& file : made) {
    if (fs::exists(fs::symlink_status(folder / file, ec))) existing.push_back(file);
  }
  if (!existing.empty() && !a.force) {
    fprintf(stderr, "olchain init: %s holds these files already:\n", a.folder.c_str());
    for (size_t i = 0; i < existing.size() && i < kNamesListed; ++i)
      fprintf(stderr, "  %s\n", existing[i].c_str());
    if (existing.size() > kNamesListed)
      fprintf(stderr, "  and %d more\n", static_cast<int>(existing.size() - kNamesListed));
    fprintf(stderr, "olchain init: nothing was changed; --force overwrites them\n");
    return kNotMade;
  }

  for (const char* sub : kFolders) {
    fs::create_directories(folder / sub, ec);
    if (!fs::is_directory(folder / sub, ec)) {
      fprintf(stderr, "olchain init: can't create the folder %s\n", (folder / sub).string().c_str());
      return kNotMade;
    }
  }
  ShapeUses uses;
  for (const std::string& name : world_files) {
    std::string bytes;
    if (!platform::ReadWholeFile((world / name).string().c_str(), &bytes) ||
        !WriteBytes(folder / kOriginalFolder / name, bytes)) {
      fprintf(stderr, "olchain init: can't copy %s into %s\n", (world / name).string().c_str(),
              (folder / kOriginalFolder).string().c_str());
      return kNotMade;
    }
    CountTrackObjects(bytes, &uses);
  }
  std::vector<ShapeUse> unlisted;
  std::vector<ShapeUse> shapes = TrackShapeList(uses, SectionShapeNames(tsection), &unlisted);
  std::string shape_list, counts;
  for (const ShapeUse& shape : shapes) {
    shape_list += shape.name + "\n";
    counts += std::to_string(shape.objects) + "\t" + shape.name + "\n";
  }

  struct Written {
    const char* path;
    const std::string* text;  ///< null: a copy of `from`
    const char* from;
  } written[] = {
      {kSectionCopyPath.c_str(), nullptr, a.tsection.c_str()},
      {workfolder::kListingBatch, nullptr, nullptr},
      {workfolder::kBaseData, nullptr, nullptr},
      {kShapeListPath, &shape_list, nullptr},
      {kCountsPath, &counts, nullptr},
  };
  const std::string listing = kListingBatch;
  written[1].text = &listing;
  // A given base data file is copied byte for byte, the sample's written.
  if (!a.base.empty()) written[2].from = a.base.c_str();
  else written[2].text = &base;
  for (const Written& w : written) {
    bool ok = w.text ? WriteText(folder / w.path, *w.text) : CopyFile(w.from, folder / w.path);
    if (!ok) {
      fprintf(stderr, "olchain init: can't write %s\n", (folder / w.path).string().c_str());
      return kNotMade;
    }
  }

  printf("olchain init: made the working folder %s\n", a.folder.c_str());
  printf("  world_original/        %s, copied from %s\n", Counted(static_cast<int>(world_files.size()), "world file").c_str(),
         a.world.c_str());
  printf("  world_norm_gle/, world_neu/ (for the chain's outputs)\n");
  printf("  files/mytsection.dat   copied from %s\n", a.tsection.c_str());
  printf("  dateiliste.bat         lists world_original for Tilescan\n");
  if (!a.base.empty())
    printf("  basisdaten_ol.txt      copied from %s\n", a.base.c_str());
  else
    printf("  basisdaten_ol.txt      the sample route's: check its 9th, 10th and 12th numbers "
           "(span limit, chord deviation limit, wire set number)\n");
  printf("  gleisliste.txt         %s that the route's track objects place, most used first\n",
         Counted(static_cast<int>(shapes.size()), "track shape").c_str());
  printf("  %s  the number of objects of each\n", kCountsPath);
  if (!unlisted.empty()) {
    printf("olchain init: not in the track-section file, so not listed:\n");
    for (size_t i = 0; i < unlisted.size() && i < kUnlistedShown; ++i)
      printf("  %s (%s)\n", unlisted[i].name.c_str(), Counted(unlisted[i].objects, "object").c_str());
    if (unlisted.size() > kUnlistedShown) printf("  and %d more\n", static_cast<int>(unlisted.size() - kUnlistedShown));
  }
  if (shapes.size() > tsection::kMaxShapes)
    printf("olchain init: Trackprobe takes the first %d track shapes of gleisliste.txt\n",
           static_cast<int>(tsection::kMaxShapes));
  printf("olchain init: delete from gleisliste.txt the track shapes that must not carry wire "
         "(roads, for instance), then run:\n"
         "  olchain %s\n",
         a.folder.c_str());
  return kMade;
}

}  // namespace olchain
