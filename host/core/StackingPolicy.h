#pragma once
// Where a window kept "always on top" by its own program belongs in the stacking order, when the window
// manager does not manage it: right above the highest ordinary application window, and never above menus,
// pop-ups, panels, full-screen windows or windows kept above by the manager itself.
#include <cstdint>
#include <optional>
#include <vector>

namespace mossle {

enum class StackKind {
    Ordinary,  // an application's normal or dialog window (or the desktop)
    Barrier,   // menus, tooltips and other pop-ups, panels and docks, full-screen and keep-above windows, unknown windows
    Ignored,   // unmapped or invisible: plays no part
    Own,       // the window being kept on top
};

struct StackEntry {
    std::uint32_t window = 0;
    StackKind kind = StackKind::Ignored;
};

// `stack` is bottom to top, with exactly one `Own` entry. The answer is the window to restack `Own` directly
// above, or none when it already sits right above the highest ordinary window (with only ignored windows in
// between), or when there is no ordinary window or no `Own` entry at all.
std::optional<std::uint32_t> restackAbove(const std::vector<StackEntry>& stack);

// Bounds how often a correction may run, so that a window manager that keeps restacking cannot start a loop:
// a burst of `burst` at once, then one every `interval` seconds.
class RaiseBudget {
public:
    RaiseBudget(int burst = 4, double interval = 0.5) : burst_(burst), interval_(interval), tokens_(burst) {}

    // Takes one correction at time `now` (seconds, monotonic); false when the budget is spent.
    bool take(double now);
    // The earliest time at which `take` succeeds again.
    double nextAt(double now) const;

private:
    void refill(double now);

    int burst_;
    double interval_;
    double tokens_;
    std::optional<double> last_;
};

}  // namespace mossle
