/*
 * Maps the cursor to a grid cell, then looks that cell up in a packed bitmap.
 */
#include "ClickThrough.h"

#include "Saturating.h"

namespace mossle {

Cell cursorCell(Point cursor, const WindowGeometry& window) {
    // In a window 200 wide, a cursor 50 from the left edge falls in column 10.
    const double fx = (cursor.x - window.x) / static_cast<double>(window.width) * kMaskColumns;
    const double fy = (cursor.y - window.y) / static_cast<double>(window.height) * kMaskRows;
    return Cell{floorToI32(fx), floorToI32(fy)};
}

bool shouldIgnoreMouse(Cell cell, const std::string& projection, bool dragging) {
    const bool inside = cell.column >= 0 && cell.column < kMaskColumns && cell.row >= 0 && cell.row < kMaskRows;
    if (!inside) return !dragging;
    // Rows follow each other, lowest bit leftmost: column 10 of row 2 is byte 11, bit 2.
    const std::size_t index = kMaskBytesPerRow * static_cast<std::size_t>(cell.row) + static_cast<std::size_t>(cell.column / 8);
    if (index >= projection.size()) return false;  // no mask yet: the whole window catches the mouse
    const auto byte = static_cast<unsigned char>(projection[index]);
    if (byte & (1u << (cell.column % 8))) return false;  // on the character
    return !dragging;
}

}  // namespace mossle
