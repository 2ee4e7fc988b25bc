/*
 * Turns the projection bitmap into pixel rectangles for a window of the given size, one for each
 * horizontal run of covered cells in a row. Neighbouring cells share their grid line, so the
 * rectangles neither overlap nor leave gaps from rounding.
 */
#include "SilhouetteRegion.h"

#include "ClickThrough.h"

namespace mossle {

namespace {

// The first pixel of grid line `index` of `cells` across `size` pixels: the smallest p with p / size * cells >= index.
std::uint32_t lineStart(std::uint32_t index, std::uint32_t cells, std::uint32_t size) {
    // Division rounded up, in 64 bits so the product cannot overflow. With 4 cells over 10 pixels
    // the lines fall at 0, 3, 5, 8 and 10.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(index) * size + cells - 1) / cells);
}

bool covered(const std::string& projection, int column, int row) {
    const auto byte = static_cast<unsigned char>(projection[kMaskBytesPerRow * static_cast<std::size_t>(row) + static_cast<std::size_t>(column / 8)]);
    return (byte & (1u << (column % 8))) != 0;
}

}  // namespace

std::vector<PixelRect> silhouetteRegion(const std::string& projection, std::uint32_t width, std::uint32_t height) {
    std::vector<PixelRect> region;
    // The exact size check also keeps the byte lookups in `covered` within the string.
    if (projection.size() != kMaskBytes || width == 0 || height == 0) return region;
    for (int row = 0; row < kMaskRows; ++row) {
        const std::uint32_t top = lineStart(row, kMaskRows, height), bottom = lineStart(row + 1, kMaskRows, height);
        if (bottom <= top) continue;
        for (int column = 0; column < kMaskColumns;) {
            if (!covered(projection, column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < kMaskColumns && covered(projection, column, row)) ++column;
            // `column` now stands one past the run, so its line is the exclusive right edge.
            const std::uint32_t left = lineStart(first, kMaskColumns, width), right = lineStart(column, kMaskColumns, width);
            if (right > left)
                region.push_back({static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), right - left, bottom - top});
        }
    }
    return region;
}

}  // namespace mossle
