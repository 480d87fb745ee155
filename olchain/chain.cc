#include "olchain/chain.h"

#include <cstring>
#include <system_error>

#include "platform/platform.h"

namespace olchain {

namespace fs = std::filesystem;

namespace {

/// What a working folder must hold.
struct Required {
  const char* path;
  bool folder;
  const char* holds;
};

const Required kRequired[] = {
    {"files", true, "the chain's data files"},
    {"world_original", true, "the route's world files"},
    {"world_norm_gle", true, "where Mastplacer writes the world files"},
    {"world_neu", true, "where Curvewire writes the world files"},
    {"gleisliste.txt", false, "the track shape list"},
    {"basisdaten_ol.txt", false, "the base data file"},
    {"files/mytsection.dat", false, "a copy of the host simulator's track-section file"},
};

const char kWorldListPath[] = "files/w_liste.txt";
const char kOverheadLinePath[] = "files/ol.txt";
/// The base data lines that head the overhead line data file.
const size_t kOverheadLineHeadLines = 9;
const int kSummaryLabelWidth = 35;

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

/// The lines of `bytes`, CR and NUL bytes dropped; text after the last LF
/// is no line.
std::vector<std::string> Lines(const std::string& bytes, size_t skip) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = skip; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\0' || c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

/// The UiD line test of the world file tools.
bool IsUidLine(const std::string& line) {
  return line.size() > 4 && (line[2] == 'U' || line[2] == 'u') && line[3] == 'i' &&
         (line[4] == 'D' || line[4] == 'd');
}

/// Adds the world file `out` to `tally` if it was written in this run;
/// `in` is the same world file as the step read it.
void CountWorldFile(const fs::path& out, const fs::path& in, fs::file_time_type run_start,
                    WorldFilesWritten* tally) {
  if (!WrittenSince(out, run_start)) return;
  std::string bytes = ReadWholeFile(out);
  ++tally->written;
  if (StartsWith(bytes, "\xFF\xFE")) ++tally->converted;
  tally->objects_added += CountUidLines(bytes) - CountUidLines(ReadWholeFile(in));
}

void Row(const std::string& label, const std::string& value, std::string* out) {
  std::string padded = label;
  if (padded.size() < kSummaryLabelWidth) padded.resize(kSummaryLabelWidth, ' ');
  *out += "  " + padded + value + "\n";
}

std::string WrittenValue(const WorldFilesWritten& tally) {
  std::string value = std::to_string(tally.written);
  if (tally.written == 0) return value;
  int unconverted = tally.written - tally.converted;
  if (unconverted == 0) return value + " (all converted to UTF-16LE)";
  return value + " (" + std::to_string(unconverted) + " not converted to UTF-16LE)";
}

/// A total and, when it is not 0, its parts per program: "3 (Trackprobe 3)".
std::string PerProgram(const Summary& summary, int OutputCounts::*field) {
  int total = 0;
  std::string parts;
  for (const auto& [program, counts] : summary.printed) {
    int n = counts.*field;
    if (n == 0) continue;
    total += n;
    if (!parts.empty()) parts += ", ";
    parts += program + " " + std::to_string(n);
  }
  if (total == 0) return "0";
  return std::to_string(total) + " (" + parts + ")";
}

}  // namespace

std::vector<Step> ChainSteps(bool mastshift) {
  return {
      {"Tilescan", "lists the world files into files/w_liste.txt", {"files/w_liste.txt"}, false},
      {"Trackprobe", "turns the listed track shapes into wire geometry",
       {"files/auto_ol.txt", "files/ergaentzen.txt"}, false},
      {mastshift ? "Mastshift" : "Mastplacer",
       "adds a wire object beside every object of a listed track shape", {}, true,
       // The prompt alone does not say what the offset does.
       mastshift ? "asks for the name offset: type it and press Enter "
                   "(1 compares the shape names from their first character)"
                 : nullptr},
      {"Curvewire", "adds a wire object for every dynamic track object",
       {"files/ol_dyntrack.txt"}, true},
      {"Wiremerge", "writes the overhead line data file files/ol.txt", {"files/ol.txt"}, false},
  };
}

std::vector<std::string> CheckWorkingFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return {"the folder itself"};
  std::vector<std::string> missing;
  for (const Required& r : kRequired) {
    fs::path path = folder / r.path;
    bool present = r.folder ? fs::is_directory(path, ec) : fs::is_regular_file(path, ec);
    if (!present)
      missing.push_back(std::string(r.folder ? "folder " : "file ") + r.path + " (" + r.holds + ")");
  }
  return missing;
}

