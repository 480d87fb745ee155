// Fuzz target of the world file text store: load, UiD scan, head, object
// blocks with their detail level lines, tail and writing, with an old
// output store small enough that its warning is met. The input is the world
// file; its first byte also picks the UiD rule, the slot fill and the length
// of the shape name that the blocks place, so that all of them get tried.
// One block is appended for every FileName line.
#include <cstdint>
#include <cstring>
#include <string>

#include "testsupport/fuzzing.h"
#include "worldstore/worldstore.h"

namespace {

using fuzzing::Check;
using worldstore::LineKind;
using worldstore::WorldStore;

const char kWorldList[] = "Weltdateien\r\nw-000100+000200.w\r\n";
const char kInputPath[] = "in/w-000100+000200.w";
const char kOutputPath[] = "out/w-000100+000200.w";
const int kOutputLines = 60;

worldstore::Settings SmallSettings(uint8_t pick) {
  worldstore::Settings s;
  s.tool_word = "Fuzz";
  s.input_prefix = "in\\\\";
  s.output_prefix = "out\\\\";
  s.output_lines = kOutputLines;
  s.warning_threshold = kOutputLines - 4;
  s.output_warning = "ERROR Fuzz: output too big, File %s\n";
  s.fill = pick & 1 ? ' ' : '\0';
  s.uid_rule = pick & 2 ? worldstore::UidRule::kDigitsInColumns : worldstore::UidRule::kLeadingDigits;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EnterScratchFolder({"files", "in", "out"});
  std::string input = fuzzing::Bytes(data, size);
  uint8_t pick = size > 0 ? data[0] : 0;
  fuzzing::WriteFile("files/w_liste.txt", kWorldList);
  fuzzing::WriteFile(kInputPath, input);
  fuzzing::RemoveFile(kOutputPath);

  worldstore::Settings settings = SmallSettings(pick);
  WorldStore store(settings);
  Check(store.ReadWorldList() && store.record_count() == 1, "the one world file is listed");
  if (!store.LoadWorldFile(0)) {
    Check(store.line_count() == 0, "a file that did not load holds no lines");
    return 0;
  }
  for (int i = 0; i < store.line_count(); ++i) {
    const char* slot = store.Slot(i);
    size_t length = strnlen(slot, worldstore::kLineSlot);
    Check(length < static_cast<size_t>(worldstore::kLineSlot), "every line ends within its slot");
    for (size_t k = length + 1; k < static_cast<size_t>(worldstore::kLineSlot); ++k) {
      Check(slot[k] == settings.fill, "the slot is filled after its text");
    }
  }
  Check(store.Slot(-1) == nullptr && store.Slot(store.line_count()) == nullptr, "no slot outside the lines");

  store.ScanUids();
  store.CopyHead();
  // "qx_" and letters: a name from 3 to 130 characters, so that the
  // FileName line may outgrow its slot.
  std::string shape = "qx_" + std::string((pick >> 2) * 4 % 128, 'a');
  int blocks = 0;
  for (int line = 0; line < store.line_count(); ++line) {
    if (!store.IsLine(line, LineKind::kFileName)) continue;
    int before = store.output_count();
    const int start = store.BlockStart(line);
    Check(start == before || start == before + 1, "a block starts at the end of the output or after a level line");
    store.AppendObjectBlock(shape.c_str(), line);
    Check(store.output_count() == before || store.output_count() == start + 8,
          "a block is eight lines, after its level line, or none");
    if (store.output_count() > before) ++blocks;
  }
  store.CopyTail();
  bool written = store.WriteAndHandOff(0);
  std::string output = fuzzing::ReadFile(kOutputPath);
  Check(written || output.empty(), "a file that did not fit leaves nothing behind");
  if (written) fuzzing::CheckWrittenWorldFile(input, output, blocks);
  return 0;
}
