/*
 * Fills one stdio stream and hands the same stream back, so no file name is needed.
 */
#include "testsupport/tempfile.h"

#include <cstdlib>

namespace testsupport {

FILE* FileHolding(const std::string& bytes) {
  FILE* file = tmpfile();
  if (!file) {
    fputs("testsupport: can't make a temporary file\n", stderr);
    abort();
  }
  // The flush brings out write errors that fwrite may have left in the buffer.
  if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fflush(file) != 0) {
    fputs("testsupport: can't write a temporary file\n", stderr);
    abort();
  }
  rewind(file);
  return file;
}

}  // namespace testsupport
