// Wiremerge: writes the overhead line data file "files//ol.txt" from the
// first nine lines of the base data file, the wire list and the
// dynamic-track wire list.
#include "wiremerge/wiremerge.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "text/lines.h"
#include "text/writer.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"

namespace {

using workfolder::kBaseData;
using workfolder::kOverheadLineData;
const char kTool[] = "Wiremerge";
/// Lines of the base data file that head the output.
const int kHeadLines = 9;

/// Opens the input `path`; null, after its message, when it can't be
/// opened or is refused (a device, a FIFO, a file beyond the cap).
FILE* OpenInput(const char* path, const char* name, mainflow::Run* run) {
  const std::string refused = platform::InputRefusal(path);
  if (!refused.empty()) {
    run->ErrorTo(stderr, "ERROR %s: %s\n", kTool, refused.c_str());
    return nullptr;
  }
  FILE* in = platform::OpenFile(path, "rb");
  if (!in) run->CantOpen(workfolder::kCantOpen, name);
  return in;
}

/// Copies every byte of the file `path` into `out`, each LF as CR LF.
void AppendFile(const char* path, text::TextWriter* out, mainflow::Run* run) {
  FILE* in = OpenInput(path, workfolder::FileName(path), run);
  if (!in) return;
  char block[1 << 16];
  for (size_t n; (n = fread(block, 1, sizeof block, in)) > 0;) out->Write(block, n);
  fclose(in);
}

}  // namespace

namespace wiremerge {

void RunWiremerge(mainflow::Run* run) {
  FILE* base = OpenInput(kBaseData, kBaseData, run);
  if (!base) return;
  // The head lines, NUL and CR dropped. Lines the file lacks stay empty;
  // a last line without a line end still counts.
  std::string head[kHeadLines];
  for (std::string& line : head) {
    if (!text::ReadLine(base, &line)) break;
  }
  fclose(base);

  const std::string refused = platform::OutputRefusal(kOverheadLineData);
  if (!refused.empty()) {
    run->ErrorTo(stderr, "ERROR %s: %s\n", kTool, refused.c_str());
    return;
  }
  text::TextWriter out;
  if (!out.Open(kOverheadLineData)) {
    run->WriteFailure(stderr, workfolder::kCantCreate, kTool, kOverheadLineData);
    return;
  }
  for (const std::string& text : head) {
    out.Write(text.data(), text.size());
    out.Put('\n');
  }
  AppendFile(workfolder::kWireList, &out, run);
  AppendFile(workfolder::kDynWireList, &out, run);
  if (out.CloseOrRemove()) run->Wrote(kOverheadLineData);
  else run->WriteFailure(stderr, workfolder::kCantWrite, kTool, kOverheadLineData);
}

}  // namespace wiremerge
