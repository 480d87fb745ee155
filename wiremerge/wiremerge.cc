// Wiremerge: writes the overhead line data file "files//ol.txt" from the
// first nine lines of the base data file, the wire list and the
// dynamic-track wire list.
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "text/writer.h"
#include "workfolder/messages.h"
#include "workfolder/names.h"

namespace {

using workfolder::kBaseData;
using workfolder::kOverheadLineData;
const char kTool[] = "Wiremerge";
/// Lines of the base data file that head the output.
const int kHeadLines = 9;

/// Copies every byte of the file `path` into `out`, each LF as CR LF.
void AppendFile(const char* path, text::TextWriter* out) {
  FILE* in = platform::OpenFile(path, "rb");
  if (!in) {
    fprintf(stderr, workfolder::kCantOpen, workfolder::FileName(path));
    return;
  }
  char block[1 << 16];
  for (size_t n; (n = fread(block, 1, sizeof block, in)) > 0;) out->Write(block, n);
  fclose(in);
}

}  // namespace

int main() {
  platform::IgnoreFileSizeSignal();
  FILE* base = platform::OpenFile(kBaseData, "rb");
  if (!base) {
    fprintf(stderr, workfolder::kCantOpen, kBaseData);
    return 0;
  }
  // The head lines, NUL and CR dropped. Lines the file lacks stay empty;
  // a last line without a line end still counts.
  std::string head[kHeadLines];
  int line = 0;
  for (int c; (c = getc(base)) != EOF;) {
    if (c == '\0' || c == '\r') continue;
    if (c == '\n') ++line;
    else if (line < kHeadLines) head[line] += static_cast<char>(c);
  }
  fclose(base);

  text::TextWriter out;
  if (!out.Open(kOverheadLineData)) {
    fprintf(stderr, workfolder::kCantCreate, kTool, kOverheadLineData);
    return 0;
  }
  for (const std::string& text : head) {
    out.Write(text.data(), text.size());
    out.Put('\n');
  }
  AppendFile(workfolder::kWireList, &out);
  AppendFile(workfolder::kDynWireList, &out);
  if (!out.CloseOrRemove()) fprintf(stderr, workfolder::kCantWrite, kTool, kOverheadLineData);
  return 0;
}
