/*
 * Turns a flat JSON array of x, y, width and height into rectangles, tests points against them,
 * and drops the shape when compositing is on. One bad number refuses the whole array.
 */
#include "WindowShape.h"

#include <cmath>

namespace mossle {

namespace {

Error invalidShape() { return fail("形状无效"); }

// A whole number from 0 to kMaxShapeCoordinate, whatever its JSON spelling (7, 7.0).
std::optional<std::int32_t> coordinate(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) {
        // An unsigned number too large for int64 turns negative here and is refused by the range
        // check.
        const auto v = value.get<std::int64_t>();
        if (v >= 0 && v <= kMaxShapeCoordinate) return static_cast<std::int32_t>(v);
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // The range is checked before the cast, since converting a double that does not fit the
        // integer type is undefined.
        if (std::isfinite(v) && v >= 0 && v <= kMaxShapeCoordinate && std::floor(v) == v) return static_cast<std::int32_t>(v);
    }
    return std::nullopt;
}

}  // namespace

Result<std::optional<WindowShape>> decodeWindowShape(const nlohmann::ordered_json& value) {
    // Null gives no shape at all, while an empty array gives a shape without rectangles, which
    // contains no point.
    if (value.is_null()) return std::optional<WindowShape>();
    if (!value.is_array() || value.size() % 4 != 0 || value.size() / 4 > kMaxShapeRects) return invalidShape();
    WindowShape shape;
    shape.reserve(value.size() / 4);
    for (std::size_t i = 0; i < value.size(); i += 4) {
        const auto x = coordinate(value[i]), y = coordinate(value[i + 1]);
        const auto width = coordinate(value[i + 2]), height = coordinate(value[i + 3]);
        if (!x || !y || !width || !height || *width == 0 || *height == 0) return invalidShape();
        if (*x + *width > kMaxShapeCoordinate || *y + *height > kMaxShapeCoordinate) return invalidShape();
        shape.push_back(ShapeRect{*x, *y, *width, *height});
    }
    return std::optional<WindowShape>(std::move(shape));
}

bool shapeContains(const WindowShape& shape, double x, double y) {
    // Left and top edges count as inside, right and bottom as outside: x 10 with width 5 covers 10
    // up to just below 15, so a point on a shared edge belongs to one rectangle.
    for (const ShapeRect& r : shape)
        if (r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height) return true;
    return false;
}

std::optional<WindowShape> boundingShapeFor(bool compositing, const std::optional<WindowShape>& drawn) {
    return compositing ? std::nullopt : drawn;
}

}  // namespace mossle
