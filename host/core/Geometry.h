#pragma once
// Plain records of the desktop, all in desktop pixels (physical pixels, y downwards) unless noted.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mossle {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

struct DisplayInfo {
    std::uint64_t id = 0;
    Rect bounds;
    Rect workArea;
    double scale = 1;
    bool operator==(const DisplayInfo&) const = default;
};

// The pet window's content rectangle as the shell reports it.
struct WindowGeometry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// One entry of the window server's list, before filtering. Rectangles are in window-server units.
struct RawWindow {
    std::int64_t number = 0;
    std::int64_t ownerPid = 0;
    std::int64_t layer = 0;  // 0: a normal application window; anything else is a special level
    std::optional<Rect> bounds;
};

struct WindowSurface {
    std::string id;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

}  // namespace mossle
