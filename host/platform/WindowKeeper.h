#pragma once
// What the host does with its own top-level windows beyond what the toolkit offers: reading where the window
// system really has them, and placing the pet window in the stacking order when the window manager does not
// manage it (so that no manager frames, moves or focuses it). One implementation per platform.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Geometry.h"
#include "core/Result.h"
#include "core/StackingPolicy.h"

namespace mossle {

// What the window system reported since the last look.
struct KeeperChanges {
    bool stacking = false;     // the stacking order may have changed
    std::uint32_t pressed = 0; // the top-level window under the pointer at the last mouse press; 0: no press
};

class WindowKeeper {
public:
    virtual ~WindowKeeper() = default;

    // The window's content rectangle in desktop pixels, as the window system has it now.
    virtual Result<Rect> geometry(std::uintptr_t nativeWindow) = 0;

    // The window whose place in the stacking order the host keeps; 0 for none.
    virtual void keep(std::uintptr_t nativeWindow) = 0;
    // A window of ours that the kept window always stays under (the menu panel, whatever its type and state); 0 for none.
    virtual void keepUnder(std::uintptr_t nativeWindow) = 0;
    // Becomes readable when the window system reports changes; -1 when there is none to watch.
    virtual int eventDescriptor() const = 0;
    // Reads every pending report.
    virtual KeeperChanges readChanges() = 0;
    // The top-level windows from the bottom of the stacking order to its top, each with its kind (the kept
    // window `Own`); none when the kept window is not a top-level window of its own (a manager framed it) or
    // the order cannot be read.
    virtual std::optional<std::vector<StackEntry>> stack() = 0;
    // Moves the kept window directly above or below a sibling.
    virtual void restack(const Restack& place) = 0;
};

}  // namespace mossle
