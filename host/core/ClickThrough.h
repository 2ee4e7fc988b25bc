#pragma once
// Whether the pet window should let the mouse pass to the window below: only over cells of the window
// the character does not cover, and never while a drag is in progress.
#include <cstdint>
#include <string>

#include "Geometry.h"

namespace mossle {

inline constexpr int kMaskColumns = 40;
inline constexpr int kMaskRows = 56;
inline constexpr std::size_t kMaskBytesPerRow = 5;
inline constexpr std::size_t kMaskBytes = kMaskBytesPerRow * kMaskRows;  // 280

struct Cell {
    std::int32_t column = 0;
    std::int32_t row = 0;
};

// The cursor's cell on the window's 40 x 56 grid; may lie outside the grid.
Cell cursorCell(Point cursor, const WindowGeometry& window);

// `projection` is the last accepted bitmap (empty before the first one).
bool shouldIgnoreMouse(Cell cell, const std::string& projection, bool dragging);

}  // namespace mossle
