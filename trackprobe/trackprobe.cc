// Trackprobe: looks every listed track shape up in the track-section file,
// walks its paths into wire segments and writes the wire list
// "files//auto_ol.txt" and the supplement list "files\ergaentzen.txt".
#include "trackprobe/trackprobe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "text/numbers.h"
#include "text/writer.h"
#include "tsection/lines.h"
#include "tsection/shapes.h"
#include "tsection/tsection.h"
#include "tsection/walk.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"

namespace {

using namespace tsection;

const char* const kListPath = workfolder::kShapeList;
const char* const kListCopyPath = workfolder::kShapeListCopy;
const char* const kListName = workfolder::kShapeList;
const char* const kBasePath = workfolder::kBaseData;
const char* const kSectionPath = workfolder::kTrackSections;
const char* const kSectionName = workfolder::FileName(workfolder::kTrackSections);
const char* const kWireListPath = workfolder::kWireList;
const char* const kSupplementPath = workfolder::kSupplementListWritten;

// Standard error.
using workfolder::kCantCreate;
using workfolder::kCantOpen;
using workfolder::kCantWrite;
const char kTool[] = "Trackprobe";
const char kNotRegular[] = "ERROR Trackprobe: %s is not a regular file\n";
// Standard output.
const char kTooLarge[] = "ERROR Trackprobe: %s holds %lld bytes, more than the %lld that can be held\n";
const char kTooFewBaseValues[] =
    "ERROR Trackprobe: basisdaten_ol.txt holds %d numbers, at least 12 are needed\n";
const char kBadSpanLimit[] =
    "ERROR Trackprobe: span limit %g (9th number of basisdaten_ol.txt) must be greater than 0\n";
const char kBadChordLimit[] =
    "ERROR Trackprobe: chord deviation limit %g (10th number of basisdaten_ol.txt) must be "
    "greater than 0\n";
const char kBadWireSet[] =
    "ERROR Trackprobe: wire set number %g (12th number of basisdaten_ol.txt) must lie between 0 "
    "and 99\n";
const char kTooManyShapes[] =
    "ERROR Trackprobe: gleisliste.txt holds %d track shapes, more than the %d that can be held: "
    "the last %d are left out\n";
const char kNameTooLong[] =
    "ERROR Trackprobe: gleisliste.txt line %d skipped: %s is longer than 41 characters\n";
const char kShapeFound[] = "%s wurde auf Zeile %d meiner tsection gefunden\n";
const char kShapeNotFound[] = "ERROR Trackprobe: %s wurde in der Tsection nicht gefunden\n";
const char kPathCount[] = "Anzahl Pfade: %d\n";
const char kNoPathCount[] =
    "ERROR Trackprobe: no path count on line %d of mytsection.dat, no path of %s walked\n";
const char kTooFewPaths[] =
    "ERROR Trackprobe: %s has %d paths, but only %d path lines follow its shape line\n";
const char kCountError[] =
    "ERROR Trackprobe: Anzahl sections stimmt nicht mit rest der Zeile "
    "\xFC"
    "berrein File %s\n";
const char kSectionDataCount[] = "Anzahl gefundener Daten fuer die section:  %d\n";
const char kBadSectionData[] =
    "ERROR Trackprobe: section %d has %d data numbers, neither 2 (straight) nor 4 (curve)\n";
const char kSectionNotFound[] = "ERROR Trackprobe: section %d nicht gefunden\n";
const char kTooManyPieces[] =
    "ERROR Trackprobe: section %d (line %d of mytsection.dat) gives more than %lld wire pieces: "
    "skipped\n";
const char kNotFinite[] =
    "ERROR Trackprobe: section %d (line %d of mytsection.dat) gives a number too large to use: "
    "skipped\n";
const char kPathNotFinite[] =
    "ERROR Trackprobe: number too large to use on line %d of mytsection.dat, path of %s not "
    "walked\n";

/// Base values used, counted from 1.
const size_t kSpanLimitNumber = 9;
const size_t kChordDeviationLimitNumber = 10;
const size_t kWireSetNumber = 12;

/// Inputs are held whole, with a line index and look-ups beside them; up to
/// this size all of that fits a 32-bit process several times over.
const long long kMaxInputBytes = 64LL << 20;

// Files written.
const char kRecordHead[] = "\n?\n\nFilename     %s\n\n";
const char kStraightLine[] = "draht   %f  %f   %f   %f\n\n";
const char kCurveLine[] = "Draht    %f   %f    %f     %f\n\n";
const char kSupplementHead[] = "Dateien zum ergaentzen\n\n";
const char kSupplementPair[] = "?\t%s\t%s\n";

/// False, after a message, when the input `path` is no regular file (a
/// read of a device or a FIFO may never end) or too large to hold.
bool MayRead(const char* path, const char* name, mainflow::Run* run) {
  if (platform::IsSpecialFile(path)) {
    run->ErrorTo(stderr, kNotRegular, name);
    return false;
  }
  long long size = platform::FileSize(path);
  if (size <= kMaxInputBytes) return true;
  run->Error(kTooLarge, name, size, kMaxInputBytes);
  return false;
}

/// False, after a message, when the output `path` is no regular file: a
/// file written there would replace a device, or wait on a FIFO.
bool MayWrite(const char* path, mainflow::Run* run) {
  const std::string refused = platform::OutputRefusal(path);
  if (refused.empty()) return true;
  run->ErrorTo(stderr, "ERROR %s: %s\n", kTool, refused.c_str());
  return false;
}

/// Copies every byte of `in` to `out` and ends the copy with one more line
/// end when its last byte is neither CR nor LF. Text mode turns each LF
/// into CR LF, so a CR LF of the source becomes CR CR LF.
void CopyShapeList(FILE* in, text::TextWriter* out) {
  int last = EOF;
  for (int c; (c = getc(in)) != EOF; last = c) out->Put(static_cast<char>(c));
  if (last != EOF && last != '\r' && last != '\n') out->Put('\n');
}

/// Everything the run reads, loaded once.
struct Inputs {
  WireLimits limits;
  std::string prefix;  ///< wire name prefix
  LineTable sections;  ///< the track-section file
  SectionLookups lookups;
  std::vector<ShapeEntry> shapes;
};

/// Takes the span limit, chord deviation limit and wire name prefix from the
/// base values. False, after a message, when they are unusable.
bool TakeBaseValues(const std::vector<double>& values, Inputs* in, mainflow::Run* run) {
  if (values.size() < kWireSetNumber) {
    run->Error(kTooFewBaseValues, static_cast<int>(values.size()));
    return false;
  }
  in->limits.span_limit = values[kSpanLimitNumber - 1];
  in->limits.chord_deviation_limit = values[kChordDeviationLimitNumber - 1];
  double wire_set = values[kWireSetNumber - 1];
  if (!(in->limits.span_limit > 0)) {
    run->Error(kBadSpanLimit, in->limits.span_limit);
    return false;
  }
  if (!(in->limits.chord_deviation_limit > 0)) {
    run->Error(kBadChordLimit, in->limits.chord_deviation_limit);
    return false;
  }
  if (!(wire_set > -1 && wire_set < 100)) {  // 0 to 99 once truncated
    run->Error(kBadWireSet, wire_set);
    return false;
  }
  in->prefix = WireNamePrefix(TruncateToInt(wire_set));
  return true;
}

/// Fills the shape table from the copy of the list; an entry with a name
/// too long for it is reported and skipped. Lines beyond the most it holds
/// are left out, told once with their count.
void TakeShapeTable(const LineTable& list, Inputs* in, mainflow::Run* run) {
  const int lines = list.count();
  const int taken = std::min(lines, static_cast<int>(kMaxShapes));
  for (int i = 0; i < taken; ++i) {
    std::string_view name = list.Line(i);
    if (name.size() > kMaxNameLength) {
      run->Error(kNameTooLong, i, std::string(name).c_str());
      run->Pause();
    } else {
      in->shapes.push_back(MakeShapeEntry(name, in->prefix));
    }
  }
  if (lines > taken) {
    run->Error(kTooManyShapes, lines, taken, lines - taken);
    run->Pause();
  }
}

/// Reads the track-section file and builds its look-ups. False, after a
/// message, when it can't be read.
bool ReadSections(Inputs* in, mainflow::Run* run) {
  if (!MayRead(kSectionPath, kSectionName, run)) return false;
  FILE* sections = platform::OpenFile(kSectionPath, "rb");
  bool read = sections && in->sections.Read(sections);
  if (sections) fclose(sections);
  if (!read) {
    run->CantOpen(kCantOpen, kSectionName);
    return false;
  }
  in->lookups.Build(in->sections);
  return true;
}

/// Reads the inputs and writes the copy of the list. The base data is
/// checked before the copy is written, so that a fault there leaves every
/// file as it was. False, after a message, when the run can't go on.
bool LoadInputs(Inputs* in, mainflow::Run* run) {
  if (!MayRead(kListPath, kListName, run)) return false;
  FILE* list = platform::OpenFile(kListPath, "rb");
  if (!list) {
    run->CantOpen(kCantOpen, kListName);
    return false;
  }
  if (!MayRead(kBasePath, kBasePath, run)) {
    fclose(list);
    return false;
  }
  std::string base;
  if (!platform::ReadWholeFile(kBasePath, &base)) {
    fclose(list);
    run->CantOpen(kCantOpen, kBasePath);
    return false;
  }
  std::vector<double> values;
  ScanNumbers(base, &values);
  if (!TakeBaseValues(values, in, run)) {
    fclose(list);
    return false;
  }

  if (!MayWrite(kListCopyPath, run)) {
    fclose(list);
    return false;
  }
  text::TextWriter copy;
  bool copied = copy.Open(kListCopyPath);
  if (copied) CopyShapeList(list, &copy);
  fclose(list);
  if (!copy.CloseOrRemove()) {
    run->WriteFailure(stderr, copied ? kCantWrite : kCantCreate, kTool, kListCopyPath);
    return false;
  }

  if (!ReadSections(in, run)) return false;

  FILE* copy_in = platform::OpenFile(kListCopyPath, "rb");
  if (!copy_in) {
    run->CantOpen(kCantOpen, kListName);
    return false;
  }
  LineTable names;
  names.Read(copy_in);
  fclose(copy_in);
  TakeShapeTable(names, in, run);
  return true;
}

/// Looks a section up and reads its data, with the messages of both.
SectionData FindSectionData(const Inputs& in, int number, mainflow::Run* run) {
  int head = in.lookups.FindSection(number);
  if (head < 0) {
    run->Error(kSectionNotFound, number);
    run->Pause();
    return {};
  }
  SectionData data = SectionDataAt(in.sections, head);
  run->Print(kSectionDataCount, data.count);
  if (data.kind == SectionKind::kNone) {
    run->Error(kBadSectionData, number, data.count);
    run->Pause();
    return data;
  }
  // A number of some 309 digits or more converts to infinity, the words
  // inf and nan to what they name.
  bool finite = data.kind == SectionKind::kStraight
                    ? std::isfinite(data.length)
                    : std::isfinite(data.radius) && std::isfinite(data.angle);
  if (!finite) {
    run->Error(kNotFinite, number, head);
    run->Pause();
    return {};
  }
  long long pieces =
      data.kind == SectionKind::kStraight
          ? StraightPieceCount(data.length, in.limits.span_limit)
          : CurvePieceCount(data.radius, DegreesToRadians(data.angle), in.limits.chord_deviation_limit);
  if (pieces > kMaxPieces) {
    run->Error(kTooManyPieces, number, head, kMaxPieces);
    run->Pause();
    return {};
  }
  return data;
}

/// Writes the segment lines of one path.
void WriteSegments(const std::vector<Segment>& segments, text::TextWriter* wire_list) {
  std::string lines;
  for (const Segment& s : segments) {
    text::AppendFixed(&lines, s.curve ? kCurveLine : kStraightLine, {s.z1, s.x1, s.z2, s.x2});
  }
  wire_list->Write(lines.data(), lines.size());
}

/// Finds one shape and writes its record: the head, then the segments of
/// every path in order.
void WriteShapeRecord(const Inputs& in, const ShapeEntry& shape, text::TextWriter* wire_list,
                      mainflow::Run* run) {
  const char* name = shape.track_shape_name.c_str();
  int shape_line = in.lookups.FindShape(shape.track_shape_name);
  if (shape_line < 0) {
    run->Error(kShapeNotFound, name);
    run->Pause();
    return;
  }
  run->Print(kShapeFound, name, shape_line);
  wire_list->Printf(kRecordHead, shape.wire_record_name.c_str());

  int path_count = 0;
  if (!ReadPathCount(in.sections.Line(shape_line + 1), &path_count)) {
    run->Error(kNoPathCount, shape_line + 1, name);
    run->Pause();
    return;
  }
  run->Print(kPathCount, path_count);

  auto find = [&in, run](int number) { return FindSectionData(in, number, run); };
  auto unusable = [&in, run](int number) {
    run->Error(kNotFinite, number, in.lookups.FindSection(number));
    run->Pause();
  };
  int walked = ForEachShapePath(in.sections, in.lookups, shape_line, path_count,
                                [&](int line, const PathRecord& path) {
                                  if (!path.CountMatches()) {
                                    run->Error(kCountError, name);
                                    run->Pause();
                                  }
                                  if (!IsFinite(PathStart(path))) {
                                    run->Error(kPathNotFinite, line, name);
                                    run->Pause();
                                    return;
                                  }
                                  std::vector<Segment> segments;
                                  WalkPath(path, in.limits, find, &segments, unusable);
                                  WriteSegments(segments, wire_list);
                                });
  if (walked < path_count) {
    run->Error(kTooFewPaths, name, path_count, walked);
    run->Pause();
  }
}

/// Writes the record of every shape. False, after a message, when the
/// wire list can't be created; a failed write is reported and the run
/// goes on.
bool WriteWireList(const Inputs& in, mainflow::Run* run) {
  if (!MayWrite(kWireListPath, run)) return false;
  text::TextWriter wire_list;
  if (!wire_list.Open(kWireListPath)) {
    run->WriteFailure(stderr, kCantCreate, kTool, kWireListPath);
    return false;
  }
  for (const ShapeEntry& shape : in.shapes) WriteShapeRecord(in, shape, &wire_list, run);
  if (wire_list.CloseOrRemove()) run->Wrote(kWireListPath);
  else run->WriteFailure(stderr, kCantWrite, kTool, kWireListPath);
  return true;
}

void WriteSupplementList(const std::vector<ShapeEntry>& shapes, mainflow::Run* run) {
  if (!MayWrite(kSupplementPath, run)) return;
  text::TextWriter list;
  if (!list.Open(kSupplementPath)) {
    run->WriteFailure(stderr, kCantCreate, kTool, kSupplementPath);
    return;
  }
  list.Write(kSupplementHead);
  for (const ShapeEntry& shape : shapes) {
    list.Printf(kSupplementPair, shape.track_shape_name.c_str(), shape.wire_shape_name.c_str());
  }
  if (list.CloseOrRemove()) run->Wrote(kSupplementPath);
  else run->WriteFailure(stderr, kCantWrite, kTool, kSupplementPath);
}

}  // namespace

namespace trackprobe {

void RunTrackprobe(mainflow::Run* run) {
  Inputs in;
  if (!LoadInputs(&in, run)) return;

  // The wire list's buffer is given back before the supplement list takes one.
  if (!WriteWireList(in, run)) return;
  WriteSupplementList(in.shapes, run);
}

}  // namespace trackprobe
