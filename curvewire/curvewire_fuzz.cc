// Fuzz target of Curvewire's whole run on one world file: the input is the
// file "world_norm_gle//w-000100+000200.w" of a one-file world list. Every
// line written ends in CR LF, the dynamic-track wire list holds no number
// that is not finite, and a world file written holds its own lines and one
// wire object of eight lines per wire record.
#include <cstdint>
#include <string>

#include "curvewire/curvewire.h"
#include "testsupport/fuzzing.h"

namespace {

using fuzzing::Check;

const char kWorldList[] = "Weltdateien\r\nw-000100+000200.w\r\n";
const char kInputPath[] = "world_norm_gle/w-000100+000200.w";
const char kOutputPath[] = "world_neu/w-000100+000200.w";
const char kWireListPath[] = "files/ol_dyntrack.txt";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EnterScratchFolder({"files", "world_norm_gle", "world_neu"});
  std::string input = fuzzing::Bytes(data, size);
  fuzzing::WriteFile("files/w_liste.txt", kWorldList);
  fuzzing::WriteFile(kInputPath, input);
  fuzzing::RemoveFile(kOutputPath);
  fuzzing::RemoveFile(kWireListPath);
  mainflow::Run run;
  curvewire::RunCurvewire(&run);

  int records = 0;
  for (const std::string& line : fuzzing::CrlfLines(fuzzing::ReadFile(kWireListPath), kWireListPath)) {
    Check(!fuzzing::HoldsNonFiniteWord(line), "no number of the wire list is nan or inf");
    if (line == "?") ++records;
  }
  std::string output = fuzzing::ReadFile(kOutputPath);
  if (!output.empty()) fuzzing::CheckWrittenWorldFile(input, output, records);
  else Check(records == 0, "no wire record without its world file");
  return 0;
}
