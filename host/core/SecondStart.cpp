/*
 * Answers a second start: the pet page is told to wave, then the menu panel opens at the middle of
 * the character's silhouette. That point comes from the projection in the shared state, scaled to
 * the pet window's current geometry.
 */
#include "SecondStart.h"

#include <algorithm>

#include "ClickThrough.h"
#include "PanelOpener.h"

namespace mossle {

Point characterMiddle(const std::string& projection, const WindowGeometry& pet) {
    // The extents start inverted so the first covered cell sets all four; `right` still at -1
    // afterwards means no cell was found, or the bitmap has the wrong size.
    int left = kMaskColumns, right = -1, top = kMaskRows, bottom = -1;
    if (projection.size() == kMaskBytes) {
        for (int row = 0; row < kMaskRows; ++row)
            for (int column = 0; column < kMaskColumns; ++column) {
                // Columns run from the lowest bit up: column 10 is bit 2 of its row's second byte.
                const auto byte = static_cast<unsigned char>(projection[kMaskBytesPerRow * row + column / 8]);
                if (!(byte & (1u << (column % 8)))) continue;
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    }
    if (right < 0) {  // no silhouette: the window's middle
        left = top = 0;
        right = kMaskColumns - 1;
        bottom = kMaskRows - 1;
    }
    // The last cell is inclusive, hence the + 1: columns 10 to 19 span 10 to 20, with their middle
    // at 15. This is the middle of the bounding box, not an average over the cells.
    const double column = (left + right + 1) / 2.0, row = (top + bottom + 1) / 2.0;
    return Point{pet.x + column / kMaskColumns * pet.width, pet.y + row / kMaskRows * pet.height};
}

Status greetSecondStart(HostServices& services, SharedRuntimeState& shared) {
    if (!services.hasPetWindow()) return fail("桌宠窗口不存在");
    // The pet page checks every command it is sent: a wave is played like one chosen in the menu.
    if (auto r = services.sendEvent(kPetLabel, "pet-command", Json{{"type", "action"}, {"action", "wave"}}); !r) return r;
    auto geometry = services.petGeometry();
    if (!geometry) return geometry.takeError();
    std::string projection;
    // Copies the bitmap out and releases the lock before openPanel, which takes the same
    // non-recursive mutex itself.
    if (auto read = shared.update([&](RuntimeState& s) { projection = s.projection; }); !read) return read;
    return openPanel(services, shared, "menu", characterMiddle(projection, *geometry));
}

}  // namespace mossle
