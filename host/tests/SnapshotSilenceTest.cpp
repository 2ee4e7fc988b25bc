// The host taking click-through over from a page that stopped asking for snapshots, and the silhouette's region
// it keeps taking the mouse over meanwhile.
#include <gtest/gtest.h>

#include "core/ClickThrough.h"
#include "core/SilhouetteRegion.h"
#include "core/SnapshotSilence.h"

namespace mossle {
namespace {

TEST(SnapshotSilence, TakesOverOnceAfterTheLimitAndHandsBackWithTheNextSnapshot) {
    // The steps run in order on one object, so each expectation depends on the steps before it.
    struct Step {
        const char* what;
        double at;
        enum { Answer, Look, PageGone } kind;
        bool expected;  // Answer: handed back; Look: took over
    };
    const Step steps[] = {
        {"nothing answered yet: no page to take over from", 100, Step::Look, false},
        {"the first snapshot", 100, Step::Answer, false},
        {"quiet for less than the limit", 101.9, Step::Look, false},
        {"quiet for the limit", 102, Step::Look, true},
        {"only once", 105, Step::Look, false},
        {"the page answers again: handed back", 106, Step::Answer, true},
        {"the next answer hands nothing back", 106.5, Step::Answer, false},
        {"quiet again", 108.5, Step::Look, true},
        {"the page gone", 109, Step::PageGone, false},
        {"nothing to take over until a new page answers", 200, Step::Look, false},
        {"the new page", 201, Step::Answer, false},
        {"silent", 203, Step::Look, true},
    };
    // The limit is 2 and is inclusive: after the answer at 100, a look at 101.9 is too early and a
    // look at 102 takes over.
    SnapshotSilence silence(2);
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::Answer:
                // True only when the host had taken over since the last answer, so the caller
                // hands back once and not with each snapshot.
                EXPECT_EQ(silence.answered(step.at), step.expected) << step.what;
                break;
            case Step::Look:
                EXPECT_EQ(silence.takeOverAt(step.at), step.expected) << step.what;
                break;
            case Step::PageGone:
                // The page goes while the host has taken over (since 108.5). That state must be
                // dropped along with the time of the last answer, or the look at 200 would count
                // 93.5 of silence against a page that is no longer there.
                silence.pageGone();
                EXPECT_FALSE(silence.tookOver()) << step.what;
                break;
        }
    }
}

// Bits are added with |= because neighbours share a byte: columns 20, 21 and 22 are bits 4, 5 and
// 6 of the third byte of their row. Columns 7 and 8 lie on both sides of a byte border.
std::string maskWith(std::initializer_list<std::pair<int, int>> cells) {
    std::string bitmap(kMaskBytes, '\0');
    for (const auto& [column, row] : cells) bitmap[kMaskBytesPerRow * row + column / 8] |= static_cast<char>(1u << (column % 8));
    return bitmap;
}

// The right and bottom edges are outside: {100, 40, 30, 10} holds x 100 to 129 and y 40 to 49.
// Rectangles that touch therefore share no pixel.
bool inRegion(const std::vector<PixelRect>& region, std::int32_t x, std::int32_t y) {
    for (const PixelRect& r : region)
        if (x >= r.x && x < r.x + static_cast<std::int32_t>(r.width) && y >= r.y && y < r.y + static_cast<std::int32_t>(r.height)) return true;
    return false;
}

TEST(SilhouetteRegion, TakesTheMouseExactlyWhereTheHitTestFindsTheCharacter) {
    struct Case {
        const char* what;
        std::string mask;
        std::uint32_t width, height;
    } cases[] = {
        {"a few cells, the default size", maskWith({{0, 0}, {20, 28}, {21, 28}, {22, 28}, {39, 55}, {7, 8}, {8, 8}}), 320, 391},
        {"the smallest size, cells narrower than a pixel's share", maskWith({{5, 5}, {6, 5}, {5, 6}, {38, 54}}), 160, 196},
        {"an odd size in physical pixels", maskWith({{1, 1}, {2, 1}, {3, 2}, {19, 30}, {20, 30}}), 481, 587},
        {"every cell", std::string(kMaskBytes, '\xff'), 320, 391},
    };
    // The region and the hit test work out cell borders separately, so each pixel of the window is
    // put to both. Sizes that don't divide evenly matter most: 391 pixels over 56 rows is just
    // under 7 per row, and any difference in rounding shows as a mismatch along a border.
    for (const auto& c : cases) {
        const auto region = silhouetteRegion(c.mask, c.width, c.height);
        int mismatches = 0;
        for (std::int32_t y = 0; y < static_cast<std::int32_t>(c.height); ++y)
            for (std::int32_t x = 0; x < static_cast<std::int32_t>(c.width); ++x) {
                // The window sits at the origin, so desktop coordinates and window pixels are the
                // same numbers.
                const Cell cell = cursorCell(Point{static_cast<double>(x), static_cast<double>(y)}, WindowGeometry{0, 0, c.width, c.height});
                const bool catches = !shouldIgnoreMouse(cell, c.mask, false);
                // Counts both kinds of error, a pixel the region lacks and one it has too many.
                // Counting keeps a failure to one message instead of one for each of up to 282,347
                // pixels.
                if (catches != inRegion(region, x, y)) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.what;
    }
}

TEST(SilhouetteRegion, RunsOfARowAreOneRectangleAndNoMaskIsNoRegion) {
    // Cells are 10 by 10 pixels here. Columns 10 to 12 join into x 100, width 30; the gap at
    // column 13 ends the run, and column 14 starts a new one at x 140.
    const auto region = silhouetteRegion(maskWith({{10, 4}, {11, 4}, {12, 4}, {14, 4}}), 400, 560);
    EXPECT_EQ(region, (std::vector<PixelRect>{{100, 40, 30, 10}, {140, 40, 10, 10}}));
    EXPECT_TRUE(silhouetteRegion("", 320, 391).empty()) << "no mask yet";
    EXPECT_TRUE(silhouetteRegion(std::string(kMaskBytes, '\0'), 320, 391).empty()) << "no cell covered";
}

}  // namespace
}  // namespace mossle
