#pragma once
// The shape of a window as its page draws it: rectangles in device pixels from the window's top-left
// corner. Without a compositing manager a translucent window shows black wherever it is transparent, so
// the window is cut to this shape; the menu panel also catches the mouse only inside its shape.
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "Geometry.h"
#include "Result.h"

namespace mossle {

struct ShapeRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ShapeRect&) const = default;
};

using WindowShape = std::vector<ShapeRect>;

// X11 rectangles are 16-bit: a shape stays inside 0 … 32767 on both axes.
inline constexpr std::int32_t kMaxShapeCoordinate = 32767;
// Far more than any drawn silhouette needs (one rectangle per run of pixels on a row of a 4K picture).
inline constexpr std::size_t kMaxShapeRects = 65536;

// A page's shape argument: null (no shape: the whole window) or a flat array of whole numbers
// x, y, width, height, x, y, … Fails with "形状无效" for anything else, or for a rectangle that is empty or
// leaves the 16-bit range.
Result<std::optional<WindowShape>> decodeWindowShape(const nlohmann::ordered_json& value);

// Whether a point (device pixels from the window's top-left corner) lies in one of the rectangles.
bool shapeContains(const WindowShape& shape, double x, double y);

// The region a translucent window is cut to (none: its whole rectangle): with a compositing manager the
// window shows the desktop through its transparent parts, soft edges and shadows included, so it stays whole;
// without one those parts are black, so it is cut to what its page draws.
std::optional<WindowShape> boundingShapeFor(bool compositing, const std::optional<WindowShape>& drawn);

}  // namespace mossle
