// Mastshift's main flow: Mastplacer with a name offset asked for at the
// start and stores of its own.
#ifndef OLCHAIN_MASTSHIFT_MASTSHIFT_H_
#define OLCHAIN_MASTSHIFT_MASTSHIFT_H_

#include "mainflow/mainflow.h"

namespace mastshift {

/// Asks for the name offset on standard input, then supplements every world
/// file of the world list as Mastplacer does.
void RunMastshift(mainflow::Run* run);

}  // namespace mastshift

#endif  // OLCHAIN_MASTSHIFT_MASTSHIFT_H_
