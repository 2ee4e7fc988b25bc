#pragma once
// sway's answer to GET_TREE: outputs, workspaces and containers, the views (windows) among them with their
// rectangles, full-screen mode, visibility and focus. It comes over sway's IPC socket and is checked like any
// outside input before the window list is taken from it.
#include <cstddef>
#include <string_view>
#include <vector>

#include "CompositorReport.h"
#include "Result.h"

namespace mossle {

// A tree of a few thousand windows stays far below this.
inline constexpr std::size_t kMaxSwayTreeBytes = 8 * 1024 * 1024;

// The views sway shows now (visible, on a shown workspace), front-most first: full-screen views, then
// floating ones (the last drawn first), then tiled ones. Each frame includes the title bar sway draws above
// the view. The focused view is `active`. Nodes lacking what a view needs are not views and are skipped;
// a view with a field of the wrong type or out of range fails the whole tree.
Result<std::vector<ReportedWindow>> parseSwayTree(std::string_view text);

}  // namespace mossle
