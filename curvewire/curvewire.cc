// Curvewire: gives every dynamic track object of the route's world files a
// wire object beside it and writes the wire geometry of each to the
// dynamic-track wire list "files//ol_dyntrack.txt".
#include "curvewire/curvewire.h"

#include <cstdio>
#include <string>
#include <vector>

#include "curvewire/dyntrack.h"
#include "curvewire/wirelist.h"
#include "platform/platform.h"
#include "text/writer.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"
#include "worldstore/worldstore.h"

namespace {

using workfolder::kDynWireList;
const char kTool[] = "Curvewire";
const char kTooManyChords[] =
    "ERROR Curvewire: curve of more than %d chords, File %s, Line %d: its chords skipped\n";
const char kNotFinite[] =
    "ERROR Curvewire: section number too large to use, File %s, Line %d: the wire pieces from it "
    "on skipped\n";
const char kRecordsTooLarge[] =
    "ERROR Curvewire: wire records of more than %lld bytes, File %s, Line %d: file not written\n";
/// The most bytes the wire records of one world file may take: they are
/// held until the file is written, so they must fit a 32-bit process.
constexpr long long kMaxRecordBytes = platform::kMaxInputBytes;
const char kSignedNames[] = "%s: its wire names are qx_%s_NNN, as %s gives qx_%s_NNN\n";

/// The world file text store as Curvewire uses it.
worldstore::Settings CurvewireSettings() {
  using worldstore::LineKind;
  worldstore::Settings s;
  s.tool_word = kTool;
  s.input_prefix = workfolder::kNormGlePrefix;
  s.output_prefix = workfolder::kNeuPrefix;
  s.output_lines = 50000;
  s.protected_folder = workfolder::kOriginalFolder;
  s.warning_threshold = 49000;
  s.output_warning = "ERROR Curvewire: output too big, File %s\n";
  s.general_offsets = {9, 26, 11, 8, 10};
  // A wire object copies the position and direction lines from fixed places
  // after the dynamic track header line.
  s.position_tries = {{23, LineKind::kPosition}};
  s.direction_tries = {{24, LineKind::kDirection}};
  return s;
}

/// The section numbers of the dynamic track object whose header is `header`;
/// a section line beyond the file's last line supplies none.
curvewire::SectionNumbers ReadSectionNumbers(const worldstore::WorldStore& store, int header) {
  curvewire::SectionNumbers numbers;
  for (int offset : curvewire::kSectionLineOffsets) {
    if (const char* line = store.Slot(header + offset)) curvewire::ScanSectionLine(line, &numbers);
  }
  return numbers;
}

/// How the wire names of a world file are made: with the signs of its tile
/// numbers when another world file, `earlier`, took its '_' names.
struct Naming {
  std::string world_name;
  bool signs = false;
  std::string earlier;
};

/// The wire records of the world file in hand, and the wire path of its
/// dynamic track object in hand; both kept from file to file.
struct Wires {
  std::string records;
  std::vector<curvewire::WireSegment> segments;
};

/// The dynamic track pass over the world file of `record` in `store`: for
/// every dynamic track object, in line order, its report lines, its wire
/// object in the output and its wire record in `wires`. False, after its
/// message and "pause", when the records grew beyond kMaxRecordBytes: the
/// pass ends there and the file is not to be written.
bool WireDynTracks(worldstore::WorldStore* store, int record, const Naming& naming, Wires* wires,
                   mainflow::Run* run) {
  std::string* records = &wires->records;
  std::vector<curvewire::WireSegment>& segments = wires->segments;
  records->clear();
  int dyntrack_number = 0;
  for (int line = 0; line < store->line_count(); ++line) {
    if (!curvewire::IsDynTrackHeader(store->Slot(line))) continue;
    if (dyntrack_number == 0 && naming.signs) {
      run->Print(kSignedNames, naming.world_name.c_str(),
                 curvewire::WireStem(naming.world_name, true).c_str(), naming.earlier.c_str(),
                 curvewire::WireStem(naming.earlier, false).c_str());
    }
    run->Print("Dyntrack zu ergaentzen auf Zeile %d\n", line);
    run->Print("act_worlddatei linie %d\n", store->BlockStart(line));
    std::string shape = curvewire::WireShapeName(naming.world_name, dyntrack_number, naming.signs);
    store->AppendObjectBlock(shape.c_str(), line);
    curvewire::WriteRecordHead(curvewire::WireRecordName(shape), records);
    curvewire::SectionNumbers numbers = ReadSectionNumbers(*store, line);
    if (!curvewire::WireSegments(numbers, &segments)) {
      run->Error(kTooManyChords, curvewire::kMaxChords, store->input_path(record).c_str(), line);
      run->Pause();
    }
    if (!curvewire::CutAtNonFinite(numbers, &segments)) {
      run->Error(kNotFinite, store->input_path(record).c_str(), line);
      run->Pause();
    }
    for (const curvewire::WireSegment& segment : segments) {
      curvewire::WriteSegmentLine(segment, records);
      if (static_cast<long long>(records->size()) <= kMaxRecordBytes) continue;
      run->Error(kRecordsTooLarge, kMaxRecordBytes, store->input_path(record).c_str(), line);
      run->Pause();
      *records = std::string();  // none of it is written: its memory goes back
      return false;
    }
    ++dyntrack_number;
  }
  return true;
}

}  // namespace

namespace curvewire {

void RunCurvewire(mainflow::Run* run) {
  worldstore::WorldStore store(CurvewireSettings(), run);
  bool listed = store.ReadWorldList();

  text::TextWriter wire_list;
  if (platform::IsSpecialFile(kDynWireList)) {
    run->Error("ERROR %s: %s is not a regular file\n", kTool, kDynWireList);
    return;
  }
  if (!wire_list.Open(kDynWireList)) {
    run->WriteFailure(stderr, workfolder::kCantCreate, kTool, kDynWireList);
    return;
  }

  StemTable stems;
  Wires wires;
  for (int record = 0; listed && record < store.record_count(); ++record) {
    // The names follow from the world list alone, whether or not an
    // earlier file could be read.
    Naming naming;
    naming.world_name = store.world_file_name(record);
    naming.signs = stems.NeedsSigns(naming.world_name, &naming.earlier);
    if (!store.LoadWorldFile(record)) continue;
    store.ScanUids();
    store.CopyHead();
    if (!WireDynTracks(&store, record, naming, &wires, run)) {
      store.DropEarlierOutput(record);
      continue;
    }
    store.CopyTail();
    // The records of a world file go to the list only when the file itself
    // was written, so that every record names an object that exists.
    if (store.WriteAndHandOff(record)) wire_list.Write(wires.records.data(), wires.records.size());
  }
  if (wire_list.CloseOrRemove()) run->Wrote(kDynWireList);
  else run->WriteFailure(stderr, workfolder::kCantWrite, kTool, kDynWireList);
}

}  // namespace curvewire
