// Wiremerge: writes the overhead line data file "files//ol.txt" from the
// first nine lines of the base data file, the wire list and the
// dynamic-track wire list.
#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace {

const char kBasePath[] = "basisdaten_ol.txt";
const char kWireListPath[] = "files//auto_ol.txt";
const char kWireListName[] = "auto_ol.txt";
const char kDynWireListPath[] = "files//ol_dyntrack.txt";
const char kDynWireListName[] = "ol_dyntrack.txt";
const char kOutputPath[] = "files//ol.txt";
/// Lines of the base data file that head the output.
const int kHeadLines = 9;

/// Copies every byte of the file `path` into `out`, each LF as CR LF.
void AppendFile(const char* path, const char* name, platform::TextWriter* out) {
  FILE* in = platform::OpenFile(path, "rb");
  if (!in) {
    fprintf(stderr, "Cant't open %s\n", name);
    return;
  }
  char block[1 << 16];
  for (size_t n; (n = fread(block, 1, sizeof block, in)) > 0;) out->Write(block, n);
  fclose(in);
}

}  // namespace

int main() {
  platform::IgnoreFileSizeSignal();
  FILE* base = platform::OpenFile(kBasePath, "rb");
  if (!base) {
    fprintf(stderr, "Cant't open %s\n", kBasePath);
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

  platform::TextWriter out;
  if (!out.Open(kOutputPath)) {
    fprintf(stderr, "ERROR Wiremerge: can't create %s\n", kOutputPath);
    return 0;
  }
  for (const std::string& text : head) {
    out.Write(text.data(), text.size());
    out.Put('\n');
  }
  AppendFile(kWireListPath, kWireListName, &out);
  AppendFile(kDynWireListPath, kDynWireListName, &out);
  if (!out.CloseOrRemove()) fprintf(stderr, "ERROR Wiremerge: can't write %s\n", kOutputPath);
  return 0;
}
