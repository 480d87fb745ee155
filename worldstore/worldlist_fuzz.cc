// Fuzz target of the world list as the world file text store reads it: the
// input is "files//w_liste.txt". Every name kept fits its path record, is a
// bare file name that the command processor takes as it is, and no more
// names are kept than the table holds.
#include <cstdint>
#include <cstring>
#include <string>

#include "testsupport/fuzzing.h"
#include "worldstore/worldstore.h"

namespace {

using fuzzing::Check;

const int kRecords = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EnterScratchFolder({"files"});
  fuzzing::WriteFile("files/w_liste.txt", fuzzing::Bytes(data, size));
  worldstore::Settings settings;
  settings.tool_word = "Fuzz";
  // Prefixes of different lengths, so that the longer one limits the names.
  settings.input_prefix = "world_original\\\\";
  settings.output_prefix = "world_norm_gle_long\\\\";
  settings.path_records = kRecords;
  worldstore::WorldStore store(settings);
  Check(store.ReadWorldList(), "the world list is read");
  Check(store.record_count() >= 0 && store.record_count() <= kRecords, "no more names than path records");
  for (int r = 0; r < store.record_count(); ++r) {
    const char* input = store.input_path(r);
    const char* name = store.world_file_name(r);
    size_t length = std::strlen(name);
    Check(std::strncmp(input, settings.input_prefix, std::strlen(settings.input_prefix)) == 0,
          "an input path is the input folder and the name");
    Check(std::strlen(settings.output_prefix) + length < static_cast<size_t>(worldstore::kPathField),
          "the name fits both path records");
    Check(length > 0 && name[0] == 'w', "a name begins with 'w'");
    Check(worldstore::IsSafeWorldFileName(name, length), "a name kept is a safe bare file name");
    for (size_t i = 0; i < length; ++i) {
      Check(static_cast<unsigned char>(name[i]) >= 0x20, "a name holds no control character");
    }
  }
  return 0;
}
