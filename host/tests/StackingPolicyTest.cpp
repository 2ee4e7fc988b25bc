// The pet's place in the stacking order when it keeps itself on top, and the bound on how often it may move.
#include <gtest/gtest.h>

#include "core/StackingPolicy.h"

namespace mossle {
namespace {

constexpr StackKind O = StackKind::Ordinary, B = StackKind::Barrier, I = StackKind::Ignored, P = StackKind::Own;

// Windows are numbered by their place in the stack, bottom first, starting at 1.
std::vector<StackEntry> stack(std::initializer_list<StackKind> kinds) {
    std::vector<StackEntry> entries;
    std::uint32_t id = 1;
    for (StackKind kind : kinds) entries.push_back({id++, kind});
    return entries;
}

TEST(StackingPolicy, RestacksRightAboveTheHighestOrdinaryWindow) {
    struct Case {
        const char* what;
        std::vector<StackEntry> stack;
        std::optional<std::uint32_t> above;
    } cases[] = {
        {"already right above", stack({O, O, P}), std::nullopt},
        {"only ignored windows between", stack({O, I, I, P, B}), std::nullopt},
        {"a window raised over the pet", stack({O, P, O}), 3},
        {"several raised, the highest wins", stack({P, O, O, I}), 3},
        {"a panel between: the pet goes below it", stack({O, B, P}), 1},
        {"just mapped above a menu and a panel", stack({O, O, B, B, P}), 2},
        {"a full-screen window on top stays on top", stack({O, P, B}), std::nullopt},
        {"raised above the ordinary window, below the pop-up", stack({P, O, B}), 2},
        {"no ordinary window at all", stack({B, P, B}), std::nullopt},
        {"no own window", stack({O, B}), std::nullopt},
        {"an empty stack", {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(restackAbove(c.stack), c.above) << c.what;
}

TEST(StackingPolicy, RaiseBudgetAllowsABurstThenABoundedRate) {
    RaiseBudget budget(4, 0.5);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(budget.take(10.0)) << i;
    EXPECT_FALSE(budget.take(10.0));
    EXPECT_DOUBLE_EQ(budget.nextAt(10.0), 10.5);
    EXPECT_FALSE(budget.take(10.4));
    EXPECT_TRUE(budget.take(10.5));
    EXPECT_FALSE(budget.take(10.6));
    // A window manager fighting back for a minute gets at most two corrections a second.
    int corrections = 0;
    for (double t = 11; t < 71; t += 0.01) corrections += budget.take(t) ? 1 : 0;
    EXPECT_LE(corrections, 121);
    EXPECT_GE(corrections, 119);
    // After a quiet spell the whole burst is back, and no more.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(budget.take(200.0)) << i;
    EXPECT_FALSE(budget.take(200.0));
}

}  // namespace
}  // namespace mossle
