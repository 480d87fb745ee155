// olview's flow, run by its own main and by olchain in its process.
#ifndef OLCHAIN_OLVIEW_OLVIEW_H_
#define OLCHAIN_OLVIEW_OLVIEW_H_

#include <string>

namespace olview {

/// Draws both pages of the working folder `folder` (the current one when
/// empty), telling what goes wrong on standard error. Returns olview's exit
/// status: 0 when both pages were written, 1 when not.
int DrawPages(const std::string& folder);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_OLVIEW_H_
