#pragma once
// The web engine's command-line switches as the host composes them, and what they say about its drawing.
#include <string>
#include <string_view>

namespace mossle {

// The switches with `flag` appended, unless it is there already as a whole word.
std::string withSwitch(std::string_view switches, std::string_view flag);

// Whether the switches make the engine composite its frames in software (`--disable-gpu-compositing`, or no
// GPU at all with `--disable-gpu`): its frames then reach Qt as images, not as GL textures.
bool composesInSoftware(std::string_view switches);

// Whether a GL_RENDERER string names one of Mesa's software rasterizers (llvmpipe, softpipe), the GL of
// machines and virtual desktops without a GPU.
bool isSoftwareRasterizer(std::string_view glRenderer);

}  // namespace mossle