std::string CountOutputLine(const std::string& whole_line, OutputCounts* counts) {
  static const char kLoaded[] = "Worlddatei ";
  static const char kLoadedEnd[] = " erfolgreich eingelesen";
  // Some command processors end the "pause" prompt without a line end, so
  // the next message follows it on the same line.
  static const char* const kPausePrompts[] = {"Press any key to continue . . . ",
                                              "Press any key to continue... "};
  std::string line = whole_line;
  for (const char* prompt : kPausePrompts) {
    while (StartsWith(line, prompt)) line.erase(0, strlen(prompt));
  }
  if (StartsWith(line, "ERROR")) {
    ++counts->error_lines;
  } else if (Contains(line, "Cant't open") || Contains(line, "widener FAILED")) {
    ++counts->failure_lines;
  } else if (StartsWith(line, kLoaded) && Contains(line, kLoadedEnd)) {
    ++counts->world_files_loaded;
    std::string path = line.substr(sizeof kLoaded - 1, line.find(kLoadedEnd) - (sizeof kLoaded - 1));
    size_t folder_end = path.find_last_of("\\/");
    return folder_end == std::string::npos ? path : path.substr(folder_end + 1);
  }
  return "";
}

std::vector<std::string> WorldListNames(const std::string& bytes) {
  std::vector<std::string> names;
  std::string name;
  bool in_name = false;
  for (char c : bytes) {
    if (!in_name) {
      if (c == 'w') {
        in_name = true;
        name = "w";
      }
    } else if (c == '\r') {
      names.push_back(name);
      in_name = false;
    } else {
      name += c;
    }
  }
  return names;
}

int CountUidLines(const std::string& bytes) {
  int count = 0;
  for (const std::string& line : Lines(bytes, 2))
    if (IsUidLine(line)) ++count;
  return count;
}

WireCounts CountWireLines(const std::string& bytes, size_t head_lines) {
  WireCounts counts;
  std::vector<std::string> lines = Lines(bytes, 0);
  for (size_t i = head_lines; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (StartsWith(line, "Filename")) ++counts.records;
    else if (StartsWith(line, "draht") || StartsWith(line, "Draht")) ++counts.segment_lines;
  }
  return counts;
}

void ReadSummary(const fs::path& folder, fs::file_time_type run_start, Summary* summary) {
  std::vector<std::string> names = WorldListNames(ReadWholeFile(folder / kWorldListPath));
  summary->world_files_listed = static_cast<int>(names.size());
  for (const std::string& name : names) {
    fs::path original = folder / "world_original" / name;
    fs::path norm_gle = folder / "world_norm_gle" / name;
    fs::path neu = folder / "world_neu" / name;
    CountWorldFile(norm_gle, original, run_start, &summary->norm_gle);
    CountWorldFile(neu, norm_gle, run_start, &summary->neu);
  }
  fs::path ol = folder / kOverheadLinePath;
  summary->ol_written = WrittenSince(ol, run_start);
  if (summary->ol_written) summary->ol = CountWireLines(ReadWholeFile(ol), kOverheadLineHeadLines);
}

std::string FormatSummary(const Summary& summary) {
  std::string out = "olchain: summary\n";
  Row("world files in the world list:", std::to_string(summary.world_files_listed), &out);
  Row("written to world_norm_gle:", WrittenValue(summary.norm_gle), &out);
  Row("written to world_neu:", WrittenValue(summary.neu), &out);
  Row(std::string("wire objects added by ") + summary.placer + ":",
      std::to_string(summary.norm_gle.objects_added), &out);
  Row("wire objects added by Curvewire:", std::to_string(summary.neu.objects_added), &out);
  Row("files/ol.txt:",
      summary.ol_written ? Counted(summary.ol.records, "wire record") + ", " +
                               Counted(summary.ol.segment_lines, "segment line")
                         : "not written by this run",
      &out);
  Row("ERROR lines printed:", PerProgram(summary, &OutputCounts::error_lines), &out);
  std::string failures = PerProgram(summary, &OutputCounts::failure_lines);
  if (failures != "0") Row("other failure lines:", failures, &out);
  return out;
}

std::string Counted(int n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

std::string ReadWholeFile(const fs::path& path) {
  std::string bytes;
  platform::ReadWholeFile(path.string().c_str(), &bytes);
  return bytes;
}

bool WrittenSince(const fs::path& path, fs::file_time_type run_start) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  fs::file_time_type written = fs::last_write_time(path, ec);
  return !ec && written >= run_start;
}

}  // namespace olchain
