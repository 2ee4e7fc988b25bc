#pragma once
// XDG desktop entries: the applications-menu launcher and the autostart entry.
#include <string>
#include <string_view>

namespace mossle {

inline constexpr const char* kDesktopEntryName = "com.mossle.desktop-pet.desktop";
inline constexpr const char* kIconName = "com.mossle.desktop-pet";

struct DesktopEntryFields {
    std::string program;       // absolute path of what to run
    bool autostart = false;    // adds the autostart keys
};

std::string desktopEntryText(const DesktopEntryFields& fields);

// One argument of an Exec line, quoted so that spaces and the reserved characters survive.
std::string quoteExecArgument(std::string_view argument);

}  // namespace mossle
