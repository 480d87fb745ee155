// Tilescan's main flow.
#ifndef OLCHAIN_TILESCAN_TILESCAN_H_
#define OLCHAIN_TILESCAN_TILESCAN_H_

#include "mainflow/mainflow.h"

namespace tilescan {

/// Has "dateiliste.bat" list the world files (through the command
/// processor) and writes the world list from that listing.
void RunTilescan(mainflow::Run* run);

}  // namespace tilescan

#endif  // OLCHAIN_TILESCAN_TILESCAN_H_
