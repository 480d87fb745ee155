// Widener's conversion: one 8-bit text file into UTF-16LE text with a byte
// order mark, in place.
#ifndef OLCHAIN_WIDENER_WIDENER_H_
#define OLCHAIN_WIDENER_WIDENER_H_

#include <string>

#include "mainflow/mainflow.h"

namespace widener {

/// Converts the file `path`; the converted text replaces it only once all
/// of it is written. A failure prints its message and "widener FAILED" and
/// leaves the file as it was. True when the file was converted.
bool Convert(const char* path, mainflow::Run* run);

/// What Convert() would leave of a file that holds `text`, without the
/// file: `text` becomes the byte order mark and every byte widened to one
/// code unit. False, after the messages Convert() prints, when `text`
/// begins with the mark already; `path` names the file in them.
bool Widen(const char* path, std::string* text, mainflow::Run* run);

}  // namespace widener

#endif  // OLCHAIN_WIDENER_WIDENER_H_
