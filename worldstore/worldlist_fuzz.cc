// Fuzz target of the world list as the world file text store reads it: the
// input is "files//w_liste.txt". Every name kept fits its path record, is a
// bare file name that the command processor takes as it is.
#include <cstdint>
#include <cstring>
#include <string>

#include "testsupport/fuzzing.h"
#include "worldstore/worldstore.h"

namespace {

using fuzzing::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EnterScratchFolder({"files"});
  fuzzing::WriteFile("files/w_liste.txt", fuzzing::Bytes(data, size));
  worldstore::Settings settings;
  settings.tool_word = "Fuzz";
  // Prefixes of different lengths, so that the longer one limits the names.
  settings.input_prefix = "world_original\\\\";
  settings.output_prefix = "world_norm_gle_long\\\\";
  worldstore::WorldStore store(settings);
  Check(store.ReadWorldList(), "the world list is read");
  Check(store.record_count() >= 0, "a count of names");
  for (int r = 0; r < store.record_count(); ++r) {
    const std::string path = store.input_path(r);
    const char* input = path.c_str();
    const char* name = store.world_file_name(r);
    size_t length = std::strlen(name);
    Check(std::strncmp(input, settings.input_prefix, std::strlen(settings.input_prefix)) == 0,
          "an input path is the input folder and the name");
    Check(std::strlen(settings.output_prefix) + length < static_cast<size_t>(worldstore::kPathField),
          "the name fits both path records");
    Check(std::memchr(name, 'w', length) != nullptr, "a name holds a 'w'");
    Check(worldstore::IsSafeWorldFileName(name, length), "a name kept is a safe bare file name");
    for (size_t i = 0; i < length; ++i) {
      Check(static_cast<unsigned char>(name[i]) >= 0x20, "a name holds no control character");
    }
  }
  return 0;
}
