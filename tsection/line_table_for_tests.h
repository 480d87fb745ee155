// For the tests of tsection: a LineTable made from given bytes.
#ifndef OLCHAIN_TSECTION_LINE_TABLE_FOR_TESTS_H_
#define OLCHAIN_TSECTION_LINE_TABLE_FOR_TESTS_H_

#include <cstdio>
#include <string>

#include "testsupport/tempfile.h"
#include "tsection/lines.h"

namespace tsection {

/// A LineTable read from `bytes`.
inline LineTable Table(const std::string& bytes) {
  FILE* file = testsupport::FileHolding(bytes);
  LineTable table;
  table.Read(file);
  fclose(file);
  return table;
}

}  // namespace tsection

#endif  // OLCHAIN_TSECTION_LINE_TABLE_FOR_TESTS_H_
