#pragma once
// The character's silhouette (the 40 x 56 cell bitmap of a `ProjectionMask`) as rectangles of window pixels: the
// region of the pet window that takes the mouse when the host lets clicks through everywhere else on its own.
// A pixel belongs to the cell that the click-through hit test finds for a cursor on it.
#include <cstdint>
#include <string>
#include <vector>

namespace mossle {

struct PixelRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PixelRect&) const = default;
};

// `projection` is the bitmap of the last accepted mask (280 bytes; anything else, such as none yet, gives no
// rectangle: the page has not said where the character is); `width` x `height` is the window's size in pixels.
// Runs of covered cells in a row become one rectangle.
std::vector<PixelRect> silhouetteRegion(const std::string& projection, std::uint32_t width, std::uint32_t height);

}  // namespace mossle
