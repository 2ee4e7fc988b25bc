/*
 * Searches and extends a space-separated list of engine switches, and recognises software
 * renderers by name. The switch functions share one whole-word search, so appending the same flag
 * twice changes nothing.
 */
#include "EngineSwitches.h"

#include <algorithm>
#include <cctype>

namespace mossle {

namespace {

// Whole words are compared, so "--disable-gpu-compositing" does not count as "--disable-gpu".
bool hasSwitch(std::string_view switches, std::string_view flag) {
    for (std::size_t at = 0; at < switches.size();) {
        const std::size_t start = switches.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        // After the last word find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(switches.find(' ', start), switches.size());
        if (switches.substr(start, end - start) == flag) return true;
        at = end;
    }
    return false;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::string withSwitch(std::string_view switches, std::string_view flag) {
    std::string out(switches);
    if (hasSwitch(switches, flag)) return out;
    // An empty list or one that ends in a space needs no separator.
    if (!out.empty() && out.back() != ' ') out += ' ';
    out += flag;
    return out;
}

bool composesInSoftware(std::string_view switches) {
    return hasSwitch(switches, "--disable-gpu-compositing") || hasSwitch(switches, "--disable-gpu");
}

bool isSoftwareRasterizer(std::string_view glRenderer) {
    const std::string renderer = lowered(glRenderer);
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
}

}  // namespace mossle
