// Trackprobe's main flow.
#ifndef OLCHAIN_TRACKPROBE_TRACKPROBE_H_
#define OLCHAIN_TRACKPROBE_TRACKPROBE_H_

#include "mainflow/mainflow.h"

namespace trackprobe {

/// Looks every listed track shape up in the track-section file and writes
/// the wire list and the supplement list.
void RunTrackprobe(mainflow::Run* run);

}  // namespace trackprobe

#endif  // OLCHAIN_TRACKPROBE_TRACKPROBE_H_
