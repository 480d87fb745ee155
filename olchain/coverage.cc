#include "olchain/coverage.h"

#include <algorithm>

#include "olchain/chain.h"
#include "olview/plan.h"
#include "olview/trueline.h"
#include "text/chars.h"
#include "workfolder/names.h"

namespace olchain {

namespace fs = std::filesystem;

namespace {

using text::Fold;
using text::StartsWith;

/// The base data lines that head the overhead line data file.
const size_t kHeadLines = 9;
using olview::NoWireCause;
/// The causes in the order the summary shows them, as the plan gives them.
const int kCauseCount = olview::kNoWireCauseCount;
const int kNotListed = static_cast<int>(NoWireCause::kNotListed),
          kNamedWithFolder = static_cast<int>(NoWireCause::kWithFolder),
          kNamedWithBlank = static_cast<int>(NoWireCause::kWithBlank),
          kNoGeometry = static_cast<int>(NoWireCause::kNoGeometry),
          kNoWireObject = static_cast<int>(NoWireCause::kNoWireObject),
          kNotWritten = static_cast<int>(NoWireCause::kNotWritten),
          kDataNotWritten = static_cast<int>(NoWireCause::kDataNotWritten);

const char* CauseTextOf(int index) { return olview::CauseText(static_cast<NoWireCause>(index)); }

/// `text` in lower case into `out`.
void FoldInto(std::string_view text, std::string* out) {
  out->assign(text.data(), text.size());
  for (char& c : *out) c = Fold(c);
}

/// True when `text` in lower case is `lower`.
bool FoldedIs(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (Fold(text[i]) != lower[i]) return false;
  return true;
}

/// True when `a` and `b` differ at most in the case of their letters.
bool EqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

/// The index of the cause `text`; -1 for a cause the summary does not show.
int CauseIndex(std::string_view text) {
  for (int i = 0; i < kCauseCount; ++i)
    if (text == CauseTextOf(i)) return i;
  return -1;
}

/// The index of the first character of `text` from `from` on for which
/// `is` holds; npos when none. Plain loops over a few characters: the
/// library's searches for any of a set look up every character in the set.
template <typename Is>
size_t FindIf(std::string_view text, size_t from, Is is) {
  for (size_t i = from; i < text.size(); ++i)
    if (is(text[i])) return i;
  return std::string_view::npos;
}

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

enum class Kind { kOther, kStatic, kTrackObj, kDynTrack };

/// One object of a world file as the coverage needs it, in the text that
/// holds it.
struct Object {
  Kind kind = Kind::kOther;
  std::string_view name;      ///< its FileName, without quotes
  std::string_view position;  ///< its position line, without indentation
  std::string_view direction; ///< its last QDirection or Matrix3x3 line, without indentation
};

/// The kind of the object that the header line `line` begins: its first
/// word, up to a blank, tab or "(".
Kind KindOf(std::string_view line) {
  const size_t end = FindIf(line, 1, [](char c) { return IsBlankOrTab(c) || c == '('; });
  const std::string_view word = line.substr(1, end == std::string_view::npos ? end : end - 1);
  if (FoldedIs(word, "static")) return Kind::kStatic;
  if (FoldedIs(word, "trackobj")) return Kind::kTrackObj;
  if (FoldedIs(word, "dyntrack")) return Kind::kDynTrack;
  return Kind::kOther;
}

/// The name of a FileName field ("FileName ( "name" )"), without quotes;
/// a name in quotes up to the closing quote, blanks and all; empty when it
/// holds none.
std::string_view FileNameOf(std::string_view field) {
  size_t start = field.find('(');
  auto ends_name = [](char c) { return IsBlankOrTab(c) || c == '"'; };
  if (start != std::string_view::npos) start = FindIf(field, start + 1, [&](char c) { return !ends_name(c); });
  if (start == std::string_view::npos) return {};
  const size_t quote = field[start - 1] == '"' ? FindIf(field, start, [](char c) { return c == '"'; })
                                                : std::string_view::npos;
  if (quote != std::string_view::npos) return field.substr(start, quote - start);
  return field.substr(start, FindIf(field, start, [&](char c) { return ends_name(c) || c == ')'; }) - start);
}

/// Calls `take` with each object of `text` in turn: an object begins at a
/// line of one tab and a word, and its fields are the lines of two tabs
/// that follow.
template <typename Take>
void ForEachObject(const ToolText& text, Take take) {
  Object object;
  bool begun = false;
  for (size_t i = 0; i < text.line_count(); ++i) {
    const std::string_view line = text.line(i);
    if (line.size() > 1 && line[0] == '\t' && line[1] != '\t' && line[1] != ' ' && line[1] != ')') {
      if (begun) take(object);
      object = {KindOf(line), {}, {}, {}};
      begun = true;
    } else if (begun && StartsWith(line, "\t\t") && !StartsWith(line, "\t\t\t")) {
      const std::string_view field = line.substr(2);
      // Most fields are neither: their first character tells.
      const char first = field.empty() ? '\0' : field[0];
      if ((first == 'F' || first == 'f') && object.name.empty() && FoldedIs(field.substr(0, 8), "filename"))
        object.name = FileNameOf(field);
      else if (first == 'P' && object.position.empty() && StartsWith(field, "Position"))
        object.position = field;
      else if ((first == 'Q' && StartsWith(field, "QDirection")) || (first == 'M' && StartsWith(field, "Matrix3x3")))
        object.direction = field;
    }
  }
  if (begun) take(object);
}

CauseCounts InOrder(const std::vector<int>& counts) {
  CauseCounts ordered;
  for (int i = 0; i < kCauseCount; ++i)
    if (counts[i] > 0) ordered.emplace_back(CauseTextOf(i), counts[i]);
  return ordered;
}

}  // namespace

CoverageCount::CoverageCount(const fs::path& folder, const ToolText& overhead_line_data, bool data_written)
    : data_written_(data_written), track_causes_(kCauseCount), dynamic_causes_(kCauseCount) {
  std::string_view record;
  for (size_t i = kHeadLines; i < overhead_line_data.line_count(); ++i) {
    const std::string_view line = overhead_line_data.line(i);
    if (StartsWith(line, "Filename")) {
      const size_t start = line.find_first_not_of(" \t", 8);
      record = start == std::string_view::npos ? std::string_view()
                                                 : line.substr(start, line.find_first_of(" \t", start) - start);
    } else if ((StartsWith(line, "draht") || StartsWith(line, "Draht")) && !record.empty()) {
      FoldInto(record, &key_);
      records_.insert(key_);
      if (key_.size() > olview::kWirePrefixLength) shapes_with_geometry_.insert(key_.substr(olview::kWirePrefixLength));
    }
  }
  // A name that olchain init left out, by the cause it gave; a name of
  // gleisliste.txt has no wire geometry whatever was left out.
  ToolText lines;
  static const char kLeftOut[] = "\tleft out: ";
  lines.Read(folder / workfolder::Shown(workfolder::kShapeCounts), 0);
  for (size_t i = 0; i < lines.line_count(); ++i) {
    const std::string_view line = lines.line(i);
    const size_t name = line.find('\t'), cause = line.find(kLeftOut);
    if (name == std::string_view::npos || cause == std::string_view::npos || cause <= name) continue;
    const std::string_view text = line.substr(cause + sizeof kLeftOut - 1);
    FoldInto(line.substr(name + 1, cause - name - 1), &key_);
    shape_causes_[key_] = CauseIndex(text.substr(0, text.find(',')));
  }
  // The last line counts without its line end.
  lines.Take(ReadWholeFile(folder / workfolder::kShapeList) + "\n", 0);
  for (size_t i = 0; i < lines.line_count(); ++i) {
    if (lines.line(i).empty()) continue;
    FoldInto(lines.line(i), &key_);
    shape_causes_[key_] = kNoGeometry;
  }
}

void CoverageCount::Keep(std::string_view text, size_t* start, size_t* size) {
  *start = wire_text_.size();
  *size = text.size();
  wire_text_.append(text.data(), text.size());
}

void CoverageCount::TakeWireObjects(const ToolText& neu) {
  ForEachObject(neu, [this](const Object& object) {
    const std::string_view name = object.name;
    if (object.kind != Kind::kStatic || name.size() < 3 || Fold(name[0]) != 'q' || Fold(name[1]) != 'x' ||
        name[2] != '_')
      return;
    Wire wire;
    Keep(object.position, &wire.position, &wire.position_size);
    Keep(object.direction, &wire.direction, &wire.direction_size);
    FoldInto(olview::RecordNameOf(name), &key_);
    wire.geometry = records_.count(key_) > 0;
    wire.dynamic = olview::IsDynWireShape(name);
    if (wire.dynamic) wire.dynamic_track = olview::DynNumberOf(name);
    else if (name.size() > olview::kWirePrefixLength) Keep(name.substr(olview::kWirePrefixLength), &wire.shape, &wire.shape_size);
    wires_.push_back(wire);
  });
}

void CoverageCount::MatchWires(std::vector<Track>* tracks, std::vector<Track>* dynamic_tracks) const {
  // The track objects by their lines, those at the same lines in file order.
  std::vector<int> by_lines(tracks->size());
  for (size_t i = 0; i < by_lines.size(); ++i) by_lines[i] = static_cast<int>(i);
  auto lines = [&](int i) { return std::make_pair((*tracks)[i].position, (*tracks)[i].direction); };
  std::stable_sort(by_lines.begin(), by_lines.end(), [&](int a, int b) { return lines(a) < lines(b); });
  for (const Wire& wire : wires_) {
    if (wire.dynamic) {
      if (wire.dynamic_track < 0 || wire.dynamic_track >= static_cast<int>(dynamic_tracks->size())) continue;
      Track& track = (*dynamic_tracks)[wire.dynamic_track];
      track.wired = true;
      track.geometry = track.geometry || wire.geometry;
      continue;
    }
    // The track objects at its lines; of them the one ChooseTrack() picks.
    const auto at = std::make_pair(Text(wire.position, wire.position_size), Text(wire.direction, wire.direction_size));
    const auto range = std::equal_range(by_lines.begin(), by_lines.end(), -1, [&](int a, int b) {
      return (a < 0 ? at : lines(a)) < (b < 0 ? at : lines(b));
    });
    const std::string_view named = Text(wire.shape, wire.shape_size);
    auto is_named = [&](int i) { return EqualFolded((*tracks)[i].name, named); };
    const int chosen =
        olview::ChooseTrack(range.first, range.second, [&](int i) { return (*tracks)[i].wired; }, is_named);
    if (chosen < 0) continue;
    Track& track = (*tracks)[chosen];
    track.wired = true;
    track.geometry = track.geometry || wire.geometry;
  }
}

int CoverageCount::TrackCause(const Track& track, bool written) {
  int cause = kNotListed;
  if (text::HoldsFolder(track.name)) {
    cause = kNamedWithFolder;
  } else if (text::HoldsBlank(track.name)) {
    cause = kNamedWithBlank;
  } else {
    FoldInto(track.name, &key_);
    auto found = shape_causes_.find(key_);
    if (found != shape_causes_.end()) cause = found->second;
  }
  // A listed shape's object lacks its wire for what the run did: its world
  // file or files/ol.txt not written, or its own wire object missing where
  // its shape's wire has geometry. The other causes hold whatever the run
  // did.
  if (cause != kNoGeometry) return cause;
  if (!written) return kNotWritten;
  if (!data_written_) return kDataNotWritten;
  FoldInto(olview::RecordNameOf(track.name), &key_);
  if (!track.wired && shapes_with_geometry_.count(key_)) return kNoWireObject;
  return kNoGeometry;
}

void CoverageCount::TakeTrackObjects(const ToolText& original, bool written) {
  std::vector<Track> tracks, dynamic_tracks;
  ForEachObject(original, [&](const Object& object) {
    if (object.kind == Kind::kTrackObj) tracks.push_back({object.position, object.direction, object.name});
    else if (object.kind == Kind::kDynTrack) dynamic_tracks.push_back({object.position, object.direction, object.name});
  });
  MatchWires(&tracks, &dynamic_tracks);
  for (const Track& track : dynamic_tracks) {
    ++coverage_.dynamic_tracks;
    if (track.wired && track.geometry) ++coverage_.dynamic_wired;
    else if (!written) ++dynamic_causes_[kNotWritten];
    else if (!data_written_) ++dynamic_causes_[kDataNotWritten];
    else ++dynamic_causes_[track.wired ? kNoGeometry : kNoWireObject];
  }
  for (const Track& track : tracks) {
    ++coverage_.track_objects;
    if (track.wired && track.geometry) {
      ++coverage_.track_wired;
      continue;
    }
    const int cause = TrackCause(track, written);
    if (cause >= 0) ++track_causes_[cause];
  }
  wire_text_.clear();
  wires_.clear();
}

Coverage CoverageCount::Result() const {
  Coverage coverage = coverage_;
  coverage.track_causes = InOrder(track_causes_);
  coverage.dynamic_causes = InOrder(dynamic_causes_);
  return coverage;
}

void AddCoverageRows(const Coverage& coverage,
                     void (*row)(const std::string& label, const std::string& value, std::string* out),
                     std::string* out) {
  auto add = [&](const char* label, int wired, int all, const CauseCounts& causes) {
    row(label, std::to_string(wired) + " of " + std::to_string(all), out);
    for (const auto& [cause, count] : causes) *out += "    " + cause + ": " + std::to_string(count) + "\n";
  };
  add("track objects with wire:", coverage.track_wired, coverage.track_objects, coverage.track_causes);
  add("dynamic tracks with wire:", coverage.dynamic_wired, coverage.dynamic_tracks, coverage.dynamic_causes);
}

}  // namespace olchain
