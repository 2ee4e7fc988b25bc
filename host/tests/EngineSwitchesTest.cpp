// The engine's switches as the host composes them, and the drawing they choose.
#include <gtest/gtest.h>

#include "core/EngineSwitches.h"

namespace mossle {
namespace {

// A switch is looked for as a whole word between spaces. If it is there the text stays as it is;
// otherwise it goes to the end, with exactly one space before it even when the text already ends
// in one.
TEST(EngineSwitches, AppendsASwitchOnce) {
    struct Case {
        const char* switches;
        const char* flag;
        const char* expected;
    };
    const Case cases[] = {
        {"", "--ignore-gpu-blocklist", "--ignore-gpu-blocklist"},
        {"--user-flag", "--ignore-gpu-blocklist", "--user-flag --ignore-gpu-blocklist"},
        {"--user-flag ", "--ignore-gpu-blocklist", "--user-flag --ignore-gpu-blocklist"},
        {"--a --disable-gpu-compositing --b", "--disable-gpu-compositing", "--a --disable-gpu-compositing --b"},
        // Part of a longer switch is not the switch.
        {"--disable-gpu-compositing-x", "--disable-gpu-compositing", "--disable-gpu-compositing-x --disable-gpu-compositing"},
        {"--x--disable-gpu", "--disable-gpu", "--x--disable-gpu --disable-gpu"},
    };
    for (const auto& c : cases) EXPECT_EQ(withSwitch(c.switches, c.flag), c.expected) << c.switches << " + " << c.flag;
}

// Either of two switches means software: the one for compositing alone, or --disable-gpu, which
// covers it. Others that merely begin like these, such as --disable-gpu-rasterization, must not
// count.
TEST(EngineSwitches, SoftwareCompositing) {
    struct Case {
        const char* switches;
        bool software;
    };
    const Case cases[] = {
        {"", false},
        {"--ignore-gpu-blocklist", false},
        {"--ignore-gpu-blocklist --disable-gpu-compositing", true},
        {"  --disable-gpu-compositing  ", true},
        {"--disable-gpu", true},
        {"--disable-gpu-rasterization", false},
        {"--disable-gpu-compositing-for-tests", false},
        {"--enable-gpu-compositing", false},
    };
    // The quotes in the message make leading and trailing spaces visible.
    for (const auto& c : cases) EXPECT_EQ(composesInSoftware(c.switches), c.software) << '"' << c.switches << '"';
}

// The name of the rasterizer decides, in upper or lower case. LLVM alone is not enough, because
// hardware drivers name it too, as the AMD entry does.
TEST(EngineSwitches, SoftwareRasterizers) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},  // LLVM, but hardware
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},  // no GL at all: the engine finds its own way
    };
    for (const auto& c : cases) EXPECT_EQ(isSoftwareRasterizer(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace mossle
