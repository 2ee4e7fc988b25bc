/*
 * Two independent parts: a stateless choice of the window to restack above, and a token budget
 * that limits how often such a correction may run.
 */
#include "StackingPolicy.h"

#include <algorithm>

namespace mossle {

std::optional<std::uint32_t> restackAbove(const std::vector<StackEntry>& stack) {
    const auto own = std::find_if(stack.begin(), stack.end(), [](const StackEntry& e) { return e.kind == StackKind::Own; });
    if (own == stack.end()) return std::nullopt;
    const auto highest = std::find_if(stack.rbegin(), stack.rend(), [](const StackEntry& e) { return e.kind == StackKind::Ordinary; });
    if (highest == stack.rend()) return std::nullopt;
    const auto target = highest.base() - 1;  // forward iterator to the highest ordinary window
    // The own > target test must come first, since it makes the range valid. From bottom to top,
    // Ordinary, Ignored, Own needs no move, but a Barrier in between gives the ordinary window as
    // the answer.
    if (own > target && std::all_of(target + 1, own, [](const StackEntry& e) { return e.kind == StackKind::Ignored; }))
        return std::nullopt;
    return target->window;
}

void RaiseBudget::refill(double now) {
    // Tokens grow in fractions: 0.25 s at an interval of 0.5 adds half a token. A clock that steps
    // back adds nothing.
    if (last_) tokens_ = std::min<double>(burst_, tokens_ + std::max(0.0, now - *last_) / interval_);
    last_ = now;
}

bool RaiseBudget::take(double now) {
    refill(now);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

double RaiseBudget::nextAt(double now) const {
    double tokens = tokens_;
    if (last_) tokens = std::min<double>(burst_, tokens + std::max(0.0, now - *last_) / interval_);
    // With 0.4 tokens and an interval of 0.5, the next whole token is 0.3 s away.
    return tokens >= 1 ? now : now + (1 - tokens) * interval_;
}

}  // namespace mossle
