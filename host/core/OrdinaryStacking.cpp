/*
 * Compares each stack with the one seen before to tell when an ordinary window has come on top,
 * and answers with the pet's new place. place() stores what it sees before it decides, so a change
 * is noted even when the pet is not in the stack. A wanted raise outlives both forget() and calls
 * without the pet.
 */
#include "OrdinaryStacking.h"

#include <algorithm>
#include <utility>

namespace mossle {

namespace {

bool contains(const std::vector<std::uint32_t>& windows, std::uint32_t window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

}  // namespace

void OrdinaryStacking::forget() {
    seen_ = false;
    lastHighest_ = 0;
    lastOrdinary_.clear();
}

std::optional<Restack> OrdinaryStacking::place(const std::vector<StackEntry>& stack, std::uint32_t pressed) {
    std::vector<std::uint32_t> ordinary;
    for (const StackEntry& e : stack)
        if (e.kind == StackKind::Ordinary) ordinary.push_back(e.window);
    // The stack runs bottom to top, so the last one is the highest; 0 stands for none.
    const std::uint32_t highest = ordinary.empty() ? 0 : ordinary.back();
    // Newly the highest: mapped (not there before), or moved over the one that was highest (still there).
    const bool cameOnTop = highest != lastHighest_ && (!contains(lastOrdinary_, highest) || contains(ordinary, lastHighest_));
    const bool looked = std::exchange(seen_, true);
    lastHighest_ = highest;
    lastOrdinary_ = std::move(ordinary);

    const auto own = std::find_if(stack.begin(), stack.end(), [](const StackEntry& e) { return e.kind == StackKind::Own; });
    if (own == stack.end()) return std::nullopt;
    const bool ownPressed = pressed != 0 && pressed == own->window;
    if (std::exchange(raiseWanted_, false) || (looked && ownPressed)) return placeKept(stack);
    // After 1, 2 (bottom to top), a stack of 2, 1 means that 1 was raised; 1 alone does not, as 2
    // only went away.
    if (!looked || highest == 0 || !(cameOnTop || pressed == highest)) return std::nullopt;
    const auto covering = std::find_if(stack.begin(), stack.end(), [&](const StackEntry& e) { return e.window == highest; });
    if (own < covering) return std::nullopt;  // already under it
    return Restack{highest, false};
}

}  // namespace mossle
