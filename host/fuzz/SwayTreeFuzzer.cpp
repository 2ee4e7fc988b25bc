// sway's GET_TREE answer from its IPC socket. The views it gives have finite frames.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/SwayTree.h"

using namespace mossle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::inputText(data, size);
    const auto views = parseSwayTree(text);
    if (!views) return 0;
    for (const auto& view : *views) {
        FUZZ_EXPECT(std::isfinite(view.frame.x) && std::isfinite(view.frame.y) && std::isfinite(view.frame.width) &&
                        std::isfinite(view.frame.height),
                    std::string(text));
    }
    (void)rawWindowsOf(*views);
    (void)activeWindowOf(*views, 1234, 1.0);
    return 0;
}
