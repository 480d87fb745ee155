// olview's flow, run by its own main and by olchain in its process.
#ifndef OLCHAIN_OLVIEW_OLVIEW_H_
#define OLCHAIN_OLVIEW_OLVIEW_H_

#include <functional>
#include <string>

namespace olview {

/// What DrawPages() did.
struct DrawnPages {
  /// olview's exit status: 0 when both pages were written, 1 when not.
  int exit_code = 1;
  /// The plan page's placement check as the page gives it; empty when no
  /// plan page was written.
  std::string placement_check;
};

/// Takes a message of DrawPages(), which ends in "\n".
using Tell = std::function<void(const std::string& message)>;

/// Draws both pages of the working folder `folder` (the current one when
/// empty), telling what goes wrong to `tell`, else on standard error.
DrawnPages DrawPages(const std::string& folder, const Tell& tell = nullptr);

}  // namespace olview

#endif  // OLCHAIN_OLVIEW_OLVIEW_H_
