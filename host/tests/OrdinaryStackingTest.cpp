// The pet as an ordinary window in the stacking order, though no window manager manages it: what the manager
// and the user do to the other windows, one step after another, and where the pet goes at each step.
#include <gtest/gtest.h>

#include "core/OrdinaryStacking.h"

namespace mossle {
namespace {

constexpr StackKind O = StackKind::Ordinary, B = StackKind::Barrier, I = StackKind::Ignored, C = StackKind::Covering;
constexpr std::uint32_t kPet = 100;

// One window, by id; the pet is kPet.
struct W {
    std::uint32_t id;
    StackKind kind = O;
};

std::vector<StackEntry> stack(std::initializer_list<W> windows) {
    std::vector<StackEntry> entries;
    for (const W& w : windows) entries.push_back({w.id, w.id == kPet ? StackKind::Own : w.kind});
    return entries;
}

struct Step {
    std::vector<StackEntry> stack;  // as the X server has it after what happened
    std::uint32_t pressed = 0;
    std::optional<Restack> place;
    bool raise = false;             // the pet is shown just before this step
};

TEST(OrdinaryStacking, FollowsWhatTheManagerAndTheUserDoToTheOtherWindows) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the first look only notes, whatever it sees",
         {{stack({{1}, {kPet}, {2}}), 2, std::nullopt}}},
        {"a window mapped under the pet by a manager that stacks it on its own windows covers the pet",
         {{stack({{1}, {kPet}}), 0, std::nullopt}, {stack({{1}, {2}, {kPet}}), 0, Restack{2, false}}}},
        {"a window mapped above the pet leaves it where it is",
         {{stack({{1}, {kPet}}), 0, std::nullopt}, {stack({{1}, {kPet}, {2}}), 0, std::nullopt}}},
        {"a window raised over the highest one, still under the pet, covers the pet",
         {{stack({{1}, {2}, {kPet}}), 0, std::nullopt}, {stack({{2}, {1}, {kPet}}), 0, Restack{1, false}}}},
        {"the highest window closed: the next one does not cover the pet",
         {{stack({{1}, {2}, {kPet}}), 0, std::nullopt}, {stack({{1}, {kPet}}), 0, std::nullopt}}},
        {"the highest window hidden (unmapped, listed as ignored): nor does the next one",
         {{stack({{1}, {2}, {kPet}}), 0, std::nullopt}, {stack({{1}, {2, I}, {kPet}}), 0, std::nullopt}}},
        {"a press on the highest window right under the pet covers the pet",
         {{stack({{1}, {2}, {kPet}}), 0, std::nullopt}, {stack({{1}, {2}, {kPet}}), 2, Restack{2, false}}}},
        {"a press on a lower window the manager does not raise changes nothing",
         {{stack({{1}, {2}, {kPet}}), 0, std::nullopt}, {stack({{1}, {2}, {kPet}}), 1, std::nullopt}}},
        {"a press on the pet takes it on top of the ordinary windows, under a panel",
         {{stack({{1}, {kPet}, {2}, {3, B}}), 0, std::nullopt}, {stack({{1}, {kPet}, {2}, {3, B}}), kPet, Restack{2, true}}}},
        {"the pet shown goes on top of the ordinary windows, below a panel it was mapped over",
         {{stack({{1}, {2}, {3, B}, {kPet}}), 0, Restack{2, true}, true}}},
        {"shown, it stays under its own menu panel",
         {{stack({{1}, {4, C}, {kPet}}), 0, Restack{4, false}, true}}},
        {"the pet under other windows stays there while they change order among themselves",
         {{stack({{kPet}, {1}, {2}}), 0, std::nullopt}, {stack({{kPet}, {2}, {1}}), 0, std::nullopt}}},
        {"once covered, the pet stays put at the next look",
         {{stack({{1}, {kPet}}), 0, std::nullopt}, {stack({{1}, {2}, {kPet}}), 0, Restack{2, false}},
          {stack({{1}, {kPet}, {2}}), 0, std::nullopt}}},
        {"with no ordinary window a press elsewhere changes nothing",
         {{stack({{3, B}, {kPet}}), 0, std::nullopt}, {stack({{3, B}, {kPet}}), 3, std::nullopt}}},
    };
    for (const auto& c : cases) {
        OrdinaryStacking ordinary;
        int index = 0;
        for (const Step& step : c.steps) {
            if (step.raise) ordinary.raise();
            EXPECT_EQ(ordinary.place(step.stack, step.pressed), step.place) << c.what << ", step " << index;
            ++index;
        }
    }
}

TEST(OrdinaryStacking, ForgettingStartsAfresh) {
    OrdinaryStacking ordinary;
    EXPECT_EQ(ordinary.place(stack({{1}, {kPet}}), 0), std::nullopt);
    ordinary.forget();
    // Window 2 appeared while the switch was on; the first look after it only notes it.
    EXPECT_EQ(ordinary.place(stack({{1}, {2}, {kPet}}), 0), std::nullopt);
    EXPECT_EQ(ordinary.place(stack({{2}, {1}, {kPet}}), 0), (Restack{1, false}));
}

}  // namespace
}  // namespace mossle
