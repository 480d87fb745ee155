// Curvewire's main flow.
#ifndef OLCHAIN_CURVEWIRE_CURVEWIRE_H_
#define OLCHAIN_CURVEWIRE_CURVEWIRE_H_

#include "mainflow/mainflow.h"

namespace curvewire {

/// Gives every dynamic track object of the world files of the world list a
/// wire object and writes the dynamic-track wire list.
void RunCurvewire(mainflow::Run* run);

}  // namespace curvewire

#endif  // OLCHAIN_CURVEWIRE_CURVEWIRE_H_
