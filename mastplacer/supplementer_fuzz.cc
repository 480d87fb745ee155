// Fuzz target of the supplement list: the input is "files//ergaentzen.txt".
// The pairs read keep to the table and to their fields and hold no control
// character; then Mastplacer's whole flow runs with the list on a fixed
// world file, and the world file written must hold its own lines and eight
// per object added, every line ended by CR LF and none holding a line feed.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mastplacer/supplementer.h"
#include "testsupport/fuzzing.h"

namespace {

using fuzzing::Check;
using supplementer::SupplementPair;

const char kWorldList[] = "Weltdateien\r\nw-000100+000200.w\r\n";
const char kInputPath[] = "world_original/w-000100+000200.w";
const char kOutputPath[] = "world_norm_gle/w-000100+000200.w";

/// A world file (8-bit behind a byte order mark) with objects of
/// the seeds' shapes, one name quoted.
std::string WorldFile() {
  std::string text = "\xFF\xFESIMISA@@@@@@@@@@JINX0w0t______\r\n\r\nTr_Worldfile (\r\n";
  const char* shapes[] = {"gerade_10m.s", "\"Bogen_R500.s\"", "weiche.s", "gerade_10m.s"};
  int uid = 100;
  for (const char* shape : shapes) {
    text += "\tStatic (\r\n\t\tUiD ( " + std::to_string(uid++) + " )\r\n\t\tFileName ( " + shape +
            " )\r\n\t\tPosition ( 1 2 3 )\r\n\t\tQDirection ( 0 0 0 1 )\r\n\t\tVDbId ( 4294967294 )\r\n"
            "\t\tStaticDetailLevel ( 0 )\r\n\t)\r\n";
  }
  return text + ")";
}

void CheckField(const char* field) {
  size_t length = strnlen(field, supplementer::kShapeField);
  // A '?' inside a field starts that field afresh, so a name may be empty.
  Check(length < static_cast<size_t>(supplementer::kShapeField), "a name fits its field");
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    Check(c != ' ' && c != '\t', "a name holds no blank");
    Check(c >= 0x20, "a name holds no control character");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string world = WorldFile();
  std::string list = fuzzing::Bytes(data, size);

  std::vector<SupplementPair> pairs;
  FILE* in = fuzzing::MemoryFile(list);
  fuzzing::EnterScratchFolder({"files", "world_original", "world_norm_gle"});
  supplementer::ReadSupplementPairs(in, "Mast Placer", &pairs);
  fclose(in);
  for (const SupplementPair& pair : pairs) {
    CheckField(pair.find);
    CheckField(pair.add);
  }

  fuzzing::WriteFile("files/w_liste.txt", kWorldList);
  fuzzing::WriteFile("files/ergaentzen.txt", list);
  fuzzing::WriteFile(kInputPath, world);
  fuzzing::RemoveFile(kOutputPath);
  supplementer::RunShapeSupplementer(supplementer::MastplacerSettings(), 1);
  std::string output = fuzzing::ReadFile(kOutputPath);
  // Each object added is a static object of its own: count the headers.
  std::string text = fuzzing::Narrow(output);
  int blocks = -4;
  for (size_t at = text.find("\tStatic (\r\n"); at != std::string::npos; at = text.find("\tStatic (\r\n", at + 1)) {
    ++blocks;
  }
  if (!output.empty()) fuzzing::CheckWrittenWorldFile(world, output, blocks);
  return 0;
}
