// Wiremerge's main flow.
#ifndef OLCHAIN_WIREMERGE_WIREMERGE_H_
#define OLCHAIN_WIREMERGE_WIREMERGE_H_

#include "mainflow/mainflow.h"

namespace wiremerge {

/// Writes the overhead line data file from the base data file and both
/// wire lists.
void RunWiremerge(mainflow::Run* run);

}  // namespace wiremerge

#endif  // OLCHAIN_WIREMERGE_WIREMERGE_H_
