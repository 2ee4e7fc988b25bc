// The cursor's cell on the mask grid and the click-through decision.
#include <gtest/gtest.h>

#include "core/ClickThrough.h"

namespace mossle {
namespace {

// Packs cells into the mask layout: five bytes a row, the lowest bit of a byte being its leftmost
// column. Cell {8, 1} goes to byte 5 * 1 + 1 = 6, bit 0.
std::string maskWith(std::initializer_list<Cell> cells) {
    std::string bits(kMaskBytes, '\0');
    for (const Cell c : cells) bits[5 * c.row + c.column / 8] |= static_cast<char>(1 << (c.column % 8));
    return bits;
}

TEST(CursorCell, EdgesAndOutside) {
    // 400 by 560 pixels over 40 by 56 cells gives 10 pixels a cell, so the offset (399.99, 559.99)
    // is still cell (39, 55). One pixel left of the window is -0.1 of a cell and must round down
    // to -1, not to 0.
    const WindowGeometry w{100, 200, 400, 560};
    struct Case {
        Point cursor;
        std::int32_t column, row;
    } cases[] = {
        {{100, 200}, 0, 0},
        {{499.99, 759.99}, 39, 55},
        {{500, 250}, 40, 5},      // right edge: outside
        {{99, 250}, -1, 5},       // left of the window
        {{110, 210}, 1, 1},
    };
    for (const auto& c : cases) {
        const Cell cell = cursorCell(c.cursor, w);
        EXPECT_EQ(cell.column, c.column) << c.cursor.x;
        EXPECT_EQ(cell.row, c.row) << c.cursor.y;
    }
    // A zero-sized window gives NaN or infinite cells; they must not crash or land inside the grid.
    const Cell nan = cursorCell({100, 200}, WindowGeometry{100, 200, 0, 0});
    EXPECT_EQ(nan.column, 0);
    // An offset of 50 divided by a width of 0 is positive infinity, which must stay beyond column
    // 39, the last one.
    const Cell inf = cursorCell({150, 250}, WindowGeometry{100, 200, 0, 0});
    EXPECT_GT(inf.column, 39);
}

TEST(ShouldIgnoreMouse, Table) {
    // Column 39 of row 0 is set while its next bit, column 0 of row 1, is not, so a wrong row
    // stride shows up in the table.
    const std::string mask = maskWith({{0, 0}, {39, 0}, {8, 1}, {39, 55}});
    // Full length with no bit set, which means transparent everywhere; the text without bytes in
    // the last check means there is no mask yet.
    const std::string empty(kMaskBytes, '\0');
    struct Case {
        const char* name;
        Cell cell;
        const std::string* projection;
        bool dragging;
        bool ignore;
    } cases[] = {
        {"outside", {40, 0}, &mask, false, true},
        {"outside while dragging", {-1, 3}, &mask, true, false},
        {"below the grid", {3, 56}, &mask, false, true},
        {"cell 0 set", {0, 0}, &mask, false, false},
        {"cell 39 set (byte 4, bit 7)", {39, 0}, &mask, false, false},
        {"cell 40 is row 1 column 0, unset", {0, 1}, &mask, false, true},
        {"row 1 column 8 set (byte 6, bit 0)", {8, 1}, &mask, false, false},
        {"last cell", {39, 55}, &mask, false, false},
        {"transparent cell", {20, 20}, &mask, false, true},
        {"transparent cell while dragging", {20, 20}, &mask, true, false},
        {"empty mask", {20, 20}, &empty, false, true},
    };
    for (const auto& c : cases) EXPECT_EQ(shouldIgnoreMouse(c.cell, *c.projection, c.dragging), c.ignore) << c.name;
    EXPECT_FALSE(shouldIgnoreMouse({20, 20}, std::string(), false)) << "no mask yet: the window catches the mouse";
}

}  // namespace
}  // namespace mossle
