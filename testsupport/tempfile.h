// A temporary file that holds given bytes, for tests of readers that take
// a FILE*.
#ifndef OLCHAIN_TESTSUPPORT_TEMPFILE_H_
#define OLCHAIN_TESTSUPPORT_TEMPFILE_H_

#include <cstdio>
#include <string>

namespace testsupport {

/// A temporary file that holds `bytes`, open for reading at its start; the
/// caller closes it, which removes it. Ends the test program with a
/// message when no temporary file can be made or written: every test that
/// reads one would fail for that reason alone.
FILE* FileHolding(const std::string& bytes);

}  // namespace testsupport

#endif  // OLCHAIN_TESTSUPPORT_TEMPFILE_H_
